/*
 * The steps that other parts of the back end add to its start-up and to a
 * client's attach: event log, profiles, link reconfiguration, extended FAT,
 * NC-SI, OEM, personalities, diagnostics and additional attributes for each
 * adapter; VPD and factory MAC for each function; the saved-file check,
 * the logical HBAs and the targets' time-outs for the host.
 *
 * Each kind of step is an ordered list of slots, run in the order below;
 * each part fills its own slot (a second registration of one slot replaces
 * the first), so that parts never take each other's place. An empty slot
 * is passed over. The port-discovery slot holds the back end's own
 * VORI_get_port_discovery_config, which the start-up registers at load
 * (vori_register_default_port_discovery), until something else is
 * registered there.
 *
 * Slots are registered while no model is built (at load, or before the
 * first VORI_init); registration itself may come from any thread.
 */
#ifndef VG_VORI_BACKEND_STARTUP_STEPS_H
#define VG_VORI_BACKEND_STARTUP_STEPS_H

#include <cstdint>

#include "vori/core/hm.h"

/* The steps run for each adapter group at start-up, in this order. */
enum class VoriAdapterStep : std::uint8_t {
  kEventLog,            /* VORI_get_all_eventlog */
  kProfiles,            /* available, active and configured profiles */
  kLinkReconfiguration, /* VORI_get_link_reconfig_details */
  kPortDiscovery,       /* VORI_get_port_discovery_config */
  kExtendedFat,         /* VORI_extfat_modules */
  kNcsi,                /* VORI_get_ncsi_attributes, when there is an NCSI group */
  kOemProperties,       /* VORI_update_oem_props */
  kPersonalities,       /* available and current personality */
  kDiagnostics,         /* VORI_update_diagnostics_prop */
  kAdditionalAttributes /* VORI_update_cntr_additional_attribs */
};
inline constexpr int VORI_ADAPTER_STEP_COUNT = 10;

/* The steps run for each function group once it is made, in this order
 * (`driver_type` 1 iSCSI, 2 NIC). */
enum class VoriFunctionStep : std::uint8_t {
  kVpd,       /* VORI_update_vpd_data */
  kFactoryMac /* VORI_update_fd_mac */
};
inline constexpr int VORI_FUNCTION_STEP_COUNT = 2;

/* The steps of the host, each run where its comment says. */
enum class VoriHostStep : std::uint8_t {
  kCorruptedDatabaseCheck, /* in VORI_config_dir_permssions, before the saved files' modes */
  kLogicalHbas,            /* last of start-up: logical HBAs and the saved iSCSI settings */
  kRefreshIscsiTargets     /* a client's attach: the targets' extended time-outs */
};
inline constexpr int VORI_HOST_STEP_COUNT = 3;

using VoriAdapterStepFn = void (*)(node* vg);
using VoriFunctionStepFn = void (*)(node* phba, std::int32_t vg_port_number, std::int32_t driver_type);
using VoriHostStepFn = void (*)();

/* Fills (or, with nullptr, empties) one slot. Emptying the port-discovery
 * slot gives it back the back end's own step. Return: the function the
 * slot held (nullptr for an empty one), so that it can be put back. */
VoriAdapterStepFn vori_register_adapter_step(VoriAdapterStep step, VoriAdapterStepFn fn);
VoriFunctionStepFn vori_register_function_step(VoriFunctionStep step, VoriFunctionStepFn fn);
VoriHostStepFn vori_register_host_step(VoriHostStep step, VoriHostStepFn fn);

/* The step an empty port-discovery slot runs: the back end's own port
 * discovery, registered by the start-up (backend/startup/backend_core.h)
 * at load. Return: the step it replaces (nullptr for none). */
VoriAdapterStepFn vori_register_default_port_discovery(VoriAdapterStepFn fn);

/* Runs every filled slot of its kind, in order. */
void vori_run_adapter_steps(node* vg);
void vori_run_function_steps(node* phba, std::int32_t vg_port_number, std::int32_t driver_type);
/* Runs the one host step, when its slot is filled. */
void vori_run_host_step(VoriHostStep step);

#endif
