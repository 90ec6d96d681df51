/*
 * The MAC addresses, MTU and virtual functions of the NIC and iSCSI
 * functions of a converged adapter: the factory address read at
 * enumeration, the address kept in the adapter's stored configuration
 * (profile descriptors, or the legacy adapter configuration on generation
 * 2) with its two reset actions, and the NICLogicalHBA instances of a NIC
 * function's virtual functions, whose settings change through the host's
 * `ip` tool (run without a shell, every value one argument).
 */
#ifndef VG_VORI_BACKEND_PORT_NIC_FUNCTIONS_H
#define VG_VORI_BACKEND_PORT_NIC_FUNCTIONS_H

#include <cstdint>
#include <string>

#include "vori/core/hm.h"
#include "vori/vori_api.h"
#include "vori/vori_nic_functions.h"

/* The selectors of the function kinds, VORI_MAC_ISCSI and VORI_MAC_NIC,
 * are in vori/vori_nic_functions.h. */

/* The text of the six address bytes at `mac` that the NIC functions'
 * MAC properties show: lower-case hexadecimal pairs joined by "-". */
std::string vori_nic_mac_text(const std::uint8_t* mac);

/* Writes the factory address of function `vg_port_number` (its group
 * `group`; `selector` 1 iSCSI, 2 NIC) into FactoryDefaultMACAddress of the
 * NICPhysicalHBA group or of the iSCSI function's Network/NICConfiguration.
 * Generations 2 and 3 take the MAC query's address of the function's PF
 * number (PF 0 to 7 only), 4 and 5 the MAC list's factory address; other
 * generations write nothing.
 * Return: 0; 1 for a missing group, generation 1, an invalid PF number
 *   (also 8 and up on generations 2 and 3), a missing property, or status
 *   76 (VORI_STATUS_MAC_QUERY) when the command fails. */
int VORI_update_fd_mac(std::int32_t vg_port_number, node* group, int selector);

/* VORI_get_last_configured_mac and VORI_set_last_configured_mac: the
 * exported forms in vori/vori_nic_functions.h. */
/* The generation-2 forms; NIC or iSCSI by the name of `phba`. A match is a
 * PCIe record followed by its NIC or iSCSI record (of the first 16).
 * Return: 0; 1 for a missing group or property, no match (the write also
 *   logs it), status 16 when memory is short, 160
 *   (VORI_STATUS_GET_LAST_MAC) when the get fails; the write also status 17
 *   for a refused text and 161 when the set fails. */
int VORI_get_legacy_last_configured_mac(node* phba, node* target, char* value);
int VORI_set_legacy_last_configured_mac(node* phba, node* target, const char* value);

/* Write the function's factory address back as its stored address: `group`
 * any, `action` the ResetMACAddress action under the NICPhysicalHBA group
 * or under the iSCSI function's Network/NICConfiguration group.
 * Return: 0 with status 304 (VORI_STATUS_CONFIG_STATE_CHANGED), the new
 *   text in PermanentMACAddress; 1 for a missing node, an invalid PF
 *   number (8 and up too), a failed write (its status), or status 159
 *   (VORI_STATUS_MAC_QUERY_SEEPROM) when the MAC query fails. */
extern "C" VORI_API VORI_status_t do_NICPhysicalHBA_ResetMACAddress(node* group, node* action, char params[][VORI_VALUE_SIZE]);
extern "C" VORI_API VORI_status_t do_iSCSIPhysicalHBA_Network_NICConfiguration_ResetMACAddress(node* group, node* action,
                                                                                       char params[][VORI_VALUE_SIZE]);

/* The text of one parameter of virtual function `vf` of NIC function
 * `vg_port_number` into `value` (256 bytes), by `name` ignoring case:
 * "TxRate" (Mb/s), "VLANID", "MACAddress" ("%02x:" form), "LinkStatus";
 * another name writes nothing.
 * Return: 0; 1 for a VF index outside 0 to 63 or a failed driver query. */
int VORI_get_vf_params(std::int32_t vg_port_number, int vf, char* value, const char* name);

#endif
