/*
 * Persistent bindings of Fibre Channel ports: thin wrappers over the HBA
 * API's binding calls (version 2, in the HBA API's own packing), the
 * driver-side views (current bindings, all nodes, bindings applied at once,
 * the binding support word) and the SCSI id range of a binding.
 *
 * The driver-side operations are least forms until the binding operations
 * of the driver interface are built: each answers what it can and says
 * honestly what it cannot.
 */
#ifndef MGMT_FC_BINDING_OPERATIONS_H
#define MGMT_FC_BINDING_OPERATIONS_H

#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <cstdint>

#include "mavrik/driver_param_entries.h"
#include "mavrik/types.h"

/* Each returns RM_STATUS_ERROR_TARGET_MODE_ADAPTER for a target-mode port,
 * else the HBA API call's status unchanged (HBA_STATUS_ERROR_MORE_DATA with
 * the count needed for a short list). */
uint32_t Cvn_GetBindingCapability(HBA_HANDLE handle, HBA_NAME port, uint32_t* capability);
uint32_t Cvn_GetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME port, HBA_FCPBINDING2* list);
uint32_t Cvn_SetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME port, HBA_FCPBINDING2* list);
uint32_t Cvn_RemovePersistentBinding(HBA_HANDLE handle, HBA_NAME port, HBA_FCPBINDING2* list);
uint32_t Cvn_RemoveAllPersistentBindings(HBA_HANDLE handle, HBA_NAME port);
/* Does nothing. Return: RM_STATUS_OK. */
uint32_t Cvn_SetBindingSupport(HBA_HANDLE handle, HBA_NAME port, uint32_t value);
/* The configured binding support is not provided: RM_STATUS_ERROR_NOT_SUPPORTED,
 * nothing written. */
uint32_t GetLinuxBindingSupport(HBA_HANDLE handle, HBA_NAME port, uint32_t* support);

/* Driver-side views, least forms.
 * Return: RM_STATUS_ERROR_INVALID_HANDLE for an unknown port, else
 * RM_STATUS_ERROR_NOT_SUPPORTED: the driver interface does not list its
 * bindings yet. Nothing is written. */
uint32_t GetCurrentBindingSupport(HBA_NAME port, HBA_HANDLE handle, uint32_t* support);
uint32_t GetCurrentPersistentBindings(HBA_NAME port, HBA_HANDLE handle, FcpBindingList* list);
/* Return: as above, and RM_STATUS_ERROR_GET_DRIVER_TYPE when the driver type
 * cannot be read. */
uint32_t GetAllNodeInfo(HBA_NAME port, HBA_HANDLE handle, FcpBindingList* list);
/* Return: RM_STATUS_ERROR_INVALID_WWN_FORMAT when the port has no HBA API
 * handle, RM_STATUS_ERROR_INVALID_HANDLE for an unknown port, else
 * RM_STATUS_ERROR_NOT_SUPPORTED: bindings cannot be applied to the running
 * driver yet. No entry is changed. */
uint32_t SetPersistentBindingsImmediate(HBA_NAME port, FcpBindingList* list);
/* Writing the driver configuration file's binding lines is not built yet.
 * Return: RM_STATUS_ERROR_INVALID_HANDLE for an unknown port,
 * RM_STATUS_ERROR_INVALID_ARGUMENT for more than one bind method, else
 * RM_STATUS_ERROR (the file is left as it is). */
uint32_t SetLinuxBindingSupport(HBA_HANDLE handle, HBA_NAME port, uint32_t support);

/* Bus 0 and targets 0 to 254 for the driver types of this host.
 * Return: RM_STATUS_OK; the driver-type query's failure, nothing written. */
uint32_t GetRangeValue(HBA_NAME port, HBA_HANDLE handle, BindingRange* range);

#endif
