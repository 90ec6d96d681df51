/*
 * The initiator's IPv4 settings (the TCPIPConfiguration group of an
 * iSCSIPhysicalHBA): the interface read into InitiatorIPAddress,
 * InitiatorSubnetMask, DHCPEnabled, VLANEnabled, VLANId and Priority, the
 * default gateway, and the actions that change them or ping a host.
 *
 * Every read of the interface keeps, as the group's handle, a node_handle
 * naming the function index and the firmware's handle of the first
 * interface; the actions (these and the IPv6 ones) address the firmware
 * through it. The properties are only as fresh as the last read: the
 * actions change the firmware and leave the next read to show it. Runs
 * under the adapter lock the property model holds.
 */
#ifndef VG_VORI_BACKEND_ISCSI_TCPIP_H
#define VG_VORI_BACKEND_ISCSI_TCPIP_H

#include <cstdint>

#include "backend/iscsi/nodes/iscsi_tree.h"
#include "vori/core/hm.h"

/* What a TCPIPConfiguration group's actions address: the function, domain
 * and port, and the interface handle of its record. */
struct vori_tcpip_interface {
  vori_iscsi::Context ctx;
  std::int32_t interface_handle;
};
/* The interface record of `tcpip` into `out`. Return: false (no status)
 * when the group has no record yet. */
bool vori_tcpip_interface_of(node* tcpip, vori_tcpip_interface* out);
/* Command 21 with one entry of `ip_type` for interface `f`: the 16
 * bytes of `address` and of `mask` (null: a zero mask); the record status
 * the firmware answers into *record_status (may be null).
 * Return: the command's status. */
VORI_status_t vori_modify_ip_entry(const vori_tcpip_interface& f, std::uint32_t action, std::uint8_t ip_type,
                                   const std::uint8_t* address, const std::uint8_t* mask,
                                   std::uint32_t* record_status);

/* Reads the interface ids of function `vg_port_number`, keeps the first
 * as the record of `tcpip` and reads its info (get_if_info_params).
 * Return: 0; 1 with status 98 (VORI_STATUS_GET_INTERFACE_ID) when the
 *   command fails or reports no interface (no record kept), 16
 *   (VORI_STATUS_INSUFFICIENT_MEMORY) when memory is short, or
 *   get_if_info_params's failure. */
int get_all_interfaces(std::int32_t vg_port_number, std::uint32_t phba_port, std::uint32_t domainid, node* tcpip);
/* Reads the info of interface `iface_handle` into the six interface
 * properties of `tcpip`.
 * Return: 0; 1 with status 99 (VORI_STATUS_GET_INTERFACE_INFO) when the
 *   command fails, 16 when memory is short (nothing written); 1 without a
 *   status when a property cannot be written. */
int get_if_info_params(std::int32_t vg_port_number, std::int32_t iface_handle, node* tcpip, std::uint32_t domainid,
                       std::uint32_t phba_port);
/* Deletes the IPv4 entry of the 16-byte `ipaddress` and `subnetmask` from
 * interface `interface_handle` (`tcpip` is not used).
 * Return: 0; 1 with status 122 (VORI_STATUS_CANNOT_MODIFY_IP_RECORD). */
int VORI_delete_ip_from_firmware(std::int32_t vg_port_number, std::int32_t interface_handle, node* tcpip,
                                 std::uint32_t domainid, std::uint32_t phba_port, const std::uint8_t* ipaddress,
                                 const std::uint8_t* subnetmask);

/* InitiatorIPAddress, InitiatorSubnetMask and DHCPEnabled: the interface
 * re-read, then the property's value. Return: 0; 1 (statuses of
 * get_all_interfaces). */
VORI_status_t handle_tcpip_properties(node* property, char* value, int type);
/* DefaultGateway. A get reads the firmware's gateway. A set replaces it
 * with the host address `value`; when the new one cannot be added, the old
 * one is put back.
 * Return: 0; 1 with status 133 (VORI_STATUS_CANNOT_GET_GATEWAY) the read
 *   fails, 49 (VORI_STATUS_CANNOT_SET_DEFAULT_GATEWAY) DHCP is on, 17
 *   (VORI_STATUS_API_INVALID_VALUE) not a host address, 132
 *   (VORI_STATUS_CANNOT_SET_GATEWAY) the change fails; 1 without a status
 *   when the DHCP state cannot be read. */
VORI_status_t handle_DefaultGateway(node* property, char* value, int type);

/* The actions of a TCPIPConfiguration group (`context`). Each fails with 1
 * and no status when the group has no interface record, and with status 44
 * (VORI_STATUS_BOOT_SESSION_PRESENT) where it would change the address
 * during a boot session.
 *
 * ConfigureIPAddress (IPAddress, SubnetMask): replaces the static entry;
 * when the new one cannot be added, the old one is put back.
 * Return: 0 (status 56 VORI_STATUS_ALREADY_CONFIGURED_IP when unchanged,
 *   nothing sent; 69 VORI_STATUS_IPADDR_DUP_DETECTED when the firmware
 *   found the address in use); 1 with status 43 (VORI_STATUS_ENABLED_DHCP),
 *   44, 17 or 122. */
VORI_status_t do_ConfigureIPAddress(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* DHCPEnable: the static entry and gateway removed, DHCP started.
 * Return: 0 (status 57 VORI_STATUS_ALREADY_CONFIGURED_DHCP when on
 *   already, nothing sent); 1 with status 44, 122, 132, 135
 *   (VORI_STATUS_CANNOT_ENABLE_DHCP, still off afterwards) or the
 *   command's. */
VORI_status_t do_DHCPEnable(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* DHCPDisable: DHCP released; the cached state and address cleared.
 * Return: 0; 1 with status 44 or 123 (VORI_STATUS_CANNOT_DISABLE_DHCP). */
VORI_status_t do_DHCPDisable(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* ConfigureVLAN (VLANId, Priority, an absent one 0) and VLANDisable; the
 * interface is read afterwards.
 * Return: 0; 1 with status 124 (VORI_STATUS_CANNOT_SET_VLAN), or the
 *   read's failure. */
VORI_status_t do_ConfigureVLAN(node* context, node* action, char params[][VORI_VALUE_SIZE]);
VORI_status_t do_VLANDisable(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* DeleteDefaultGateway: nothing to do when the gateway is no host address.
 * Return: 0; 1 with status 43 or 132. */
VORI_status_t do_DeleteDefaultGateway(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* Ping (IPAddress): IPv6 when the text has a ":" and more than 2
 * characters, else an IPv4 host address.
 * Return: 0; 1 with status 17 or 53 (VORI_STATUS_PING_FAILED). */
VORI_status_t do_Ping(node* context, node* action, char params[][VORI_VALUE_SIZE]);

#endif
