/* The iSCSI back end's property and group refresh handlers, and their
 * registration with the schema at load. */
#include <cstring>
#include <string>
#include <vector>

#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/sessions/iscsi_refresh.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/sessions/luns.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/targets/saved_replay.h"
#include "backend/schema/handlers.h"
#include "backend/command/startup_steps.h"
#include "vori/core/backend.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

using Params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

// The handlers below reach the owning node through property->parent, so this check has to come
// before any of them follows it.
bool Valid(const node* property) { return property != nullptr && property->parent != nullptr; }

/* The session's properties afresh, then the cached value asked for. */
VORI_status_t AnswerFromSession(node* property, node* session, char* value) {
  // Callers pass a parent pointer they have not tested, so a detached property ends here. The
  // session's own parent is needed for the port number.
  if (session == nullptr || session->parent == nullptr) return 1;
  const int rc = get_session_attribs(get_port_number(session->parent), get_domain_id(session),
                                     get_phba_port_number(session), session);
  // On a failed refresh the cached value is withheld, so a caller gets the error and not an
  // outdated answer.
  if (rc != 0) return rc;
  return handle_internal_property(property, value, VORI_PROP_GET);
}

// The Connection goes before its Session because it is found through the session node, which does
// not exist after the second call.
void RemoveSession(node* session) {
  if (node* conn = get_first_instance(session, "Connection")) vori_delete_with_handles(conn);
  vori_delete_with_handles(session);
}

// Run as the kLogicalHbas host step, not at load: registration below only records it.
void StartUpStep() { VORI_set_lhba_prop(); }

}  // namespace

VORI_status_t handle_session_properties(node* property, char* value, int /*op*/) {
  if (!Valid(property)) return 1;
  return AnswerFromSession(property, property->parent, value);
}

VORI_status_t handle_connection_properties(node* property, char* value, int /*op*/) {
  if (!Valid(property)) return 1;
  // A connection's values are refreshed through its session, two levels above the property. Valid
  // covers the first level, AnswerFromSession the second.
  return AnswerFromSession(property, property->parent->parent, value);
}

// A read refreshes ETO from the adapter only when the target has a session; without one the stored
// value is the answer. Functions for which vori_iscsi_callback_function is true read "N/A" and
// refuse a set.
VORI_status_t handle_Target_ETO(node* property, char* value, int op) {
  if (!Valid(property) || value == nullptr) return 1;
  node* target = property->parent;
  const Context ctx = ContextOf(target);
  const bool callback = vori_iscsi_callback_function(ctx.vg_port_number);
  if (op == VORI_PROP_GET) {
    if (callback) {
      Put(target, "ETO", "N/A");
    } else if (get_first_instance(target, "Session") != nullptr) {
      if (const int rc = get_eto_prop(ctx.vg_port_number, ctx.domain, ctx.phba_port, target, 0); rc != 0) return rc;
    }
    return handle_internal_property(property, value, VORI_PROP_GET);
  }
  if (op != VORI_PROP_SET) return 0;
  if (callback) {
    vori_set_backend_status(VORI_STATUS_CFG_ETO_NOT_SUPPORTED);
    return 1;
  }
  // The adapter is told for each session before the tree takes the value. A failure on the second
  // of three sessions leaves the first with the new timeout, the third untouched and the stored
  // value old. With no sessions only the stored value changes.
  for (node* s = get_first_instance(target, "Session"); s != nullptr; s = vori_next_instance(s)) {
    const node_handle* h = HandleOf(s);
    if (h == nullptr) return 1;
    if (const int rc = set_eto_prop(ctx.vg_port_number, ctx.domain, ctx.phba_port, target, value, h->session_handle);
        rc != 0)
      return rc;
  }
  return handle_internal_property(property, value, VORI_PROP_SET);
}

/* TargetType from the target's saved line; a set changes nothing. */
VORI_status_t handle_target_type(node* property, char* value, int op) {
  if (op == VORI_PROP_SET) return 0;
  if (!Valid(property)) return 1;
  // The lookup leaves its result in the target's properties, from which the next line answers.
  get_target_type(property->parent);
  return handle_internal_property(property, value, VORI_PROP_GET);
}

VORI_status_t handle_iSCSIPhysicalHBA_Network_NICConfiguration_MACAddress(node* property, char* value, int op) {
  if (!Valid(property)) return 1;
  // The address is read-only here: a set is refused with a status, unlike handle_target_type,
  // which accepts it silently.
  if (op == VORI_PROP_SET) {
    vori_set_backend_status(VORI_STATUS_SET_NOT_SUPPORTED);
    return 1;
  }
  const Context ctx = ContextOf(property->parent);
  if (VORI_get_iscsi_ntwk_mac(ctx.vg_port_number, ctx.domain, ctx.phba_port, property->parent, property) != 0) return 1;
  return handle_internal_property(property, value, VORI_PROP_GET);
}

