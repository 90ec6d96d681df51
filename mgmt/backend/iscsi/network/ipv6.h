/*
 * The initiator's IPv6 settings (the IPv6Configuration group under a
 * TCPIPConfiguration): the IPv6 state, the link-local address, two
 * routable addresses and the IPv6 default gateway, and the actions that
 * configure them and automatic assignment. The firmware commands are those
 * of the IPv4 settings (tcpip.h) with the IPv6 type codes; the actions
 * address the interface through the TCPIPConfiguration group's record.
 * Adapters of generations 2 and 3 have no IPv6: their properties read
 * "N/A" and the actions fail with 291. Runs under the adapter lock the
 * property model holds.
 */
#ifndef VG_VORI_BACKEND_ISCSI_IPV6_H
#define VG_VORI_BACKEND_ISCSI_IPV6_H

#include <cstdint>

#include "vori/core/hm.h"

/* The full text form of the wanted IPv6 address of the first interface of
 * function `vg_port_number` into `IPv6Address` (40 bytes, cleared first):
 * for `ip_type` 48 the first routable address (`flag` 0) or the second
 * (`flag` 1), for 80 the link-local address; empty when there is none or
 * it is all zero.
 * Return: 0; 1 with status 98 (VORI_STATUS_GET_INTERFACE_ID) the ids
 *   cannot be read or name no interface, 99 (VORI_STATUS_GET_INTERFACE_INFO)
 *   the info cannot be read, 16 (VORI_STATUS_INSUFFICIENT_MEMORY); 1
 *   without a status for a null buffer. */
int VORI_get_IPv6configuration_properties(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                          int ip_type, char* IPv6Address, int flag);

/* Deletes from interface `interface_handle` the address of `ip_type` that
 * property `property_name` of `parent` holds (read live). Nothing is sent
 * for the all-zero address or a text that is no IPv6 address (the latter
 * sets status 6, "Invalid Value.").
 * Return: 0 (also for a null `parent` or name); 1 without a status when
 *   the read fails; 1 with status 122 (VORI_STATUS_CANNOT_MODIFY_IP_RECORD). */
int VORI_delete_ipv6_address(node* parent, const char* property_name, int ip_type, std::int32_t vg_port_number,
                             std::uint32_t domainid, std::uint32_t phba_port, std::int32_t interface_handle);

/* Removes the gateway DefaultIPv6Gateway of `ipv6config` shows (read
 * live); nothing to do when it is all zero or no address.
 * Return: 0; 1 for a null group or a failed read; 1 with status 132
 *   (VORI_STATUS_CANNOT_SET_GATEWAY). */
int VORI_delete_IPv6Gateway(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                            node* ipv6config);

/* IPv6State: "AutoAssign", "DHCP" or "Static" from the interface's
 * configuration states (none of them keeps the value); "N/A" on
 * generations 2 and 3 and when the firmware cannot tell.
 * Return: 0; 1 with status 98, 99 or 16. */
VORI_status_t handle_IPv6State(node* property, char* value, int type);
/* InitiatorLinkLocalAddress: the link-local address, the zero form when
 * none; "N/A" on generations 2 and 3. A failed read keeps the value.
 * Return: 0; 1 without a status when the node is not in a function. */
VORI_status_t handle_InitiatorLinkLocalAddress(node* property, char* value, int type);
/* InitiatorRoutableAddress1 and 2: the first and second routable address,
 * the zero form when none or the read fails.
 * Return: 0; 1 without a status when the node is not in a function. */
VORI_status_t handle_InitiatorRoutableAddress(node* property, char* value, int type);
/* DefaultIPv6Gateway. A get reads the firmware's gateway ("N/A" on
 * generations 2 and 3). A set replaces it with `value`; when the new one
 * cannot be added, the old one is put back.
 * Return: 0; 1 with status 133 (VORI_STATUS_CANNOT_GET_GATEWAY) the read
 *   fails, 17 (VORI_STATUS_API_INVALID_VALUE) no address, longer than 39
 *   characters or all zero, 132 the change fails. */
VORI_status_t handle_DefaultIPv6Gateway(node* property, char* value, int type);

/* The actions of an IPv6Configuration group (`context`). Each fails with
 * status 291 (VORI_STATUS_OPERATION_NOT_SUPPORTED) on generations 2 and 3,
 * and with 1 and no status when the TCPIPConfiguration group has no
 * interface record.
 *
 * DeleteDefaultIPv6Gateway. Return: 0; 1 with status 291 or 132. */
VORI_status_t do_DeleteDefaultIPv6Gateway(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* AutoAssignEnable (Type "Auto" or "DHCP", the same request): the gateway
 * and the routable addresses removed, automatic assignment started.
 * Return: 0; 1 with status 291, 132, or the command's. */
VORI_status_t do_AutoAssignEnable(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* AutoAssignDisable. Return: 0; 1 with status 291 or 123
 *   (VORI_STATUS_CANNOT_DISABLE_DHCP). */
VORI_status_t do_AutoAssignDisable(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* ConfigureIPv6Address (AddressType "0" link-local, "1" and "2" the
 * routable addresses; IPAddress): replaces the held address; the zero form
 * only removes it. A routable address stops automatic assignment first.
 * When the new address cannot be added, the old one is put back.
 * Return: 0; 1 with status 291, 17, 122, 123, 69
 *   (VORI_STATUS_IPADDR_DUP_DETECTED, the address is in use), or 1 without
 *   a status for another record status. */
VORI_status_t do_ConfigureIPv6Address(node* context, node* action, char params[][VORI_VALUE_SIZE]);

#endif
