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
#include <span>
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
using Ipv6 = sim::cna::Ipv6;

// Ipv6Commands compares this with the second byte of each mailbox header, so an opcode is only
// interpreted within this one group of commands. The same opcode number under another value there
// is ignored.
constexpr std::uint8_t kNetwork = 2;
// The tests derive neighbours of these addresses by changing only the last byte, so fe80::2
// becomes fe80::9 and the prefix, which decides the kind of address, stays the same.
constexpr Ipv6 kLinkLocal = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02};
constexpr Ipv6 kRoutable = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x05};
constexpr Ipv6 kGateway = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
// These values serve twice: as the type of an entry in the simulated interface, and as byte 14 of
// an opcode 21 payload, where Ipv6Commands looks for them.
constexpr std::uint8_t kTypeRoutable = 48, kTypeLinkLocal = 80;

/* A generation-5 interface with a link-local and a routable address and
 * an IPv6 gateway; assigned automatically when `automatic`. */
void WithIpv6(sim::cna::IscsiFunction& fw, bool automatic) {
  sim::cna::IscsiIpv6& v6 = fw.interface.ipv6;
  // The order matters to the tests that compare the whole vector: the link-local entry comes first
  // here, and an entry that is deleted and added again ends up last.
  v6.entries = {{kTypeLinkLocal, kLinkLocal}, {kTypeRoutable, kRoutable}};
  v6.gateway = kGateway;
  v6.auto_assign = automatic;
  // Set together with auto_assign so that the two describe the same state; a test that changes one
  // by hand has to change the other.
  v6.config_states = automatic ? 0x400 : 0x100;
}

// Copies all 16 bytes and assigns the flags rather than adding to them, so whatever flags the
// field held from an earlier read are replaced. The port is left as it was.
void PutIpv6(_RM_IP_INFO& to, const Ipv6& a) {
  std::copy(a.begin(), a.end(), to.address);
  to.flags = RM_IP_FLAG_IPV6;
}

/* The journal's network commands that touch IPv6, by opcode: automatic
 * assignment (17, 18 of type 144), an IPv6 gateway change (23 of type 16)
 * and an IPv6 address record (21 of type 48 or 80). */
std::vector<int> Ipv6Commands() {
  std::vector<int> out;
  for (const auto& e : sim::cna::TheSimulator().Journal()) {
    const auto h = e.MailboxHeader();
    // Entries without a mailbox header are skipped before h[1] is read, since an empty header has
    // no bytes to index.
    if (h.empty() || h[1] != kNetwork) continue;
    // The header is a view into e.sent, so the distance between the two pointers is where the
    // header starts in the sent bytes. Adding the header size gives the first payload byte,
    // wherever in the entry the header lies.
    const std::size_t at = static_cast<std::size_t>(h.data() - e.sent.data()) + sim::cna::kMailboxHeaderSize;
    const auto p = std::span<const std::uint8_t>(e.sent).subspan(at);
    // Each branch checks the payload length before it indexes. An opcode 21 payload must have at
    // least 15 bytes for p[14] to exist; a shorter one counts as not IPv6 instead of being read
    // past its end.
    const bool v6 = h[0] == 17 || h[0] == 18   ? p.size() > 4 && p[4] == 144
                    : h[0] == 23               ? p.size() > 7 && p[7] == 16
                    : h[0] == 21               ? p.size() > 14 && (p[14] == kTypeRoutable || p[14] == kTypeLinkLocal)
                                               : false;
    // Opcodes are kept in journal order and with repeats, so a delete followed by an add of an
    // address record shows as {21, 21}.
    if (v6) out.push_back(h[0]);
  }
  return out;
}