// Refreshes a target in three steps: fetch its sessions, drop those that no longer answer, then
// fetch the LUNs. Failures along the way are not reported; the result is 0 in every case.
VORI_status_t group_Target(node* grp) {
  if (grp == nullptr || grp->parent == nullptr) return 0;
  node* lhba = grp->parent;
  const std::int32_t vg_port_number = get_port_number(lhba);
  const std::uint32_t domain = get_domain_id(grp);
  const std::uint32_t port = get_phba_port_number(grp);
  Params params = {};
  get_all_sessions(lhba, vg_port_number, domain, port, grp, nullptr, params);
  // Dead sessions are gathered first and removed after the walk, because vori_next_instance needs
  // the current node to still exist. A session without a handle cannot be asked and is kept.
  std::vector<node*> gone;
  for (node* s = get_first_instance(grp, "Session"); s != nullptr; s = vori_next_instance(s)) {
    const node_handle* h = HandleOf(s);
    if (h != nullptr && get_session_attribs(h->vg_port_number, domain, port, s) != 0) gone.push_back(s);
  }
  for (node* s : gone) RemoveSession(s);
  // The same buffer went through get_all_sessions, so it is cleared before it serves as input to
  // the LUN scan.
  std::memset(params, 0, sizeof params);
  char check[VORI_VALUE_SIZE] = "0";
  const int rc = get_all_luns(grp, domain, port, grp, internal_get_node(grp, "ReScanLUNS", VORI_NODE_ACTION), params,
                              check);
  // `check` starts as "0" and get_all_luns turns it to "1" to ask for a scan through the operating
  // system. A pass-through failure still allows that scan; other errors do not.
  if ((rc == 0 || rc == VORI_STATUS_PASS_THRU_FAILED) && std::strcmp(check, "1") == 0) scan_from_os(grp, domain, port);
  return 0;
}

VORI_status_t group_Session(node* grp) {
  const node_handle* h = HandleOf(grp);
  // A session node without a handle has nothing to ask the adapter with, which counts as success
  // and leaves its values alone.
  if (h == nullptr) return 0;
  return get_session_attribs(h->vg_port_number, get_domain_id(grp), get_phba_port_number(grp), grp) != 0 ? 1 : 0;
}

VORI_status_t group_LUN(node* grp) {
  node* target = grp != nullptr ? grp->parent : nullptr;
  if (target == nullptr) return 1;
  // One session that answers is enough for the LUNs to count as reachable, so the walk stops
  // there. A target with no sessions, or with none that answers, gives 1.
  for (node* s = get_first_instance(target, "Session"); s != nullptr; s = vori_next_instance(s)) {
    const node_handle* h = HandleOf(s);
    if (h != nullptr && get_session_attribs(h->vg_port_number, get_domain_id(s), get_phba_port_number(s), s) == 0)
      return 0;
  }
  return 1;
}

// May be called again after the registration at load: a name that is refused still counts as good
// when its function already has a registered name.
bool vori_register_iscsi_backend() {
  bool all = true;
  const struct {
    const char* name;
    property_function f;
  } kProperties[] = {
      {"handle_session_properties", handle_session_properties},
      {"handle_connection_properties", handle_connection_properties},
      {"handle_Target_ETO", handle_Target_ETO},
      {"handle_target_type", handle_target_type},
      {"handle_iSCSIPhysicalHBA_Network_NICConfiguration_MACAddress",
       handle_iSCSIPhysicalHBA_Network_NICConfiguration_MACAddress},
  };
  const struct {
    const char* name;
    group_function f;
  } kGroups[] = {{"group_Target", group_Target}, {"group_Session", group_Session}, {"group_LUN", group_LUN}};
  // `&=` does not short-circuit, so one failed entry does not keep the later ones from being
  // registered.
  for (const auto& p : kProperties)
    all &= vori_register_property_handler(p.name, p.f) || vori_property_handler_name(p.f) != nullptr;
  for (const auto& g : kGroups)
    all &= vori_register_group_handler(g.name, g.f) || vori_group_handler_name(g.f) != nullptr;
  vori_register_host_step(VoriHostStep::kLogicalHbas, StartUpStep);
  return all;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtLoad = vori_register_iscsi_backend();
}  // namespace
