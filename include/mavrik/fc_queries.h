/*
 * Fibre Channel query entry points: the attribute lists of an adapter, a
 * port, its statistics, the host and a LUN; the version texts of the
 * library's parts; the FCP target mapping of a port; REPORT LUNS to a target.
 *
 * Attribute-list calls take the list buffer and a size word: the low 16
 * bits give the room for records, which begin after the buffer's u32 count
 * (so the buffer is 4 bytes longer than the room); the high 16 bits are
 * ignored. On success the count is stored in the buffer's first word and
 * the size word is set to the record bytes written; nothing is stored on
 * failure.
 */
#ifndef MAVRIK_FC_QUERIES_H
#define MAVRIK_FC_QUERIES_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/status.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Most entries a caller's target-mapping or binding list may ask for; a
 * larger count is refused with RM_STATUS_ERROR_INVALID_ARGUMENT. */
#define RM_MAX_LIST_ENTRIES 4096u

/* One FCP target mapping entry (304 bytes, 64-bit fields 8-aligned). */
typedef struct FcpTargetMappingEntry {
  char osDeviceName[256];
  uint32_t scsiBusNumber;
  uint32_t scsiTargetNumber;
  uint32_t scsiOSLun;
  uint32_t reserved1; /* not written */
  uint32_t fcId;      /* D_ID */
  uint8_t nodeWWN[8];
  uint8_t portWWN[8];
  uint32_t reserved2; /* not written */
  uint64_t fcpLun;    /* the 64-bit FCP LUN as the HBA API holds it */
} FcpTargetMappingEntry;

typedef struct FcpTargetMappingList {
  uint32_t numberOfEntries; /* in: capacity; out: entries returned or needed */
  uint32_t reserved;
  FcpTargetMappingEntry entry[1];
} FcpTargetMappingList;

/* The seven 64-byte version slots of LRM_GetAllVersions (kinds 101 to 107). */
typedef struct RM_ALL_VERSIONS {
  char version[7][64];
} RM_ALL_VERSIONS;

/*
 * Adapter attributes (513 to 597) of the port.
 *
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NULL_BUFFER (186) for a null
 * buffer or size word; the builder's status unchanged
 * (RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191) when the room is too small).
 */
RM_API uint32_t LRM_GetHBAAttributes(HBA_NAME port, void *list, uint32_t *size);
/* Discovery attributes of the port. Return: as LRM_GetHBAAttributes. */
RM_API uint32_t LRM_GetDiscoveryAttributes(HBA_NAME port, void *list, uint32_t *size);
/*
 * Port attributes (769 to 866); a converged function may be named by its
 * current MAC-derived name.
 *
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR (1) for any failure of the
 * builder, room exhausted included; RM_STATUS_ERROR_NULL_BUFFER (186).
 */
RM_API uint32_t LRM_GetPortAttributes(HBA_NAME port, void *list, uint32_t *size);
/*
 * Port statistics (1025 to 1064) with the extended counters.
 *
 * Return: RM_STATUS_OK (0); the low 8 bits of the builder's result:
 * RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191) room exhausted,
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251), others as they are;
 * RM_STATUS_ERROR_NULL_BUFFER (186).
 */
RM_API uint32_t LRM_GetPortStatistics(HBA_NAME port, void *list, uint32_t *size);
/* Host attributes (257 to 266). Return: as LRM_GetPortAttributes. */
RM_API uint32_t LRM_GetServerAttributes(HBA_NAME port, void *list, uint32_t *size);
/* LUN attributes (1537 to 1541) of a target's LUN. Return: as
 * LRM_GetPortAttributes. */
RM_API uint32_t LRM_GetLunAttributes(HBA_NAME port, HBA_NAME target, uint64_t lun, void *list, uint32_t *size);

/*
 * Slot i gets the version text of kind 101 + i, or "Not Available".
 *
 * Return: RM_STATUS_OK (0); RM_STATUS_ERROR_NULL_BUFFER (186) for a null
 * record.
 */
RM_API uint32_t LRM_GetAllVersions(RM_ALL_VERSIONS *versions);

/*
 * The FCP target mapping of the port into `list`.
 *
 * Return:
 *   RM_STATUS_OK (0)                        count and entries set.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)    a capacity above RM_MAX_LIST_ENTRIES.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)  no HBA API handle for the port.
 *   RM_STATUS_ERROR_MORE_DATA (7)           the count is set to the entries
 *                                           needed; none converted.
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9)
 *   RM_STATUS_ERROR_NULL_BUFFER (186)
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193)
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  the port lacks target mapping.
 *   any other HBA API status, the list untouched.
 */
RM_API uint32_t LRM_GetFcpTargetMapping(HBA_NAME port, FcpTargetMappingList *list);

/*
 * REPORT LUNS to `target`: the raw parameter data into `response` (only its
 * first 4 bytes, the big-endian list length, when `responseSize` is below
 * the whole), sense data of a check condition into `sense`.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                       the target's list exceeds 16384 bytes.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)    no HBA API handle for the port.
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9)
 *   RM_STATUS_ERROR_NULL_BUFFER (186)
 *   RM_STATUS_ERROR_SCSI_CHECK_CONDITION (187)  sense copied (at most 255 bytes).
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191)  response below 4 or sense
 *                                             below 18 bytes.
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193)
 *   any other HBA API status.
 */
RM_API uint32_t LRM_ScsiReportLUNs(HBA_NAME port, HBA_NAME target, void *response, uint32_t responseSize,
                                   void *sense, uint32_t senseSize);

#ifdef __cplusplus
}
static_assert(sizeof(FcpTargetMappingEntry) == 304);
static_assert(offsetof(FcpTargetMappingEntry, scsiBusNumber) == 256);
static_assert(offsetof(FcpTargetMappingEntry, fcId) == 272);
static_assert(offsetof(FcpTargetMappingEntry, nodeWWN) == 276);
static_assert(offsetof(FcpTargetMappingEntry, portWWN) == 284);
static_assert(offsetof(FcpTargetMappingEntry, fcpLun) == 296);
static_assert(offsetof(FcpTargetMappingList, entry) == 8);
static_assert(sizeof(RM_ALL_VERSIONS) == 448);
#endif

#endif