TEST_F(SimulatedInitiator, InitiatorNameAndAlias) {
  Build();
  RM_ISCSI_INITIATOR_PROPERTIES p{};
  RM_ISCSI_DEFAULT_LOGIN_OPTIONS d{};
  ASSERT_EQ(CRM_iSCSI_GetInitiatorProperties(Port(), &p, &d), RM_STATUS_OK);
  EXPECT_STREQ(p.InitiatoriSCSIName, "iqn.1990-07.com.corvane:initiator");
  // Writing back exactly what was read must succeed, so a caller may read, change one field and
  // write the whole structure.
  EXPECT_EQ(CRM_iSCSI_SetInitiatorProperties(Port(), &p), RM_STATUS_OK) << "nothing changed";

  std::strcpy(p.InitiatoriSCSIName, "iqn.2026-12.com.example:host7");
  // This alias has 40 characters. The firmware keeps the first 31, up to the hyphen after "the",
  // and the write still reports success; the shortened text is then checked both in the simulator
  // and through the library.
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
  // The name is read from the simulator and not through the library, which shows that the refused
  // name never reached the firmware.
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
    // Each row changes a fresh copy of the structure read above, so rows are independent and a new
    // refusal can be added without regard to order.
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
    // Address byte 2 is the value from before the loop. Seeing 9 here would mean that the address
    // was written before the refused field was examined.
    EXPECT_EQ(Firmware().interface.entry->address[3], 2) << c.name;
  }

  RM_ISCSI_NETWORK_PROPERTIES moved = n;
  moved.InitiatorIPAddress.address[3] = 5;
  // The gateway in the firmware stays at .1 while the address moves from .2 to .5, so an all-ones
  // gateway does not stop the rest of the write.
  std::memset(moved.DefaultGateway.address, 0xFF, 4);
  ASSERT_EQ(CRM_Ini_SetNetworkProperties(Port(), &moved), RM_STATUS_OK);
  EXPECT_EQ(Firmware().interface.entry->address[3], 5);
  EXPECT_EQ(Firmware().interface.gateway[3], 1) << "a gateway of all ones is left";

  // Starts from n, the first read, and not from moved. The all-zero address that the table above
  // sees refused is accepted here, because DHCP is switched on in the same write.
  RM_ISCSI_NETWORK_PROPERTIES dhcp = n;
  dhcp.DHCPEnabled = 1;
  std::memset(dhcp.InitiatorIPAddress.address, 0, 4);
  ASSERT_EQ(CRM_Ini_SetNetworkProperties(Port(), &dhcp), RM_STATUS_OK);
  EXPECT_TRUE(Firmware().interface.dhcp);
  ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(), &n), RM_STATUS_OK);
  EXPECT_EQ(n.DHCPEnabled, 1);
  EXPECT_EQ(n.InitiatorIPAddress.address[3], 77) << "the address DHCP handed out";
}

/* An IPv4 change on an IPv6 adapter sends nothing for IPv6, whether it is
 * assigned by hand or automatically; a change of the link-local address
 * alone leaves the automatic assignment as it is. */
TEST_F(SimulatedInitiator, Ipv4ChangeLeavesIpv6AsItIs) {
  // The adapter is built anew for each mode, so the second pass does not inherit the addresses the
  // first one moved. SCOPED_TRACE names the mode in a failure message.
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    BuildWithGeneration5([&](sim::cna::IscsiFunction& fw) { WithIpv6(fw, automatic); });
    RM_ISCSI_NETWORK_PROPERTIES n{};
    ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(1), &n), RM_STATUS_OK);
    ASSERT_EQ(n.IPv6Enabled, 1);
    EXPECT_EQ(n.IPv6AutoAssign, automatic ? 1 : 0);
    n.InitiatorIPAddress.address[3] = 5;
    // Cleared after the read and just before the write, so that Ipv6Commands sees only what the
    // write sent.
    sim::cna::TheSimulator().ClearJournal();
    ASSERT_EQ(CRM_Ini_SetNetworkProperties(Port(1), &n), RM_STATUS_OK);
    EXPECT_EQ(Firmware(sim::cna::default_adapter::kIpv6Instance).interface.entry->address[3], 5);
    EXPECT_TRUE(Ipv6Commands().empty());
    // A reference to the live simulator state, not a copy: the checks after the second write below
    // use the same v6 and see the new entries.
    const sim::cna::IscsiIpv6& v6 = Firmware(sim::cna::default_adapter::kIpv6Instance).interface.ipv6;
    EXPECT_EQ(v6.auto_assign, automatic);
    EXPECT_EQ(v6.gateway, kGateway);
    EXPECT_EQ(v6.entries, (std::vector<sim::cna::IscsiIpv6Entry>{{kTypeLinkLocal, kLinkLocal}, {kTypeRoutable, kRoutable}}));

    /* Only the link-local address: its delete and add, nothing else. */
    n.LinkLocalAddress.address[15] = 0x09;
    sim::cna::TheSimulator().ClearJournal();
    ASSERT_EQ(CRM_Ini_SetNetworkProperties(Port(1), &n), RM_STATUS_OK);
    EXPECT_EQ(Ipv6Commands(), (std::vector<int>{21, 21}));
    EXPECT_EQ(v6.auto_assign, automatic);
    Ipv6 moved = kLinkLocal;
    moved[15] = 0x09;
    // The moved address is last because the old record was deleted and the new one appended; the
    // routable entry has shifted to the front.
    EXPECT_EQ(v6.entries, (std::vector<sim::cna::IscsiIpv6Entry>{{kTypeRoutable, kRoutable}, {kTypeLinkLocal, moved}}));
  }
}

