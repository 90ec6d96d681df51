/* Static targets and target portals (targets.h). */
#include "backend/iscsi/targets/targets.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backend/iscsi/boot/boot_target.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/sessions/iscsi_refresh.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/targets/login.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

bool Is(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }
bool Empty(const char* text) { return text == nullptr || text[0] == '\0'; }

int Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return 1;
}

bool ClosedOrFailed(const std::string& status) { return Is(status, "Closed") || Is(status, "Login Failed"); }

/* A name the saved file can hold: no comma, no control character. */
bool SavableName(const char* name) {
  for (const char* c = name; *c != '\0'; ++c)
    if (*c == ',' || std::iscntrl(static_cast<unsigned char>(*c))) return false;
  return true;
}

bool NormalAddress(const char* text, std::string* out) { return vori_normal_address(text, out); }

bool InitiatorName(node* lhba, const char* fn, char* out) {
  node* group = Child(lhba, "InitiatoriSCSIName");
  if (group == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get the initiator iscsi node.\n", fn);
    return false;
  }
  if (!vori_props::Read(group, "InitiatoriSCSIName", out)) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get InitiatoriSCSIName.\n", fn);
    return false;
  }
  return true;
}

/* A new portal's persistent login under a fresh qualifier. */
int PersistPortal(node* target, const std::string& name, const std::string& ip, const std::string& port,
                  const char* boot, const char* initiator) {
  const int qualifier = generate_isid_qualifier(name.c_str(), initiator);
  return make_session_persistent(target, ip.c_str(), port.c_str(), static_cast<std::uint16_t>(qualifier), nullptr,
                                 boot, initiator, 0) != 0
             ? 1
             : 0;
}

void RefreshSessions(node* lhba, node* target, node* action, char params[][VORI_VALUE_SIZE]) {
  std::memset(params, 0, VORI_MAX_PARAMS * VORI_VALUE_SIZE);
  get_all_sessions(lhba, get_port_number(lhba), get_domain_id(action), get_phba_port_number(action), target, action,
                   params);
}

/* Removes every savetgt.txt line of `portal`. Return: 0; 1 a read fails. */
int RemovePortalLines(node* lhba, const char* name, node* portal) {
  char ip[VORI_VALUE_SIZE] = {}, port[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(portal, "TargetIPAddress", ip) || !vori_props::Read(portal, "TargetPortNumber", port))
    return 1;
  VORI_remove_entry_from_file(lhba, name, ip, port, VORI_ANY_ISID, VORI_REMOVE_TARGET);
  return 0;
}

/* Removes the persistence of one closed or failed session. */
int Unpersist(node* session, node* connection, const char* target_name, std::int32_t generation,
              std::int32_t vg_port_number, std::uint32_t domain, std::uint32_t port) {
  const char* fn = "VORI_check_session_status";
  if (Is(StoredText(session, "iSCSIBoot"), "True")) {
    const node_handle* h = HandleOf(session);
    const vori_session_record record =
        h != nullptr ? VORI_get_session_params(h->session_handle, vg_port_number, domain, port) : nullptr;
    if (record == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:pGetASessionParams is NULL.\n", fn);
      return 1;
    }
    if (VORI_configure_boot_target(session, record->session_flags, "False", vg_port_number, domain, port) != 0)
      return 1;
    if (generation == VORI_VG_TYPE_WRENFOLD &&
        VORI_delete_boottarget_tlv(vg_port_number, domain, port, record.get()) != 0)
      return Fail(VORI_STATUS_DELETE_BOOT_TLV_FAILED);
  }
  char qualifier[VORI_VALUE_SIZE] = {}, initiator[VORI_VALUE_SIZE] = {};
  if (!vori_props::Stored(session, "ISIDQualifier", qualifier) ||
      !vori_props::Stored(session, "SessionInitiatorName", initiator))
    return 1;
  const std::string ip = StoredText(connection, "DestinationIPAddress");
  const std::string dest_port = StoredText(connection, "DestinationPortNumber");
  delete_persistent(vg_port_number, domain, port, session->parent, target_name, ip.c_str(), dest_port.c_str(),
                    static_cast<std::uint16_t>(std::strtoul(qualifier, nullptr, 16) & 0xFFFF), initiator, 0);
  return 0;
}

}  // namespace

