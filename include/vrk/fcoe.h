/*
 * FCoE settings of a converged port kept in its configuration region 23
 * (the FIP parameters, the FCF connect list, the persistent link-down
 * switch), and the FCFs the driver has discovered on the wire.
 *
 * Each region 23 operation reads the region; a region that cannot be read
 * as valid counts as the default image (vrk/regions.h), so the first write
 * on a fresh adapter writes the default region with the one change. The
 * writers change their record in place and write the whole region back;
 * callers serialise the writers of one board.
 */
#ifndef VRK_FCOE_H
#define VRK_FCOE_H

#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

/* Entries of the FCF connect list. */
#define VRK_FCF_CONNECT_ENTRIES 16
/* Bits of an FCF connect entry's flags: 0x01 in use (set by the writer),
 * 0x02 to 0x20 the caller's. */
#define VRK_FCF_CONNECT_IN_USE 0x0001

/* FIP parameters (10 bytes). */
typedef struct VRK_FIP_PARAMS {
  uint8_t version;     /* 1 on read; not read on write */
  uint8_t reserved[3]; /* not touched */
  uint8_t FCMap[3];
  uint8_t VLanValid;   /* 1: VLanId valid (on write only 1 counts) */
  uint16_t VLanId;     /* low 12 bits */
} VRK_FIP_PARAMS;

/* One FCF the port may connect to (22 bytes). */
typedef struct VRK_FCF_CONNECT_ENTRY {
  uint16_t flags;
  uint16_t vlan_id;
  uint8_t fabric_name[8];
  uint8_t switch_name[8];
  uint16_t reserved; /* not touched */
} VRK_FCF_CONNECT_ENTRY;

typedef struct VRK_FCF_CONNECT_LIST {
  uint8_t version;         /* not touched */
  uint8_t reserved;        /* not touched */
  uint8_t numberOfEntries; /* in: the entries the record holds or supplies; out: the entries in use */
  uint8_t maxNumOfEntries; /* set to 16 */
  VRK_FCF_CONNECT_ENTRY entries[1]; /* numberOfEntries entries in the caller's buffer */
} VRK_FCF_CONNECT_LIST;

/* One discovered FCF (552 bytes). */
typedef struct VRK_FCF_ENTRY {
  uint8_t fabric_name[8];
  uint8_t switch_name[8];
  uint8_t Mac[6];
  uint16_t State;               /* 1 available, else 0 */
  uint8_t DescriptorData[512];  /* the driver's, as it gives them */
  uint8_t FCMap[3];
  uint8_t reserved1;            /* 0 */
  uint32_t LKA_Period;          /* keep-alive period */
  uint32_t reserved2;           /* 0 */
  uint32_t Priority;
} VRK_FCF_ENTRY;

typedef struct VRK_FCF_LIST {
  uint8_t Version;     /* not touched */
  uint8_t reserved[3]; /* not touched */
  uint16_t NoOfEntries; /* in: the capacity in entries; out: the valid FCFs found */
  uint16_t ActiveFCFs;
  VRK_FCF_ENTRY entries[1]; /* NoOfEntries entries in the caller's buffer */
} VRK_FCF_LIST;

/* SLI-4 boards: the FIP parameters of region 23.
 *
 * Return:
 *   VRK_SUCCESS (0)            the record filled
 *   VRK_ERR_FAILED (1)         the SLI mode unreadable (a board outside the
 *                              enumeration included), the region unreadable,
 *                              or no FCoE parameters record
 *   VRK_ERR_NOT_SUPPORTED (2)  a board below SLI-4
 *   VRK_ERR_BAD_ARGUMENT (3)   a null record (nothing sent)
 *   VRK_ERR_TOO_SMALL (7)      the record is not 2 words long
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_FCoEGetParams(int board, VRK_FIP_PARAMS *params);

/* SLI-4 boards: rewrites the FIP parameters record of region 23 (record
 * version 1, the VLAN valid with its id only for VLanValid 1).
 *
 * Return:
 *   the region write's result: the driver's output word when the update
 *   succeeded (0 on a good write), or VRK_IssueUpdateCfgMBox's failure
 *   VRK_ERR_FAILED (1)         the SLI mode unreadable, or the region
 *                              unreadable
 *   VRK_ERR_NOT_SUPPORTED (2)  a board below SLI-4
 *   VRK_ERR_BAD_ARGUMENT (3)   no FCoE parameters record, or a null record
 *   VRK_ERR_TOO_SMALL (7)      the record is not 2 words long (nothing
 *                              written)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_FCoESetParams(int board, const VRK_FIP_PARAMS *params);

/* SLI-4 boards: the in-use entries of the FCF connect list, at most
 * numberOfEntries of them copied; numberOfEntries becomes the number in
 * use and maxNumOfEntries 16.
 *
 * Return:
 *   VRK_SUCCESS (0)            the entries copied
 *   VRK_ERR_FAILED (1)         as VRK_FCoEGetParams, or no connect list
 *   VRK_ERR_NOT_SUPPORTED (2)  a board below SLI-4
 *   VRK_ERR_BAD_ARGUMENT (3)   a null list (nothing sent)
 *   VRK_ERR_TOO_SMALL (7)      more entries in use than the record holds
 *                              (those that fit copied), or a connect list
 *                              not 80 words long
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_FCoEGetFCFConnectList(int board, VRK_FCF_CONNECT_LIST *list);

/* SLI-4 boards: rewrites the FCF connect list with the first
 * numberOfEntries entries of the list (flags: in use, plus the caller's
 * bits 0x02-0x20); the other entries are cleared. maxNumOfEntries becomes
 * 16.
 *
 * Return:
 *   as VRK_FCoESetParams, with
 *   VRK_ERR_BAD_ARGUMENT (3)  no connect list, or a null list
 *   VRK_ERR_TOO_SMALL (7)     more than 16 entries, or a connect list not 80
 *                             words long (nothing written)
 */
