/*
 * Data-centre bridging and FCoE settings of converged ports: the FIP
 * parameters, FCF connect list and discovered FCF list of an FCoE function,
 * and the DCB records (LLDP, DCBX, PFC, priority groups, application TLVs,
 * QCN, and the CEE and QCN sets) exchanged by the CVN_CNA_ operations.
 *
 * A function or port is named by its 8-byte port name, passed by value.
 */
#ifndef MAVRIK_DCB_H
#define MAVRIK_DCB_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------
 * FCoE: FIP parameters, FCF connect list, FCF list.
 * ---------------------------------------------------------------------- */

/* FIP parameters of an FCoE function (10 bytes). */
typedef struct RM_FCOE_FIP_PARAMS {
  uint8_t version;     /* on read: the stored record's version; not sent on write */
  uint8_t reserved[3]; /* not touched */
  uint8_t FCMap[3];
  uint8_t VLanValid;   /* 1: VLanId is valid */
  uint16_t VLanId;
} RM_FCOE_FIP_PARAMS;

/* Flags of the FCF connect list entry (only the low 16 bits travel). */
#define RM_FCOE_FCF_FLAG_ALWAYS 0x06u       /* 0x02 and 0x04, set on every write */
#define RM_FCOE_FCF_FLAG_FABRIC_NAME 0x08u  /* fabric_name is usable */
#define RM_FCOE_FCF_FLAG_SWITCH_NAME 0x10u  /* switch_name is usable */

/* The FCF connect list of an FCoE function, one entry (28 bytes). */
typedef struct RM_FCOE_FCF_CONNECT_LIST {
  uint8_t version;
  uint8_t numberOfEntries;
  uint8_t maxNumOfEntries;
  uint8_t reserved1;
  uint32_t flags;
  uint16_t vlan_id;
  uint8_t reserved2[2];
  uint8_t fabric_name[8];
  uint8_t switch_name[8];
} RM_FCOE_FCF_CONNECT_LIST;

/* One discovered FCF (552 bytes). */
typedef struct RM_FCOE_FCF_ENTRY {
  uint8_t fabric_name[8];
  uint8_t switch_name[8];
  uint8_t Mac[6];
  uint16_t State;              /* 1 available, else 0 */
  uint8_t DescriptorData[512]; /* as the driver gives them */
  uint8_t FCMap[3];
  uint8_t reserved1;           /* not written */
  uint32_t LKA_Period;
  uint8_t reserved2[2];        /* not written */
  uint16_t Priority;           /* the low 16 bits of the driver's priority */
  uint8_t reserved3[4];        /* not written */
} RM_FCOE_FCF_ENTRY;

/* The most entry slots an FCF list read offers the driver. */
#define RM_FCOE_FCF_LIST_MAX_SLOTS 65535u

/* The FCFs an FCoE function has discovered: `count` entries follow the
 * 8-byte header in the caller's buffer. */
typedef struct RM_FCOE_FCF_LIST {
  uint32_t count;      /* in: the entry slots; out: the FCFs the driver reported */
  uint32_t ActiveFCFs;
  RM_FCOE_FCF_ENTRY entries[1];
} RM_FCOE_FCF_LIST;

/* The FIP parameters of an FCoE function, from its configuration region.
 * Return:
 *   RM_STATUS_OK (0)                            *params filled
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)      an unknown port name
 *   RM_STATUS_ERROR_NULL_BUFFER (186)           a null record (nothing sent)
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no FCoE settings (feature 105)
 *   otherwise the driver-interface library's failure (1, 2, 3, 7, 12; vrk/fcoe.h) */
RM_API uint32_t CVN_CNA_FCOE_GetFIPParams(HBA_NAME port, RM_FCOE_FIP_PARAMS *params);

/* Writes the FIP parameters (record version 1, the caller's FC-MAP and VLAN).
 * Return: as CVN_CNA_FCOE_GetFIPParams, the failures those of the region write. */
RM_API uint32_t CVN_CNA_FCOE_SetFIPParams(HBA_NAME port, const RM_FCOE_FIP_PARAMS *params);

/* The first entry of the FCF connect list. With no entry in use both names
 * read as eight 0xFF bytes, flag 0x08 clear and VLAN 0; a name of eight
 * zero bytes reads as eight 0xFF bytes.
 * Return: as CVN_CNA_FCOE_GetFIPParams (7: more entries in use than one;
 * the record is then left as it was). */
RM_API uint32_t CVN_CNA_FCOE_GetFCFConnectList(HBA_NAME port, RM_FCOE_FCF_CONNECT_LIST *list);

/* Writes the FCF connect list from the caller's entry. The caller's flags
 * are updated first: 0x10 set for a valid switch name with a byte below
 * 0xFF, cleared for a valid one of eight 0xFF bytes, kept for an invalid
 * one; 0x08 likewise for the fabric name; 0x02 and 0x04 always set.
 * Return: as CVN_CNA_FCOE_SetFIPParams. */