/* The simulator's IPv6 state follows the automatic assignment, and so
 * does what the library reads back. */
TEST_F(SimulatedInitiator, AutoAssignmentReadsBack) {
  BuildWithGeneration5([](sim::cna::IscsiFunction& fw) { WithIpv6(fw, false); });
  // On comes first because the interface starts with the assignment off. The second pass then
  // starts from what the first left, so both passes make a real change.
  for (const uint8_t automatic : {uint8_t{1}, uint8_t{0}}) {
    RM_ISCSI_NETWORK_PROPERTIES n{};
    ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(1), &n), RM_STATUS_OK);
    n.IPv6AutoAssign = automatic;
    ASSERT_EQ(CRM_Ini_SetNetworkProperties(Port(1), &n), RM_STATUS_OK) << int(automatic);
    // Overwrites n with a new read before the comparison; otherwise the check would only see the
    // value the test itself put there.
    ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(1), &n), RM_STATUS_OK);
    EXPECT_EQ(n.IPv6AutoAssign, automatic);
  }
}

/* Each IPv6 field takes its kind of address; a refused one writes nothing. */
TEST_F(SimulatedInitiator, Ipv6AddressKinds) {
  constexpr Ipv6 kGlobal = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x09};
  constexpr Ipv6 kOtherLinkLocal = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x09};
  constexpr Ipv6 kMulticast = {0xff, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
  constexpr Ipv6 kLoopback = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
  using Field = _RM_IP_INFO RM_ISCSI_NETWORK_PROPERTIES::*;
  // The pointer to member lets one loop put an address in whichever field a row names. The same
  // address can be right in one field and wrong in another: fe80::9 is accepted as link-local and
  // as gateway, but refused as routable.
  const struct {
    const char* name;
    Field field;
    Ipv6 address;
    uint32_t want;
  } cases[] = {
      {"link-local fe80::9", &RM_ISCSI_NETWORK_PROPERTIES::LinkLocalAddress, kOtherLinkLocal, RM_STATUS_OK},
      {"link-local global", &RM_ISCSI_NETWORK_PROPERTIES::LinkLocalAddress, kGlobal, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"link-local multicast", &RM_ISCSI_NETWORK_PROPERTIES::LinkLocalAddress, kMulticast,
       RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"routable global", &RM_ISCSI_NETWORK_PROPERTIES::RoutableAddress1, kGlobal, RM_STATUS_OK},
      {"routable fe80::9", &RM_ISCSI_NETWORK_PROPERTIES::RoutableAddress1, kOtherLinkLocal,
       RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"routable multicast", &RM_ISCSI_NETWORK_PROPERTIES::RoutableAddress2, kMulticast,
       RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"routable ::1", &RM_ISCSI_NETWORK_PROPERTIES::RoutableAddress2, kLoopback, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"gateway global", &RM_ISCSI_NETWORK_PROPERTIES::IPv6DefaultGateway, kGlobal, RM_STATUS_OK},
      {"gateway fe80::9", &RM_ISCSI_NETWORK_PROPERTIES::IPv6DefaultGateway, kOtherLinkLocal, RM_STATUS_OK},
      {"gateway ::1", &RM_ISCSI_NETWORK_PROPERTIES::IPv6DefaultGateway, kLoopback, RM_STATUS_ERROR_PARAM_VALUE_INVALID},
      {"gateway multicast", &RM_ISCSI_NETWORK_PROPERTIES::IPv6DefaultGateway, kMulticast,
       RM_STATUS_ERROR_PARAM_VALUE_INVALID},
  };
  BuildWithGeneration5([](sim::cna::IscsiFunction& fw) { WithIpv6(fw, false); });
  // Taken by value, since the loop writes it back at the start of each row; a reference would
  // follow the changes it is meant to undo.
  const sim::cna::IscsiIpv6 before = Firmware(sim::cna::default_adapter::kIpv6Instance).interface.ipv6;
  for (const auto& c : cases) {
    // Only the IPv6 part is restored. The IPv4 address keeps the change of each accepted row, so
    // its expected value has to come from the row's own read and not from a constant.
    Firmware(sim::cna::default_adapter::kIpv6Instance).interface.ipv6 = before;
    RM_ISCSI_NETWORK_PROPERTIES n{};
    ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(1), &n), RM_STATUS_OK) << c.name;
    n.InitiatorIPAddress.address[3] ^= 1;  // an IPv4 change a refusal must hold back as well
    PutIpv6(n.*c.field, c.address);
    EXPECT_EQ(CRM_Ini_SetNetworkProperties(Port(1), &n), c.want) << c.name;
    // Accepted rows are checked by status alone; the checks below are about a refusal leaving the
    // firmware as it was.
    if (c.want == RM_STATUS_OK) continue;
    EXPECT_EQ(Firmware(sim::cna::default_adapter::kIpv6Instance).interface.ipv6.entries, before.entries) << c.name;
    EXPECT_EQ(Firmware(sim::cna::default_adapter::kIpv6Instance).interface.ipv6.gateway, before.gateway) << c.name;
    // Flipping the lowest bit again gives back the value that was read. If the read gave 3, the
    // row asked for 2, and after the refusal the firmware must still hold 2 ^ 1 = 3.
    EXPECT_EQ(Firmware(sim::cna::default_adapter::kIpv6Instance).interface.entry->address[3], n.InitiatorIPAddress.address[3] ^ 1) << c.name;
  }
}

