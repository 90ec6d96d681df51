/*
 * Virtual-machine priority tagging on Tessaly Fibre Channel ports: the
 * priority groups the fabric allocates (the QFPA priority list), each given
 * a letter, the driver's table mapping virtual machines to priorities, and
 * updates of that table.
 *
 * All records are byte records (no alignment needed); the caller sizes
 * them for the capacity it puts in `count`.
 */
#ifndef MAVRIK_PRIORITY_TAGGING_H
#define MAVRIK_PRIORITY_TAGGING_H

#include <stdint.h>

#include "mavrik/export.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One priority range (12 bytes). */
typedef struct QfpaPriorityEntry {
  uint8_t rangeStart;
  uint8_t rangeEnd;
  uint8_t groupFlag;   /* 0: the range belongs to no group */
  uint8_t driverByte;  /* passed through from the driver */
  uint8_t groupId;     /* 'A' to 'Z', '0' for no group */
  uint8_t unused[7];
} QfpaPriorityEntry;

/* 4 + 12 x capacity bytes (QFPA_LIST_BYTES). */
typedef struct QfpaPriorityList {
  uint8_t version;  /* set to 1 on success */
  uint8_t count;    /* capacity in entries on input, entries on output */
  uint8_t unused[2];
  QfpaPriorityEntry entry[1]; /* `count` entries in the caller's buffer */
} QfpaPriorityList;

/* One virtual machine's entry (296 bytes). */
typedef struct VmidMappingEntry {
  uint8_t vmId[256];
  uint8_t unused[16];
  uint8_t driverValues[8]; /* two 32-bit values of the driver, as it gave them */
  uint8_t priority;
  uint8_t priority2;       /* travels with priority */
  uint8_t groupId;         /* the letter of the range holding priority */
  uint8_t updateKind;      /* read by the update: 1 and 2 carry the priority */
  uint8_t unused2[12];
} VmidMappingEntry;

/* 4 + 296 x capacity bytes (VMID_LIST_BYTES). */
typedef struct VmidMappingList {
  uint8_t version;  /* the update sets it to 1 */
  uint8_t count;    /* capacity in entries on input, entries on output */
  uint8_t unused[2];
  VmidMappingEntry entry[1]; /* `count` entries in the caller's buffer */
} VmidMappingList;

#define QFPA_LIST_BYTES(capacity) (4 + 12 * (capacity))
#define VMID_LIST_BYTES(capacity) (4 + 296 * (capacity))

/* The 26 group letters, handed out in this order. */
#define QFPA_PRIORITY_GROUP_IDS "ABCDEFGHIJKLMNOPQRSTUVWXYZ"

/*
 * Shared by the three operations below, in this order: the port must have
 * a board number, be a Tessaly Fibre Channel port (feature tag 200; a
 * feature query that fails does not refuse) and have the driver parameter
 * "vm-priority-tagging" at a value other than 0.
 *
 * CRM_GetQFPAPriorityList reads the port's priority ranges: each range of
 * a group gets the next unused letter (past 26 it keeps its groupId byte,
 * and a warning is logged), each other range '0'.
 *
 * CRM_GetVMIDMapping reads the driver's table: identifier, driver values
 * and priority bytes of each entry, and as groupId the letter of the first
 * range holding its priority (left as it was when none does).
 *
 * CRM_UpdateVMIDMapping hands the driver the list's entries one by one, up
 * to its count: the identifier, the update kind and, for kinds 1 and 2,
 * the priority bytes (else 0). The first failure ends it; the entries
 * before it stay updated.
 *
 * Return (each):
 *   RM_STATUS_OK (0)                         done.
 *   RM_STATUS_ERROR (1)                      a driver failure with no other
 *                                            name (for the update also
 *                                            driver status 7).
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)        the port's driver lists no
 *                                            "vm-priority-tagging", or the
 *                                            driver refuses the operation.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)       the port has no board number,
 *                                            or the driver refuses the board.
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)     a null list.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)   no HBA API adapter for the port.
 *   RM_STATUS_ERROR_MORE_DATA (7)            (reads) more entries than the
 *                                            capacity: count holds the
 *                                            number needed.
 *   RM_STATUS_ERROR_BAD_VERSION_TYPE (11)    the driver does not take
 *                                            version 1 of the request.
 *   RM_STATUS_ERROR_NO_MEMORY (35)           no memory for a request.
 *   RM_STATUS_ERROR_GET_DRIVER_TYPE (185)    the driver type cannot be read.
 *   RM_STATUS_ERROR_HW_NOT_SUPPORTED (248)   not a Tessaly Fibre Channel port.
 *   RM_STATUS_ERROR_VMID_NO_FABRIC_LIST (730) the fabric has allocated no
 *                                            priorities.
 *   RM_STATUS_ERROR_VMID_NOT_READY (731)     the driver's table is not ready.
 *   RM_STATUS_ERROR_VM_TAGGING_OFF (732)     "vm-priority-tagging" is 0, or
 *                                            tagging is off in the driver.
 *   RM_STATUS_ERROR_VMID_UPDATE_REFUSED (733) (update) the driver refused an
 *                                            entry.
 *   other statuses of the driver parameter read, as they are.
 */
RM_API uint32_t CRM_GetQFPAPriorityList(HBA_NAME port, QfpaPriorityList *list);
RM_API uint32_t CRM_GetVMIDMapping(HBA_NAME port, VmidMappingList *list);
RM_API uint32_t CRM_UpdateVMIDMapping(HBA_NAME port, VmidMappingList *list);

#ifdef __cplusplus
}

#include <cstddef>
static_assert(sizeof(QfpaPriorityEntry) == 12);
static_assert(offsetof(QfpaPriorityEntry, groupId) == 4);
static_assert(offsetof(QfpaPriorityList, entry) == 4);
static_assert(sizeof(VmidMappingEntry) == 296);
static_assert(offsetof(VmidMappingEntry, driverValues) == 272);
static_assert(offsetof(VmidMappingEntry, priority) == 280);
static_assert(offsetof(VmidMappingEntry, groupId) == 282);
static_assert(offsetof(VmidMappingEntry, updateKind) == 283);
static_assert(offsetof(VmidMappingList, entry) == 4);
#endif

#endif
