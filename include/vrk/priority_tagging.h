/*
 * Virtual-machine priority tagging: the priority ranges the fabric
 * allocated (the QFPA priority list) and the driver's table mapping virtual
 * machines to priorities.
 *
 * These three operations travel on a registration of their own with the
 * driver's channel, apart from the one of InitDiagEnv, so that a driver
 * that knows only the callbacks of that one still accepts it. The
 * registration is made at the first call after InitDiagEnv and released
 * with the last VRK_FreeDiagEnv; where the driver refuses it, the
 * operations answer VRK_ERR_NOT_SUPPORTED and nothing else changes.
 *
 * Requests are byte records, filled in place:
 *
 *   QFPA list request (VRK_QFPA_REQUEST_BYTES(capacity)):
 *     byte 0 version (1), bytes 1-2 zero, byte 3 the capacity in entries on
 *     the way in and the number of entries on the way back; from byte 4
 *     6-byte entries: byte 0 passed through, byte 1 group flag (0: in no
 *     group), byte 2 range start, byte 3 range end, bytes 4-5 unused.
 *
 *   VM-ID request (VRK_VMID_REQUEST_BYTES(capacity)):
 *     byte 0 version (1), bytes 1-6 zero, byte 7 capacity in, entries out;
 *     from byte 8 296-byte entries: bytes 0-255 the virtual machine's
 *     identifier, 272-279 two 32-bit values of the driver, 280 priority,
 *     281 second priority byte, and in an update byte 282 the update kind.
 *
 * The caller's buffer must hold the entries its capacity byte announces;
 * at most that many entries are written back, whatever the driver says.
 */
#ifndef VRK_PRIORITY_TAGGING_H
#define VRK_PRIORITY_TAGGING_H

#include <stdint.h>

#include "vrk/vrk_api.h"
#include "vrk/vrk_status.h"

VRK_EXTERN_C_BEGIN

#define VRK_TAGGING_VERSION 1

#define VRK_QFPA_HEADER_BYTES 4
#define VRK_QFPA_COUNT_AT 3
#define VRK_QFPA_ENTRY_BYTES 6
#define VRK_QFPA_ENTRY_PASSED 0
#define VRK_QFPA_ENTRY_GROUP_FLAG 1
#define VRK_QFPA_ENTRY_START 2
#define VRK_QFPA_ENTRY_END 3
#define VRK_QFPA_REQUEST_BYTES(capacity) (VRK_QFPA_HEADER_BYTES + VRK_QFPA_ENTRY_BYTES * (capacity))

#define VRK_VMID_HEADER_BYTES 8
#define VRK_VMID_COUNT_AT 7
#define VRK_VMID_ENTRY_BYTES 296
#define VRK_VMID_ID_BYTES 256
#define VRK_VMID_ENTRY_VALUES 272 /* two 32-bit values */
#define VRK_VMID_ENTRY_PRIORITY 280
#define VRK_VMID_ENTRY_PRIORITY2 281
#define VRK_VMID_ENTRY_UPDATE_KIND 282
#define VRK_VMID_REQUEST_BYTES(capacity) (VRK_VMID_HEADER_BYTES + VRK_VMID_ENTRY_BYTES * (capacity))

/* The largest capacity a count byte holds. */
#define VRK_TAGGING_MAX_ENTRIES 255

/*
 * Reads the fabric's priority list (VRK_GetQFPAPriorityList) or the VM-ID
 * table (VRK_GetVMIDMapping) of a board into `request`, or hands the
 * driver the VM-ID entries of `request` to apply (VRK_UpdateVMIDMapping;
 * nothing is written back).
 *
 * Return (each):
 *   VRK_SUCCESS (0)                  the request filled in place (count byte
 *                                    and entries).
 *   VRK_ERR_FAILED (1)               the driver could not be reached, or it
 *                                    answered a status not named here.
 *   VRK_ERR_NOT_SUPPORTED (2)        the driver refuses the registration of
 *                                    these operations, or the operation.
 *   VRK_ERR_BAD_ARGUMENT (3)         a board index outside the enumeration,
 *                                    a null request, or the driver's own
 *                                    refusal of the board.
 *   VRK_ERR_BAD_TYPE (4)             the driver does not accept the
 *                                    request's version (its own version in
 *                                    byte 0).
 *   VRK_ERR_TOO_SMALL (7)            more entries than the capacity: the
 *                                    count byte holds the entries available.
 *   VRK_TAG_NO_FABRIC_LIST (8)       the fabric has allocated no priorities.
 *   VRK_TAG_NOT_READY (9)            the driver's table is not ready.
 *   VRK_TAG_DISABLED (10)            priority tagging is off in the driver.
 *   VRK_TAG_UPDATE_REFUSED (11)      (update only) the driver refused the
 *                                    entry.
 *   VRK_ERR_NO_MEMORY (12)           no work buffer.
 */
VRK_API int VRK_GetQFPAPriorityList(int board, void *request);
VRK_API int VRK_GetVMIDMapping(int board, void *request);
VRK_API int VRK_UpdateVMIDMapping(int board, void *request);

VRK_EXTERN_C_END

#endif
