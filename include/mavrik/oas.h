/*
 * OAS (optimized access storage) LUN states of libmavrik, and the LUN-list
 * and LUN-mask entry points this library does not support.
 *
 * Each OAS operation names three ports, in this order: the local physical
 * port (it selects the board), the local port whose LUN table is meant
 * (the physical port or one of its virtual ports) and the target port.
 * Lists hold at most the 256 LUNs the driver's list carries. No lock is
 * taken; a listing and a change made at once are not ordered.
 */
#ifndef MAVRIK_OAS_H
#define MAVRIK_OAS_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* List modes. */
#define RM_OAS_LIST_DRIVER 0     /* the LUNs the driver holds */
#define RM_OAS_LIST_CONFIGURED 1 /* the configured LUNs: not listed here */
/* Set options. */
#define RM_OAS_SET_DRIVER 0
#define RM_OAS_SET_CONFIGURATION 1
#define RM_OAS_SET_BOTH 2
/* The LUN number of a set that turns OAS off for every LUN. */
#define RM_OAS_ALL_LUNS 0xFFFFFFFFu

/* One LUN of a version-1 list (36 bytes; the 64-bit number 4-byte
 * aligned, as on the 32-bit host). */
typedef struct __attribute__((packed, aligned(4))) OasLunEntry {
  uint8_t scsiLun[8];     /* the 8-byte SCSI LUN; byte 1 the LUN number */
  uint64_t lunNumber;     /* the LUN as the driver takes it back */
  uint8_t secondState;    /* bit 1 of the driver's LUN flags */
  uint8_t enabled;        /* 1: OAS is on for the LUN */
  uint8_t priority;       /* not written by a version-1 listing */
  uint8_t reserved;       /* not written */
  uint8_t driverBytes[16]; /* not written */
} OasLunEntry;

/* count: on entry the entries the record holds, on return the LUNs the
 * driver holds. */
typedef struct OasLunList {
  uint32_t count;
  OasLunEntry entry[1]; /* `count` entries in the caller's buffer */
} OasLunList;

/* One LUN of a version-2 list (24 bytes). */
typedef struct OasLunEntryV2 {
  uint8_t scsiLun[8];
  uint64_t lunNumber;
  uint8_t secondState;
  uint8_t enabled;
  uint8_t priority;
  uint8_t reserved[5]; /* not written */
} OasLunEntryV2;

typedef struct OasLunListV2 {
  uint32_t reserved; /* neither read nor written */
  uint32_t count;
  OasLunEntryV2 entry[1];
} OasLunListV2;

/* The request of CVN_SetOASLunInfo (12 bytes). */
typedef struct OasLunInfo {
  uint8_t unused0;
  uint8_t priority;
  uint8_t unused2[2];
  uint32_t lun;   /* RM_OAS_ALL_LUNS: every LUN */
  uint32_t state; /* low byte: 1 on, 0 off */
} OasLunInfo;

/*
 * The LUNs the driver holds for (localPort, target) with their OAS state
 * (and, version 2, priority). When they do not all fit, none is written
 * and count tells how many there are.
 *
 * Return:
 *   RM_STATUS_OK (0)                      count entries filled.
 *   RM_STATUS_ERROR (1)                   the driver information or the
 *                                         list could not be read.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     mode 1 (the driver not asked).
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)  an unknown physical port.
 *   RM_STATUS_ERROR_MORE_DATA (7)         more LUNs than the record holds:
 *                                         count the number needed.
 *   RM_STATUS_ERROR_INITIATOR_NOT_FOUND (22)  the local port is unknown to
 *                                         the driver.
 *   RM_STATUS_ERROR_OAS_NOT_ALLOWED (23)  the driver does not allow OAS.
 *   RM_STATUS_ERROR_TARGET_NOT_FOUND (27) the target is unknown to it.
 *   RM_STATUS_ERROR_NO_MEMORY (35)        no work buffer.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)     list is null.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  the driver has no OAS.
 */
RM_API uint32_t CVN_GetOASLunList(HBA_NAME port, HBA_NAME localPort, HBA_NAME target, uint32_t mode,
                                  OasLunList* list);
RM_API uint32_t CVN_GetOASLunListV2(HBA_NAME port, HBA_NAME localPort, HBA_NAME target, uint32_t mode,
                                    OasLunListV2* list);

/*
 * Turns OAS on (state 1) or off (0) for LUN `lun` (matched against byte 1
 * of the listed SCSI LUNs), in the driver (option 0), in the driver and its
 * configuration (2); RM_OAS_ALL_LUNS turns it off for every LUN the driver
 * has on. With option 2, a failed configuration change sends the
 * configuration the opposite state and returns the failure.
 *
 * Return:
 *   RM_STATUS_OK (0)                      done.
 *   RM_STATUS_ERROR (1)                   the driver information unreadable;
 *                                         the LUN not listed; a change
 *                                         failed; nothing to turn off.
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)     option 1 for one LUN.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)  every LUN with a state other
 *                                         than 0.
 *   5, 22, 23, 27, 35                     as the listing.
 */
RM_API uint32_t CVN_SetOASLunState(HBA_NAME port, HBA_NAME localPort, HBA_NAME target, uint32_t lun,
                                   uint32_t state, uint32_t option);

/*
 * As CVN_SetOASLunState with the state and priority of `info`. With
 * option 2, a failed configuration change puts the LUN's previous state
 * and priority back in the driver and returns the failure. A driver that
 * lists no LUN at all takes the change for any LUN.
 *
 * Return:
 *   as CVN_SetOASLunState; a failed listing's status as it stands;
 *   RM_STATUS_ERROR_NULL_BUFFER (186)     info is null.
 */
RM_API uint32_t CVN_SetOASLunInfo(HBA_NAME port, HBA_NAME localPort, HBA_NAME target, uint32_t option,
                                  OasLunInfo* info);

/*
 * LUN lists and LUN masks: not supported. The arguments after the port are
 * the entry points' own and are not examined.
 *
 * Return (each):
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9)  a port in target mode.
 */
RM_API uint32_t CVN_GetLunList(HBA_NAME port, ...);
RM_API uint32_t CVN_SetLunMask(HBA_NAME port, ...);
RM_API uint32_t CVN_GetLunUnMaskByHba(HBA_NAME port, ...);
RM_API uint32_t CVN_GetLunUnMaskByTarget(HBA_NAME port, ...);
RM_API uint32_t CVN_RescanLuns(HBA_NAME port, ...);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(OasLunEntry) == 36 && alignof(OasLunEntry) == 4);
static_assert(offsetof(OasLunEntry, lunNumber) == 8 && offsetof(OasLunEntry, secondState) == 16);
static_assert(offsetof(OasLunEntry, priority) == 18 && offsetof(OasLunEntry, driverBytes) == 20);
static_assert(offsetof(OasLunList, entry) == 4);
static_assert(sizeof(OasLunEntryV2) == 24 && offsetof(OasLunEntryV2, priority) == 18);
static_assert(offsetof(OasLunListV2, count) == 4 && offsetof(OasLunListV2, entry) == 8);
static_assert(sizeof(OasLunInfo) == 12 && offsetof(OasLunInfo, lun) == 4 && offsetof(OasLunInfo, state) == 8);
#endif

#endif
