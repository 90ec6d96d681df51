/*
 * The initiator's static routes and ARP table: the RouteTableEntry
 * instances of a TCPIPConfiguration group's RouteTable and the
 * ARPTableEntry instances of its ARPTable, and the actions that add,
 * delete and refresh entries.
 *
 * The firmware's tables are the truth: every change is one edit command
 * followed by a refresh of the instances. A route instance keeps its
 * number while its route exists, so its InstanceNumber stays valid across
 * refreshes; the ARP instances are rebuilt in table order, so an ARP
 * instance number names an entry only until the next rebuild. Commands go
 * to the function above the group, domain 0, the iSCSIPhysicalHBA's port.
 * Runs under the adapter lock the property model holds.
 */
#ifndef VG_VORI_BACKEND_ISCSI_ROUTE_TABLES_H
#define VG_VORI_BACKEND_ISCSI_ROUTE_TABLES_H

#include <cstdint>

#include "vori/core/hm.h"

/* Brings the RouteTableEntry instances under `tcpip`'s RouteTable into
 * line with the firmware's route table: instances without a firmware
 * entry of the same destination, mask and gateway are deleted, firmware
 * entries without an instance get a new one (the first free number, no
 * persistence record); matching instances are kept. `context`, `action`
 * and `params` are not used.
 * Return: 0; 1 with status 100 (VORI_STATUS_GET_ROUTE_TABLE) when the
 *   command fails, 16 (VORI_STATUS_INSUFFICIENT_MEMORY) when memory is
 *   short; 1 without a status when the group is missing, a property cannot
 *   be read or written, an instance cannot be made, or the firmware
 *   reports more routes than its reply holds (999; the instances are then
 *   left as they are). Removals made before a later failure stay. */
int get_routeEntry_attribs(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* tcpip,
                           node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* Rebuilds the ARPTableEntry instances under `tcpip`'s ARPTable from the
 * firmware's ARP table, in table order; the first instance made takes
 * `context`, `action` and `params` as its persistence record (none when
 * `context` is null).
 * Return: 0; 1 with status 97 (VORI_STATUS_GET_ARP_TABLE) when the
 *   command fails, 16 when memory is short; 1 without a status when the
 *   firmware reports more than 64 entries (the instances are then left as
 *   they are), the group is missing, or an instance cannot be deleted,
 *   made or written (those made so far stay). */
int get_Arp_Entry_attribs(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* tcpip,
                          node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* The actions of a RouteTable group (`context`).
 *
 * AddRouteTableEntry (Destination, SubnetMask, Gateway): a host address, a
 * non-zero mask and a host address; then the refresh.
 * Return: the refresh's result; 1 with status 17
 *   (VORI_STATUS_API_INVALID_VALUE), 245 (VORI_STATUS_EXCEED_ROUTE_ENTRIES,
 *   the firmware's manual routes are full) or 129
 *   (VORI_STATUS_CANNOT_SAVE_ROUTE). */
VORI_status_t do_AddRouteTableEntry(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* DeleteRouteTableEntry (InstanceNumber): the route of that instance.
 * Return: the refresh's result; 1 with status 20
 *   (VORI_STATUS_INVALID_INSTANCE_NUM) when there is no such instance, or
 *   129. */
VORI_status_t do_DeleteRouteTableEntry(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* RefreshRouteTableEntry: the refresh alone. */
VORI_status_t do_RefreshRouteTableEntry(node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* The actions of an ARPTable group (`context`).
 *
 * AddARPTableEntry (IPAddress, MACAddress): a host address and six
 * hexadecimal pairs separated by "-" or ":"; then the rebuild, the action
 * as the first instance's persistence record.
 * Return: the rebuild's result; 1 with status 17 or 130
 *   (VORI_STATUS_CANNOT_SAVE_ARP). */
VORI_status_t do_AddARPTableEntry(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* DeleteARPTableEntry (InstanceNumber): the entry of that instance; then
 * the rebuild as for an add.
 * Return: the rebuild's result; 1 with status 20 or 130. */
VORI_status_t do_DeleteARPTableEntry(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* RefreshARPTableEntry: the rebuild alone, without persistence record. */
VORI_status_t do_RefreshARPTableEntry(node* context, node* action, char params[][VORI_VALUE_SIZE]);

#endif
