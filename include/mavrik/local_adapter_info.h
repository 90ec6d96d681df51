/*
 * Fixed records describing the local Fibre Channel ports and converged
 * functions: the port descriptor, the summary record in four growing
 * versions, the adapter record read through the HBA API, and the model text
 * of an adapter type.
 */
#ifndef MAVRIK_LOCAL_ADAPTER_INFO_H
#define MAVRIK_LOCAL_ADAPTER_INFO_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/status.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The port a summary or adapter call describes, and what it reports back. */
typedef struct RM_LOCAL_HBA_DESC {
  uint32_t reserved;        /* set to 0 by the summary calls */
  uint32_t boardNumber;     /* in: HBA API board number (version 1 and 2, adapter
                               record) or the library's (versions 3 and 4) */
  uint32_t isLocal;         /* in: nonzero for RM_GetLocalAdapterInfo */
  uint32_t reserved2;       /* set to 0 by RM_GetLocalAdapterInfo */
  uint32_t discoveredPorts; /* out: ports discovered through this port */
  uint8_t portState;        /* out: port state */
  uint8_t physPortState;    /* out: physical port state (converged functions) */
  uint8_t unused;           /* not written */
  uint8_t stoppedMarker;    /* out: 0xEE when the adapter stopped outside its
                               operating range */
} RM_LOCAL_HBA_DESC;

/* Version 1 of the summary record (172 bytes); also the adapter record. */
typedef struct RM_LOCAL_HBA_INFO {
  uint8_t portWWN[8];
  uint8_t nodeWWN[8];
  uint8_t fabricName[8];
  uint32_t hbaType; /* family in the low 24 bits; 0x80000000 filled,
                       0x20000000 target mode */
  char hostName[32];
  char manufacturer[32];
  char modelDescription[80];
} RM_LOCAL_HBA_INFO;

/* Version 2 (240 bytes). */
typedef struct RM_LOCAL_HBA_INFO_V2 {
  RM_LOCAL_HBA_INFO v1;
  char serialNumber[60];
  char portNumberText[8];
} RM_LOCAL_HBA_INFO_V2;

/* Version 3 (248 bytes). */
typedef struct RM_LOCAL_HBA_INFO_V3 {
  RM_LOCAL_HBA_INFO_V2 v2;
  uint16_t attribute559;
  uint16_t pciFunctionNumber; /* 0xFFFF when unknown */
  uint32_t flags;             /* RM_LOCAL_HBA_FLAG_* */
} RM_LOCAL_HBA_INFO_V3;

/* Version 4 (284 bytes). */
typedef struct RM_LOCAL_HBA_INFO_V4 {
  RM_LOCAL_HBA_INFO_V3 v3;
  uint16_t pciBusNumber; /* 0xFFFF when unknown */
  char portNames[32];    /* not terminated when 32 characters long */
  uint8_t zero[2];
} RM_LOCAL_HBA_INFO_V4;

/* Bits of `flags` (versions 3 and 4). */
#define RM_LOCAL_HBA_FLAG_FAMILY_FE05 0x001u /* family 0xFE05 or 0xFED5 */
#define RM_LOCAL_HBA_FLAG_CONVERGED 0x002u   /* iSCSI, FCoE, NIC or RoCE function */
#define RM_LOCAL_HBA_FLAG_ISCSI 0x004u
#define RM_LOCAL_HBA_FLAG_NIC 0x008u         /* NIC or RoCE */
#define RM_LOCAL_HBA_FLAG_FCOE 0x010u
#define RM_LOCAL_HBA_FLAG_OEM_SUBSYSTEM 0x020u /* subsystem 0x103C:0x3391/0x3392 */
#define RM_LOCAL_HBA_FLAG_BASE_T 0x040u
#define RM_LOCAL_HBA_FLAG_TESSALY_FC 0x080u
#define RM_LOCAL_HBA_FLAG_PORT_NAMES 0x200u
#define RM_LOCAL_HBA_FLAG_ROCE 0x400u

/*
 * The number of adapters the HBA API reports.
 *
 * Return: the count (0 when none).
 */
RM_API int RM_GetNumberOfLocalAdapters(void);

/*
 * The board numbers of all local ports into `boards`; `count` in: room,
 * out: the number of boards.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)            a null argument.
 *   RM_STATUS_ERROR_MORE_DATA (7)  room too small; *count is the number needed.
 */
RM_API uint32_t RM_GetAllLocalHBAInstances(uint32_t *boards, uint32_t *count);