/* An address the firmware finds in use on the network gives 120: the IPv4
 * one is configured all the same, the IPv6 one is not. */
TEST_F(SimulatedInitiator, DuplicateAddressIsReported) {
  BuildWithGeneration5([](sim::cna::IscsiFunction& fw) { WithIpv6(fw, false); });
  RM_ISCSI_NETWORK_PROPERTIES n{};
  ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(1), &n), RM_STATUS_OK);
  Firmware(sim::cna::default_adapter::kIpv6Instance).interface.add_record_status = 47;
  RM_ISCSI_NETWORK_PROPERTIES v4 = n;
  v4.InitiatorIPAddress.address[3] = 6;
  EXPECT_EQ(CRM_Ini_SetNetworkProperties(Port(1), &v4), RM_STATUS_ERROR_DUPLICATE);
  EXPECT_EQ(Firmware(sim::cna::default_adapter::kIpv6Instance).interface.entry->address[3], 6);

  // The IPv4 status is cleared before the IPv6 half, so the duplicate reported at the end cannot
  // come from an IPv4 record.
  Firmware(sim::cna::default_adapter::kIpv6Instance).interface.add_record_status = 0;
  Ipv6 taken = kRoutable;
  taken[15] = 0x66;
  // Only the address ending in 0x66 is marked as refused, and that is the one the test goes on to
  // request.
  Firmware(sim::cna::default_adapter::kIpv6Instance).interface.ipv6.refused = taken;
  Firmware(sim::cna::default_adapter::kIpv6Instance).interface.ipv6.add_record_status = 47;
  // Reads again because the address ending in 6 was configured despite the error. Writing the
  // older n would ask for an IPv4 change as well as the IPv6 one.
  ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(1), &n), RM_STATUS_OK);
  PutIpv6(n.RoutableAddress1, taken);
  EXPECT_EQ(CRM_Ini_SetNetworkProperties(Port(1), &n), RM_STATUS_ERROR_DUPLICATE);
}

