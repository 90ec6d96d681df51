/*
 * Persistent bindings of a Fibre Channel port: the binding support the
 * driver runs now and its rewrite in the driver's configuration file, the
 * bindings the driver holds, every remote node of the port with its OS
 * device path, bindings applied at once, the range of SCSI ids, the
 * automatic-binding stubs and thin wrappers over the HBA API's binding
 * calls. Lists are mavrik/bindings.h's. Statuses of mavrik/status.h; an
 * unknown port gives RM_STATUS_ERROR_INVALID_HANDLE.
 */
#ifndef MGMT_FC_PERSISTENT_BINDINGS_H
#define MGMT_FC_PERSISTENT_BINDINGS_H

#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <cstdint>

#include "mavrik/bindings.h"
#include "mavrik/types.h"

namespace fc {
/* The driver's configuration file: a link to the file that holds the
 * lines "int brfc<instance>_fcp_bind_method = <n>;" and
 * "int brfc<instance>_automap = <n>;". */
inline constexpr const char* kDriverConfigLink = "/etc/brfc.conf";
/* The named lock every rewrite of that file takes. */
inline constexpr const char* kDriverConfigLock = "brfcconf_lock";
/* The most driver binding entries read at once: libvrk's reply holds
 * 131,076 bytes. */
inline constexpr uint32_t kMaxDriverBindEntries = (131076 - 4) / 32;
}  // namespace fc

/* Return: RM_STATUS_OK with the support bits; RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
 * a driver type or driver parameter read's failure (the word then 0). */
uint32_t GetCurrentBindingSupport(HBA_NAME port, HBA_HANDLE handle, uint32_t* support);
/* Return: RM_STATUS_ERROR_NOT_SUPPORTED, nothing written. */
uint32_t GetLinuxBindingSupport();
/* Writes the bind method and the automatic-mapping switch of `support` for
 * the port's board into the driver's configuration file, serialised with
 * every other rewrite. Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT
 * for more than one bind method (nothing touched); RM_STATUS_ERROR when the
 * file is no link, cannot be read or replaced, or lacks one of the two
 * lines (the file is then replaced all the same). */
uint32_t SetLinuxBindingSupport(HBA_HANDLE handle, HBA_NAME port, uint32_t support);
/* Return: RM_STATUS_OK, nothing done. */
uint32_t Cvn_GetBindingSupport();
uint32_t Cvn_SetBindingSupport();

/* The driver's current bindings (flag 0x04 set, 0x01 clear); list->count
 * in: the room, out: the bindings that exist. Return: RM_STATUS_OK;
 * RM_STATUS_ERROR_MORE_DATA when they did not all fit;
 * RM_STATUS_ERROR_BUFFER_ALLOCATION; the driver list's failure. */
uint32_t GetCurrentPersistentBindings(HBA_NAME port, HBA_HANDLE handle, FcpBindingList* list);
uint32_t GetUnixCurPersistentBindings(uint32_t board, FcpBindingList* list);

/* Every remote node of the port with its OS device path. Return:
 * RM_STATUS_OK; RM_STATUS_ERROR_MORE_DATA with the count needed;
 * RM_STATUS_ERROR_GET_DRIVER_TYPE; RM_STATUS_ERROR_INVALID_WWN_FORMAT no HBA
 * API handle; RM_STATUS_ERROR_ADAPTER_BUSY; RM_STATUS_ERROR_BUFFER_ALLOCATION
 * (also for a driver count past kMaxDriverBindEntries); the port read's or
 * driver list's failure. */
uint32_t GetAllNodeInfo(HBA_NAME port, HBA_HANDLE handle, FcpBindingList* list);
uint32_t GetSolarisAllNodeInfo(HBA_NAME port, uint32_t board, FcpBindingList* list);
/* ORs the node-state bits of one driver entry's flags into *state. */
void SetNodeState(uint32_t flags, uint32_t* state);

/* Binds each entry through the driver and leaves its result in nodeState:
 * 0, or RM_STATUS_ERROR_BOUND_TO_DIFF_SCSI_ID, _SCSI_ID_BOUND,
 * _RESOURCE_ALLOCATION, _WRONG_BIND_TYPE by the call's error number, else
 * RM_STATUS_ERROR. Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_WWN_FORMAT;
 * RM_STATUS_ERROR_INVALID_HANDLE; the driver type's failure. */
uint32_t SetPersistentBindingsImmediate(HBA_NAME port, FcpBindingList* list);
uint32_t SetUnixPbindingsImmediate(HBA_NAME port, HBA_HANDLE handle, FcpBindingList* list);

/* Bus 0 only, target ids 0 to 254, for the driver types 7, 8 and 13 (any
 * other type: nothing written). Return: RM_STATUS_OK;
 * RM_STATUS_ERROR_INVALID_HANDLE for an unknown port; the driver type's
 * failure (nothing written). */
uint32_t GetRangeValue(HBA_NAME port, HBA_HANDLE handle, BindingRange* range);

/* Writes 4. Return: RM_STATUS_OK. */
uint32_t AutoPBState(uint32_t* state);
/* Return: RM_STATUS_ERROR_NOT_SUPPORTED. */
uint32_t AutoPBConfigure();

/* The HBA API's binding calls: RM_STATUS_ERROR_TARGET_MODE_ADAPTER for a
 * target-mode port, else the HBA API's status unchanged. */
uint32_t Cvn_GetBindingCapability(HBA_HANDLE handle, HBA_NAME port, HBA_BIND_CAPABILITY* capability);
uint32_t Cvn_GetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME port, HBA_FCPBINDING2* list);
uint32_t Cvn_SetPersistentBindingV2(HBA_HANDLE handle, HBA_NAME port, const HBA_FCPBINDING2* list);
uint32_t Cvn_RemovePersistentBinding(HBA_HANDLE handle, HBA_NAME port, const HBA_FCPBINDING2* list);
uint32_t Cvn_RemoveAllPersistentBindings(HBA_HANDLE handle, HBA_NAME port);

/* True when the first character after leading blanks and tabs is '#'. */
bool IsCommentLine(const char* line);

#endif
