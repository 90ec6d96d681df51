/* Send-target portals and SendTargets discovery (send_targets.h). */
#include "backend/iscsi/targets/send_targets.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/command/ioctl_builders.h"
#include "backend/iscsi/sessions/iscsi_refresh.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/targets/saved_replay.h"
#include "backend/iscsi/targets/login.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/saved/saved_options.h"
#include "backend/iscsi/targets/targets.h"
#include "backend/linux/backend_linux.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

using Params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

/* A savestp.txt line: IPAddress, PortNumber and PortMacAddress after the
 * function key (1-based fields). */
constexpr std::size_t kIpField = 4, kPortField = 5, kMacField = 6;
/* Characters of a line the file check reads, its line feed included. */
constexpr int kSyncLine = 1536;

struct CloseFile {
  void operator()(std::FILE* f) const { VORI_file_close(f); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

bool Is(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }
bool Given(const char* p) { return p != nullptr && p[0] != '\0' && static_cast<unsigned char>(p[0]) != VORI_PARAM_ABSENT; }

int Fail(VORI_status_t status) {
  vori_set_backend_status(status);
  return 1;
}

/* The groups above a Discovery group. */
struct Above {
  node* lhba = nullptr;
  node* phba = nullptr;
  node* vg = nullptr;
};
bool GroupsAbove(node* discovery, Above* a) {
  if (!IsNamed(discovery, "Discovery")) return false;
  a->lhba = discovery->parent;
  a->phba = a->lhba != nullptr ? a->lhba->parent : nullptr;
  if (!IsNamed(a->lhba, "LogicalHBA") || !IsNamed(a->phba, "iSCSIPhysicalHBA")) return false;
  a->vg = vori_adapter_group(a->phba);
  return a->vg != nullptr;
}

/* The LogicalHBA's Enabled, as start-up and its setter store it: 0
 * "True"; 1 missing; 1 with status 46. */
int RequireEnabled(node* lhba) {
  char enabled[VORI_VALUE_SIZE] = {};
  if (!Stored(lhba, "Enabled", enabled)) return 1;
  return Is(enabled, "False") ? Fail(VORI_STATUS_ISCSI_NOT_ENABLED) : 0;
}

const std::string& Field(const std::vector<std::string>& f, std::size_t i) {
  static const std::string kEmpty;
  return i >= 1 && i <= f.size() ? f[i - 1] : kEmpty;
}

/* Fields 1 to 3 of `f` are `key` in any letter case. */
bool OfFunction(const std::vector<std::string>& f, const std::vector<std::string>& key) {
  for (std::size_t i = 0; i < key.size(); ++i)
    if (!Is(Field(f, i + 1), key[i].c_str())) return false;
  return true;
}

/* The lines of savestp.txt up to its first empty one; a missing or empty
 * file has none. */
std::vector<std::vector<std::string>> PortalLines(const char* fn) {
  std::vector<std::vector<std::string>> out;
  File fp(VORI_file_open(VORI_SAVED_SEND_TARGETS, "r"));
  if (fp == nullptr) return out;
  int size = 0, lines = 0;
  char* data = VORI_get_file_data(fp.get(), &size, &lines);
  if (data == nullptr) return out;
  const std::string text(data, static_cast<std::size_t>(size));
  vori_dfree(data);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end == start) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:New line not found.\n", fn);
      break;
    }
    out.push_back(vori_saved::SplitFields(text.substr(start, end - start)));
    start = end + 1;
  }
  return out;
}

/* The portal's IPAddress and PortNumber; false when one cannot be read. */
bool AddressOf(node* stp, std::string* ip, std::string* port) {
  char a[VORI_VALUE_SIZE] = {}, p[VORI_VALUE_SIZE] = {};
  if (!vori_props::Read(stp, "IPAddress", a) || !vori_props::Read(stp, "PortNumber", p)) return false;
  *ip = a;
  *port = p;
  return true;
}

std::vector<node*> Portals(node* discovery) {
  std::vector<node*> out;
  for (node* s = get_first_instance(discovery, "SendTargetPortal"); s != nullptr; s = vori_next_instance(s))
    out.push_back(s);
  return out;
}

