/* The initiator, TCP/IP, ping, iSNS, ARP and route, statistics, boot and
 * VPD operations of an iSCSI function end to end: the library started over
 * the simulated adapters, the converged back end with its iSCSI part, and
 * the default adapter's port-0 iSCSI function reached through the exported
 * entry points as a front end reaches them. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "iscsi_lists.h"
#include "iscsi_sim_function.h"
#include "iscsi_state.h"
#include "mavrik/iscsi.h"
#include "mavrik/status.h"
#include "mavrik/vpd.h"

namespace {

using iscsi_lists::Ipv4;
using iscsi_lists::ListOf;

using SimulatedInitiator = SimulatedIscsiFunction;

TEST_F(SimulatedInitiator, InitiatorNameAndAlias) {
  Build();
  RM_ISCSI_INITIATOR_PROPERTIES p{};
  RM_ISCSI_DEFAULT_LOGIN_OPTIONS d{};
  ASSERT_EQ(CRM_iSCSI_GetInitiatorProperties(Port(), &p, &d), RM_STATUS_OK);
  EXPECT_STREQ(p.InitiatoriSCSIName, "iqn.1990-07.com.corvane:initiator");
  EXPECT_EQ(CRM_iSCSI_SetInitiatorProperties(Port(), &p), RM_STATUS_OK) << "nothing changed";

  std::strcpy(p.InitiatoriSCSIName, "iqn.2026-12.com.example:host7");
  std::strcpy(p.InitiatorAlias, "a-forty-character-alias-of-the-initiator");
  ASSERT_EQ(CRM_iSCSI_SetInitiatorProperties(Port(), &p), RM_STATUS_OK);
  const sim::cna::IscsiInitiatorName held = sim::cna::InitiatorNameOf(Function());
  EXPECT_EQ(held.name, "iqn.2026-12.com.example:host7");
  EXPECT_EQ(held.alias, "a-forty-character-alias-of-the-");
  RM_ISCSI_INITIATOR_PROPERTIES back{};
  ASSERT_EQ(CRM_iSCSI_GetInitiatorProperties(Port(), &back, &d), RM_STATUS_OK);
  EXPECT_STREQ(back.InitiatorAlias, "a-forty-character-alias-of-the-");

  std::strcpy(p.InitiatoriSCSIName, "iqn.bad_name");
  EXPECT_EQ(CRM_iSCSI_SetInitiatorProperties(Port(), &p), RM_STATUS_ERROR);
  EXPECT_EQ(sim::cna::InitiatorNameOf(Function()).name, "iqn.2026-12.com.example:host7");
}

TEST_F(SimulatedInitiator, NetworkReadAndWrite) {
  Build();
  RM_ISCSI_NETWORK_PROPERTIES n{};
  ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(), &n), RM_STATUS_OK);
  EXPECT_EQ(n.InitiatorIPAddress.address[3], 2);
  EXPECT_EQ(n.InitiatorSubnetMask.address[2], 255);
  EXPECT_EQ(n.DefaultGateway.address[3], 1);
  EXPECT_EQ(n.DHCPEnabled, 0);
  EXPECT_EQ(CRM_Ini_SetNetworkProperties(Port(), &n), RM_STATUS_OK) << "nothing changed";

  struct Refused {
    const char* name;
    std::function<void(RM_ISCSI_NETWORK_PROPERTIES&)> change;
    uint32_t want;
  } refused[] = {
      {"address 0.0.0.0", [](auto& r) { std::memset(r.InitiatorIPAddress.address, 0, 4); },
       RM_STATUS_ERROR_IPV4_ALL_ZEROES},
      {"VLAN 4095", [](auto& r) { r.VLANEnabled = 1, r.VLANId = 4095; }, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"priority 8", [](auto& r) { r.VLANPriority = 8; }, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
  };
  for (const Refused& c : refused) {
    RM_ISCSI_NETWORK_PROPERTIES r = n;
    r.InitiatorIPAddress.address[3] = 9;  // a change the refusal must not let through
    c.change(r);
    EXPECT_EQ(CRM_Ini_SetNetworkProperties(Port(), &r), c.want) << c.name;
    EXPECT_EQ(Firmware().interface.entry->address[3], 2) << c.name;
  }

  RM_ISCSI_NETWORK_PROPERTIES moved = n;
  moved.InitiatorIPAddress.address[3] = 5;
  std::memset(moved.DefaultGateway.address, 0xFF, 4);
  ASSERT_EQ(CRM_Ini_SetNetworkProperties(Port(), &moved), RM_STATUS_OK);
  EXPECT_EQ(Firmware().interface.entry->address[3], 5);
  EXPECT_EQ(Firmware().interface.gateway[3], 1) << "a gateway of all ones is left";

  RM_ISCSI_NETWORK_PROPERTIES dhcp = n;
  dhcp.DHCPEnabled = 1;
  std::memset(dhcp.InitiatorIPAddress.address, 0, 4);
  ASSERT_EQ(CRM_Ini_SetNetworkProperties(Port(), &dhcp), RM_STATUS_OK);
  EXPECT_TRUE(Firmware().interface.dhcp);
  ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(), &n), RM_STATUS_OK);
  EXPECT_EQ(n.DHCPEnabled, 1);
  EXPECT_EQ(n.InitiatorIPAddress.address[3], 77) << "the address DHCP handed out";
}

TEST_F(SimulatedInitiator, Ping) {
  Build();
  struct Case {
    _RM_IP_INFO host;
    uint32_t want;
    uint8_t reachable;
  } cases[] = {
      {Ipv4(192, 168, 10, 20, 0), RM_STATUS_OK, 1},
      {Ipv4(192, 168, 10, 99, 0), RM_STATUS_ERROR_MAL_OR_VORI, 0},
  };
  for (const Case& c : cases) {
    uint8_t reachable = 7;
    EXPECT_EQ(CRM_Ping(Port(), &c.host, &reachable), c.want) << int(c.host.address[3]);
    EXPECT_EQ(reachable, c.reachable) << int(c.host.address[3]);
  }
}

TEST_F(SimulatedInitiator, IsnsServers) {
  Build();
  RM_ISCSI_ISNS_LIST* list = nullptr;
  auto bytes = ListOf<RM_ISCSI_ISNS_LIST, _RM_IP_INFO>(4, &list);
  ASSERT_EQ(CRM_iSCSI_GetiSNSServers(Port(), list), RM_STATUS_OK);
  EXPECT_EQ(list->Count, 0u);
  EXPECT_EQ(list->MaxEntries, 4u);

  const _RM_IP_INFO server = Ipv4(192, 168, 10, 30, 3205);
  ASSERT_EQ(CRM_iSCSI_AddiSNSServer(Port(), &server), RM_STATUS_OK);
  const _RM_IP_INFO otherPort = Ipv4(192, 168, 10, 30, 3300);
  EXPECT_EQ(CRM_iSCSI_AddiSNSServer(Port(), &otherPort), RM_STATUS_OK) << "configured already";
  list->Count = 4;
  ASSERT_EQ(CRM_iSCSI_GetiSNSServers(Port(), list), RM_STATUS_OK);
  ASSERT_EQ(list->Count, 1u);
  EXPECT_EQ(list->Entries[0].address[3], 30);
  EXPECT_EQ(list->Entries[0].port, 3205);

  for (const uint8_t state : {uint8_t{1}, uint8_t{0}}) {
    uint8_t enabled = 7;
    ASSERT_EQ(CRM_iSCSI_SetiSNSState(Port(), state), RM_STATUS_OK);
    ASSERT_EQ(CRM_iSCSI_GetiSNSState(Port(), &enabled), RM_STATUS_OK);
    EXPECT_EQ(enabled, state);
  }

  const _RM_IP_INFO absent = Ipv4(192, 168, 10, 31, 3205);
  EXPECT_EQ(CRM_iSCSI_RemoveiSNSServer(Port(), &absent), RM_STATUS_ERROR_NO_ENTITY);
  ASSERT_EQ(CRM_iSCSI_RemoveiSNSServer(Port(), &otherPort), RM_STATUS_OK) << "found by its address";
  list->Count = 4;
  ASSERT_EQ(CRM_iSCSI_GetiSNSServers(Port(), list), RM_STATUS_OK);
  EXPECT_EQ(list->Count, 0u);
}

TEST_F(SimulatedInitiator, ArpAndRouteTables) {
  Build();
  RM_ISCSI_ARP_TABLE* arp = nullptr;
  auto arpBytes = ListOf<RM_ISCSI_ARP_TABLE, RM_ISCSI_ARP_ENTRY>(8, &arp);
  ASSERT_EQ(CRM_Ini_GetARPTable(Port(), arp), RM_STATUS_OK);
  ASSERT_EQ(arp->Count, 1u);
  EXPECT_EQ(arp->MaxEntries, 64u);
  EXPECT_EQ(arp->Entries[0].IPAddress.address[3], 1);
  EXPECT_EQ(arp->Entries[0].MACAddress[5], 0x01);

  RM_ISCSI_ARP_ENTRY added = arp->Entries[0];
  added.IPAddress.address[3] = 40;
  added.MACAddress[5] = 0x40;
  ASSERT_EQ(CRM_Ini_AddARPTableEntry(Port(), &added), RM_STATUS_OK);
  ASSERT_EQ(Firmware().tables.arp.size(), 2u);
  RM_ISCSI_ARP_ENTRY otherMac = added;
  otherMac.MACAddress[5] = 0x41;
  EXPECT_EQ(CRM_Ini_DeleteARPTableEntry(Port(), &otherMac), RM_STATUS_ERROR_NO_ENTITY);
  ASSERT_EQ(CRM_Ini_DeleteARPTableEntry(Port(), &added), RM_STATUS_OK);
  EXPECT_EQ(Firmware().tables.arp.size(), 1u);

  RM_ISCSI_ROUTE_TABLE* routes = nullptr;
  auto routeBytes = ListOf<RM_ISCSI_ROUTE_TABLE, RM_ISCSI_ROUTE_ENTRY>(0, &routes);
  EXPECT_EQ(CRM_Ini_GetRouteTable(Port(), routes), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(routes->Count, 1u);
  routeBytes = ListOf<RM_ISCSI_ROUTE_TABLE, RM_ISCSI_ROUTE_ENTRY>(8, &routes);
  ASSERT_EQ(CRM_Ini_GetRouteTable(Port(), routes), RM_STATUS_OK);
  ASSERT_EQ(routes->Count, 1u);
  EXPECT_EQ(routes->Entries[0].Destination[2], 20);
  EXPECT_EQ(routes->Entries[0].Gateway[3], 1);

  RM_ISCSI_ROUTE_ENTRY route = routes->Entries[0];
  route.Destination[2] = 30;
  ASSERT_EQ(CRM_Ini_AddRouteTableEntry(Port(), &route), RM_STATUS_OK);
  ASSERT_EQ(Firmware().tables.routes.size(), 2u);
  RM_ISCSI_ROUTE_ENTRY otherGateway = route;
  otherGateway.Gateway[3] = 2;
  EXPECT_EQ(CRM_Ini_DeleteRouteTableEntry(Port(), &otherGateway), RM_STATUS_ERROR_NO_ENTITY);
  ASSERT_EQ(CRM_Ini_DeleteRouteTableEntry(Port(), &route), RM_STATUS_OK) << "all three addresses match";
  EXPECT_EQ(Firmware().tables.routes.size(), 1u);
}

TEST_F(SimulatedInitiator, PortStatistics) {
  Build();
  RM_ISCSI_PORT_STATISTICS s{};
  ASSERT_EQ(CRM_iSCSI_GetPortStatistics(Port(), &s), RM_STATUS_OK);
  EXPECT_EQ(s.NodeCount, Firmware().statistics.node.node_count);
  EXPECT_EQ(s.PortalCount, Firmware().statistics.node.portal_count);
}

TEST_F(SimulatedInitiator, BootBiosSwitch) {
  Build();
  const uint8_t pci = Function().function;
  ASSERT_EQ(CRM_iSCSI_SetBootBiosEnabled(Port(), 0), RM_STATUS_OK);
  EXPECT_EQ(sim::cna::TheSimulator().FindAdapter(0)->flow_boot.functions[pci].boot_config[0], 0);
  ASSERT_EQ(CRM_iSCSI_SetBootBiosEnabled(Port(), 5), RM_STATUS_OK);
  EXPECT_EQ(sim::cna::TheSimulator().FindAdapter(0)->flow_boot.functions[pci].boot_config[0], 1);
}

TEST_F(SimulatedInitiator, BootSessionMark) {
  Build();
  const char* target = "iqn.2001-04.com.example:storage1";
  RM_ISCSI_SESSION_LIST* list = nullptr;
  auto bytes = ListOf<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID>(4, &list);
  ASSERT_EQ(CRM_iSCSI_GetSessions(Port(), target, list), RM_STATUS_OK);
  ASSERT_GE(list->Count, 1u);
  uint8_t enabled = 7;
  ASSERT_EQ(CRM_iSCSI_isBootEnabled(Port(), &enabled), RM_STATUS_OK);
  EXPECT_EQ(enabled, 0);
  ASSERT_EQ(CRM_iSCSI_SetBootSession(Port(), target, &list->Entries[0], 1), RM_STATUS_OK);
  EXPECT_NE(Firmware().sessions.at(0).flags & 0x100, 0u);
  ASSERT_EQ(CRM_iSCSI_isBootEnabled(Port(), &enabled), RM_STATUS_OK);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(CRM_iSCSI_SetBootSession(Port(), target, &list->Entries[0], 2), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  ASSERT_EQ(CRM_iSCSI_SetBootSession(Port(), target, &list->Entries[0], 0), RM_STATUS_OK);
  EXPECT_EQ(Firmware().sessions.at(0).flags & 0x100, 0u);
}

TEST_F(SimulatedInitiator, FunctionVpd) {
  Build();
  std::vector<uint8_t> buffer(1536, 0xAB);
  uint32_t length = static_cast<uint32_t>(buffer.size());
  ASSERT_EQ(CRM_NIC_iSCSI_GetVPD(Port(), buffer.data(), &length), RM_STATUS_OK);
  EXPECT_GT(length, 0u);
  EXPECT_EQ(buffer[0], 0x82) << "the identifier string's tag";

  const std::vector<uint8_t> raw(buffer.begin(), buffer.begin() + length);

  /* The port's VPD read of the Fibre Channel side reaches the same raw bytes. */
  std::vector<uint8_t> converted(1536, 0xAB);
  uint32_t convertedLength = static_cast<uint32_t>(converted.size());
  EXPECT_EQ(GetVPD(Port(), converted.data(), &convertedLength), RM_STATUS_OK);
  EXPECT_EQ(convertedLength, raw.size());

  HBA_NAME unknown{};
  std::memset(unknown.wwn, 0x5A, sizeof unknown.wwn);
  length = static_cast<uint32_t>(buffer.size());
  EXPECT_EQ(CRM_NIC_iSCSI_GetVPD(unknown, buffer.data(), &length), RM_STATUS_ERROR);
}

}  // namespace
