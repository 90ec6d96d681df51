/*
 * Erasing an iSCSI function's stored configuration: its routes, then for
 * each LogicalHBA the flash area of the function's settings, its iSNS
 * servers, send-target portals, targets, saved targets, login options and
 * CHAP. Nothing is changed while any session of the function is open.
 * Runs under the adapter lock the property model holds.
 */
#ifndef VG_VORI_BACKEND_ISCSI_ERASE_FUNCTION_H
#define VG_VORI_BACKEND_ISCSI_ERASE_FUNCTION_H

#include "vori/core/hm.h"

/* Deletes every route of the RouteTable of `iscsi_phba`: a refresh, then
 * DeleteRouteTableEntry for each instance until none is left.
 * Return: 0 when the table ends empty; 1 when a group or action is
 *   missing, an action fails, or a pass deletes nothing. */
int VORI_delete_available_routes(node* iscsi_phba);

/* EraseConfiguration of an iSCSIPhysicalHBA (`context`); `params` is not
 * consulted. Every session of every LogicalHBA is checked before anything
 * is deleted.
 * Return: 0 with status 184 (VORI_STATUS_ERASED_REBOOT); 1 with status 256
 *   (VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM) in a virtual function; 1
 *   with status 41 (VORI_STATUS_ERASE_CONFIG_FAILED) when a session is
 *   open; 1 without a status when the context, action, a LogicalHBA or a
 *   group it needs is missing, or iSNS, the login options or CHAP cannot
 *   be reset; the erase command's status (41 when the firmware refuses
 *   for open sessions); the first failing DeleteSendTargetPortal's result. */
VORI_status_t do_EraseConfiguration(node* context, node* action, char params[][VORI_VALUE_SIZE]);

#endif