bool vori_normal_address(const char* text, std::string* out) {
  char buffer[VORI_VALUE_SIZE] = {};
  std::snprintf(buffer, sizeof buffer, "%s", text);
  if (std::strchr(buffer, ':') != nullptr && validateIPv6Address(buffer) != VORI_STATUS_SUCCESS) return false;
  *out = buffer;
  return true;
}

bool vori_old_adapter(std::int32_t generation) {
  return generation == VORI_VG_TYPE_VG2 || generation == VORI_VG_TYPE_VG3;
}

int VORI_check_for_duplicate_tgt(node* vg, node* iscsi_phba, node* lhba, const char* target_name,
                                 const char* ipaddress, const char* portnum, int file_type, int isid) {
  const char* fn = "VORI_check_for_duplicate_tgt";
  if (vg == nullptr || iscsi_phba == nullptr || lhba == nullptr || ipaddress == nullptr || portnum == nullptr ||
      (file_type == VORI_DUPLICATE_TARGET && target_name == nullptr))
    return 0;
  std::vector<std::string> entry{"Vortigen" + std::to_string(InstanceOf(vg)),
                                 "iSCSIPhysicalHBA" + std::to_string(InstanceOf(iscsi_phba)),
                                 "LogicalHBA" + std::to_string(InstanceOf(lhba))};
  if (file_type == VORI_DUPLICATE_TARGET) entry.emplace_back(target_name);
  entry.emplace_back(ipaddress);
  entry.emplace_back(portnum);
  if (file_type == VORI_DUPLICATE_TARGET && static_cast<unsigned>(isid) != VORI_ANY_ISID)
    entry.push_back(std::to_string(isid));
  const char* path = file_type == VORI_DUPLICATE_STP ? VORI_SAVED_SEND_TARGETS : VORI_SAVED_TARGETS;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> fp(std::fopen(path, "r"), std::fclose);
  if (fp == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:Failed to open file.\n", fn);
    return 0;
  }
  int size = 0, lines = 0;
  char* data = VORI_get_file_data(fp.get(), &size, &lines);
  if (data == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:Invalid buffer.\n", fn);
    return 0;
  }
  const std::string text(data, static_cast<std::size_t>(size));
  vori_dfree(data);
  if (!vori_saved_holds_entry(text, entry)) return 0;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:Duplicate enrty found.\n", fn);
  return 1;
}

bool vori_saved_holds_entry(std::string_view text, const std::vector<std::string>& entry) {
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> fields = vori_saved::SplitFields(line);
    if (fields.size() < entry.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < entry.size() && same; ++i) same = fields[i] == entry[i];
    if (same) return true;
  }
  return false;
}

int VORI_check_session_status(node* target_node, const char* target_name, std::int32_t vg_port_number,
                              int* active_session, node* action, node* portal_node, int flag) {
  const char* fn = "VORI_check_session_status";
  if (target_node == nullptr || target_name == nullptr || action == nullptr || active_session == nullptr ||
      (flag == 1 && portal_node == nullptr))
    return 1;
  const std::int32_t generation = vori_adapter_generation(target_node, fn);
  if (generation == VORI_VG_TYPE_FAILED) return 1;
  std::string portal_ip, portal_port;
  if (flag == 1) {
    char ip[VORI_VALUE_SIZE] = {}, port[VORI_VALUE_SIZE] = {};
    if (internal_get_property(portal_node, "TargetIPAddress", ip) != VORI_STATUS_SUCCESS) return 1;
    if (const VORI_status_t st = internal_get_property(portal_node, "TargetPortNumber", port);
        st != VORI_STATUS_SUCCESS)
      return st;
    portal_ip = ip;
    portal_port = port;
  }
  /* The sessions the check covers, and whether one is logged in: then
   * nothing is removed, the deletion being refused. */
  std::vector<std::pair<node*, node*>> closed;
  for (node* s = get_first_instance(target_node, "Session"); s != nullptr; s = vori_next_instance(s)) {
    node* c = get_first_instance(s, "Connection");
    const std::string ip = StoredText(c, "DestinationIPAddress"), port = StoredText(c, "DestinationPortNumber");
    if (flag == 1 && (!Is(ip, portal_ip.c_str()) || !Is(port, portal_port.c_str()))) continue;
    if (!ClosedOrFailed(StoredText(s, "SessionStatus"))) {
      *active_session = 1;
      continue;
    }
    closed.emplace_back(s, c);
  }
  if (*active_session == 1) return 0;
  const std::uint32_t domain = get_domain_id(action), port = get_phba_port_number(action);
  for (const auto& [s, c] : closed)
    if (Unpersist(s, c, target_name, generation, vg_port_number, domain, port) != 0) return 1;
  return 0;
}

