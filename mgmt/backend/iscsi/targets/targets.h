/*
 * Static targets and their portals added and deleted by hand, the
 * duplicate test of the saved files and the session check that guards
 * every deletion. Runs under the adapter lock the property model holds;
 * the saved files take their writers' lock (saved_files.h).
 */
#ifndef VG_VORI_BACKEND_ISCSI_TARGETS_H
#define VG_VORI_BACKEND_ISCSI_TARGETS_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vori/core/hm.h"

/* The port a portal gets when none is given. */
inline constexpr const char* VORI_DEFAULT_ISCSI_PORT = "3260";
/* Targets a LogicalHBA of adapter generations 2 and 3 holds at most. */
inline constexpr int VORI_MAX_TARGETS_OLD_ADAPTERS = 128;
/* file_type of VORI_check_for_duplicate_tgt. */
enum : int { VORI_DUPLICATE_TARGET = 0, VORI_DUPLICATE_STP = 1 };

/* The address as nodes, lines and logins carry it: an IPv6 text in its
 * full form, any other as given. False for a text with a colon that is
 * no IPv6 address. */
bool vori_normal_address(const char* text, std::string* out);
/* Generations 2 and 3: IPv4 only, at most 128 targets. */
bool vori_old_adapter(std::int32_t generation);

/* The AddTarget action of a LogicalHBA. A TargetName with a comma or a
 * control character is refused with 30, an IPAddress with a colon that is
 * no IPv6 address with 17, before anything is made.
 * Return: 0; 1 (statuses 30, 17, 330, 175, 21, 156, 306 as the step that
 * failed, or the persistent login's). */
VORI_status_t do_AddTarget(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* The DeleteTarget action of a LogicalHBA. Return: 0; 1 (status 20, 34);
 * the failing read's or the node deletion's status. */
VORI_status_t do_DeleteTarget(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* The AddTargetPortal action of a Target. The address is checked as in
 * AddTarget. Return: 0; 1 (statuses 17, 330, 214 or the persistent
 * login's). */
VORI_status_t do_AddTargetPortal(node* context, node* action, char params[][VORI_VALUE_SIZE]);
/* The DeleteTargetPortal action of a Target. Return: 0; 1 (status 20,
 * 34); the failing read's or the node deletion's status. */
VORI_status_t do_DeleteTargetPortal(node* context, node* action, char params[][VORI_VALUE_SIZE]);

/* 1 when the saved file (file_type VORI_DUPLICATE_*) holds a line whose
 * leading fields equal the entry's one for one, letter case counting:
 * the function key of the three groups, then for savetgt.txt target_name,
 * ipaddress, portnum and (unless isid is 0xFFFFF) the qualifier in
 * decimal, for savestp.txt ipaddress and portnum. 0 otherwise, also
 * without the file. */
int VORI_check_for_duplicate_tgt(node* vg, node* iscsi_phba, node* lhba, const char* target_name,
                                 const char* ipaddress, const char* portnum, int file_type, int isid);

/* True when a line of the saved file text `text` has leading fields equal
 * to `entry`, one for one, letter case counting. */
bool vori_saved_holds_entry(std::string_view text, const std::vector<std::string>& entry);

/* Walks the Sessions of `target_node` (with flag 1 only those to
 * `portal_node`). When one is logged in (neither "Closed" nor "Login
 * Failed") *active_session becomes 1 and nothing changes; otherwise the
 * closed and failed ones lose their boot flag, boot record and
 * persistent login. The caller clears *active_session first.
 * Return: 0; 1 a missing argument, node or read (status 307 when a boot
 * record cannot be removed); a portal read's status. */
int VORI_check_session_status(node* target_node, const char* target_name, std::int32_t vg_port_number,
                              int* active_session, node* action, node* portal_node, int flag);

#endif
