/*
 * The iSNS settings of an iSCSIPhysicalHBA (its iSNS group): whether iSNS
 * discovery is on (iSNSEnabled), the servers given by hand or learnt
 * through DHCP, and the group refresh that shows the firmware's first
 * server as an iSNSServer instance.
 *
 * These settings live only in the firmware's discovery parameters (the
 * back end keeps no file of them); every change is a read-modify-write of
 * the whole 888-byte record that changes only the fields it is about, so
 * the server table and the SLP settings survive. Runs under the adapter
 * lock the property model holds.
 */
#ifndef VG_VORI_BACKEND_ISCSI_ISNS_H
#define VG_VORI_BACKEND_ISCSI_ISNS_H

#include <cstdint>

#include "vori/core/hm.h"

/* Refresh of the iSNS group `grp`: get_all_isns with domain 0 and the
 * group's ConfigureiSNSServer action. Return: 0; 1 when that fails. */
VORI_status_t group_iSNS(node* grp);
/* Brings the iSNSServer instances of `context` (the iSNS group of
 * `iscsi_phba`) in line with the firmware's first server: all deleted when
 * the firmware has none; else a new instance (recorded as made by `action`
 * with the address and port texts) unless the first instance shows that
 * server already. An instance that no longer matches is not removed here.
 * Return: 0; the command's status with status 80
 *   (VORI_STATUS_GET_DISCOVERY_FAILED) when the parameters cannot be read;
 *   1 when the group is missing, an instance cannot be read or made, or
 *   a write fails (the new instance is then deleted). */
int get_all_isns(node* iscsi_phba, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                 node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* Sets iSNSEnabled of the iSNS group `isns` from the firmware ("Yes" when
 * discovery is on, else "No").
 * Return: 0; 1 without a group; the command's status with status 80; or
 *   the write's status. */
int get_discovery_params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* isns);
/* Handler of iSNSEnabled. A get reads the firmware. A set of "Yes" (any
 * letter case) while discovery is on sends nothing; otherwise it turns
 * discovery on ("Yes") or off (any other value), changing nothing else of
 * the record, then reads the switch back. Other operations do nothing.
 * Return: 0; 1 with status 80 when a get cannot read; the command's status
 *   with status 80 or 81 (VORI_STATUS_SET_DISCOVERY_FAILED) when a set
 *   cannot read or write; 1 when the read back fails. */
VORI_status_t handle_discoveryparams(node* property, char* value, int type);

/* The actions of an iSNS group (`context`).
 *
 * ConfigureiSNSServer (IPAddress, PortNum, 3205 when not given): the
 * firmware's first server becomes that one (the count becomes 1 when
 * there was none); the initiator name becomes the iSNS entity, the manual
 * flag is set and the DHCP flag cleared; then the refresh. On a
 * generation-3 adapter only one server may be configured.
 * Return: the refresh's result (also after the write answered status 32,
 *   VORI_STATUS_DEST_HOST_UNREACHABLE, which stays the last status); 1
 *   without adapter generation or LogicalHBA; 1 with status 81 for a second
 *   server on generation 3; 1 with status 17 (VORI_STATUS_API_INVALID_VALUE)
 *   when the address is neither an IPv4 host address nor an IPv6 address
 *   of at most 39 characters; the command's status with status 80 or 81;
 *   the initiator name's failure. */
VORI_status_t do_ConfigureiSNSServer(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* DeleteiSNSServer (InstanceNumber): the server table's entry of that
 * instance cleared and the count lowered (never below 0), the manual flag
 * set and the DHCP flag cleared; then the instance is deleted. A failed
 * write is passed over when the firmware then reports exactly one server.
 * Return: 0; 1 with status 20 (VORI_STATUS_INVALID_INSTANCE_NUM) when
 *   there is no such instance; the command's status with status 80; 1 with
 *   status 32 or 81 when the write fails. */
VORI_status_t do_DeleteiSNSServer(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* DiscoveryiSNSThruDHCP: for each LogicalHBA (its domain), the DHCP flag
 * set and the manual flag cleared, the initiator name as entity, the rest
 * kept; then the refresh.
 * Return: the last step's result (0 when there is no LogicalHBA); a
 *   failure stops: the command's status with status 80 or 81, the name's
 *   or the refresh's failure. A write answered 32 goes on. */
VORI_status_t do_DiscoveryiSNSThruDHCP(node* context, node* action, char params[][VORI_VALUE_SIZE]);

#endif