using vori_saved::OptionGroups;
/* The two option groups of a new portal. */
bool PortalGroups(node* stp, OptionGroups* g) {
  return vori_saved::FindOptionGroups(stp, "SendTargetPortalLoginOptions", g);
}

/* The twelve option values into a portal's groups as plain text. */
int PutOptions(const OptionGroups& g, const std::vector<std::string>& options) {
  int rc = 0;
  for (std::size_t i = 0; i < kSavedOptions.size(); ++i)
    rc |= Put(kSavedOptions[i].in_authentication ? g.auth : g.login, kSavedOptions[i].name, options[i]);
  return rc;
}

/* Appends the portal's SavedSendTargetPortalRecord. Return: 0; 1 the file
 * cannot be written. */
int AppendPortalLine(const std::vector<std::string>& key, const std::string& ip, const char* port,
                     const std::string& mac, const std::vector<std::string>& options) {
  const char* fn = "do_AddSendTargetPortal";
  std::vector<std::string> f(key);
  f.insert(f.end(), {ip, port, mac});
  f.resize(VORI_STP_FIELDS);
  for (std::size_t i = 0; i < kSavedOptions.size(); ++i) f[kSavedOptions[i].stp_field - 1] = options[i];
  std::string line;
  if (!vori_saved::JoinFields(f, &line)) return 1;
  const int rc = vori_saved::RewriteLines(VORI_SAVED_SEND_TARGETS, true, [&](std::vector<std::string>& lines) {
    lines.push_back(line);
    return vori_saved::Edit::kWrite;
  });
  if (rc != 0) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s: savestp.txt cannot be written\n", fn);
  return rc;
}

/* Steps 7 and 8 of an addition: the new portal's values. */
int FillNewPortal(node* stp, node* phba, node* lhba, const std::string& ip, const char* port,
                  std::vector<std::string>* options, std::string* mac) {
  char mac_text[VORI_VALUE_SIZE] = {};
  node* nic = Child(Child(phba, "Network"), "NICConfiguration");
  OptionGroups g;
  if (!Stored(nic, "MACAddress", mac_text) || !PortalGroups(stp, &g)) return 1;
  *mac = mac_text;
  if (Put(stp, "IPAddress", ip) != 0 || Put(stp, "PortNumber", std::to_string(std::strtol(port, nullptr, 10))) != 0 ||
      Put(stp, "PortMacAddress", *mac) != 0)
    return 1;
  if (!vori_saved::ReadOptions(Child(lhba, "InitiatorLoginOptions"), options)) return 1;
  return PutOptions(g, *options);
}

}  // namespace

int check_for_stp_in_VORI(node* discovery, const char* ipaddress, const char* portnum) {
  if (discovery == nullptr || ipaddress == nullptr || portnum == nullptr) return 0;
  for (node* s : Portals(discovery)) {
    std::string ip, port;
    if (!AddressOf(s, &ip, &port)) return 0;
    if (Is(ip, ipaddress) && Is(port, portnum)) return 1;
  }
  return 0;
}

int VORI_sync_stp_with_file(node* vg, node* iscsi_phba, node* lhba, node* stp, const char* ipaddress,
                            const char* port) {
  if (lhba == nullptr || stp == nullptr || ipaddress == nullptr || port == nullptr) return 1;
  if (iscsi_phba == nullptr) iscsi_phba = lhba->parent;
  if (vg == nullptr) vg = vori_adapter_group(iscsi_phba);
  if (vg == nullptr || iscsi_phba == nullptr) return 1;
  const std::vector<std::string> key{"Vortigen" + std::to_string(InstanceOf(vg)),
                                     "iSCSIPhysicalHBA" + std::to_string(InstanceOf(iscsi_phba)),
                                     "LogicalHBA" + std::to_string(InstanceOf(lhba))};
  File fp(VORI_file_open(VORI_SAVED_SEND_TARGETS, "r"));
  if (fp == nullptr) return 1;
  char line[kSyncLine];
  while (std::fgets(line, sizeof line, fp.get()) != nullptr) {
    std::string text(line);
    if (!text.empty()) text.pop_back();
    const std::vector<std::string> f = vori_saved::SplitFields(text);
    if (OfFunction(f, key) && Is(Field(f, kIpField), ipaddress) && Is(Field(f, kPortField), port)) return 0;
  }
  return 1;
}

