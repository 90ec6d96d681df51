/*
 * Driver parameter, binding and boot entry points of Fibre Channel ports,
 * and the small questions of multipath software.
 *
 * The feature-gated calls go on when the feature query itself fails (an
 * unknown port, say); a later step then reports the failure.
 */
#ifndef MAVRIK_DRIVER_PARAM_ENTRIES_H
#define MAVRIK_DRIVER_PARAM_ENTRIES_H

#include <stddef.h>
#include <stdint.h>

#include "mavrik/bindings.h"
#include "mavrik/export.h"
#include "mavrik/fc_queries.h"
#include "mavrik/status.h"
#include "mavrik/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of LRM_SetPersistentBinding's flags. */
#define RM_BINDING_PERSISTENT 0x1u /* the driver's stored bindings */
#define RM_BINDING_IMMEDIATE 0x2u  /* the running driver */

/* Sources of the get calls. */
#define RM_BINDING_SOURCE_STORED 0u
#define RM_BINDING_SOURCE_CURRENT 1u

/*
 * The port driver's adapter parameters (132-byte records,
 * mavrik/driver_param_records.h); `count` in: the records the buffer holds, out:
 * the number of parameters listed (0 when the list failed).
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                       a driver type without the list.
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)        the port has no board number.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)    no HBA API handle for the port.
 *   RM_STATUS_ERROR_DRVPARAM_IOCTL_GET (164)  the driver's table is empty or
 *                                             cannot be read.
 *   RM_STATUS_ERROR_GET_DRIVER_TYPE (185)     the driver type is unknown.
 *   RM_STATUS_ERROR_NULL_BUFFER (186)
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191)  more parameters than
 *                                             records; nothing copied.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)  the port lacks the feature.
 */
RM_API uint32_t LRM_GetDriverParams(HBA_NAME port, void *params, uint32_t *count);
/* The driver's global parameters. Return: as LRM_GetDriverParams. */
RM_API uint32_t LRM_GetDriverParamsGlobal(HBA_NAME port, void *params, uint32_t *count);

/*
 * Persistent bindings: source 0 the stored ones, 1 those the driver uses
 * now; any other source reads nothing.
 *
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)     a capacity above RM_MAX_LIST_ENTRIES.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)   no HBA API handle for the port.
 *   RM_STATUS_ERROR_MORE_DATA (7)            the count is the number needed.
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9)
 *   RM_STATUS_ERROR_NULL_BUFFER (186)
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193)
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)
 *   the HBA API's or the driver read's status otherwise.
 */
RM_API uint32_t LRM_GetPersistentBinding(HBA_NAME port, uint32_t source, FcpBindingList *list);
/*
 * Sets bindings: RM_BINDING_PERSISTENT through the HBA API, RM_BINDING_IMMEDIATE
 * on the running driver; each entry's status comes back in it.
 *
 * Return:
 *   RM_STATUS_OK (0)                       the requested part succeeded (both
 *                                          requested: at least one).
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)   a count above RM_MAX_LIST_ENTRIES.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5) (persistent only) no HBA API handle.
 *   RM_STATUS_ERROR_TARGET_MODE_ADAPTER (9)
 *   RM_STATUS_ERROR_NULL_BUFFER (186)
 *   RM_STATUS_ERROR_BUFFER_ALLOCATION (193)
 *   RM_STATUS_ERROR_SET_PBIND (228)        the requested part(s) failed.
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251)
 */
RM_API uint32_t LRM_SetPersistentBinding(HBA_NAME port, uint32_t flags, FcpBindingList *list);
/* Removes the listed stored bindings; each entry's status comes back in it.
 * Return: 0, 4, 5, 186, 193, 251 as above, or the HBA API's status. */
RM_API uint32_t LRM_RemovePersistentBinding(HBA_NAME port, FcpBindingList *list);
/* Return: 0, 5, 251, or the HBA API's status. */
RM_API uint32_t LRM_RemoveAllPersistentBindings(HBA_NAME port);
RM_API uint32_t LRM_GetBindingCapability(HBA_NAME port, uint32_t *capability);
/* Source 0 the configured support (not provided: 2), 1 the driver's now. */
RM_API uint32_t LRM_GetBindingSupport(HBA_NAME port, uint32_t source, uint32_t *support);
/* Return: 0, 5, 185, 251, or the write's status. */
RM_API uint32_t LRM_SetBindingSupport(HBA_NAME port, uint32_t flags);
/* Every remote node of the port (the binding list's layout).
 * Return: 0, 5, 7, 185, 186, 251, or the read's status. */
RM_API uint32_t LRM_GetAllNodeInfo(HBA_NAME port, FcpBindingList *nodes);
/* Return: 0, 5 no HBA API handle, or the driver-type query's status. */
RM_API uint32_t LRM_GetDriverType(HBA_NAME port, uint32_t *type);
RM_API uint32_t LRM_GetRangeValue(HBA_NAME port, BindingRange *range);
/* Return: 9 for a target-mode port, else SetBootBiosState's status. */
RM_API uint32_t LRM_SetBootBiosState(HBA_NAME port, uint32_t state);
/* Writes 0 into both words. Return: RM_STATUS_ERROR (1) always. */
RM_API uint32_t LRM_getVrkLibraryVersion(HBA_NAME port, uint32_t *major, uint32_t *minor);
/* The port's board number (0 written first).
 * Return: 0; RM_STATUS_ERROR_INVALID_HANDLE (3) no board number. */
RM_API uint32_t LRM_fhlGetAdapterDriverDeviceInstance(HBA_NAME port, uint32_t *instance);
/* The port name of `board`; `name` is ignored.
 * Return: 0; RM_STATUS_ERROR (1) for an unknown board. */
RM_API uint32_t LRM_fhlGetAdapterWwn(HBA_NAME name, uint32_t board, HBA_NAME *wwn);
/* Writes 0. Return: RM_STATUS_ERROR_NOT_SUPPORTED (2) always. */
RM_API uint32_t LRM_IsHostFernholdEnabled(HBA_NAME name, uint32_t *enabled);

#ifdef __cplusplus
}
#endif

#endif
