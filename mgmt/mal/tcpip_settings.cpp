/*
 * The TCP/IP configuration of an iSCSI function: VLAN, DHCP, the IPv4
 * gateway, address and mask, and the IPv6 auto-assignment, gateway and
 * addresses, applied in that order; and the DHCP restart after a VLAN
 * change.
 */
#include <cstdio>
#include <cstring>

#include "mal/model_access.h"
#include "mal/record_steps.h"
#include "mal/settings.h"
#include "mavrik/iscsi_writers.h"
#include "vori/vori_backend_status.h"

namespace {

constexpr int32_t kKeep = -1;

/* The groups the configuration reaches. */
struct TcpIpGroups {
  uint32_t tcpip = 0;
  uint32_t ipv6 = 0;
};

/* Runs `name` of `group` with a cleared block. */
uint32_t Run(uint32_t group, const char* name) {
  MalActionBlock block;
  return MalRunAction(group, name, block);
}

/* Runs the DHCP enable of `group`, with the model's status of that action
 * into `code`. */
uint32_t EnableDhcp(uint32_t group, int32_t* code) {
  MalActionBlock block;
  return MalRunActionWithStatus(group, "DHCPEnable", block, code);
}

/* The outcome of a DHCP enable of status `st` and model status `code`:
 * when it ran, 121 when the model says no address was acquired. */
uint32_t DhcpEnableOutcome(uint32_t st, int32_t code) {
  if (st != RM_STATUS_OK) return st;
  static constexpr MalStatusRow kRows[] = {{VORI_STATUS_DHCP_ERROR, RM_STATUS_ERROR_DHCP_NO_ADDRESS}};
  return MalMapStatus(kRows, code, RM_STATUS_OK);
}

/* Runs the address action `name` of `group`: a duplicate address the
 * model reports for it (the IPv4 one configured all the same, the IPv6 one
 * refused) gives 120, so the caller learns of the conflict. */
uint32_t RunAddressAction(uint32_t group, const char* name, MalActionBlock& block) {
  static constexpr MalStatusRow kRows[] = {{VORI_STATUS_IPADDR_DUP_DETECTED, RM_STATUS_ERROR_DUPLICATE}};
  int32_t code = -1;
  const uint32_t st = MalRunActionWithStatus(group, name, block, &code);
  return MalMapStatus(kRows, code, st);
}

/* The current text of `name`, or `fallback` when it reads exactly `stands`. */
uint32_t CurrentText(uint32_t group, const char* name, const char* stands, const char* fallback, char* text) {
  if (const uint32_t st = MalValueText(group, name, text); st != RM_STATUS_OK) return st;
  if (std::strcmp(text, stands) == 0) std::snprintf(text, MAL_VALUE_SIZE, "%s", fallback);
  return RM_STATUS_OK;
}

/* A VLAN number given ("%d"), or the current text of `name` ("0" when empty). */
uint32_t VlanText(uint32_t group, int32_t value, const char* name, char* text) {
  if (value != kKeep) {
    std::snprintf(text, MAL_VALUE_SIZE, "%d", static_cast<int>(value));
    return RM_STATUS_OK;
  }
  return CurrentText(group, name, "", "0", text);
}

/* Writes a default gateway; a refusal because it lies outside the
 * address's subnet gives 21, any other 114. */
uint32_t WriteGateway(uint32_t group, const char* name, const char* text) {
  int32_t code = 0;
  if (MalWriteProperty(group, name, text, &code) == RM_STATUS_OK) return RM_STATUS_OK;
  static constexpr MalStatusRow kRows[] = {{VORI_STATUS_NOT_IN_SAME_SUBNET, RM_STATUS_ERROR_PARAM_VALUE_INVALID}};
  return MalMapStatus(kRows, code, RM_STATUS_ERROR_MAL_OR_VORI);
}

/* Sets (a real address), deletes (all zero) or leaves (all 0xFF) a gateway. */
uint32_t ApplyGateway(uint32_t group, bool real, bool zero, const char* text, const char* property,
                      const char* deleteAction, bool& changed) {
  if (real) {
    changed = true;
    return WriteGateway(group, property, text);
  }
  if (!zero) return RM_STATUS_OK;
  changed = true;
  return Run(group, deleteAction);
}

/* The VLAN step: off, or a new id or priority; then the DHCP restart when
 * the request leaves DHCP as it is. */
uint32_t ApplyVlan(const TcpIpGroups& g, const MAL_TCPIP_CONFIG& c, bool& changed) {
  if (c.vlan_enabled == 0) {
    char text[MAL_VALUE_SIZE] = {};
    if (MalValueText(g.tcpip, "VLANEnabled", text) != RM_STATUS_OK || std::strcmp(text, "True") != 0)
      return RM_STATUS_OK;
    changed = true;
    if (const uint32_t st = Run(g.tcpip, "VLANDisable"); st != RM_STATUS_OK) return st;
  } else if (c.vlan_id != kKeep || c.vlan_priority != kKeep) {
    changed = true;
    MalActionBlock block;
    if (const uint32_t st = VlanText(g.tcpip, c.vlan_id, "VLANId", block.params[0]); st != RM_STATUS_OK) return st;
    if (const uint32_t st = VlanText(g.tcpip, c.vlan_priority, "Priority", block.params[1]); st != RM_STATUS_OK)
      return st;
    if (const uint32_t st = MalRunAction(g.tcpip, "ConfigureVLAN", block); st != RM_STATUS_OK) return st;
  } else {
    return RM_STATUS_OK;
  }
  return c.dhcp_enabled == MAL_UNCHANGED ? Int_MAL_ToggleDHCP(g.tcpip) : static_cast<uint32_t>(RM_STATUS_OK);
}

uint32_t ApplyDhcp(const TcpIpGroups& g, uint32_t dhcp, bool& changed) {
  if (dhcp == MAL_UNCHANGED) return RM_STATUS_OK;
  changed = true;
  if (dhcp == 1) {
    int32_t code = 0;
    const uint32_t st = EnableDhcp(g.tcpip, &code);
    return DhcpEnableOutcome(st, code);
  }
  if (dhcp == 0) return Run(g.tcpip, "DHCPDisable");
  return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
}

/* The IPv4 address and mask go as a pair: the one not given is the
 * current one, with a usable default in place of a current 0.0.0.0. */
uint32_t ApplyIpv4Address(const TcpIpGroups& g, const MAL_TCPIP_CONFIG& c, bool& changed) {
  const bool address = isNewIpAddress(c.initiator_ip) != 0;
  const bool mask = isNewIpAddress(c.subnet_mask) != 0;
  if (!address && !mask) return RM_STATUS_OK;
  changed = true;
  MalActionBlock block;
  if (address)
    MalIpv4Text(c.initiator_ip, block.params[0]);  // IPAddress
  else if (const uint32_t st = CurrentText(g.tcpip, "InitiatorIPAddress", "0.0.0.0", "169.254.1.109", block.params[0]);
           st != RM_STATUS_OK)
    return st;
  if (mask)
    MalIpv4Text(c.subnet_mask, block.params[1]);  // SubnetMask
  else if (const uint32_t st = CurrentText(g.tcpip, "InitiatorSubnetMask", "0.0.0.0", "255.255.255.0", block.params[1]);
           st != RM_STATUS_OK)
    return st;
  return RunAddressAction(g.tcpip, "ConfigureIPAddress", block);
}

/* The IPv6 addresses given, each sent with its address type. One not
 * given is not sent again: configuring an address removes and re-adds it,
 * and a routable one switches automatic assignment off. */
uint32_t ApplyIpv6Addresses(const TcpIpGroups& g, const MAL_TCPIP_CONFIG& c, bool& changed) {
  const struct {
    const char* type;
    const MAL_IPV6_FIELD& field;
  } addresses[] = {{"0", c.link_local}, {"1", c.routable1}, {"2", c.routable2}};
  bool any = false;
  for (const auto& a : addresses) {
    if (isNewIpv6Address(a.field.address) == 0) continue;
    any = true;
    MalActionBlock block;
    MalPutParam(block, 0, a.type);                          // AddressType
    Ipv6AddressToString(a.field.address, block.params[1]);  // IPAddress
    if (const uint32_t st = RunAddressAction(g.ipv6, "ConfigureIPv6Address", block); st != RM_STATUS_OK)
      return st;
  }
  if (any) changed = true;
  return changed ? RM_STATUS_OK : RM_STATUS_ERROR_BAD_PARAM_NAME;
}

/* Auto-assignment on or off; all ones leaves it as it is, since an enable
 * re-makes the gateway and the routable addresses. Being asked for, it
 * counts as a change. */
uint32_t ApplyAutoAssign(const TcpIpGroups& g, uint32_t autoAssign, bool& changed) {
  if (autoAssign == MAL_UNCHANGED) return RM_STATUS_OK;
  changed = true;
  MalActionBlock block;
  const bool automatic = autoAssign != 0;
  MalPutParam(block, 0, automatic ? "Auto" : nullptr);  // Type
  return MalRunAction(g.ipv6, automatic ? "AutoAssignEnable" : "AutoAssignDisable", block);
}

uint32_t ApplyIpv6(const TcpIpGroups& g, const MAL_TCPIP_CONFIG& c, bool& changed) {
  if (const uint32_t st = ApplyAutoAssign(g, c.ipv6_auto_assign, changed); st != RM_STATUS_OK) return st;
  const uint8_t* gateway = c.default_ipv6_gateway.address;
  char text[MAL_VALUE_SIZE] = {};
  Ipv6AddressToString(gateway, text);
  if (const uint32_t gst = ApplyGateway(g.ipv6, isNewIpv6Address(gateway) != 0, isIpv6AddressAllZeros(gateway) != 0,
                                        text, "DefaultIPv6Gateway", "DeleteDefaultIpv6Gateway", changed);
      gst != RM_STATUS_OK)
    return gst;
  return ApplyIpv6Addresses(g, c, changed);
}

}  // namespace