VORI_status_t do_AddSendTargetPortal(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_AddSendTargetPortal";
  Above a;
  if (action == nullptr || params == nullptr || !GroupsAbove(context, &a)) return 1;
  if (!Given(params[0]) || !Given(params[1])) return 1;
  if (Child(Child(a.phba, "Network"), "NICConfiguration") == nullptr) return 1;
  std::string ip;
  if (!vori_normal_address(params[0], &ip)) return Fail(VORI_STATUS_API_INVALID_VALUE);
  const std::int32_t generation = get_vg_type(a.vg);
  if (vori_old_adapter(generation) && ip.size() > 15) return Fail(VORI_STATUS_IPV6_NOT_SUPPORTED);
  if (RequireEnabled(a.lhba) != 0) return 1;
  const std::string port_text = std::to_string(std::strtol(params[1], nullptr, 10));
  for (node* s : Portals(context)) {
    std::string sip, sport;
    if (!AddressOf(s, &sip, &sport)) return 1;
    if (sip == ip && sport == port_text) return Fail(VORI_STATUS_DUPLICATE_STP);
  }
  if (VORI_check_for_duplicate_tgt(a.vg, a.phba, a.lhba, nullptr, ip.c_str(), params[1], VORI_DUPLICATE_STP, 0) != 0)
    return Fail(VORI_STATUS_DUPLICATE_STP);
  std::vector<std::string> key;
  if (!vori_saved::FunctionKey(a.lhba, &key)) return 1;
  node* stp = initialize_SendTargetPortal(context, context, action, params);
  if (stp == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get SendTargetPortal node.\n", fn);
    return 1;
  }
  std::vector<std::string> options;
  std::string mac;
  if (FillNewPortal(stp, a.phba, a.lhba, ip, params[1], &options, &mac) != 0) {
    vori_delete_with_handles(stp);
    return 1;
  }
  /* A line that cannot be written leaves the portal until the next
   * Discovery refresh. */
  AppendPortalLine(key, ip, params[1], mac, options);
  return 0;
}

VORI_status_t do_DeleteSendTargetPortal(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || action == nullptr || params == nullptr) return 1;
  node* stp = Given(params[0]) ? get_selected_group_node(context, "SendTargetPortal", params[0]) : nullptr;
  if (stp == nullptr) return Fail(VORI_STATUS_INVALID_INSTANCE_NUM);
  node* lhba = context->parent;
  if (!IsNamed(lhba, "LogicalHBA")) return 1;
  std::string ip, port;
  if (!AddressOf(stp, &ip, &port)) return 1;
  if (VORI_remove_entry_from_file(lhba, nullptr, ip.c_str(), port.c_str(), 0, VORI_REMOVE_STP) != 0) return 1;
  return vori_delete_with_handles(stp);
}

bool vori_portal_from_saved_line(node* grp, node* add, const std::vector<std::string>& f, const char* fn) {
  Params params = {};
  std::snprintf(params[0], VORI_VALUE_SIZE, "%s", Field(f, kIpField).c_str());
  std::snprintf(params[1], VORI_VALUE_SIZE, "%s", Field(f, kPortField).c_str());
  node* stp = initialize_SendTargetPortal(grp, grp, add, params);
  if (stp == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get SendTargetPortal node.\n", fn);
    return false;
  }
  Put(stp, "IPAddress", Field(f, kIpField));
  Put(stp, "PortNumber", std::to_string(std::strtol(Field(f, kPortField).c_str(), nullptr, 10)));
  Put(stp, "PortMacAddress", Field(f, kMacField));
  OptionGroups g;
  g.login = Child(stp, "SendTargetPortalLoginOptions");
  if (g.login == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get SendTarget LoginOptions node.\n", fn);
    return false;
  }
  g.auth = Child(g.login, "Authentication");
  if (g.auth == nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get Authentication node.\n", fn);
    return false;
  }
  std::vector<std::string> options;
  for (const SavedOption& o : kSavedOptions) {
    const std::string& text = Field(f, static_cast<std::size_t>(o.stp_field));
    options.push_back(text.empty() && o.empty_is_prohibited ? "Prohibited" : text);
  }
  PutOptions(g, options);
  return true;
}