/* A DHCP that does not come on leaves the static address and gateway. */
TEST_F(SimulatedInitiator, FailedDhcpKeepsTheStaticAddress) {
  Build([](sim::cna::IscsiFunction& fw) { fw.interface.dhcp_starts = false; });
  RM_ISCSI_NETWORK_PROPERTIES n{};
  ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(), &n), RM_STATUS_OK);
  n.DHCPEnabled = 1;
  EXPECT_NE(CRM_Ini_SetNetworkProperties(Port(), &n), RM_STATUS_OK);
  EXPECT_FALSE(Firmware().interface.dhcp);
  // ASSERT ends the test here when the entry is gone, so the next line never dereferences an empty
  // optional.
  ASSERT_TRUE(Firmware().interface.entry.has_value());
  EXPECT_EQ(Firmware().interface.entry->address, (sim::cna::Ipv4{192, 168, 10, 2}));
  EXPECT_EQ(Firmware().interface.gateway, (sim::cna::Ipv4{192, 168, 10, 1}));
  RM_ISCSI_NETWORK_PROPERTIES back{};
  ASSERT_EQ(CRM_Ini_GetNetworkProperties(Port(), &back), RM_STATUS_OK);
  EXPECT_EQ(back.DHCPEnabled, 0);
  EXPECT_EQ(back.InitiatorIPAddress.address[3], 2);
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
    // 7 is neither of the two expected answers, so a call that leaves the output untouched fails
    // the check. The unreachable host must set it to 0 even though the call returns an error.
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
  // Same address as server with a different port. The add reports success but changes nothing: the
  // list below still has one entry, with port 3205.
  const _RM_IP_INFO otherPort = Ipv4(192, 168, 10, 30, 3300);
  EXPECT_EQ(CRM_iSCSI_AddiSNSServer(Port(), &otherPort), RM_STATUS_OK) << "configured already";
  // Count goes in as the room in the list and comes out as the number found. The first read left
  // it at 0, so it is set back to 4 before the list is used again.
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
  // otherPort carries port 3300 while the stored entry has 3205, so the removal succeeds only if
  // the port plays no part in the match.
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
  // MaxEntries reports the size of the table, 64, and not the 8 entries this caller made room for.
  EXPECT_EQ(arp->MaxEntries, 64u);
  EXPECT_EQ(arp->Entries[0].IPAddress.address[3], 1);
  EXPECT_EQ(arp->Entries[0].MACAddress[5], 0x01);

  // Copying an entry the library returned keeps its other fields as the library fills them; only
  // the last bytes of the two addresses are changed.
  RM_ISCSI_ARP_ENTRY added = arp->Entries[0];
  added.IPAddress.address[3] = 40;
  added.MACAddress[5] = 0x40;
  ASSERT_EQ(CRM_Ini_AddARPTableEntry(Port(), &added), RM_STATUS_OK);
  ASSERT_EQ(Firmware().tables.arp.size(), 2u);
  // Deletion matches the MAC address as well as the IP address: the right IP with a MAC ending in
  // 0x41 instead of 0x40 finds no entry.
  RM_ISCSI_ARP_ENTRY otherMac = added;
  otherMac.MACAddress[5] = 0x41;
  EXPECT_EQ(CRM_Ini_DeleteARPTableEntry(Port(), &otherMac), RM_STATUS_ERROR_NO_ENTITY);
  ASSERT_EQ(CRM_Ini_DeleteARPTableEntry(Port(), &added), RM_STATUS_OK);
  EXPECT_EQ(Firmware().tables.arp.size(), 1u);

  RM_ISCSI_ROUTE_TABLE* routes = nullptr;
  // With no room at all the call answers that there is more data and puts the number needed, 1, in
  // Count. A caller can ask this way first and then allocate.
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
  // The destination and mask are those of the route just added, so the gateway alone makes this
  // deletion find nothing.
  RM_ISCSI_ROUTE_ENTRY otherGateway = route;
  otherGateway.Gateway[3] = 2;
  EXPECT_EQ(CRM_Ini_DeleteRouteTableEntry(Port(), &otherGateway), RM_STATUS_ERROR_NO_ENTITY);
  ASSERT_EQ(CRM_Ini_DeleteRouteTableEntry(Port(), &route), RM_STATUS_OK) << "all three addresses match";
  EXPECT_EQ(Firmware().tables.routes.size(), 1u);
}

/* Generation 5 holds up to four iSNS servers: the firmware and the list
 * agree after adds and a remove. */
