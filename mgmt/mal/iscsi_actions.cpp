/*
 * Actions on the iSCSI side of a converged adapter: entries added to and
 * deleted from the ARP and route tables, the iSNS servers and the
 * send-target portals; targets added, deleted, discovered, logged in and
 * out; LUNs rescanned; hosts pinged.
 */
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>

#include "mal/model_access.h"
#include "mal/record_steps.h"
#include "mal/settings.h"
#include "mavrik/iscsi_writers.h"
#include "vori/vori_backend_status.h"

namespace {

constexpr const char* const kArpTable[] = {"Network", "TCPIPConfiguration", "ARPTable"};
constexpr const char* const kRouteTable[] = {"Network", "TCPIPConfiguration", "RouteTable"};
constexpr const char* const kTcpIp[] = {"Network", "TCPIPConfiguration"};
constexpr const char* kRefreshArp = "RefreshARPTableEntry";

/* An action found: its context group and its tag. */
struct Action {
  uint32_t context = 0;
  uint32_t tag = 0;
};

/* Finds the group at `path` under `parent` and its action `name`. */
uint32_t FindAction(uint32_t parent, std::span<const char* const> path, const char* name, Action* a) {
  if (const uint32_t st = MalFindGroup(parent, path, &a->context); st != RM_STATUS_OK) return st;
  return MAL_get_node_tag(a->context, name, &a->tag, MAL_NODE_ACTION);
}

/* Runs a found action; with `code`, the model's status of that action
 * comes back with it (MalDoActionWithStatus). */
uint32_t RunFound(const Action& a, MalActionBlock& block, uint32_t raw = 0, int32_t* code = nullptr) {
  if (code != nullptr) return MalDoActionWithStatus(a.context, a.tag, block, raw, code);
  return MAL_do_action(a.context, a.tag, block.params, block.newTags, raw);
}

/* Runs the action `name` of the group at `path` under `parent` without parameters. */
uint32_t RunPlain(uint32_t parent, std::span<const char* const> path, const char* name) {
  uint32_t group = 0;
  if (const uint32_t st = MalFindGroup(parent, path, &group); st != RM_STATUS_OK) return st;
  MalActionBlock block;
  return MalRunAction(group, name, block);
}

/* Deletes the instance of `instances` whose group tag is `entry` under
 * the group at `path` (after `refresh`, when given). */
uint32_t DeleteEntry(uint32_t parent, std::span<const char* const> path, const char* instances, uint32_t entry,
                     const char* action, const char* refresh = nullptr) {
  uint32_t group = 0;
  if (const uint32_t st = MalFindGroup(parent, path, &group); st != RM_STATUS_OK) return st;
  if (refresh != nullptr) {
    MalActionBlock first;
    if (const uint32_t st = MalRunAction(group, refresh, first); st != RM_STATUS_OK) return st;
  }
  uint32_t instance = 0;
  if (const uint32_t st = MAL_TagToInstance(group, instances, entry, &instance); st != RM_STATUS_OK) return st;
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "%d", static_cast<int>(instance));  // InstanceNumber
  return MalRunAction(group, action, block);
}

bool RealAddress(const MAL_IP_ADDRESS& a, uint8_t flags) {
  return ((flags & MAL_ADDRESS_IPV6) != 0 ? isNewIpv6Address(a.ipv6) : isNewIpAddress(a.ipv4)) != 0;
}

/* Pings the address `text` from the function, unless it is no real address. */
uint32_t Ping(uint32_t function, bool real, const char* text) {
  Action ping;
  if (const uint32_t st = FindAction(function, kTcpIp, "Ping", &ping); st != RM_STATUS_OK) return st;
  if (!real) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MalActionBlock block;
  MalPutParam(block, 0, text);  // IPAddress
  return RunFound(ping, block);
}

/* The reasons of a refused login the caller can act on. */
constexpr MalStatusRow kLoginRows[] = {
    {VORI_STATUS_AUTHENTICATION_FAILURE, RM_STATUS_ERROR_AUTH_FAILED},
    {VORI_STATUS_AUTHORIZATION_FAILURE, RM_STATUS_ERROR_AUTH_FAILED},
    {VORI_STATUS_SESSION_ALREADY_EXISTS, RM_STATUS_ERROR_SESSION_EXISTS},
};

}  // namespace