VORI_status_t group_Discovery(node* grp) {
  const char* fn = "group_Discovery";
  std::vector<std::string> key;
  if (grp == nullptr || !vori_saved::FunctionKey(grp, &key)) return 1;
  const std::vector<std::vector<std::string>> lines = PortalLines(fn);
  std::vector<node*> lineless;
  for (node* s : Portals(grp)) {
    std::string ip, port;
    if (!AddressOf(s, &ip, &port)) return 1;
    bool found = false;
    for (const auto& f : lines)
      found |= OfFunction(f, key) && Is(Field(f, kIpField), ip.c_str()) && Is(Field(f, kPortField), port.c_str());
    if (!found) lineless.push_back(s);
  }
  for (node* s : lineless) vori_delete_with_handles(s);
  node* add = internal_get_node(grp, "AddSendTargetPortal", VORI_NODE_ACTION);
  for (const auto& f : lines) {
    if (!OfFunction(f, key)) continue;
    const std::string port = std::to_string(std::strtol(Field(f, kPortField).c_str(), nullptr, 10));
    if (check_for_stp_in_VORI(grp, Field(f, kIpField).c_str(), port.c_str()) == 1) continue;
    if (add == nullptr) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:Failed to get AddSendTargetPortal node.\n", fn);
      return 0;
    }
    if (!vori_portal_from_saved_line(grp, add, f, fn)) return 0;
  }
  return 0;
}