extern "C" {

uint32_t Int_MAL_ToggleDHCP(uint32_t tcpip) {
  char text[MAL_VALUE_SIZE] = {};
  if (MalValueText(tcpip, "DHCPEnabled", text) != RM_STATUS_OK || std::strcmp(text, "True") != 0) return RM_STATUS_OK;
  uint32_t disable = 0, enable = 0;
  if (MAL_get_node_tag(tcpip, "DHCPDisable", &disable, MAL_NODE_ACTION) != RM_STATUS_OK ||
      MAL_get_node_tag(tcpip, "DHCPEnable", &enable, MAL_NODE_ACTION) != RM_STATUS_OK)
    return RM_STATUS_OK;
  if (Run(tcpip, "DHCPDisable") != RM_STATUS_OK) return RM_STATUS_OK;
  /* DHCP is off now: an enable that fails twice must not pass for a restart. */
  int32_t code = 0;
  uint32_t st = EnableDhcp(tcpip, &code);
  if (st != RM_STATUS_OK) st = EnableDhcp(tcpip, &code);
  return DhcpEnableOutcome(st, code);
}

uint32_t MAL_SetTcpIpConfig(uint32_t function, const MAL_TCPIP_CONFIG* c) {
  if (c == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  TcpIpGroups g;
  if (const uint32_t st = MalFindGroup(function, {"Network", "TCPIPConfiguration"}, &g.tcpip); st != RM_STATUS_OK)
    return st;
  if (const uint32_t st = MalChildGroup(g.tcpip, "IPv6Configuration", &g.ipv6); st != RM_STATUS_OK) return st;
  bool changed = false;
  if (const uint32_t st = ApplyVlan(g, *c, changed); st != RM_STATUS_OK) return st;
  if (const uint32_t st = ApplyDhcp(g, c->dhcp_enabled, changed); st != RM_STATUS_OK) return st;
  char gateway[MAL_VALUE_SIZE] = {};
  MalIpv4Text(c->default_gateway, gateway);
  if (const uint32_t st = ApplyGateway(g.tcpip, isNewIpAddress(c->default_gateway) != 0,
                                       isIpAddressAllZeros(c->default_gateway) != 0, gateway, "DefaultGateway",
                                       "DeleteDefaultGateway", changed);
      st != RM_STATUS_OK)
    return st;
  if (const uint32_t st = ApplyIpv4Address(g, *c, changed); st != RM_STATUS_OK) return st;
  if (c->ipv6_enabled != 0) return ApplyIpv6(g, *c, changed);
  return changed ? RM_STATUS_OK : RM_STATUS_ERROR_BAD_PARAM_NAME;
}

}  // extern "C"
