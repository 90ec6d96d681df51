/*
 * Bringing the property tree in line with the iSCSI firmware: Target and
 * TargetPortal instances from the firmware's target list and from a parsed
 * send-targets answer, Session and Connection instances from the active
 * sessions, and the start-up population of a LogicalHBA.
 *
 * A refresh that ends early keeps the nodes it already made.
 */
#ifndef VG_VORI_BACKEND_ISCSI_ISCSI_REFRESH_H
#define VG_VORI_BACKEND_ISCSI_ISCSI_REFRESH_H

#include <cstddef>
#include <cstdint>

#include "vori/core/hm.h"

/* Targets and portals of `lhba` from the firmware's target list; the
 * discovery parameters are sent back as read, with the initiator name as
 * the iSNS entity. `params` is scratch (6 texts).
 * Return: 0 the list was walked (single targets may be skipped); 80
 *   (VORI_STATUS_GET_DISCOVERY_FAILED) the discovery parameters cannot be
 *   read; the write's status (81 set) when it fails other than with 32;
 *   1 with status 16, 82, 31 or 83 when a buffer, the id list, a record's
 *   size or a record cannot be had; 1 a node is missing. */
int get_all_targets(node* lhba, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                    int perform_discovery, node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* Targets and portals from the parsed send-targets answer `data` of
 * `length` bytes, under LogicalHBA `target_parent_node`. At most 128
 * targets on adapter generations 2 and 3; a record that runs past `length`
 * ends the walk; a target whose name is unterminated within its field,
 * empty, or holds a comma or a control character is skipped (it could not
 * be saved). Return: 0; 1 an argument or node is missing, the generation
 * cannot be had, or a portal cannot be made. */
int BuildTargetInfoList(const std::uint8_t* data, std::size_t length, node* target_parent_node, node* context,
                        node* action, char params[][VORI_VALUE_SIZE]);

/* Sessions and connections from the active session list; with a Target as
 * `context`, only that target's (an empty list deletes its Sessions).
 * Return: 0; the size query's status (status 31 set; 0 when only the
 *   length was 0); 1 with status 16, 84, 85 or 19 (a session of a target
 *   without node); 1 when a portal, tag, node or write fails. */
int get_all_sessions(node* lhba, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                     node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* Looks among the Sessions of `target_node` for a connection matching
 * params [0] address, [1] port, [2] initiator name, [3] ISID qualifier,
 * as the firmware reports them now. Return: 0 (*found = 1 and the nodes
 * set on a match); 335 (VORI_STATUS_NO_SESSION_HANDLE, not set) a Session
 * without handle data; 1 a record cannot be read (status 85) or a
 * Connection has no handle data. */
int VORI_check_for_duplicate_session(node* target_node, std::int32_t vg_port_number, std::uint32_t domainid,
                                     std::uint32_t phba_port, char params[][VORI_VALUE_SIZE], int* found,
                                     node** session_node, node** conn_node);

/* Start-up population of `lhba`: Enabled = `value`, the MAC address, the
 * network state, targets, sessions and LUNs. Return: 0; 1 a node is
 * missing; the MAC read's or the target list's failure. */
int setup_iscsi(node* lhba, const char* value, node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* Registers the iSCSI back end's handlers and start-up step; done at load.
 * Return: true when every handler took its row. */
bool vori_register_iscsi_backend();

#endif