namespace {

/* One discovery: its nodes, the function and the answers' buffer. */
struct Discovery {
  node* stp;
  node* action;
  char (*params)[VORI_VALUE_SIZE];
  Above above;
  std::int32_t generation;
  std::int32_t function;
  std::uint32_t domain, port;
};

/* The largest target count of the firmware configuration (generation 5).
 * Return: false when it cannot be read. */
bool LargestTargetCount(const Discovery& d, std::uint32_t* largest) {
  std::uint8_t config[VORI_FW_CONFIG_SIZE] = {};
  if (ioctl_get_fw_config(d.function, config, d.domain, d.port, VORI_DRIVER_ISCSI) != VORI_STATUS_SUCCESS) return false;
  *largest = vori_props::Le32(config + VORI_FW_CONFIG_SQ_COUNT_0) + vori_props::Le32(config + VORI_FW_CONFIG_SQ_COUNT_1);
  return true;
}

/* The discovery session's login request. Return: false when a value is
 * missing. */
bool DiscoveryRequest(const Discovery& d, LOGIN_TARGET_PARAMS_IN* r, std::string* initiator) {
  node* names = Child(d.above.lhba, "InitiatoriSCSIName");
  char name[VORI_VALUE_SIZE] = {}, alias[VORI_VALUE_SIZE] = {};
  std::string ip, port;
  if (names == nullptr || !vori_props::Read(names, "InitiatoriSCSIName", name) ||
      !vori_props::Read(names, "InitiatorAlias", alias) || !AddressOf(d.stp, &ip, &port))
    return false;
  std::snprintf(r->tgt_iscsi_name, sizeof r->tgt_iscsi_name, "%s", "iSCSI");
  if (!vori_portal_address(ip.c_str(), &r->ip_address)) return false;
  r->tcp_port = static_cast<std::uint16_t>(std::strtoul(port.c_str(), nullptr, 10));
  r->extended_timeout = VORI_ETO_NONE;
  std::snprintf(r->initiator_name, sizeof r->initiator_name, "%.223s", name);
  std::snprintf(r->initiator_alias, sizeof r->initiator_alias, "%.31s", alias);
  *initiator = r->initiator_name;
  return true;
}

/* SendTargets and, on generation 5, its continuation over the open
 * session. Return: 0; 1 (status 131 or 16 set); BuildTargetInfoList's. */
int AskTargets(const Discovery& d, std::uint32_t session, const std::string& key, std::uint32_t largest) {
  vori_props::Buffer buffer = vori_props::Allocate(VORI_SEND_TARGETS_BUFFER);
  if (buffer == nullptr) return Fail(VORI_STATUS_INSUFFICIENT_MEMORY);
  vori_props::PutLe32(buffer.get(), session);
  vori_props::PutLe32(buffer.get() + VORI_SEND_TARGETS_PARSE_AT, 1);
  std::snprintf(reinterpret_cast<char*>(buffer.get() + VORI_SEND_TARGETS_KEY_AT), VORI_SEND_TARGETS_KEY_SIZE, "%s",
                key.c_str());
  int st = ioctl_sendtargets(d.function, buffer.get(), VORI_SEND_TARGETS_BUFFER, d.domain, d.port);
  if (st != 0 && st != VORI_STATUS_INSUFFICIENT_BUFFER) return Fail(VORI_STATUS_CANNOT_DISCOVER_TARGET);
  const bool partial = st == VORI_STATUS_INSUFFICIENT_BUFFER;
  /* The answer fills the buffer it came back in, whatever its count says. */
  const std::uint32_t returned = vori_props::Le32(buffer.get());
  if (const int rc = BuildTargetInfoList(buffer.get(), VORI_SEND_TARGETS_BUFFER, d.above.lhba, d.stp, d.action,
                                         d.params);
      rc != 0 || !partial || d.generation != VORI_VG_TYPE_WRENFOLD)
    return rc;
  /* A first answer with as many targets as the firmware holds, or more,
   * leaves none to ask for. */
  if (returned >= largest) return 0;
  std::memset(buffer.get(), 0, VORI_SEND_TARGETS_BUFFER);
  ISCSI_RETRIEVE_PARSED_TARGET_INFO_PARAMS_IN more{};
  more.target_index = static_cast<std::uint16_t>(returned);
  more.num_of_targets = static_cast<std::uint16_t>(std::min<std::uint32_t>(largest - returned, 0xFFFF));
  more.target_inf_flags = VORI_TARGET_INFO_FLAGS;
  std::memcpy(buffer.get(), &more, sizeof more);
  st = ioctl_sendtargets_info(d.function, buffer.get(), VORI_SEND_TARGETS_BUFFER, d.domain, d.port);
  if (st != 0 && st != VORI_STATUS_INSUFFICIENT_BUFFER) return Fail(VORI_STATUS_CANNOT_DISCOVER_TARGET);
  return BuildTargetInfoList(buffer.get(), VORI_SEND_TARGETS_BUFFER, d.above.lhba, d.stp, d.action, d.params);
}

}  // namespace

int discover_targets(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "discover_targets";
  Discovery d{context, action, params, {}, 0, 0, 0, 0};
  if (context == nullptr || action == nullptr || params == nullptr || !GroupsAbove(context->parent, &d.above))
    return 1;
  d.generation = get_vg_type(d.above.vg);
  if (d.generation == VORI_VG_TYPE_FAILED) return 1;
  d.function = get_port_number(context);
  d.domain = get_domain_id(action);
  d.port = get_phba_port_number(action);
  std::string key = "SendTargets=All";
  if (Given(params[0])) {
    char name[VORI_VALUE_SIZE] = {};
    if (validateISCSIName(params[0], name) != 0) return Fail(VORI_STATUS_INVALID_ISCSI_NAME);
    key = std::string("SendTargets=") + name;
  }
  std::uint32_t largest = 0;
  if (d.generation == VORI_VG_TYPE_WRENFOLD && !LargestTargetCount(d, &largest)) return 1;
  LOGIN_TARGET_PARAMS record{};
  std::string initiator;
  if (!DiscoveryRequest(d, &record.in, &initiator)) return 1;
  std::string ip, port;
  if (!AddressOf(context, &ip, &port) ||
      VORI_sync_stp_with_file(d.above.vg, d.above.phba, d.above.lhba, context, ip.c_str(), port.c_str()) != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the portal has no line in savestp.txt.\n", fn);
    return 1;
  }
  node* login = Child(context, "SendTargetPortalLoginOptions");
  if (login == nullptr) return 1;
  Params login_params = {};
  std::snprintf(login_params[0], VORI_VALUE_SIZE, "%s", ip.c_str());
  std::snprintf(login_params[1], VORI_VALUE_SIZE, "%s", port.c_str());
  if (VORI_esx_login(action, login, &record, login_params, initiator.data(), 0, VORI_LOGIN_DISCOVERY) != 0) return 1;
  const LOGIN_TARGET_PARAMS_OUT reply = record.out;
  std::memset(&record, 0, sizeof record);
  int result = 0;
  if ((reply.session_status & 0x1) != 0)
    result = AskTargets(d, reply.session_handle, key, largest);
  LOGOUT_TARGET_PARAMS logout{reply.session_handle};
  const int logged_out = ioctl_logout_target(d.function, &logout, d.domain, d.port);
  if (logged_out != 0) pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:discovery session logout failed\n", fn);
  return result | logged_out;
}

