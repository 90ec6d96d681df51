/* The iSNS settings and servers of an iSCSI function (isns.h). */
#include "backend/iscsi/network/isns.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backend/iscsi/network/discovery_records.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/command/ioctl_builders.h"
#include "backend/schema/builders.h"
#include "backend/schema/handlers.h"
#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"
#include "vori/core/status_texts.h"

using namespace vori_iscsi;

namespace {

using Params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

constexpr const char* kServer = "iSNSServer";
constexpr const char* kDefaultPort = "3205";

/* The iSNS group's function and port; the command domain is the caller's. */
struct IsnsContext {
  node* phba;
  Context ctx;
};
IsnsContext ContextOfGroup(node* isns, std::uint32_t domain) {
  return {isns != nullptr ? isns->parent : nullptr, {get_port_number(isns), domain, get_phba_port_number(isns)}};
}

/* The discovery parameters into `d`. Return: 0; the command's status with
 * status 80. */
int ReadDiscovery(const Context& ctx, DISCOVERY_PARAMS* d, const char* fn) {
  std::memset(d, 0, sizeof *d);
  const VORI_status_t st = ioctl_get_discoveryparams(ctx.vg_port_number, d, ctx.domain, ctx.phba_port);
  if (st == VORI_STATUS_SUCCESS) return 0;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the discovery parameters cannot be read (%d).\n", fn,
         static_cast<int>(st));
  vori_set_backend_status(VORI_STATUS_GET_DISCOVERY_FAILED);
  return st;
}

/* Sends `d` (a copy: the command answers in place). Return: the command's
 * status. */
VORI_status_t WriteDiscovery(const Context& ctx, const DISCOVERY_PARAMS& d) {
  DISCOVERY_PARAMS copy = d;
  return ioctl_set_discoveryparams(ctx.vg_port_number, &copy, ctx.domain, ctx.phba_port);
}

/* The outcome of a write for the actions that go on after "host
 * unreachable": 0 to go on (status 32 then stays set), else the command's
 * status with status 81. */
int WriteOrGoOn(const Context& ctx, const DISCOVERY_PARAMS& d, const char* fn) {
  const VORI_status_t st = WriteDiscovery(ctx, d);
  if (st == VORI_STATUS_SUCCESS) return 0;
  if (st == VORI_STATUS_DEST_HOST_UNREACHABLE) {
    vori_set_backend_status(VORI_STATUS_DEST_HOST_UNREACHABLE);
    return 0;
  }
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the discovery parameters cannot be set (%d).\n", fn,
         static_cast<int>(st));
  vori_set_backend_status(VORI_STATUS_SET_DISCOVERY_FAILED);
  return st;
}

/* The initiator name of LogicalHBA `domain` as the iSNS entity. */
int PutEntity(node* isns, std::uint32_t domain, DISCOVERY_PARAMS* d) {
  char initiator[VORI_VALUE_SIZE] = {};
  if (const int rc = get_initiator_name(isns, initiator, domain); rc != 0) return rc;
  std::memset(d->isns_param.entity, 0, sizeof d->isns_param.entity);
  std::memcpy(d->isns_param.entity, initiator, std::min(std::strlen(initiator), sizeof d->isns_param.entity - 1));
  return 0;
}

/* Marks the server table as given by hand (`manual`) or learnt through
 * DHCP; the on switch stays as read. */
void MarkSource(DISCOVERY_PARAMS* d, bool manual) {
  std::uint16_t& flags = d->isns_param.flags;
  flags = static_cast<std::uint16_t>(flags & ~(VORI_ISNS_FLAG_MANUAL | VORI_ISNS_FLAG_DHCP));
  flags = static_cast<std::uint16_t>(flags | (manual ? VORI_ISNS_FLAG_MANUAL : VORI_ISNS_FLAG_DHCP));
}

/* The server address parameter as firmware bytes. Return: false when it is
 * neither an IPv4 host address nor an IPv6 address of at most 39
 * characters. */
