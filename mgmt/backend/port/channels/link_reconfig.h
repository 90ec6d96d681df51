/*
 * The link configurations of a converged adapter and the choice of what it
 * starts with next: the LinkReconfiguration group (the active and next
 * link configuration ids and the list the adapter offers), the actions
 * that choose a link configuration or the factory one, and those that
 * choose the next profile or the factory profile. Every action ends by
 * rebuilding the ConfiguredProfile tree, which drops its pending changes.
 */
#ifndef VG_VORI_BACKEND_PORT_LINK_RECONFIG_H
#define VG_VORI_BACKEND_PORT_LINK_RECONFIG_H

#include <cstdint>

#include "vori/core/hm.h"

/* Fills ActiveLinkConfigID and ConfiguredLinkConfigID ("N/A" for id 0)
 * and, unless `flag` is 1, a LinkConfig instance per entry. Start-up runs
 * it with `flag` 0 for each adapter.
 * Return: 0; 1 for a missing adapter or group, no route, generations 2 to 4
 *   (ActiveLinkConfigID "N/A", no status) or a LinkConfig refused (the
 *   33rd); status 31 (VORI_STATUS_INSUFFICIENT_BUFFER) for short memory,
 *   332 (VORI_STATUS_GET_LINK_RECONFIG_FAILED) when the get fails. */
int VORI_get_link_reconfig_details(node* vg, std::uint8_t flag);

/* Get of ConfiguredLinkConfigID: refreshes both ids ("N/A" on generations
 * 2 to 4). Return: 0; 1 for a missing group or a failed read. */
VORI_status_t handle_ConfiguredLinkConfigID(node* property, char* value, int type);

/* The link actions of a LinkReconfiguration group: the factory link
 * configuration, or the id in params[0].
 * Return: 0; 1 with status 256 (VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM)
 *   inside a virtual function, 333
 *   (VORI_STATUS_SET_FACTORY_LINK_CFG_NOT_SUPPORTED) on generations 2 to 4,
 *   334 (VORI_STATUS_SET_LINK_RECONFIG) when the set fails; 1 without a
 *   status for a missing node, no route or a failed rebuild. */
VORI_status_t do_SetLinkConfigFactoryDefaults(node* context, node* action, char params[][VORI_VALUE_SIZE]);
VORI_status_t do_SetLinkConfigID(node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* The factory profile of a ProfileManagement group.
 * Return: 0; 1 without a status on generations 2 to 4; status 256 inside a
 *   virtual function, 301 (VORI_STATUS_SET_FACT_PRO_CFG_NOT_SUPPORTED) on
 *   any generation but 5, 281 (VORI_STATUS_SET_ACTIVE_PROFILE) when the set
 *   fails; 1 without a status for no route or a failed rebuild. */
VORI_status_t do_SetFactoryDefaults(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* The profile id in params[0] for the next start.
 * Return: 0 with status 280 (VORI_STATUS_ACTIVE_PROFILE_REBOOT); 1 with
 *   status 6 (VORI_STATUS_INVALID_VALUE) for an id above 255 (nothing
 *   sent), 281 when the set fails; 1 without a status on generations 1 to
 *   4, for no route, group or a failed rebuild. */
VORI_status_t do_SetProfileId(node* context, node* action, char params[][VORI_VALUE_SIZE]);

#endif
