/* EraseConfiguration of an iSCSI function (erase_function.h). */
#include "backend/iscsi/targets/erase_function.h"

#include <strings.h>

#include <cstdio>
#include <vector>

#include "backend/adapter/erase_configuration.h"
#include "backend/command/flash_records.h"
#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/targets/chap.h"
#include "backend/iscsi/network/route_tables.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/targets/send_targets.h"
#include "backend/iscsi/network/tcpip.h"
#include "backend/command/node_context.h"
#include "backend/command/property_answers.h"
#include "backend/schema/handlers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

using namespace vori_props;

namespace {

/* Routes collected per pass, the most a table holds. */
constexpr std::size_t kMaxRoutesPerPass = 1024;

// A zero-filled parameter block in the shape the action handlers take. Each call below gets its
// own block, so nothing one handler writes into its parameters reaches the next.
struct Params {
  char values[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
};

// Answers null for a null group, so a caller can look up an action under a group it did not find
// and test only the action.
node* Action(node* group, const char* name) {
  return group != nullptr ? internal_get_node(group, name, VORI_NODE_ACTION) : nullptr;
}

// A node without group data or without instance data counts as instance 0. `g` itself must not be
// null.
std::int32_t InstanceNumber(const node* g) {
  const multi_instance* mi = g->u.grp != nullptr ? g->u.grp->multi_instance : nullptr;
  return mi == nullptr ? 0 : mi->instance;
}

/* The instance numbers of the `name` children of `parent`, at most `max`. */
std::vector<std::int32_t> InstanceNumbers(node* parent, const char* name, std::size_t max) {
  // Numbers are collected instead of node pointers because the caller goes on to delete these
  // nodes: a number stays usable as an action parameter after its neighbours are gone, while a
  // walk over the siblings would not survive the deletion.
  std::vector<std::int32_t> out;
  for (node* n = get_first_instance(parent, name); n != nullptr && out.size() < max; n = vori_next_instance(n))
    out.push_back(InstanceNumber(n));
  return out;
}

// The cast of -1 gives the largest size_t, so no cap applies and the whole list is counted.
std::size_t CountOf(node* parent, const char* name) {
  return InstanceNumbers(parent, name, static_cast<std::size_t>(-1)).size();
}

/* Runs `action` of `group` once per instance number, the number as its
 * first parameter. Return: 0; the first failure. */
VORI_status_t RunForEach(node* group, node* action, const std::vector<std::int32_t>& numbers,
                         VORI_status_t (*run)(node*, node*, char[][VORI_VALUE_SIZE])) {
  // Stops at the first failure and undoes nothing. With numbers 0, 2 and 5 and a failure at 2,
  // instance 0 is already deleted and 5 is not tried.
  for (const std::int32_t number : numbers) {
    Params p;
    std::snprintf(p.values[0], VORI_VALUE_SIZE, "%d", number);
    const VORI_status_t rc = run(group, action, p.values);
    if (rc != VORI_STATUS_SUCCESS) return rc;
  }
  return VORI_STATUS_SUCCESS;
}

/* True when a session of a target of `lhba` reads "Open". */
bool HasOpenSession(node* lhba) {
  for (node* t = get_first_instance(lhba, "Target"); t != nullptr; t = vori_next_instance(t))
    for (node* s = get_first_instance(t, "Session"); s != nullptr; s = vori_next_instance(s)) {
      char status[VORI_VALUE_SIZE] = {};
      // The comparison ignores letter case, and a session whose status cannot be read does not
      // count as open.
      if (Read(s, "SessionStatus", status) && strcasecmp(status, "Open") == 0) return true;
    }
  return false;
}

/* The groups one LogicalHBA's erase works on. */
struct EraseGroups {
  node* discovery;
  node* tcpip;
  vori_tcpip_interface iface;
  node* login_options;
  node* authentication;
  node* isns;
};

// Fills `g` and answers whether the groups the erase needs were found, before anything of this
// LogicalHBA is touched. Discovery and the login options belong to the LogicalHBA;
// TCPIPConfiguration and iSNS hang from the physical HBA, so several LogicalHBAs share them.
bool FindGroups(node* iscsi_phba, node* lhba, EraseGroups* g) {
  g->discovery = Group(lhba, "Discovery");
  g->tcpip = Group(Group(iscsi_phba, "Network"), "TCPIPConfiguration");
  g->login_options = Group(lhba, "InitiatorLoginOptions");
  g->authentication = Group(g->login_options, "Authentication");
  g->isns = Group(iscsi_phba, "iSNS");
  return g->discovery != nullptr && g->tcpip != nullptr && vori_tcpip_interface_of(g->tcpip, &g->iface) &&
         g->authentication != nullptr && g->isns != nullptr;
}

// The property is set first; if that fails, the iSNSServer nodes stay in the tree. The value sits
// in a local array because the setter is handed a writable buffer.
bool TurnOffIsns(node* isns) {
  char no[VORI_VALUE_SIZE] = "No";
  if (internal_set_property(isns, "iSNSEnabled", no) != VORI_STATUS_SUCCESS) return false;
  return purge_nodes_within(isns, "iSNSServer") == VORI_STATUS_SUCCESS;
}

// The port and domain numbers come from two nodes: the adapter port from the context, the domain
// and physical port from the action. The firmware's answer is returned unchanged so the caller can
// pass it on.
VORI_status_t EraseFlash(node* context, node* action) {
  FLASHROM_PARAMS erase{};
  erase.op_code = VORI_FLASHROM_ERASE;
  erase.op_type = ENUM_MGMT_FLASHROM_OPTYPE_CFG_INI;
  return ioctl_erase_ROM(get_port_number(context), &erase, get_domain_id(action), get_phba_port_number(action),
                         VORI_DRIVER_ISCSI);
}

/* The initiator's login options at their defaults, then no CHAP. */
bool ResetLoginOptions(const EraseGroups& g) {
  // Applied in table order, and the first property that cannot be set ends the reset: later
  // defaults and the CHAP removal are then not reached.
  static constexpr struct {
    const char* name;
    const char* value;
  } kDefaults[] = {{"HeaderParam", "Prohibited"}, {"DataParam", "Prohibited"}, {"InitialR2T", "Yes"},
                   {"ImmediateData", "Yes"},      {"HeaderDigest", "None"},      {"DataDigest", "None"}};
  for (const auto& d : kDefaults) {
    char value[VORI_VALUE_SIZE] = {};
    std::snprintf(value, sizeof value, "%s", d.value);
    if (internal_set_property(g.login_options, d.name, value) != VORI_STATUS_SUCCESS) return false;
  }
  Params p;
  // DeleteCHAP rewrites the group's saved line before the tree, so a failure here leaves the CHAP
  // settings as they were although the defaults above are already set.
  return do_DeleteCHAP(g.authentication, Action(g.authentication, "DeleteCHAP"), p.values) == VORI_STATUS_SUCCESS;
}

/* Erases one LogicalHBA's share of the function's configuration. */
VORI_status_t EraseLogicalHba(node* context, node* action, node* lhba) {
  EraseGroups g{};
  // The short-circuit matters: iSNS is turned off only once the groups are found, and the flash is
  // erased only after iSNS is off.
  if (!FindGroups(context, lhba, &g) || !TurnOffIsns(g.isns)) return VORI_STATUS_FAILURE;
  // A refused erase ends the work here, with the gateway, portals, targets and login options of
  // this LogicalHBA still in place.
  if (const VORI_status_t rc = EraseFlash(context, action); rc != VORI_STATUS_SUCCESS) return rc;
  get_if_info_params(g.iface.ctx.vg_port_number, g.iface.interface_handle, g.tcpip, g.iface.ctx.domain,
                     g.iface.ctx.phba_port);
  Params none;
  // The result is not consulted, so a gateway that cannot be deleted does not stop the erase. The
  // portals below are different: their first failure is returned.
  do_DeleteDefaultGateway(g.tcpip, Action(g.tcpip, "DeleteDefaultGateway"), none.values);
  const VORI_status_t portals =
      RunForEach(g.discovery, Action(g.discovery, "DeleteSendTargetPortal"),
                 InstanceNumbers(g.discovery, "SendTargetPortal", static_cast<std::size_t>(-1)),
                 do_DeleteSendTargetPortal);
  if (portals != VORI_STATUS_SUCCESS) return portals;
  // The target nodes leave the tree and then their saved entries leave the file. The null names
  // and VORI_ANY_ISID narrow the removal to no single target, portal or session.
  purge_nodes_within(lhba, "Target");
  VORI_remove_entry_from_file(lhba, nullptr, nullptr, nullptr, VORI_ANY_ISID, VORI_REMOVE_FUNCTION);
  return ResetLoginOptions(g) ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}

}  // namespace

int VORI_delete_available_routes(node* iscsi_phba) {
  node* table = Group(Group(Group(iscsi_phba, "Network"), "TCPIPConfiguration"), "RouteTable");
  node* refresh = Action(table, "RefreshRouteTableEntry");
  node* remove = Action(table, "DeleteRouteTableEntry");
  if (refresh == nullptr || remove == nullptr) return 1;
  Params none;
  if (do_RefreshRouteTableEntry(table, refresh, none.values) != VORI_STATUS_SUCCESS) return 1;
  // Each pass must shrink this count or the loop gives up. With three routes of which the firmware
  // keeps one, the first pass goes from 3 to 1, the second finds 1 again and returns 1.
  std::size_t left = CountOf(table, "RouteTableEntry");
  while (left != 0) {
    if (RunForEach(table, remove, InstanceNumbers(table, "RouteTableEntry", kMaxRoutesPerPass),
                   do_DeleteRouteTableEntry) != VORI_STATUS_SUCCESS)
      return 1;
    /* A route the firmware keeps comes back with each refresh. */
    const std::size_t now = CountOf(table, "RouteTableEntry");
    if (now >= left) return 1;
    left = now;
  }
  return 0;
}

VORI_status_t do_EraseConfiguration(node* context, node* action, char /*params*/[][VORI_VALUE_SIZE]) {
  if (context == nullptr || action == nullptr) return VORI_STATUS_FAILURE;
  if (InVirtualFunction()) {
    vori_set_backend_status(VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
    return VORI_STATUS_FAILURE;
  }
  /* Nothing is deleted until every LogicalHBA is known free of open
   * sessions: the routes the sessions use stay with them. */
  if (get_first_instance(context, "LogicalHBA") == nullptr) return VORI_STATUS_FAILURE;
  for (node* lhba = get_first_instance(context, "LogicalHBA"); lhba != nullptr; lhba = vori_next_instance(lhba))
    if (HasOpenSession(lhba)) {
      vori_set_backend_status(VORI_STATUS_ERASE_CONFIG_FAILED);
      return VORI_STATUS_FAILURE;
    }
  // The result is not consulted: routes that remain do not keep the LogicalHBAs from being erased.
  VORI_delete_available_routes(context);
  // The first failure returns at once, so LogicalHBAs handled earlier stay erased and the reboot
  // status is not set.
  for (node* lhba = get_first_instance(context, "LogicalHBA"); lhba != nullptr; lhba = vori_next_instance(lhba))
    if (const VORI_status_t rc = EraseLogicalHba(context, action, lhba); rc != VORI_STATUS_SUCCESS) return rc;
  vori_set_backend_status(VORI_STATUS_ERASED_REBOOT);
  return VORI_STATUS_SUCCESS;
}

namespace {
// The initializer runs when the program or library is loaded, which makes the handler reachable by
// its name without a call from elsewhere.
[[maybe_unused]] const bool kRegisteredAtLoad =
    vori_register_action_handler("do_EraseConfiguration", do_EraseConfiguration);
}  // namespace