bool ParseServerAddress(const std::string& text, IP_ADDRESS_FORMAT* out) {
  *out = {};
  if (validateIPAddress(text.c_str(), out->IPAddress, VORI_IPV4_HOST) == 1) {
    out->IPType = VORI_IP_TYPE_V4;
    return true;
  }
  if (text.size() > VORI_IPV6_FULL_TEXT) return false;
  char full[VORI_IPV6_TEXT_SIZE] = {};
  std::memcpy(full, text.data(), text.size());
  std::memset(out->IPAddress, 0, sizeof out->IPAddress);
  if (validateIPv6Address(full) != VORI_STATUS_SUCCESS) return false;
  StrToU8IPv6(full, out->IPAddress);
  out->IPType = VORI_IP_TYPE_V6;
  return true;
}

/* A new iSNSServer of `isns` showing `address`:`port`. Return: 0; 1 when
 * it cannot be made or written (nothing left). */
int AddServerInstance(node* isns, node* context, node* action, const std::string& address, const std::string& port) {
  Params recorded = {};
  std::snprintf(recorded[0], VORI_VALUE_SIZE, "%s", address.c_str());
  std::snprintf(recorded[1], VORI_VALUE_SIZE, "%s", port.c_str());
  node* server = initialize_iSNSServer(isns, context, action, recorded);
  if (server == nullptr) return 1;
  if (Put(server, "IPAddress", address) != 0 || Put(server, "PortNumber", port) != 0) {
    vori_delete_with_handles(server);
    return 1;
  }
  return 0;
}

/* The generation of the adapter above `phba`, or VORI_VG_TYPE_FAILED. */
std::int32_t GenerationAbove(node* phba) {
  node* vg = phba != nullptr ? phba->parent : nullptr;
  return vg != nullptr ? get_vg_type(vg) : VORI_VG_TYPE_FAILED;
}

/* The servers the firmware holds: the first srv_count entries of its
 * table, one on generation 3, which takes no more. */
std::uint32_t HeldServers(const DISCOVERY_PARAMS& d, std::int32_t generation) {
  const std::uint32_t most = generation == VORI_VG_TYPE_VG3 ? 1 : VORI_ISNS_SERVERS;
  return std::min(d.isns_param.srv_count, most);
}

/* A server entry as the nodes show it: address text and port text. */
struct ServerTexts {
  std::string address;
  std::string port;
  bool operator==(const ServerTexts&) const = default;
};
ServerTexts TextsOf(const MGMT_ISNS_SERVER& s) {
  char address[VORI_IPV6_TEXT_SIZE] = {};
  ipaddr_to_string(s.ipaddr.IPAddress, address, s.ipaddr.IPType);
  return {address, std::to_string(s.tcp_port)};
}

/* The table index of the held server with the address of `wanted`, or
 * `held` when there is none. */
std::uint32_t IndexOfAddress(const DISCOVERY_PARAMS& d, std::uint32_t held, const IP_ADDRESS_FORMAT& wanted) {
  for (std::uint32_t i = 0; i < held; ++i) {
    const IP_ADDRESS_FORMAT& a = d.isns_param.srv_list[i].ipaddr;
    if (a.IPType == wanted.IPType && std::memcmp(a.IPAddress, wanted.IPAddress, sizeof a.IPAddress) == 0) return i;
  }
  return held;
}

/* The table index of the held server whose address text is `address`, or
 * `held` when there is none. */
std::uint32_t IndexOfText(const DISCOVERY_PARAMS& d, std::uint32_t held, const std::string& address) {
  for (std::uint32_t i = 0; i < held; ++i)
    if (TextsOf(d.isns_param.srv_list[i]).address == address) return i;
  return held;
}