VORI_status_t do_AddTarget(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_AddTarget";
  if (context == nullptr || action == nullptr || params == nullptr) return 1;
  node* lhba = context;
  if (Empty(params[0]) || Empty(params[1])) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Invalid TargetISCSIName or TargetIPAddress\n", fn);
    return 1;
  }
  const std::string name = params[0];
  const bool boot = Is(params[3], "True");
  const std::int32_t generation = vori_adapter_generation(lhba, fn);
  if (generation == VORI_VG_TYPE_FAILED) return 1;
  if (!SavableName(name.c_str())) return Fail(VORI_STATUS_INVALID_ISCSI_NAME);
  std::string ip;
  if (!NormalAddress(params[1], &ip)) return Fail(VORI_STATUS_API_INVALID_VALUE);
  if (vori_old_adapter(generation)) {
    if (ip.size() > 15) return Fail(VORI_STATUS_IPV6_NOT_SUPPORTED);
    int targets = 0;
    for (node* t = get_first_instance(lhba, "Target"); t != nullptr; t = vori_next_instance(t)) ++targets;
    if (targets >= VORI_MAX_TARGETS_OLD_ADAPTERS) return Fail(VORI_STATUS_TGTTBL_FULL);
  }
  char initiator[VORI_VALUE_SIZE] = {};
  if (!InitiatorName(lhba, fn, initiator)) return 1;
  if (find_target(lhba, name.c_str()) != nullptr) return Fail(VORI_STATUS_DUPLICATE_TARGET_ENTRY);
  const std::string port = Empty(params[2]) ? VORI_DEFAULT_ISCSI_PORT : params[2];

  node* target = setup_target(lhba, name.c_str(), context, action, params, 0);
  if (target == nullptr) return 1;
  if (setup_portal(target, ip.c_str(), port.c_str(), "0", context, action, params) == nullptr) {
    vori_delete_with_handles(target);
    return 1;
  }
  VORI_add_target_into_file(lhba, target, name.c_str(), ip.c_str(), port.c_str(), nullptr, "True");
  if (PersistPortal(target, name, ip, port, boot ? "True" : "False", initiator) != 0) return 1;
  RefreshSessions(lhba, target, action, params);
  if (boot && generation == VORI_VG_TYPE_WRENFOLD) {
    node* session = get_first_instance(target, "Session");
    if (session != nullptr && VORI_add_boottarget_tlv(get_port_number(lhba), get_domain_id(action),
                                                      get_phba_port_number(action), session) != 0)
      return Fail(VORI_STATUS_ADD_BOOT_TLV_FAILED);
  }
  return 0;
}