RM_API uint32_t CVN_CNA_FCOE_SetFCFConnectList(HBA_NAME port, RM_FCOE_FCF_CONNECT_LIST *list);

/* The FCFs the function has discovered: at most `count` entries (and at
 * most RM_FCOE_FCF_LIST_MAX_SLOTS) copied; `count` becomes the number the
 * driver reported, which may exceed the entries copied.
 * Return:
 *   RM_STATUS_OK (0)                            the entries copied
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)      an unknown port name
 *   RM_STATUS_ERROR_LIBVRK (12)                 the driver call failed (count: the driver's entry count)
 *   RM_STATUS_ERROR_NO_MEMORY (35)              no buffer for the driver's list
 *   RM_STATUS_ERROR_NULL_BUFFER (186)           a null list
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port has no FCoE settings
 *   RM_STATUS_ERROR_LINK_DOWN (351)             the port's link is down */
RM_API uint32_t CVN_CNA_FCOE_GetFcfList(HBA_NAME port, RM_FCOE_FCF_LIST *list);

/* Whether the port is enabled: *enabled the PortState of its port group.
 * Return:
 *   RM_STATUS_OK (0)                            *enabled set
 *   RM_STATUS_ERROR_NULL_BUFFER (186)           a null answer
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not a converged port (feature 400)
 *   otherwise the failure of the port's tags or of the model read */
RM_API uint32_t CVN_CNA_GetPortEnabled(HBA_NAME port, uint8_t *enabled);

/* Enables (1) or disables (0) the physical port. A port is not disabled
 * while one of its functions boots from it.
 * Return:
 *   RM_STATUS_OK (0)                            written
 *   RM_STATUS_ERROR (1)                         the refresh query failed, or a function of an unknown kind
 *   RM_STATUS_ERROR_STALE_DATA (8)              no memory for the list of functions
 *   RM_STATUS_ERROR_PORT_BOOTS_FROM_SAN (221)   a function on the port boots from it (nothing written)
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) not a converged port
 *   otherwise the failure of the function list, a boot query, the tags or the model write */
RM_API uint32_t CVN_CNA_SetPortEnabled(HBA_NAME port, uint8_t enable);

/* Whether the FCoE function boots from the SAN: never known here.
 * Return: RM_STATUS_OK (0) always, with *boot 0 (a null boot is left alone). */
RM_API uint32_t CVN_CNA_FCOE_isBootEnabled(HBA_NAME port, uint8_t *boot);


/* ------------------------------------------------------------------------
 * DCB: LLDP, DCBX, PFC, priority groups, application TLVs, QCN, CEE.
 * ---------------------------------------------------------------------- */



#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
/* FCoE layouts. */
static_assert(sizeof(RM_FCOE_FIP_PARAMS) == 10);
static_assert(offsetof(RM_FCOE_FIP_PARAMS, FCMap) == 4 && offsetof(RM_FCOE_FIP_PARAMS, VLanValid) == 7 &&
              offsetof(RM_FCOE_FIP_PARAMS, VLanId) == 8);
static_assert(sizeof(RM_FCOE_FCF_CONNECT_LIST) == 28);
static_assert(offsetof(RM_FCOE_FCF_CONNECT_LIST, numberOfEntries) == 1 &&
              offsetof(RM_FCOE_FCF_CONNECT_LIST, maxNumOfEntries) == 2 &&
              offsetof(RM_FCOE_FCF_CONNECT_LIST, flags) == 4 && offsetof(RM_FCOE_FCF_CONNECT_LIST, vlan_id) == 8 &&
              offsetof(RM_FCOE_FCF_CONNECT_LIST, fabric_name) == 12 &&
              offsetof(RM_FCOE_FCF_CONNECT_LIST, switch_name) == 20);
static_assert(sizeof(RM_FCOE_FCF_ENTRY) == 552);
static_assert(offsetof(RM_FCOE_FCF_ENTRY, switch_name) == 8 && offsetof(RM_FCOE_FCF_ENTRY, Mac) == 16 &&
              offsetof(RM_FCOE_FCF_ENTRY, State) == 22 && offsetof(RM_FCOE_FCF_ENTRY, DescriptorData) == 24 &&
              offsetof(RM_FCOE_FCF_ENTRY, FCMap) == 536 && offsetof(RM_FCOE_FCF_ENTRY, LKA_Period) == 540 &&
              offsetof(RM_FCOE_FCF_ENTRY, Priority) == 546);
static_assert(offsetof(RM_FCOE_FCF_LIST, ActiveFCFs) == 4 && offsetof(RM_FCOE_FCF_LIST, entries) == 8 &&
              sizeof(RM_FCOE_FCF_LIST) == 8 + 552);



/* DCB layouts. */



#endif

#endif