/* The server `index` taken out of the table; the ones after it move up. */
void RemoveServer(DISCOVERY_PARAMS* d, std::uint32_t held, std::uint32_t index) {
  MGMT_ISNS_SERVER* list = d->isns_param.srv_list;
  std::copy(list + index + 1, list + held, list + index);
  list[held - 1] = {};
  d->isns_param.srv_count = held - 1;
}

}  // namespace

VORI_status_t group_iSNS(node* grp) {
  if (grp == nullptr) return 1;
  const IsnsContext g = ContextOfGroup(grp, 0);
  Params params = {};
  node* action = internal_get_node(grp, "ConfigureiSNSServer", VORI_NODE_ACTION);
  return get_all_isns(g.phba, g.ctx.vg_port_number, 0, g.ctx.phba_port, grp, action, params) != 0 ? 1 : 0;
}

int get_all_isns(node* iscsi_phba, std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                 node* context, node* action, char /*params*/[][VORI_VALUE_SIZE]) {
  DISCOVERY_PARAMS d;
  if (const int rc = ReadDiscovery({vg_port_number, domainid, phba_port}, &d, "get_all_isns"); rc != 0) return rc;
  if (d.isns_param.srv_count == 0) return purge_nodes_within(context, kServer) == VORI_STATUS_SUCCESS ? 0 : 1;
  node* isns = Child(iscsi_phba, "iSNS");
  if (isns == nullptr) return 1;
  const std::uint32_t held = HeldServers(d, GenerationAbove(iscsi_phba));
  std::vector<ServerTexts> wanted;
  for (std::uint32_t i = 0; i < held; ++i) wanted.push_back(TextsOf(d.isns_param.srv_list[i]));
  /* The nodes show what the firmware holds: one it no longer holds goes,
   * one it holds and no node shows is made. */
  std::vector<node*> stale;
  for (node* shown = get_first_instance(isns, kServer); shown != nullptr; shown = vori_next_instance(shown)) {
    char ip[VORI_VALUE_SIZE], tcp[VORI_VALUE_SIZE];
    if (!Stored(shown, "IPAddress", ip) || !Stored(shown, "PortNumber", tcp)) return 1;
    const auto at = std::find(wanted.begin(), wanted.end(), ServerTexts{ip, tcp});
    if (at != wanted.end())
      wanted.erase(at);
    else
      stale.push_back(shown);
  }
  for (node* n : stale) vori_delete_with_handles(n);
  for (const ServerTexts& w : wanted)
    if (const int rc = AddServerInstance(isns, context, action, w.address, w.port); rc != 0) return rc;
  return 0;
}

int get_discovery_params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* isns) {
  if (isns == nullptr) return 1;
  DISCOVERY_PARAMS d;
  if (const int rc = ReadDiscovery({vg_port_number, domainid, phba_port}, &d, "get_discovery_params"); rc != 0)
    return rc;
  return Put(isns, "iSNSEnabled", (d.isns_param.flags & VORI_ISNS_FLAG_ENABLED) != 0 ? "Yes" : "No");
}

VORI_status_t handle_discoveryparams(node* property, char* value, int type) {
  const char* fn = "handle_discoveryparams";
  node* isns = property != nullptr ? property->parent : nullptr;
  if (isns == nullptr || value == nullptr) return 1;
  const Context ctx = ContextOfGroup(isns, 0).ctx;
  if (type == VORI_PROP_GET) {
    if (get_discovery_params(ctx.vg_port_number, ctx.domain, ctx.phba_port, isns) != 0) return 1;
    return vori_props::Answer(property, value);
  }
  if (type != VORI_PROP_SET) return 0;
  DISCOVERY_PARAMS d;
  if (const int rc = ReadDiscovery(ctx, &d, fn); rc != 0) return rc;
  const bool on = strcasecmp(value, "Yes") == 0;
  if (on && (d.isns_param.flags & VORI_ISNS_FLAG_ENABLED) != 0) return 0;
  /* Only the switch changes: the servers and SLP settings live in this
   * record alone. */
  d.isns_param.flags = static_cast<std::uint16_t>(on ? d.isns_param.flags | VORI_ISNS_FLAG_ENABLED
                                                     : d.isns_param.flags & ~VORI_ISNS_FLAG_ENABLED);
  if (const VORI_status_t st = WriteDiscovery(ctx, d); st != VORI_STATUS_SUCCESS) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the discovery parameters cannot be set (%d).\n", fn,
           static_cast<int>(st));
    vori_set_backend_status(VORI_STATUS_SET_DISCOVERY_FAILED);
    return st;
  }
  return get_discovery_params(ctx.vg_port_number, ctx.domain, ctx.phba_port, isns) != 0 ? 1 : 0;
}

