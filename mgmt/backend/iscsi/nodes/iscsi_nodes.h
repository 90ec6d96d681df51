/*
 * The iSCSI back end's node primitives: look-ups of targets, portals and
 * sessions by their property values, the creators of Target,
 * TargetPortal, Session and Connection instances, the writers of login
 * options, the session record and its properties, and the target's
 * extended time-out (ETO).
 *
 * Session and Connection groups own a node_handle (node_context.h) with
 * the firmware's handles; whoever deletes the group frees it. Property
 * values are read and written as the model caches them; texts are 256
 * bytes (VORI_VALUE_SIZE). Nothing here takes a lock: callers run under
 * the model's adapter lock.
 */
#ifndef VG_VORI_BACKEND_ISCSI_ISCSI_NODES_H
#define VG_VORI_BACKEND_ISCSI_ISCSI_NODES_H

#include <cstdint>
#include <memory>

#include "backend/iscsi/nodes/iscsi_records.h"
#include "vori/core/hm.h"

/* ---- look-ups ---- */

/* The Target of `lhba` whose TargetISCSIName equals `name` in any letter
 * case; nullptr when none. */
node* find_target(node* lhba, const char* name);
/* The first TargetPortal of `target` whose TargetIPAddress and
 * TargetPortNumber equal `ip` and `port` exactly; an empty text matches
 * any value. nullptr when none. */
node* find_target_portal(node* target, const char* ip, const char* port);
/* As find_target_portal, but `ip` must match; only `port` may be empty.
 * Return: 0 with the portal's instance number in *instance; 1 none. */
int validate_target_portal(node* target, std::int32_t* instance, const char* ip, const char* port);
/* The Session of `target` with a Connection whose DestinationIPAddress and
 * DestinationPortNumber equal `ip` and `port` in any letter case; nullptr
 * when none, also at the first Session without a Connection. */
node* find_session(node* target, const char* ip, const char* port);
/* The InitiatoriSCSIName of sibling LogicalHBA`domain` of `node` into `out`.
 * Return: 0; 1 a node is missing or the read fails. */
int get_initiator_name(node* n, char* out, std::uint32_t domain);

/* The text of an address: "0.0.0.0" for type 0, dotted IPv4 for a type
 * with any of bits 0 to 2, else the full 39-character IPv6 form. `out`
 * holds 40 bytes. */
void ipaddr_to_string(const std::uint8_t* address, char* out, std::uint8_t ip_type);

/* ---- creators (nullptr on failure, nothing half-built left) ---- */

/* A new Target `name` of `lhba` ("Discovered" when `target_type` is not 0,
 * else "Static") with its ETO. nullptr without a status when the name is
 * taken; with status 156 (VORI_STATUS_MAX_TARGETS_REACHED) when all 256
 * are; nullptr when the controller attributes or a write fail. */
node* setup_target(node* lhba, const char* name, node* context, node* action, char params[][VORI_VALUE_SIZE],
                   int target_type);
node* setup_portal(node* target_node, const char* ip, const char* port, const char* portal_tag, node* context,
                   node* action, char params[][VORI_VALUE_SIZE]);
node* setup_session(node* target_node, std::int32_t vg_port_number, std::int32_t session_handle, int is_boot_session,
                    const MGMT_SESSION_LOGIN_OPTIONS* popts, node* context, node* action,
                    char params[][VORI_VALUE_SIZE], const char* portalgrouptag);
node* setup_connection(node* session_node, std::int32_t connection_id, const MGMT_CONN_LOGIN_OPTIONS* popts,
                       node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* ---- login options (each: 0, or non-zero when a property is missing) ---- */

int set_session_login_options(node* group, const MGMT_SESSION_LOGIN_OPTIONS* record);
int set_connection_login_options(node* group, const MGMT_CONN_LOGIN_OPTIONS* record);
/* Into a Target's TargetLoginOptions or a Session's SessionLoginOptions
 * and its Authentication group. Return: 1 when a group is missing. */
int setup_initiator_target_loginopts(node* n, const MGMT_CONN_LOGIN_OPTIONS* record);

/* ---- the session record ---- */

struct vori_record_free {
  void operator()(MGMT_SESSION_INFO* p) const;
};
using vori_session_record = std::unique_ptr<MGMT_SESSION_INFO, vori_record_free>;

/* The firmware's record of session `session_handle`; nullptr with status
 * 85 (VORI_STATUS_GET_SESSION_FAILED) when the command fails. */
vori_session_record VORI_get_session_params(std::int32_t session_handle, std::int32_t vg_port_number,
                                            std::uint32_t domain, std::uint32_t phba_port);
/* Rewrites the properties of `session` and its Connection from the
 * firmware. Return: 0 all written; 1 no session or handle, the record
 * cannot be read (status 85), or a write or connection failed. */
int get_session_attribs(std::int32_t vg_port_number, std::uint32_t domain, std::uint32_t phba_port, node* session);
/* The Connection properties from the connection records of `record` (as
 * many as it holds). Return: 0; 1 a node is missing, a connection has no
 * handle or none matches, or a write failed. */
int VORI_update_connection_props(const MGMT_SESSION_INFO* record, node* session);
/* "False" or "True" into `out` (35 bytes) for the first active session of
 * target `target_name`; `out` unchanged when none.
 * Return: 0; 1 the list or a record cannot be read; 1 with status 16 when
 * memory is short. */
int VORI_get_tgt_persistent_val(node* n, const char* target_name, char* out);
/* The SessionStatus text of a session's status bits. */
const char* vori_session_status_text(std::uint32_t status);

/* ---- extended time-out ---- */

/* True when function `vg_port_number` is served through the iSCSI driver's
 * management callbacks (its ETO is then "N/A"). */
bool vori_iscsi_callback_function(std::int32_t vg_port_number);
/* The controller's default ETO of function `vg_port_number`. Return: 0; or
 * the command's status. */
int vori_default_eto(std::int32_t vg_port_number, std::uint32_t domain, std::uint32_t phba_port,
                     std::uint32_t* eto);
/* Target's ETO from its first Session. Return: 0; 1 no Session or handle;
 * the command's status (statuses 31, 86 set) or the write's. */
int get_eto_prop(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* target,
                 int flag);
/* Applies `value` to session `session_handle`, then refreshes the target's
 * ETO. Return: 0; the failing step's status (31, 86, 87 set). */
int set_eto_prop(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* target,
                 const char* value, std::int32_t session_handle);
/* Sets the ETO of every Target of `lhba` without a Session to the
 * controller's default. Return: 0; 1 a read or write failed. */
int refresh_eto(node* lhba, std::uint32_t domainid, std::uint32_t phba_port);

/* The MAC address of iSCSI function `vg_port_number` into "MACAddress" of
 * `nic_group` when `property` is so named, else into
 * "PermanentMACAddress". Return: 0; 1 a node is missing or the command
 * fails. */
int VORI_get_iscsi_ntwk_mac(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                            node* nic_group, node* property);

#endif