VORI_status_t do_DiscoverTargets(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  Above a;
  if (context == nullptr || !GroupsAbove(context->parent, &a)) return 1;
  if (RequireEnabled(a.lhba) != 0) return 1;
  return discover_targets(context, action, params);
}

int refresh_targets(node* lhba, std::uint32_t domainid, std::uint32_t phba_port, node* context, node* action,
                    char params[][VORI_VALUE_SIZE]) {
  const char* fn = "refresh_targets";
  if (lhba == nullptr || context == nullptr || params == nullptr) return 1;
  if (RequireEnabled(lhba) != 0) return 1;
  if (add_target_from_file(lhba) == 1 || VORI_sync_targets_with_file(lhba) == 1) return 1;
  const std::int32_t function = get_port_number(lhba);
  std::memset(params, 0, VORI_MAX_PARAMS * VORI_VALUE_SIZE);
  if (const int st = get_all_targets(lhba, function, domainid, phba_port, 1, context, action, params); st != 0) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:get_all_targets failed with status = %d\n", fn, st);
    return 1;
  }
  int portals = 0, failures = 0;
  for (node* stp : Portals(context)) {
    std::memset(params, 0, VORI_MAX_PARAMS * VORI_VALUE_SIZE);
    ++portals;
    if (discover_targets(stp, internal_get_node(stp, "DiscoverTargets", VORI_NODE_ACTION), params) != 0) ++failures;
  }
  std::memset(params, 0, VORI_MAX_PARAMS * VORI_VALUE_SIZE);
  get_all_sessions(lhba, function, domainid, phba_port, nullptr, action, params);
  for (node* t = get_first_instance(lhba, "Target"); t != nullptr; t = vori_next_instance(t))
    vori_rescan_luns(t, domainid, phba_port);
  if (failures == 0) return 0;
  vori_set_last_statusf(VORI_STATUS_REFRESH_TARGET_FAILURE,
                        "%d out of %d SendTargetsPortals are failed to discover targets.", failures, portals);
  return 1;
}

VORI_status_t do_RefreshAvailableTargets(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  if (context == nullptr || action == nullptr || !IsNamed(context->parent, "LogicalHBA")) return 1;
  return refresh_targets(context->parent, get_domain_id(action), get_phba_port_number(action), context, action,
                         params);
}

namespace {

bool RegisterSendTargetHandlers() {
  return vori_register_action_handler("do_AddSendTargetPortal", do_AddSendTargetPortal) &&
         vori_register_action_handler("do_DeleteSendTargetPortal", do_DeleteSendTargetPortal) &&
         vori_register_action_handler("do_DiscoverTargets", do_DiscoverTargets) &&
         vori_register_action_handler("do_RefreshAvailableTargets", do_RefreshAvailableTargets) &&
         (vori_register_group_handler("group_Discovery", group_Discovery) ||
          vori_group_handler_name(group_Discovery) != nullptr);
}

[[maybe_unused]] const bool kRegisteredAtLoad = RegisterSendTargetHandlers();

}  // namespace