VORI_status_t do_ConfigureiSNSServer(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_ConfigureiSNSServer";
  if (context == nullptr || params == nullptr) return 1;
  const IsnsContext g = ContextOfGroup(context, get_domain_id(action != nullptr ? action : context));
  const std::int32_t generation = GenerationAbove(g.phba);
  if (generation == VORI_VG_TYPE_FAILED || get_first_instance(g.phba, "LogicalHBA") == nullptr) return 1;
  if (generation == VORI_VG_TYPE_VG3 && get_first_instance(context, kServer) != nullptr) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:this adapter takes one iSNS server.\n", fn);
    vori_set_backend_status(VORI_STATUS_SET_DISCOVERY_FAILED);
    return 1;
  }
  IP_ADDRESS_FORMAT address{};
  if (!ParseServerAddress(ParamText(params[0]), &address)) {
    vori_set_backend_status(VORI_STATUS_API_INVALID_VALUE);
    return 1;
  }
  std::string port = ParamText(params[1]);
  if (port.empty()) port = kDefaultPort;
  DISCOVERY_PARAMS d;
  if (const int rc = ReadDiscovery(g.ctx, &d, fn); rc != 0) return rc;
  /* Generation 3 holds its one server in the first entry; the others take
   * up to four: a server already held keeps its entry, a new one takes the
   * first free entry. */
  std::uint32_t index = 0;
  if (generation == VORI_VG_TYPE_VG3) {
    if (d.isns_param.srv_count == 0) d.isns_param.srv_count = 1;
  } else {
    const std::uint32_t held = HeldServers(d, generation);
    index = IndexOfAddress(d, held, address);
    if (index == VORI_ISNS_SERVERS) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the adapter holds %u iSNS servers already.\n", fn,
             static_cast<unsigned>(held));
      vori_set_backend_status(VORI_STATUS_SET_DISCOVERY_FAILED);
      return 1;
    }
    if (index == held) d.isns_param.srv_count = held + 1;
  }
  MGMT_ISNS_SERVER& entry = d.isns_param.srv_list[index];
  entry = {};
  std::memcpy(entry.ipaddr.IPAddress, address.IPAddress, sizeof entry.ipaddr.IPAddress);
  entry.ipaddr.IPType = address.IPType;
  entry.tcp_port = static_cast<std::uint16_t>(std::strtoul(port.c_str(), nullptr, 10));
  if (const int rc = PutEntity(context, g.ctx.domain, &d); rc != 0) return rc;
  MarkSource(&d, true);
  if (const int rc = WriteOrGoOn(g.ctx, d, fn); rc != 0) return rc;
  return get_all_isns(g.phba, g.ctx.vg_port_number, g.ctx.domain, g.ctx.phba_port, context, action, params);
}

