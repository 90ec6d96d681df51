/*
 * Data-centre bridging of a port: the DCBX configuration in its three views
 * (administrator, peer, operational) mapped onto the PFC, priority-group
 * and application-TLV groups of ROOT/Vortigen/PortDiscoveryAndConfiguration/
 * DCBX, the DCBX state, mode, MIB and statistics, and LLDP (local and peer
 * parameters and statistics). Handlers are rows of the schema's handler
 * registry, registered at load.
 *
 * Every command addresses the port that owns the node: function index
 * get_port_number, domain get_domain_id, port get_phba_port_number, and the
 * channel get_port_bitmap(chip, port), `chip` being the adapter instance.
 */
#ifndef VG_VORI_BACKEND_PORT_DCB_H
#define VG_VORI_BACKEND_PORT_DCB_H

#include <cstdint>

#include "backend/port/dcb/dcb_layouts.h"
#include "vori/core/hm.h"

/* The read-modify-write rule of every writer of the DCBX configuration:
 * `out` is zeroed, then takes from the administrator view `in` the DCBX
 * switch, the number of valid application entries, the PG, PFC and
 * application state words, the PFC switches, the priority-group map and
 * bandwidths and the 15 application entries; bcn_state,
 * logical_link_state and the reserved bytes stay 0. The version-1 form
 * also takes qcn_state and qcn_cnpv_bv. */
void vori_dcbx_copy_for_set(const dcb_layout::GetCfgParams& in, dcb_layout::SetCfgParams* out);
void vori_dcbx_copy_for_set(const dcb_layout::GetCfgParamsV1& in, dcb_layout::SetCfgParamsV1* out);

/* Reads the view of the port's configuration that `parent_node` shows
 * (administrator for the Administrator groups and their PG and
 * ApplicationTLV instances, peer for the Peer ones, operational for the
 * rest and DCBXPortVars) and rewrites the cached values of its properties.
 * Return: 0; the command's status with status 101
 *   (VORI_STATUS_GET_DCBX_FAILED) when the read fails; 1 when a property it
 *   writes last is missing, a link above an OperationalPGSettings group is
 *   missing, or its ConfiguredManagementType read fails. */
int VORI_get_feature_vars(int vg_port_number, unsigned phba_port, unsigned domainid, node* parent_node, int chip);

/* Applies the text `value` of settable `property` to the administrator
 * configuration and writes it back.
 * Return: 0; the command's status with status 101 when the read fails or
 *   102 (VORI_STATUS_SET_DCBX_FAILED) when the write fails; 6
 *   (VORI_STATUS_INVALID_VALUE) for a bit map that is negative or not a
 *   whole number (nothing sent); 1 for a missing argument. */
int VORI_set_feature_vars(int vg_port_number, unsigned phba_port, unsigned domainid, node* property,
                          const char* value, int chip);

/* Reads the port's operating parameters and, for each descriptor of mode
 * 0 or 2, writes "N/A" into OperationalMode of `parent_node` and sets
 * *op_flag to 1. The walk stops at a descriptor of length 0 or one that
 * would run past the reply.
 * Return: 0; 1 when memory is short or the command fails. */
int VORI_get_operating_value(int vg_port_number, unsigned domainid, unsigned phba_port, node* parent_node,
                             int* op_flag);

/* Reads the port's DCBX MIB (the 60-byte form on generation 4) and
 * rewrites DCBXPortVars and DCBXStatistics under `port_disc_conf`.
 * Return: 0 when all twelve values were written; 1 for a missing group, a
 *   failed generation read or a missing property; the command's status
 *   with status 108 (VORI_STATUS_GET_DCBX_MIB_FAILED). */
int get_port_vars(int vg_port_number, unsigned phba_port, unsigned domainid, node* port_disc_conf);

/* Reads the local (LocalConfiguration) or peer (any other group) LLDP
 * parameters of the port and rewrites the properties of `parent_node`.
 * Return: 0 when every property was found, else 1 (also for a missing
 *   ancestor); the command's status with status 105
 *   (VORI_STATUS_GET_LLDP_FAILED). */
int get_lldp_props(int vg_port_number, unsigned phba_port, unsigned domainid, node* parent_node);

/* The texts of LLDP's chassis and port id subtypes and of the lowest
 * system capability bit of the low byte ("Unknown" for any other). */
const char* vori_lldp_chassis_type_text(std::uint32_t subtype);
const char* vori_lldp_port_type_text(std::uint32_t subtype);
const char* vori_lldp_capability_text(std::uint32_t capabilities);

/* The text of a DCBX mode code ("CEE", "CIN", "Auto-CEE", "Auto-IEEE"),
 * nullptr for any other; and the code of a text (any case), -1 for none. */
const char* vori_dcbx_mode_text(unsigned code);
int vori_dcbx_mode_code(const char* text);

#endif
