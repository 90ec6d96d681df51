/*
 * The profiles of a converged adapter: the one reader of its profile
 * configuration, the Profile list with each profile's protocols, and the
 * ActiveProfile and ConfiguredProfile trees (a Port per port descriptor, a
 * Function per physical function of the port). Building the
 * ConfiguredProfile tree also replaces the adapter's records in the
 * configured-profile file (config_prof_file.h).
 *
 * Commands go through the adapter's first iSCSI function, else its first
 * NIC function. Generations 2, 3 and 4 have no profiles: the builders
 * answer 1 at once without a status.
 */
#ifndef VG_VORI_BACKEND_PORT_PROFILES_H
#define VG_VORI_BACKEND_PORT_PROFILES_H

#include <cstdint>
#include <string>

#include "backend/port/profiles/config_prof_file.h"
#include "vori/core/hm.h"

/* The profile configuration reply (22,620 bytes, from vori_dmalloc; the
 * caller frees it with vori_dfree). `config_type` 0 saved, 1 the listed
 * profile `profile_id`, 2 active; `census_mode` 1 the census form.
 * Return: the buffer; null for a null adapter or one without a route, with
 *   status 16 (VORI_STATUS_INSUFFICIENT_MEMORY) when memory is short, with
 *   status 278 (VORI_STATUS_GET_PROFILE_CONFIG_FAILED) when the command
 *   fails. */
std::uint8_t* VORI_get_profile(node* vg, int config_type, int profile_id, int census_mode);

/* The same read through function `vg_port_number` with request word
 * `request` on channel `driver_type`; the statuses of VORI_get_profile. */
std::uint8_t* vori_read_profile_config(std::int32_t vg_port_number, std::uint32_t domain, std::uint32_t phba_port,
                                       std::int32_t driver_type, std::uint32_t request);

/* Builds the Profile instances of the adapter, each with its protocols.
 * Return: 0; 1 for generations 2 to 4, no route or group, the schema's
 *   limit of instances reached (no status), status 31
 *   (VORI_STATUS_INSUFFICIENT_BUFFER) for short memory, status 275
 *   (VORI_STATUS_GET_PROFILE_LIST_FAILED) when the list command fails. */
int VORI_list_available_profiles(node* vg);
/* Builds the Protocol instances of `profile` from its capacities and the
 * port descriptors' counts. Return: 0; 1 for a null argument, no route, a
 *   failed configuration read, a refused instance; status 31 for short
 *   memory; status 276 (VORI_STATUS_GET_PROFILE_CAP_FAILED) when the
 *   capacities command fails. */
int VORI_get_profile_capacities(int profile_id, node* profile, node* vg);

/* Fill ActiveProfile (the active configuration, functions up to the active
 * ARI limit) or ConfiguredProfile (the saved configuration, rewriting the
 * adapter's file records). Return: 0; 1 for generations 2 to 4, no route
 *   or group, a failed tree build; status 277
 *   (VORI_STATUS_GET_ACTIVE_PROFILE_FAILED) when the active profile get
 *   fails. */
int VORI_get_active_profiles(node* vg);
int VORI_get_configured_profiles(node* vg);

/* Builds the Port instances (and their functions) of `parent`, the
 * ActiveProfile or ConfiguredProfile group. Return: 0; 1 for a null
 * argument, a failed file preparation or configuration read, a refused
 * Port, or a census read that failed (the ports built before stay). */
int VORI_get_port_profile(node* vg, node* parent, int profile_id, int config_type, int active_pf_id);
/* The census's port limits: the Max...PFCount properties of `port` (for an
 * ActiveProfile parent) and `*max_pf_count`, both from the last port
 * descriptor. Return: 0; 1 for a null argument or a failed census read. */
int VORI_update_max_pf_count(node* vg, node* parent, node* port, int* max_pf_count);
/* The Function instances of ActiveProfile port `port` (physical port
 * `port_num`). Return: 0; 1 for a null argument, a failed read or a
 * refused Function. */
int VORI_enumerate_profile_port_function(node* vg, node* port, int port_num, int config_type, int profile_id,
                                         int active_pf_id, int max_pf_count);
/* The same for ConfiguredProfile port `port`, appending a record per
 * function to `file` (record prefix `prefix`). */
int VORI_enum_cfg_profile_port_function(node* vg, node* port, int port_num, int config_type, int profile_id,
                                        int max_pf_count, const std::string& prefix, cprof::Rewrite* file);

/* The MCType text of a port's multi-channel code; nullptr for a code
 * without one (9, 11 and above). */
const char* vori_mc_type_text(std::uint32_t mc_type);

#endif