TEST_F(SimulatedInitiator, IsnsServersOnGenerationFive) {
  BuildWithGeneration5();
  // Byte offsets into the discovery record. The last address byte of server i is at 776 + 28 * i +
  // 4 + 3, which is 783 for the first server and 811 for the second.
  constexpr std::size_t kCount = 772, kServers = 776, kServer = 28, kAddress = 4;
  const auto held = [] {
    const auto& d = Firmware(sim::cna::default_adapter::kIpv6Instance).discovery;
    std::vector<int> out;
    // The count is put together from two bytes, low byte first. The loop also stops at 4, so a
    // larger count cannot lead it past the last server slot.
    const uint32_t n = d[kCount] | d[kCount + 1] << 8;
    for (uint32_t i = 0; i < n && i < 4; ++i) out.push_back(d[kServers + kServer * i + kAddress + 3]);
    return out;
  };
  RM_ISCSI_ISNS_LIST* list = nullptr;
  auto bytes = ListOf<RM_ISCSI_ISNS_LIST, _RM_IP_INFO>(4, &list);
  const auto listed = [&] {
    list->Count = 4;
    std::vector<int> out;
    // A failed read yields {-1}, which no address byte can equal, so it cannot pass for an
    // expected list, not even an empty one.
    if (CRM_iSCSI_GetiSNSServers(Port(1), list) != RM_STATUS_OK) return std::vector<int>{-1};
    for (uint32_t i = 0; i < list->Count; ++i) out.push_back(list->Entries[i].address[3]);
    return out;
  };
  const _RM_IP_INFO a = Ipv4(192, 168, 10, 30, 3205), b = Ipv4(192, 168, 10, 31, 3300);
  ASSERT_EQ(CRM_iSCSI_AddiSNSServer(Port(1), &a), RM_STATUS_OK);
  ASSERT_EQ(CRM_iSCSI_AddiSNSServer(Port(1), &b), RM_STATUS_OK);
  EXPECT_EQ(held(), (std::vector<int>{30, 31}));
  EXPECT_EQ(listed(), (std::vector<int>{30, 31}));
  ASSERT_EQ(CRM_iSCSI_RemoveiSNSServer(Port(1), &a), RM_STATUS_OK);
  // After the first server is removed, the second has moved to the first slot; held() reads from
  // slot 0 and would otherwise not find 31 there.
  EXPECT_EQ(held(), (std::vector<int>{31}));
  EXPECT_EQ(listed(), (std::vector<int>{31}));
  EXPECT_EQ(CRM_iSCSI_RemoveiSNSServer(Port(1), &a), RM_STATUS_ERROR_NO_ENTITY);
}

/* A route table longer than the model's record of 64: the list answers
 * every route (or the number needed), and a route past 64 is deleted. */
