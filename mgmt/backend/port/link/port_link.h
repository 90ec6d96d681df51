/*
 * The ports' link, state and speed, and the functions' vNIC and logical
 * link: the handlers bound by the schema (registered at load) and the
 * operations they and the port discovery share.
 */
#ifndef VG_VORI_BACKEND_PORT_PORT_LINK_H
#define VG_VORI_BACKEND_PORT_PORT_LINK_H

#include <cstdint>
#include <optional>
#include <string>

#include "vori/core/hm.h"
#include "vori/vori_nic_functions.h"

/* ---- vNIC and logical link ---- */

/* Reads the vNIC name of function `vg_port_number` through driver
 * `selector` (1 iSCSI, 2 NIC) into "vNICEnabled" ("true" or "False") and
 * "vNICName" of `vnic`.
 * Return: 0, also when the firmware does not know the command (then
 *   "False" and an empty name); 1 with status 186
 *   (VORI_STATUS_GET_VNIC_NAME_FAILED) on any other failure. */
int get_vnic_name(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* vnic,
                  std::int32_t selector);
/* Reads the vNIC configuration into "OuterVLANID", "MinBandwidth" and
 * "MaxBandwidth" of `vnic`.
 * Return: 0; 1 with status 185 (VORI_STATUS_GET_VNIC_STATS_FAILED). */
int get_vnic_stats(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* vnic,
                   std::int32_t selector);
/* "LogicalLinkStatus" of `group`: selector 1 by the iSCSI driver's link
 * status, 2 by the NIC driver's information; "Up" for 1, "Down" for 0,
 * other values keep the text; other selectors do nothing.
 * Return: 0; 1 with status 227 (VORI_STATUS_LOGICAL_LINK_STATUS) when the
 *   iSCSI read fails, 1 when the store or the NIC driver read fails. */
int get_logical_link_status(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                            node* group, std::int32_t selector, std::int32_t vg_instance);
/* get_nicphba_params, update_nic_ifname and get_nic_count: the exported
 * forms in vori/vori_nic_functions.h. */

/* ---- port speed ---- */

/* The text of a link speed code ("0 (Link Down)" for 0 and unknown codes). */
const char* vori_link_speed_text(unsigned code);
/* The configured-speed row of `code` (0 to 15): its mode and shown speed. */
struct VoriSpeedRow {
  const char* mode;
  const char* speed_name;
  std::int16_t speed;
};
const VoriSpeedRow* vori_speed_row(unsigned code);
/* The code of `mode` and `speed_name` (ignoring case); nullopt for none. */
std::optional<std::int16_t> vori_speed_code(const char* mode, const char* speed_name);
/* The speeds of a PHY mask joined by ","; "0" for none. */
std::string vori_speed_mask_text(std::uint16_t mask);
/* The name of interface type `code`; nullptr above 13. */
const char* vori_interface_type_name(unsigned code);
/* The shown bandwidth of `megabits`: "500Mb", "10Gb", "2.5Gb". */
std::string vori_bandwidth_text(unsigned megabits);

/* Computes and stores "PortSpeed" of `parent` (a NICPhysicalHBA group, or
 * an iSCSI function's NICConfiguration group), `driver_type` 2 or 1.
 * Return: 0; 1 when a group is missing, the link status fails (status 93)
 *   or a read it needs fails (with that read's status). */
int get_portspeed(node* parent, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                  std::int32_t driver_type, std::int32_t vg_type);

/* Fill "PortName", "InterfaceType", "ANSpeedsSupported" and
 * "ForceSpeedsSupported" of port group `port_disc_conf`.
 * Return: 0; 1 on a missing group, generation 1, or a failed command
 *   (port name: status 75; speed lists: status 228) or store. */
int VORI_update_portname(std::int32_t vg_port_number, node* port_disc_conf);
int VORI_update_interfacetype(std::int32_t vg_port_number, node* port_disc_conf);
int VORI_update_speed_props(std::int32_t vg_port_number, node* port_disc_conf);

#endif