VORI_status_t do_AddTargetPortal(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_AddTargetPortal";
  if (context == nullptr || action == nullptr || params == nullptr) return 1;
  node* target = context;
  if (Empty(params[0])) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Invalid TargetIPAddress\n", fn);
    return 1;
  }
  node* lhba = target->parent;
  node* phba = lhba != nullptr ? lhba->parent : nullptr;
  if (!IsNamed(lhba, "LogicalHBA") || !IsNamed(phba, "iSCSIPhysicalHBA") || vori_adapter_group(phba) == nullptr)
    return 1;
  const std::int32_t generation = vori_adapter_generation(target, fn);
  if (generation == VORI_VG_TYPE_FAILED) return 1;
  std::string ip;
  if (!NormalAddress(params[0], &ip)) return Fail(VORI_STATUS_API_INVALID_VALUE);
  if (vori_old_adapter(generation) && ip.size() > 15) return Fail(VORI_STATUS_IPV6_NOT_SUPPORTED);
  const std::string port = Empty(params[1]) ? VORI_DEFAULT_ISCSI_PORT : params[1];
  char name[VORI_VALUE_SIZE] = {}, initiator[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(target, "TargetISCSIName", name) || !InitiatorName(lhba, fn, initiator)) return 1;
  for (node* p = get_first_instance(target, "TargetPortal"); p != nullptr; p = vori_next_instance(p)) {
    char pip[VORI_VALUE_SIZE] = {}, pport[VORI_VALUE_SIZE] = {};
    if (!vori_props::Read(p, "TargetIPAddress", pip) || !vori_props::Read(p, "TargetPortNumber", pport)) return 1;
    if (Is(pip, ip.c_str()) && Is(pport, port.c_str())) return Fail(VORI_STATUS_PORTAL_FOUND);
  }
  if (setup_portal(target, ip.c_str(), port.c_str(), "0", context, action, params) == nullptr) return 1;
  VORI_add_target_into_file(lhba, target, name, ip.c_str(), port.c_str(), nullptr, "True");
  if (PersistPortal(target, name, ip, port, "False", initiator) != 0) return 1;
  RefreshSessions(lhba, target, action, params);
  return 0;
}

VORI_status_t do_DeleteTarget(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || action == nullptr || params == nullptr) return 1;
  node* lhba = context;
  node* target = Empty(params[0]) ? nullptr : get_selected_group_node(lhba, "Target", params[0]);
  if (target == nullptr) return Fail(VORI_STATUS_INVALID_INSTANCE_NUM);
  char name[VORI_VALUE_SIZE] = {};
  if (const VORI_status_t st = internal_get_property(target, "TargetISCSIName", name); st != VORI_STATUS_SUCCESS)
    return st;
  int active = 0;
  if (VORI_check_session_status(target, name, get_port_number(lhba), &active, action, nullptr, 0) != 0) return 1;
  if (active != 0) return Fail(VORI_STATUS_ACTIVE_SESSIONS_PRESENT);
  for (node* p = get_first_instance(target, "TargetPortal"); p != nullptr; p = vori_next_instance(p))
    RemovePortalLines(lhba, name, p);
  return vori_delete_with_handles(target);
}

VORI_status_t do_DeleteTargetPortal(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || action == nullptr || params == nullptr) return 1;
  node* target = context;
  node* lhba = target->parent;
  if (!IsNamed(lhba, "LogicalHBA")) return 1;
  node* portal = Empty(params[0]) ? nullptr : get_selected_group_node(target, "TargetPortal", params[0]);
  if (portal == nullptr) return Fail(VORI_STATUS_INVALID_INSTANCE_NUM);
  char name[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(target, "TargetISCSIName", name)) return 1;
  int active = 0;
  if (VORI_check_session_status(target, name, get_port_number(lhba), &active, action, portal, 1) != 0) return 1;
  if (active != 0) return Fail(VORI_STATUS_ACTIVE_SESSIONS_PRESENT);
  char ip[VORI_VALUE_SIZE] = {}, port[VORI_VALUE_SIZE] = {};
  if (const VORI_status_t st = internal_get_property(portal, "TargetIPAddress", ip); st != VORI_STATUS_SUCCESS)
    return st;
  if (const VORI_status_t st = internal_get_property(portal, "TargetPortNumber", port); st != VORI_STATUS_SUCCESS)
    return st;
  VORI_remove_entry_from_file(lhba, name, ip, port, VORI_ANY_ISID, VORI_REMOVE_TARGET);
  return vori_delete_with_handles(portal);
}

namespace {
[[maybe_unused]] const bool kRegisteredAtLoad =
    vori_register_action_handler("do_AddTarget", do_AddTarget) &&
    vori_register_action_handler("do_DeleteTarget", do_DeleteTarget) &&
    vori_register_action_handler("do_AddTargetPortal", do_AddTargetPortal) &&
    vori_register_action_handler("do_DeleteTargetPortal", do_DeleteTargetPortal);
}  // namespace