TEST_F(SimulatedInitiator, RouteTablePastSixtyFour) {
  Build([](sim::cna::IscsiFunction& fw) {
    fw.tables.routes.clear();
    // The third byte of each destination is the route's own index, from 0 to 69, so the checks
    // below can tell exactly which routes came back and in what order.
    for (uint8_t i = 0; i < 70; ++i) fw.tables.routes.push_back({{10, 1, i, 0}, {255, 255, 255, 0}, {192, 168, 10, 1}});
  });
  RM_ISCSI_ROUTE_TABLE* routes = nullptr;
  auto bytes = ListOf<RM_ISCSI_ROUTE_TABLE, RM_ISCSI_ROUTE_ENTRY>(64, &routes);
  EXPECT_EQ(CRM_Ini_GetRouteTable(Port(), routes), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(routes->Count, 70u);
  bytes = ListOf<RM_ISCSI_ROUTE_TABLE, RM_ISCSI_ROUTE_ENTRY>(70, &routes);
  ASSERT_EQ(CRM_Ini_GetRouteTable(Port(), routes), RM_STATUS_OK);
  ASSERT_EQ(routes->Count, 70u);
  for (uint32_t i = 0; i < 70; ++i) ASSERT_EQ(routes->Entries[i].Destination[2], i);
  const RM_ISCSI_ROUTE_ENTRY late = routes->Entries[66];
  ASSERT_EQ(CRM_Ini_DeleteRouteTableEntry(Port(), &late), RM_STATUS_OK);
  ASSERT_EQ(Firmware().tables.routes.size(), 69u);
  // The size alone would also fit the removal of a wrong route, so this confirms that the one with
  // 66 in its destination is gone.
  EXPECT_EQ(std::count_if(Firmware().tables.routes.begin(), Firmware().tables.routes.end(),
                          [](const sim::cna::IscsiRoute& r) { return r.destination[2] == 66; }),
            0);
}

/* The ARP table shows 64 entries: a 65th the firmware took is taken out
 * again, and the table stays usable. */
TEST_F(SimulatedInitiator, ArpTableRefusesA65thEntry) {
  Build([](sim::cna::IscsiFunction& fw) {
    fw.tables.arp.clear();
    for (uint8_t i = 0; i < 64; ++i) fw.tables.arp.push_back({{10, 2, 0, i}, {0x02, 0, 0, 0, 0, i}});
  });
  RM_ISCSI_ARP_ENTRY extra{};
  // The address lies outside the 10.2.0.x range that fills the table, so the refusal is not about
  // an entry that exists already.
  extra.IPAddress = Ipv4(10, 2, 1, 1, 0);
  extra.MACAddress[0] = 0x02;
  extra.MACAddress[5] = 0x99;
  EXPECT_NE(CRM_Ini_AddARPTableEntry(Port(), &extra), RM_STATUS_OK);
  EXPECT_EQ(Firmware().tables.arp.size(), 64u);
  RM_ISCSI_ARP_TABLE* arp = nullptr;
  auto bytes = ListOf<RM_ISCSI_ARP_TABLE, RM_ISCSI_ARP_ENTRY>(64, &arp);
  ASSERT_EQ(CRM_Ini_GetARPTable(Port(), arp), RM_STATUS_OK);
  ASSERT_EQ(arp->Count, 64u);
  const RM_ISCSI_ARP_ENTRY tenth = arp->Entries[10];
  ASSERT_EQ(CRM_Ini_DeleteARPTableEntry(Port(), &tenth), RM_STATUS_OK);
  EXPECT_EQ(Firmware().tables.arp.size(), 63u);
}

TEST_F(SimulatedInitiator, PortStatistics) {
  Build();
  RM_ISCSI_PORT_STATISTICS s{};
  ASSERT_EQ(CRM_iSCSI_GetPortStatistics(Port(), &s), RM_STATUS_OK);
  // The expected values come from the simulator's own counters, so the test keeps working when the
  // simulated defaults change.
  EXPECT_EQ(s.NodeCount, Firmware().statistics.node.node_count);
  EXPECT_EQ(s.PortalCount, Firmware().statistics.node.portal_count);
}

TEST_F(SimulatedInitiator, BootBiosSwitch) {
  Build();
  // The boot configuration is indexed by the PCI function number, so it is taken from the
  // simulated function and not assumed equal to the port number.
  const uint8_t pci = Function().function;
  ASSERT_EQ(CRM_iSCSI_SetBootBiosEnabled(Port(), 0), RM_STATUS_OK);
  EXPECT_EQ(sim::cna::TheSimulator().FindAdapter(0)->flow_boot.functions[pci].boot_config[0], 0);
  // Any nonzero value switches the BIOS on, and 1 is what gets stored: 5 goes in and 1 is found.
  // The 0 written first makes sure that the 1 comes from this call.
  ASSERT_EQ(CRM_iSCSI_SetBootBiosEnabled(Port(), 5), RM_STATUS_OK);
  EXPECT_EQ(sim::cna::TheSimulator().FindAdapter(0)->flow_boot.functions[pci].boot_config[0], 1);
}

TEST_F(SimulatedInitiator, BootSessionMark) {
  Build();
  const char* target = "iqn.2001-04.com.example:storage1";
  RM_ISCSI_SESSION_LIST* list = nullptr;
  auto bytes = ListOf<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID>(4, &list);
  // The session ID passed to SetBootSession is taken from this list, so the list has to be read,
  // and hold at least one entry, before a session can be marked.
  ASSERT_EQ(CRM_iSCSI_GetSessions(Port(), target, list), RM_STATUS_OK);
  ASSERT_GE(list->Count, 1u);
  uint8_t enabled = 7;
  ASSERT_EQ(CRM_iSCSI_isBootEnabled(Port(), &enabled), RM_STATUS_OK);
  EXPECT_EQ(enabled, 0);
  ASSERT_EQ(CRM_iSCSI_SetBootSession(Port(), target, &list->Entries[0], 1), RM_STATUS_OK);
  EXPECT_NE(Firmware().sessions.at(0).flags & 0x100, 0u);
  ASSERT_EQ(CRM_iSCSI_isBootEnabled(Port(), &enabled), RM_STATUS_OK);
  EXPECT_EQ(enabled, 1);
  // Here the flag must be 0 or 1; unlike the BIOS switch, a 2 is refused and not taken as on.
  EXPECT_EQ(CRM_iSCSI_SetBootSession(Port(), target, &list->Entries[0], 2), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  ASSERT_EQ(CRM_iSCSI_SetBootSession(Port(), target, &list->Entries[0], 0), RM_STATUS_OK);
  EXPECT_EQ(Firmware().sessions.at(0).flags & 0x100, 0u);
}

/* `targets` targets of two sessions each, none of them a boot session. */
std::function<void(sim::cna::IscsiFunction&)> TwoSessionTargets(unsigned targets) {
  // targets is captured by value because the returned function runs after TwoSessionTargets has
  // ended.
  return [targets](sim::cna::IscsiFunction& fw) {
    // Both templates are copied before the vectors are cleared; references to the first elements
    // would be left dangling by clear().
    const sim::cna::IscsiTarget model = fw.targets.at(0);
    const sim::cna::IscsiSession first = fw.sessions.at(0);
    fw.targets.clear();
    fw.sessions.clear();
    for (unsigned t = 0; t < targets; ++t) {
      sim::cna::IscsiTarget target = model;
      target.id = t + 1;
      target.name = "iqn.2001-04.com.example:boot" + std::to_string(t);
      fw.targets.push_back(target);
      for (unsigned k = 0; k < 2; ++k) {
        // Numbers sessions across all targets so that handles, TSIHs and ISIDs stay distinct. The
        // second session of the second target has t = 1 and k = 1, so n = 3: handle 0x104, TSIH
        // 104, last ISID byte 4 and connection handle 0x204.
        const unsigned n = 2 * t + k;
        sim::cna::IscsiSession s = first;
        s.handle = 0x101 + n;
        s.tsih = static_cast<uint16_t>(101 + n);
        s.isid[5] = static_cast<uint8_t>(n + 1);
        // The session belongs to its target through this name, so it must be set after target.name
        // has received its own number.
        s.target_name = target.name;
        s.connections.at(0).handle = 0x201 + n;
        fw.sessions.push_back(s);
      }
    }
  };
}

/* The boot-session check reads each target and session once: its adapter
 * commands grow by the same number for each two targets added, where
 * finding every session's target by name again grows them with the
 * square of the targets. */
TEST_F(SimulatedInitiator, BootCheckCommandsGrowWithTheTargets) {
  std::vector<size_t> commands;
  for (const unsigned targets : {2u, 4u, 6u}) {
    Build(TwoSessionTargets(targets));
    // Building the adapter and starting the library also send commands; clearing here leaves only
    // those of the boot check to be counted.
    sim::cna::TheSimulator().ClearJournal();
    uint8_t enabled = 7;
    ASSERT_EQ(CRM_iSCSI_isBootEnabled(Port(), &enabled), RM_STATUS_OK);
    EXPECT_EQ(enabled, 0);
    commands.push_back(sim::cna::TheSimulator().Journal().size());
  }
  // Without this the next check would also pass if the number of commands did not depend on the
  // targets at all.
  EXPECT_GT(commands[1], commands[0]);
  // Equal steps mean linear growth. A part growing with the square would go 4, 16, 36 for 2, 4 and
  // 6 targets, giving steps of 12 and 20, and the comparison would fail.
  EXPECT_EQ(commands[2] - commands[1], commands[1] - commands[0]) << commands[0] << " " << commands[1];
}

TEST_F(SimulatedInitiator, FunctionVpd) {
  Build();
  // The 0xAB fill differs from the expected first byte, so a call that writes nothing into the
  // buffer is noticed.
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
  // The earlier call replaced length with the number of bytes it returned, so the full buffer size
  // is set again. The refusal then comes from the unknown port name and not from a short buffer.
  length = static_cast<uint32_t>(buffer.size());
  EXPECT_EQ(CRM_NIC_iSCSI_GetVPD(unknown, buffer.data(), &length), RM_STATUS_ERROR);
}

}  // namespace
