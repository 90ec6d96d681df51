/*
 * The network side of an iSCSI function: its TCP/IP settings, NIC
 * settings and logical link status, its ARP and route tables and its iSNS
 * servers. Each reader stops at its first failing step; a table's count
 * is stored only once the whole table was read.
 */
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "mal/model_access.h"
#include "mal/value_texts.h"

namespace {

/* The groups "Network" / "TCPIPConfiguration" (and a child of it, when named). */
uint32_t TcpIpGroup(uint32_t function, uint32_t* tcpip) {
  uint32_t network = 0;
  if (const uint32_t st = MalChildGroup(function, "Network", &network); st != RM_STATUS_OK) return st;
  return MalChildGroup(network, "TCPIPConfiguration", tcpip);
}

uint32_t NicConfigurationGroup(uint32_t function, uint32_t* nic) {
  uint32_t network = 0;
  if (const uint32_t st = MalChildGroup(function, "Network", &network); st != RM_STATUS_OK) return st;
  return MalChildGroup(network, "NICConfiguration", nic);
}

/* The tags of the first `most` instances of `group` under `parent`
 * (a count that reads negative counts as `most`). */
struct Instances {
  uint32_t list[MAL_TAG_LIST_SIZE] = {};
  uint32_t count = 0;
  uint32_t Read(uint32_t parent, const char* group, uint32_t most) {
    if (const uint32_t st = MAL_get_valid_instances(parent, group, list, &count); st != RM_STATUS_OK) return st;
    if (static_cast<int32_t>(count) < 0 || count > most) count = most;
    for (uint32_t i = 0; i < count; ++i)
      if (const uint32_t st = MalInstanceTag(parent, group, list[i], &list[i]); st != RM_STATUS_OK) return st;
    return RM_STATUS_OK;
  }
};

/* The table `table` of the function's TCP/IP group: its instances of
 * `entryGroup` from the `first`-th on, at most MAL_TABLE_ENTRIES, each read
 * by `read` into entries[i] after its tag; `total` the number it holds. */
template <class Entry, class Read>
uint32_t ReadTable(uint32_t function, const char* table, const char* entryGroup, uint32_t first, uint32_t* count,
                   uint32_t* total, Entry* entries, Read read) {
  if (count == nullptr || entries == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t tcpip = 0, group = 0;
  if (const uint32_t st = TcpIpGroup(function, &tcpip); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MalChildGroup(tcpip, table, &group); st != RM_STATUS_OK) return st;
  const auto instances = std::make_unique<Instances>();
  if (const uint32_t st = instances->Read(group, entryGroup, MAL_TAG_LIST_SIZE); st != RM_STATUS_OK) return st;
  const uint32_t from = std::min(first, instances->count);
  const uint32_t n = std::min<uint32_t>(instances->count - from, MAL_TABLE_ENTRIES);
  for (uint32_t i = 0; i < n; ++i) entries[i].tag = instances->list[from + i];
  for (uint32_t i = 0; i < n; ++i)
    if (const uint32_t st = read(entries[i]); st != RM_STATUS_OK) return st;
  *count = n;
  if (total != nullptr) *total = instances->count;
  return RM_STATUS_OK;
}

uint32_t ReadArpEntry(MAL_ARP_TABLE_ENTRY& e) {
  MAL_PROP_ENTRY ip[] = {{"IPAddress", e.ip, 4}};
  if (const uint32_t st = MalRead(MAL_GetIpAddrProperties, e.tag, ip); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY mac[] = {{"MACAddress", e.mac, 6}};
  return MalRead(MAL_GetMacAddrProperties, e.tag, mac);
}

uint32_t ReadRouteEntry(MAL_ROUTE_TABLE_ENTRY& e) {
  MAL_PROP_ENTRY v4[] = {{"Destination", e.destination, 4}, {"SubnetMask", e.subnet_mask, 4}, {"Gateway", e.gateway, 4}};
  return MalRead(MAL_GetIpAddrProperties, e.tag, v4);
}

/* One iSNS server's address (its form chosen by the text) and port. */
uint32_t ReadServer(MAL_ISNS_SERVER& s) {
  char text[MAL_VALUE_SIZE] = {};
  if (const uint32_t st = MalValueText(s.tag, "IPAddress", text); st != RM_STATUS_OK) return st;
  if (IsIpv4(text) != 0) {
    MAL_PROP_ENTRY v4[] = {{"IPAddress", s.address.ipv4, 4}};
    if (const uint32_t st = MalRead(MAL_GetIpAddrProperties, s.tag, v4); st != RM_STATUS_OK) return st;
    s.flags &= static_cast<uint8_t>(~MAL_ADDRESS_IPV6);
  } else {
    MAL_IPV6_FIELD field = {};
    std::memcpy(field.address, s.address.ipv6, sizeof field.address);
    MAL_PROP_ENTRY v6[] = {{"IPAddress", &field, sizeof field}};
    if (const uint32_t st = MalRead(MAL_GetIpV6AddrProperties, s.tag, v6); st != RM_STATUS_OK) return st;
    std::memcpy(s.address.ipv6, field.address, sizeof field.address);
    std::memcpy(s.address.ipv6_text, field.text, sizeof field.text);
    s.flags |= MAL_ADDRESS_IPV6;
  }
  MAL_PROP_ENTRY port[] = {{"PortNumber", &s.port_number, 4}};
  return MalRead(MAL_GetIntProperties, s.tag, port);
}

/* The current MAC address into `mac` (zero when unread): 0, or the read's status. */
uint32_t CurrentMac(uint32_t nic, uint8_t (&mac)[6]) {
  char text[MAL_VALUE_SIZE] = {};
  const uint32_t st = MalValueText(nic, "MACAddress", text);
  if (st != RM_STATUS_OK) {
    std::memset(mac, 0, sizeof mac);
    return st;
  }
  return MalMacFromText(text, mac) ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t FirstFailure(std::initializer_list<uint32_t> statuses) {
  for (const uint32_t st : statuses)
    if (st != RM_STATUS_OK) return st;
  return RM_STATUS_OK;
}

}  // namespace

extern "C" {

uint32_t MAL_GetGroup_Network(uint32_t function, MAL_TCPIP_CONFIG* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t tcpip = 0, ipv6 = 0;
  if (const uint32_t st = TcpIpGroup(function, &tcpip); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MalChildGroup(tcpip, "IPv6Configuration", &ipv6); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY flags[] = {{"DHCPEnabled", &p->dhcp_enabled, 4}, {"VLANEnabled", &p->vlan_enabled, 4}};
  if (const uint32_t st = MalRead(MAL_GetBoolProperties, tcpip, flags); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY vlan[] = {{"Priority", &p->vlan_priority, 4}, {"VLANId", &p->vlan_id, 4}};
  if (const uint32_t st = MalRead(MAL_GetIntProperties, tcpip, vlan); st != RM_STATUS_OK) return st;
  char state[MAL_VALUE_SIZE] = {};
  if (const uint32_t st = MalValueText(ipv6, "IPv6State", state); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY v4[] = {{"InitiatorIPAddress", p->initiator_ip, 4},
                         {"InitiatorSubnetMask", p->subnet_mask, 4},
                         {"DefaultGateway", p->default_gateway, 4}};
  if (const uint32_t st = MalRead(MAL_GetIpAddrProperties, tcpip, v4); st != RM_STATUS_OK) return st;
  if (std::strcmp(state, "N/A") == 0) {
    p->ipv6_enabled = 0;
    p->ipv6_auto_assign = 0;
    return RM_STATUS_OK;
  }
  p->ipv6_enabled = 1;
  p->ipv6_auto_assign = std::strcmp(state, "AutoAssign") == 0 ? 1 : 0;
  MAL_PROP_ENTRY v6[] = {{"InitiatorLinkLocalAddress", &p->link_local, sizeof p->link_local},
                         {"InitiatorRoutableAddress1", &p->routable1, sizeof p->routable1},
                         {"InitiatorRoutableAddress2", &p->routable2, sizeof p->routable2},
                         {"DefaultIPv6Gateway", &p->default_ipv6_gateway, sizeof p->default_ipv6_gateway}};
  return MalRead(MAL_GetIpV6AddrProperties, ipv6, v6);
}

uint32_t MAL_GetTcpIpConfig(uint32_t function, MAL_TCPIP_CONFIG* p) { return MAL_GetGroup_Network(function, p); }

uint32_t MAL_GetGroup_NicConfiguration(uint32_t network, MAL_NIC_CONFIG_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t nic = 0;
  if (const uint32_t st = MalChildGroup(network, "NICConfiguration", &nic); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY texts[] = {{"LogicalLinkStatus", p->logical_link_status, sizeof p->logical_link_status},
                            {"PortSpeed", p->port_speed, sizeof p->port_speed},
                            {"PortMaxSpeed", p->max_port_speed, sizeof p->max_port_speed}};
  const uint32_t textStatus = MalRead(MAL_GetStringProperties, nic, texts);
  MAL_PROP_ENTRY numbers[] = {{"ActivePort", &p->active_port, 4}, {"MaxMTUSize", &p->max_mtu, 4}};
  const uint32_t numberStatus = MalRead(MAL_GetIntProperties, nic, numbers);
  const uint32_t currentStatus = CurrentMac(nic, p->mac);
  MAL_PROP_ENTRY permanent[] = {{"PermanentMACAddress", p->permanent_mac, 6}};
  uint32_t permanentStatus = MalRead(MAL_GetMacAddrProperties, nic, permanent);
  if (permanentStatus != RM_STATUS_OK && currentStatus == RM_STATUS_OK) {
    std::memcpy(p->permanent_mac, p->mac, sizeof p->mac);
    permanentStatus = RM_STATUS_OK;
  }
  return FirstFailure({textStatus, numberStatus, permanentStatus});
}

uint32_t MAL_GetiSCSINicConfigProperties(uint32_t function, MAL_NIC_CONFIG_PROPERTIES* p) {
  if (p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t network = 0;
  if (const uint32_t st = MalChildGroup(function, "Network", &network); st != RM_STATUS_OK) return st;
  return MAL_GetGroup_NicConfiguration(network, p);
}

uint32_t MAL_GetiSCSILogicalLinkStatus(uint32_t function, char* text) {
  if (text == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t nic = 0;
  if (const uint32_t st = NicConfigurationGroup(function, &nic); st != RM_STATUS_OK) return st;
  return MAL_GetLogicalLinkStatus(nic, text);
}

uint32_t MAL_GetArpTable(uint32_t function, uint32_t* count, MAL_ARP_TABLE_ENTRY* entries) {
  return MalGetArpTableFrom(function, 0, count, nullptr, entries);
}

uint32_t MAL_GetRouteTable(uint32_t function, uint32_t* count, MAL_ROUTE_TABLE_ENTRY* entries) {
  return MalGetRouteTableFrom(function, 0, count, nullptr, entries);
}

uint32_t MAL_GetiSNSProperties(uint32_t function, uint32_t* count, MAL_ISNS_PROPERTIES* p) {
  if (count == nullptr || p == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t isns = 0;
  if (const uint32_t st = MalChildGroup(function, "iSNS", &isns); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY enabled[] = {{"iSNSEnabled", &p->enabled, 4}};
  if (const uint32_t st = MalRead(MAL_GetBoolProperties, isns, enabled); st != RM_STATUS_OK) return st;
  const auto servers = std::make_unique<Instances>();
  if (const uint32_t st = servers->Read(isns, "iSNSServer", MAL_ISNS_SERVERS); st != RM_STATUS_OK) return st;
  for (uint32_t i = 0; i < servers->count; ++i) p->servers[i].tag = servers->list[i];
  for (uint32_t i = 0; i < servers->count; ++i)
    if (const uint32_t st = ReadServer(p->servers[i]); st != RM_STATUS_OK) return st;
  *count = servers->count;
  return RM_STATUS_OK;
}

}  // extern "C"

uint32_t MalGetArpTableFrom(uint32_t function, uint32_t first, uint32_t* count, uint32_t* total,
                            MAL_ARP_TABLE_ENTRY* entries) {
  return ReadTable(function, "ARPTable", "ARPTableEntry", first, count, total, entries, ReadArpEntry);
}

uint32_t MalGetRouteTableFrom(uint32_t function, uint32_t first, uint32_t* count, uint32_t* total,
                              MAL_ROUTE_TABLE_ENTRY* entries) {
  return ReadTable(function, "RouteTable", "RouteTableEntry", first, count, total, entries, ReadRouteEntry);
}

static_assert(sizeof(MAL_TCPIP_CONFIG) == 356 && offsetof(MAL_TCPIP_CONFIG, link_local) == 12 &&
              offsetof(MAL_TCPIP_CONFIG, default_ipv6_gateway) == 252 &&
              offsetof(MAL_TCPIP_CONFIG, ipv6_enabled) == 332 && offsetof(MAL_TCPIP_CONFIG, dhcp_enabled) == 352);
static_assert(sizeof(MAL_NIC_CONFIG_PROPERTIES) == 116 && offsetof(MAL_NIC_CONFIG_PROPERTIES, active_port) == 12 &&
              offsetof(MAL_NIC_CONFIG_PROPERTIES, logical_link_status) == 20 &&
              offsetof(MAL_NIC_CONFIG_PROPERTIES, max_port_speed) == 84);
static_assert(sizeof(MAL_ARP_TABLE_ENTRY) == 16 && offsetof(MAL_ARP_TABLE_ENTRY, mac) == 4 &&
              offsetof(MAL_ARP_TABLE_ENTRY, tag) == 12);
static_assert(sizeof(MAL_ROUTE_TABLE_ENTRY) == 16 && offsetof(MAL_ROUTE_TABLE_ENTRY, tag) == 12);
static_assert(sizeof(MAL_ISNS_SERVER) == 96 && offsetof(MAL_ISNS_SERVER, address) == 4 &&
              offsetof(MAL_ISNS_SERVER, port_number) == 88 && offsetof(MAL_ISNS_SERVER, flags) == 92);
static_assert(sizeof(MAL_ISNS_PROPERTIES) == 388 && offsetof(MAL_ISNS_PROPERTIES, servers) == 4);
