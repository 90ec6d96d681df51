/*
 * Port information: the adapter's vital product data, the port's link state,
 * its I/O counters and its table of remote nodes. Each is one driver command
 * whose reply is copied into the caller's record. The fields are the
 * driver's; the library fixes only their sizes and order.
 */
#ifndef VRK_PORT_INFO_H
#define VRK_PORT_INFO_H

#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

/* Vital product data (616 bytes). */
typedef struct VRK_VPD {
  uint32_t version;        /* set by the caller (1), replaced by the driver's */
  char description[256];
  char modelName[80];
  char programType[256];
  char port[20];           /* "0" or "1": the adapter channel */
} VRK_VPD;

/* Link information (168 bytes). */
typedef struct VRK_LINK_INFO {
  uint32_t a_linkEventTag;
  uint32_t a_linkUp;       /* link-up events */
  uint32_t a_linkDown;     /* link-down events */
  uint32_t a_linkMulti;
  uint32_t a_DID;          /* the port's own address; low byte its AL_PA */
  uint8_t a_topology;
  uint8_t a_linkState;     /* the driver's link state; 7 held down */
  uint8_t a_alpa;
  uint8_t a_reserved;
  uint8_t a_alpaMap[128];  /* a count byte, then up to 127 AL_PAs */
  uint32_t a_flags;
  uint32_t a_linkSpeed;    /* Gb/s */
  uint32_t a_reserved2[2];
} VRK_LINK_INFO;

/* I/O counters (96 bytes). */
typedef struct VRK_IO_INFO {
  uint32_t counter[24];
} VRK_IO_INFO;

/* One remote node (28 bytes); GetNodeInfo fills up to 512 of them. */
typedef struct VRK_NODE_INFO {
  uint16_t type;
  uint16_t flags;
  uint32_t did;            /* the node's address */
  uint32_t portWwnHigh;    /* port name, most significant half first */
  uint32_t portWwnLow;
  uint32_t nodeWwnHigh;
  uint32_t nodeWwnLow;
  uint32_t targetId;
} VRK_NODE_INFO;

#define VRK_NODE_TABLE_BYTES 14336
#define VRK_MAX_NODES (VRK_NODE_TABLE_BYTES / 28)

/* Reads the board's VPD; vpd->version is sent to the driver. On failure the
 * record is unchanged.
 *
 * Return:
 *   VRK_SUCCESS (0)           the record filled
 *   VRK_VPD_NONE (1)          the driver answers 0xBAD0084
 *   VRK_VPD_FAILED (3)        any other failure
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null record
 */
VRK_API int GetVPDInfo(int board, VRK_VPD *vpd);

/* Reads the link information; GetLinkInfo forwards to VRK_GetLinkInfo.
 *
 * Return (each):
 *   VRK_SUCCESS (0)           the record filled
 *   VRK_ERR_FAILED (1)        the driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null record
 */
VRK_API int VRK_GetLinkInfo(int board, VRK_LINK_INFO *info);
VRK_API int GetLinkInfo(int board, VRK_LINK_INFO *info);

/* Reads the I/O counters.
 *
 * Return:
 *   VRK_SUCCESS (0)           the record filled
 *   VRK_ERR_FAILED (1)        the driver call failed
 *   VRK_ERR_BAD_ARGUMENT (3)  a bad board index or a null record
 */
VRK_API int GetIOinfo(int board, VRK_IO_INFO *info);

/* Clears the caller's 14336-byte area (VRK_MAX_NODES entries) and fills it
 * with the remote nodes.
 *
 * Return:
 *   the number of entries filled
 *   VRK_NO_ENTRIES (0)  the driver call failed, no memory, a bad board index
 *                       or a null area (nothing cleared for the last two)
 */
VRK_API int GetNodeInfo(int board, VRK_NODE_INFO *nodes);

VRK_EXTERN_C_END

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(VRK_VPD) == 616);
static_assert(offsetof(VRK_VPD, modelName) == 260);
static_assert(offsetof(VRK_VPD, programType) == 340);
static_assert(offsetof(VRK_VPD, port) == 596);
static_assert(sizeof(VRK_LINK_INFO) == 168);
static_assert(offsetof(VRK_LINK_INFO, a_DID) == 16);
static_assert(offsetof(VRK_LINK_INFO, a_linkState) == 21);
static_assert(offsetof(VRK_LINK_INFO, a_alpaMap) == 24);
static_assert(offsetof(VRK_LINK_INFO, a_flags) == 152);
static_assert(sizeof(VRK_IO_INFO) == 96);
static_assert(sizeof(VRK_NODE_INFO) == 28);
static_assert(VRK_MAX_NODES == 512);
#endif

#endif