VORI_status_t do_DeleteiSNSServer(node* context, node* /*action*/, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_DeleteiSNSServer";
  if (context == nullptr || params == nullptr) return 1;
  node* server = get_selected_group_node(context, kServer, ParamText(params[0]).c_str());
  if (server == nullptr) {
    vori_set_backend_status(VORI_STATUS_INVALID_INSTANCE_NUM);
    return 1;
  }
  const IsnsContext g = ContextOfGroup(context, 0);
  const Context& ctx = g.ctx;
  const std::int32_t generation = GenerationAbove(g.phba);
  DISCOVERY_PARAMS d;
  if (const int rc = ReadDiscovery(ctx, &d, fn); rc != 0) return rc;
  char address[VORI_VALUE_SIZE] = {};
  const bool by_address = generation != VORI_VG_TYPE_VG3 && Stored(server, "IPAddress", address);
  if (by_address) {
    /* The server is found in the table by its address; one the firmware
     * no longer holds only leaves the view. */
    const std::uint32_t held = HeldServers(d, generation);
    const std::uint32_t index = IndexOfText(d, held, address);
    if (index == held) {
      vori_delete_with_handles(server);
      return 0;
    }
    RemoveServer(&d, held, index);
  } else {
    /* A count already 0 stays 0, never wrapping round. */
    if (d.isns_param.srv_count > 0) --d.isns_param.srv_count;
    const std::int32_t index = InstanceOf(server);
    if (index >= 0 && static_cast<std::uint32_t>(index) < VORI_ISNS_SERVERS) d.isns_param.srv_list[index] = {};
  }
  MarkSource(&d, true);
  if (const VORI_status_t st = WriteDiscovery(ctx, d); st != VORI_STATUS_SUCCESS) {
    DISCOVERY_PARAMS now;
    if (const int rc = ReadDiscovery(ctx, &now, fn); rc != 0) return rc;
    const bool gone = by_address && IndexOfText(now, HeldServers(now, generation), address) ==
                                        HeldServers(now, generation);
    if (by_address ? !gone : now.isns_param.srv_count != 1) {
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:the discovery parameters cannot be set (%d).\n", fn,
             static_cast<int>(st));
      vori_set_backend_status(st == VORI_STATUS_DEST_HOST_UNREACHABLE ? VORI_STATUS_DEST_HOST_UNREACHABLE
                                                                      : VORI_STATUS_SET_DISCOVERY_FAILED);
      return 1;
    }
  }
  vori_delete_with_handles(server);
  return 0;
}

VORI_status_t do_DiscoveryiSNSThruDHCP(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  const char* fn = "do_DiscoveryiSNSThruDHCP";
  if (context == nullptr) return 1;
  node* phba = context->parent;
  int rc = 0;
  for (node* lhba = get_first_instance(phba, "LogicalHBA"); lhba != nullptr; lhba = vori_next_instance(lhba)) {
    const Context ctx = ContextOfGroup(context, static_cast<std::uint32_t>(InstanceOf(lhba))).ctx;
    DISCOVERY_PARAMS d;
    if ((rc = ReadDiscovery(ctx, &d, fn)) != 0) return rc;
    MarkSource(&d, false);
    if ((rc = PutEntity(context, ctx.domain, &d)) != 0) return rc;
    if ((rc = WriteOrGoOn(ctx, d, fn)) != 0) return rc;
    if ((rc = get_all_isns(phba, ctx.vg_port_number, ctx.domain, ctx.phba_port, context, action, params)) != 0)
      return rc;
  }
  return rc;
}

namespace {

bool RegisterIsnsHandlers() {
  bool all = vori_register_property_handler("handle_discoveryparams", handle_discoveryparams) &&
             vori_register_group_handler("group_iSNS", group_iSNS);
  const struct {
    const char* name;
    action_function f;
  } kActions[] = {{"do_ConfigureiSNSServer", do_ConfigureiSNSServer},
                  {"do_DeleteiSNSServer", do_DeleteiSNSServer},
                  {"do_DiscoveryiSNSThruDHCP", do_DiscoveryiSNSThruDHCP}};
  for (const auto& a : kActions) all &= vori_register_action_handler(a.name, a.f);
  return all;
}

[[maybe_unused]] const bool kRegisteredAtLoad = RegisterIsnsHandlers();

}  // namespace