VRK_API int VRK_FCoESetFCFConnectList(int board, VRK_FCF_CONNECT_LIST *list);

/* Whether the port's link is held down: *value 1 held down, 0 not.
 *
 * Return:
 *   VRK_SUCCESS (0)            *value set
 *   VRK_ERR_FAILED (1)         the driver information or the SLI mode
 *                              unreadable (a board outside the enumeration
 *                              included), the region unreadable, or no
 *                              link-down record
 *   VRK_ERR_NOT_SUPPORTED (2)  the driver lacks VRK_FEATURE_PERSIST_LINK_DOWN
 *                              (vrk/driver_info.h)
 *                              (the region not read), or no slot of the
 *                              record applies
 *   VRK_ERR_BAD_ARGUMENT (3)   a null value (nothing sent)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_GetPersistLinkDown(int board, uint16_t *value);

/* Holds the link down when the low 16 bits of flag are nonzero, releases
 * it when they are zero.
 *
 * Return:
 *   the region write's result: SLI-4 boards as VRK_FCoESetParams; older SLI
 *   modes VRK_SUCCESS (0) or VRK_IssueMboxWithRetryEx's failure
 *   (VRK_MBOX_RETRIES_OVER (2) for a failed mailbox)
 *   VRK_ERR_FAILED (1)         as VRK_GetPersistLinkDown
 *   VRK_ERR_NOT_SUPPORTED (2)  as VRK_GetPersistLinkDown (nothing written)
 *   VRK_ERR_BAD_ARGUMENT (3)   no link-down record
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_SetPersistLinkDown(int board, uint32_t flag);

/* SLI-4 boards: the FCFs the driver has discovered, read one record per
 * driver call; up to NoOfEntries valid ones are copied and NoOfEntries
 * becomes the number found. A driver failure ends the walk with what was
 * gathered; so does a record index met twice, or 65535 records.
 *
 * Return:
 *   VRK_SUCCESS (0)            the walk ended
 *   VRK_ERR_FAILED (1)         the SLI mode unreadable (a board outside the
 *                              enumeration included)
 *   VRK_ERR_NOT_SUPPORTED (2)  a board below SLI-4 (an error line under level
 *                              bit 4)
 *   VRK_ERR_BAD_ARGUMENT (3)   a null list (nothing sent)
 *   VRK_ERR_TOO_SMALL (7)      more valid FCFs than the capacity (those that
 *                              fit copied)
 *   VRK_ERR_NO_MEMORY (12)
 */
VRK_API int VRK_FCoEGetFCFList(int board, VRK_FCF_LIST *list);

VRK_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(VRK_FIP_PARAMS) == 10);
static_assert(offsetof(VRK_FIP_PARAMS, FCMap) == 4);
static_assert(offsetof(VRK_FIP_PARAMS, VLanValid) == 7);
static_assert(offsetof(VRK_FIP_PARAMS, VLanId) == 8);
static_assert(sizeof(VRK_FCF_CONNECT_ENTRY) == 22);
static_assert(offsetof(VRK_FCF_CONNECT_ENTRY, fabric_name) == 4);
static_assert(offsetof(VRK_FCF_CONNECT_ENTRY, switch_name) == 12);
static_assert(offsetof(VRK_FCF_CONNECT_LIST, entries) == 4);
static_assert(sizeof(VRK_FCF_CONNECT_LIST) == 26);
static_assert(sizeof(VRK_FCF_ENTRY) == 552);
static_assert(offsetof(VRK_FCF_ENTRY, State) == 22);
static_assert(offsetof(VRK_FCF_ENTRY, DescriptorData) == 24);
static_assert(offsetof(VRK_FCF_ENTRY, FCMap) == 536);
static_assert(offsetof(VRK_FCF_ENTRY, LKA_Period) == 540);
static_assert(offsetof(VRK_FCF_ENTRY, Priority) == 548);
static_assert(offsetof(VRK_FCF_LIST, NoOfEntries) == 4);
static_assert(offsetof(VRK_FCF_LIST, ActiveFCFs) == 6);
static_assert(offsetof(VRK_FCF_LIST, entries) == 8);
#endif

#endif