extern "C" {

uint32_t MAL_AddArpTableEntry(uint32_t function, const MAL_ARP_TABLE_ENTRY* e) {
  if (e == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Action add;
  if (const uint32_t st = FindAction(function, kArpTable, "AddARPTableEntry", &add); st != RM_STATUS_OK) return st;
  MalActionBlock refresh;
  if (const uint32_t st = MalRunAction(add.context, kRefreshArp, refresh); st != RM_STATUS_OK) return st;
  if (isNewIpAddress(e->ip) == 0 || isNewMacAddress(e->mac) == 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MalActionBlock block;
  MalIpv4Text(e->ip, block.params[0]);  // IPAddress
  char mac[MAL_MAC_TEXT_SIZE];
  MalMacText(e->mac, mac);
  MalPutParam(block, 1, mac);  // MACAddress
  return RunFound(add, block);
}

uint32_t MAL_AddRouteTableEntry(uint32_t function, const MAL_ROUTE_TABLE_ENTRY* e) {
  if (e == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Action add;
  if (const uint32_t st = FindAction(function, kRouteTable, "AddRouteTableEntry", &add); st != RM_STATUS_OK)
    return st;
  if (isNewIpAddress(e->destination) == 0 || isNewIpAddress(e->gateway) == 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MalActionBlock block;
  MalIpv4Text(e->destination, block.params[0]);  // Destination
  MalIpv4Text(e->subnet_mask, block.params[1]);  // SubnetMask, as given
  MalIpv4Text(e->gateway, block.params[2]);      // Gateway
  return RunFound(add, block);
}

uint32_t MAL_AddiSNSServer(uint32_t function, const MAL_ISNS_SERVER* s) {
  if (s == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Action add;
  static constexpr const char* kIsns[] = {"iSNS"};
  if (const uint32_t st = FindAction(function, kIsns, "ConfigureiSNSServer", &add); st != RM_STATUS_OK) return st;
  const bool real = isNewIpAddress(s->address.ipv4) != 0 || isNewIpv6Address(s->address.ipv6) != 0;
  if (!real || s->port_number == -1) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MalActionBlock block;
  MalAddressText(s->address, s->flags, block.params[0]);                               // IPAddress
  std::snprintf(block.params[1], MAL_VALUE_SIZE, "%d", static_cast<int>(s->port_number));  // PortNum
  return RunFound(add, block);
}

uint32_t MAL_AddSendTargetPortal(uint32_t logicalHba, const MAL_SEND_TARGET_PORTAL_ADDRESS* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  Action add;
  static constexpr const char* kDiscovery[] = {"Discovery"};
  if (const uint32_t st = FindAction(logicalHba, kDiscovery, "AddSendTargetPortal", &add); st != RM_STATUS_OK)
    return st;
  if (!RealAddress(p->address, p->flags) || p->port_number == MAL_UNCHANGED) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MalActionBlock block;
  MalAddressText(p->address, p->flags, block.params[0]);                                  // IPAddress
  std::snprintf(block.params[1], MAL_VALUE_SIZE, "%d", static_cast<int>(p->port_number));  // PortNumber
  int32_t code = 0;
  const uint32_t st = RunFound(add, block, 0, &code);
  if (st == RM_STATUS_OK) return st;
  static constexpr MalStatusRow kRows[] = {{VORI_STATUS_DUPLICATE_STP, RM_STATUS_ERROR_DUPLICATE}};
  return MalMapStatus(kRows, code, st);
}

uint32_t MAL_AddTarget(uint32_t logicalHba, MAL_ADD_TARGET_REQUEST* r) {
  if (r == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  r->target_tag = 0;
  Action add{logicalHba, 0};
  if (const uint32_t st = MAL_get_node_tag(logicalHba, "AddTarget", &add.tag, MAL_NODE_ACTION); st != RM_STATUS_OK)
    return st;
  const size_t name = strnlen(r->target_name, sizeof r->target_name);
  if (name == 0 || !RealAddress(r->address, r->flags) || r->port_number == 0) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  MalActionBlock block;
  std::memcpy(block.params[0], r->target_name, name < MAL_VALUE_SIZE ? name : MAL_VALUE_SIZE - 1);  // TargetName
  MalAddressText(r->address, r->flags, block.params[1]);                                            // IPAddress
  std::snprintf(block.params[2], MAL_VALUE_SIZE, "%d", static_cast<int>(r->port_number));           // PortNumber
  MalPutParam(block, 3, r->boot_target != 0 ? "True" : "False");                                   // BootTarget
  /* Unmapped, so that a name that exists can be told apart below. */
  int32_t code = 0;
  const uint32_t st = RunFound(add, block, 1, &code);
  if (st == RM_STATUS_OK && block.newTags[0] > 0) {
    r->target_tag = block.newTags[0];
    return RM_STATUS_OK;
  }
  static constexpr MalStatusRow kRows[] = {{VORI_STATUS_DUPLICATE_TARGET_ENTRY, RM_STATUS_ERROR_DUPLICATE}};
  return MalMapStatus(kRows, code, st);
}

uint32_t MAL_DeleteArpTableEntry(uint32_t function, uint32_t entry) {
  return DeleteEntry(function, kArpTable, "ARPTableEntry", entry, "DeleteARPTableEntry", kRefreshArp);
}

uint32_t MAL_DeleteRouteTableEntry(uint32_t function, uint32_t entry) {
  return DeleteEntry(function, kRouteTable, "RouteTableEntry", entry, "DeleteRouteTableEntry");
}

uint32_t MAL_DeleteiSNSServer(uint32_t function, uint32_t server) {
  static constexpr const char* kIsns[] = {"iSNS"};
  return DeleteEntry(function, kIsns, "iSNSServer", server, "DeleteiSNSServer");
}

uint32_t MAL_DelSendTargetPortal(uint32_t logicalHba, uint32_t portal) {
  static constexpr const char* kDiscovery[] = {"Discovery"};
  return DeleteEntry(logicalHba, kDiscovery, "SendTargetPortal", portal, "DeleteSendTargetPortal");
}

uint32_t MAL_DelTarget(uint32_t logicalHba, uint32_t target) {
  uint32_t instance = 0;
  if (const uint32_t st = MAL_TagToInstance(logicalHba, "Target", target, &instance); st != RM_STATUS_OK) return st;
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(logicalHba, "DeleteTarget", &action, MAL_NODE_ACTION); st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "%d", static_cast<int>(instance));  // InstanceNumber
  int32_t code = 0;
  char text[MAL_STATUS_TEXT_SIZE] = {};
  const uint32_t st = MAL_do_action_with_status(logicalHba, action, block.params, block.newTags, &code, text);
  return st == RM_STATUS_OK ? static_cast<uint32_t>(code) : st;
}

uint32_t MAL_TargetLogout(uint32_t target, uint32_t session) {
  uint32_t instance = 0;
  if (const uint32_t st = MAL_TagToInstance(target, "Session", session, &instance); st != RM_STATUS_OK) return st;
  MalActionBlock block;
  std::snprintf(block.params[0], MAL_VALUE_SIZE, "%d", static_cast<int>(instance));  // InstanceNumber
  int32_t code = 0;
  const uint32_t st = MalRunActionWithStatus(target, "Logout", block, &code);
  if (st == RM_STATUS_OK) return st;
  /* Callers tell an active boot session apart by the model's own code. */
  static constexpr MalStatusRow kRows[] = {{VORI_STATUS_CANNOT_LOGOUT, VORI_STATUS_CANNOT_LOGOUT}};
  return MalMapStatus(kRows, code, st);
}

uint32_t MAL_DiscoveriSNSServers(uint32_t function) {
  static constexpr const char* kIsns[] = {"iSNS"};
  return RunPlain(function, kIsns, "DiscoveryiSNSThruDHCP");
}

uint32_t MAL_DiscoverTargets(uint32_t portal) { return RunPlain(portal, {}, "DiscoverTargets"); }

uint32_t MAL_RefreshTargets(uint32_t logicalHba) {
  static constexpr const char* kDiscovery[] = {"Discovery"};
  return RunPlain(logicalHba, kDiscovery, "RefreshAvailableTargets");
}

uint32_t MAL_RescanLuns(uint32_t target) { return RunPlain(target, {}, "RescanLUNs"); }

uint32_t MAL_Ping(uint32_t function, const uint8_t* ipv4) {
  if (ipv4 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char text[MAL_VALUE_SIZE];
  MalIpv4Text(ipv4, text);
  return Ping(function, isNewIpAddress(ipv4) != 0, text);
}

uint32_t MAL_PingIPv6(uint32_t function, const uint8_t* ipv6) {
  if (ipv6 == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char text[MAL_VALUE_SIZE];
  Ipv6AddressToString(ipv6, text);
  return Ping(function, isNewIpv6Address(ipv6) != 0, text);
}

uint32_t MAL_TargetLogin(uint32_t target, const MAL_TARGET_LOGIN_REQUEST* r) {
  if (r == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  MalActionBlock block;
  for (int slot = 0; slot < 4; ++slot) MalPutParam(block, slot, nullptr);
  MalPutParam(block, 4, "False");  // BootTarget
  /* The IPv6 form goes as its bytes give it, even all zero; an IPv4
   * address only when it is one (the portal is optional). */
  if ((r->flags & MAL_ADDRESS_IPV6) != 0 || isNewIpAddress(r->address.ipv4) != 0)
    MalAddressText(r->address, r->flags, block.params[0]);  // IPAddress
  if (r->port_number != MAL_UNCHANGED)
    std::snprintf(block.params[1], MAL_VALUE_SIZE, "%d", static_cast<int>(r->port_number));  // PortNumber
  if (const size_t n = strnlen(r->session_initiator_name, sizeof r->session_initiator_name); n > 0) {
    std::memset(block.params[2], 0, MAL_VALUE_SIZE);
    std::memcpy(block.params[2], r->session_initiator_name, n);  // SessionInitiatorName
  }
  if (r->isid_qualifier != MAL_UNCHANGED)
    std::snprintf(block.params[3], MAL_VALUE_SIZE, "%d", static_cast<int>(r->isid_qualifier));  // ISIDQualifier
  uint32_t action = 0;
  if (const uint32_t st = MAL_get_node_tag(target, "Login", &action, MAL_NODE_ACTION); st != RM_STATUS_OK) return st;
  int32_t code = 0;
  if (MalDoActionWithStatus(target, action, block, 1, &code) == RM_STATUS_OK) return RM_STATUS_OK;
  return MalMapStatus(kLoginRows, code, RM_STATUS_ERROR_TARGET_LOGIN_FAILED);
}

uint32_t MAL_RefreshArpTable(uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

uint32_t MAL_RefreshRouteTable(uint32_t) { return RM_STATUS_ERROR_NOT_SUPPORTED; }

}  // extern "C"

static_assert(sizeof(MAL_SEND_TARGET_PORTAL_ADDRESS) == 92 && offsetof(MAL_SEND_TARGET_PORTAL_ADDRESS, port_number) == 84 &&
              offsetof(MAL_SEND_TARGET_PORTAL_ADDRESS, flags) == 88);
static_assert(sizeof(MAL_ADD_TARGET_REQUEST) == 356 && offsetof(MAL_ADD_TARGET_REQUEST, address) == 256 &&
              offsetof(MAL_ADD_TARGET_REQUEST, port_number) == 340 && offsetof(MAL_ADD_TARGET_REQUEST, boot_target) == 344 &&
              offsetof(MAL_ADD_TARGET_REQUEST, target_tag) == 348 && offsetof(MAL_ADD_TARGET_REQUEST, flags) == 352);
static_assert(sizeof(MAL_TARGET_LOGIN_REQUEST) == 320 && offsetof(MAL_TARGET_LOGIN_REQUEST, port_number) == 84 &&
              offsetof(MAL_TARGET_LOGIN_REQUEST, session_initiator_name) == 88 &&
              offsetof(MAL_TARGET_LOGIN_REQUEST, isid_qualifier) == 312 && offsetof(MAL_TARGET_LOGIN_REQUEST, flags) == 316);