/*
 * *isLocal = 1 when the port has a board number (converged ones included),
 * else 0.
 *
 * Return:
 *   RM_STATUS_OK (0)  always.
 */
RM_API uint32_t RM_IsLocalHBA(HBA_NAME port, uint32_t *isLocal);

/*
 * The summary record of one port, version 1 to 4; `info` must have that
 * version's size. Built from the port's discovery attribute list.
 *
 * Return:
 *   RM_STATUS_OK (0)                  filled (also when the adapter stopped
 *                                     outside its operating range: then
 *                                     desc->stoppedMarker is 0xEE).
 *   RM_STATUS_ERROR (1)               the list holds no adapter type.
 *   RM_STATUS_ERROR_NULL_BUFFER (186) a null argument.
 *   RM_STATUS_ERROR_NO_LOCAL_HBA (192) the board has no port name.
 *   the discovery list's failure otherwise.
 */
RM_API uint32_t RM_GetLocalHBAInfo(RM_LOCAL_HBA_DESC *desc, RM_LOCAL_HBA_INFO *info);
RM_API uint32_t RM_GetLocalHBAInfoV2(RM_LOCAL_HBA_DESC *desc, RM_LOCAL_HBA_INFO_V2 *info);
RM_API uint32_t RM_GetLocalHBAInfoV3(RM_LOCAL_HBA_DESC *desc, RM_LOCAL_HBA_INFO_V3 *info);
RM_API uint32_t RM_GetLocalHBAInfoV4(RM_LOCAL_HBA_DESC *desc, RM_LOCAL_HBA_INFO_V4 *info);

/*
 * The adapter record (version-1 layout) of HBA API adapter
 * desc->boardNumber, read through the HBA API.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)      the adapter cannot be opened, or
 *                                           its port has no board number.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)       a null argument.
 *   RM_STATUS_ERROR_NOT_CORVANE_PORT (190)  the port name is not the maker's.
 *   RM_STATUS_ERROR_NO_LOCAL_HBA (192)      desc->isLocal is 0.
 *   the adapter attribute read's HBA API status otherwise.
 */
RM_API uint32_t RM_GetLocalAdapterInfo(RM_LOCAL_HBA_DESC *desc, RM_LOCAL_HBA_INFO *info);

/*
 * The model text (at most 14 characters and the NUL, 15 bytes) of the
 * adapter type whose low 24 bits are a PCI device id.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  id not in the table (text emptied)
 *                                         or a null text.
 */
RM_API uint32_t RM_GetAdapterType(uint32_t hbaType, char *text);

/*
 * No list is produced: *count = 0.
 *
 * Return:
 *   RM_STATUS_OK (0)  always (RM_STATUS_ERROR_NULL_BUFFER (186) for a null count).
 */
RM_API uint32_t RM_GetAllDiscoveredPortsInfo(uint32_t port, uint32_t *count);

#ifdef __cplusplus
}
static_assert(sizeof(RM_LOCAL_HBA_DESC) == 24);
static_assert(offsetof(RM_LOCAL_HBA_DESC, stoppedMarker) == 23);
static_assert(sizeof(RM_LOCAL_HBA_INFO) == 172);
static_assert(offsetof(RM_LOCAL_HBA_INFO, hbaType) == 24);
static_assert(offsetof(RM_LOCAL_HBA_INFO, hostName) == 28);
static_assert(offsetof(RM_LOCAL_HBA_INFO, manufacturer) == 60);
static_assert(offsetof(RM_LOCAL_HBA_INFO, modelDescription) == 92);
static_assert(sizeof(RM_LOCAL_HBA_INFO_V2) == 240);
static_assert(offsetof(RM_LOCAL_HBA_INFO_V2, serialNumber) == 172);
static_assert(offsetof(RM_LOCAL_HBA_INFO_V2, portNumberText) == 232);
static_assert(sizeof(RM_LOCAL_HBA_INFO_V3) == 248);
static_assert(offsetof(RM_LOCAL_HBA_INFO_V3, attribute559) == 240);
static_assert(offsetof(RM_LOCAL_HBA_INFO_V3, pciFunctionNumber) == 242);
static_assert(offsetof(RM_LOCAL_HBA_INFO_V3, flags) == 244);
static_assert(sizeof(RM_LOCAL_HBA_INFO_V4) == 284);
static_assert(offsetof(RM_LOCAL_HBA_INFO_V4, pciBusNumber) == 248);
static_assert(offsetof(RM_LOCAL_HBA_INFO_V4, portNames) == 250);
#endif

#endif
