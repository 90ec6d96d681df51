/* The TCP/IP configuration of an iSCSI function and its DHCP restart,
 * over a function group this program builds under the fake backend's
 * first controller, whose writable properties and actions journal what
 * they are given. */
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "mal_fixture.h"
#include "mavrik/iscsi_writers.h"
#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_backend_status.h"

using namespace test_groups;

namespace {

using Lines = std::vector<std::string>;

/* The schema spells the IPv6 gateway's delete action with "IPv6". */
constexpr NodeSchema kIpv6[] = {Value("InitiatorLinkLocalAddress", "fe80::1"),
                                Value("InitiatorRoutableAddress1", "2001:db8::1"),
                                Value("InitiatorRoutableAddress2", "::"),
                                Writable("DefaultIPv6Gateway"),
                                Run("AutoAssignEnable"),
                                Run("AutoAssignDisable"),
                                Run("DeleteDefaultIPv6Gateway"),
                                Run("ConfigureIPv6Address")};
// A group refers to the array of its children, so the declarations run from the innermost group
// outwards to the function. The fixture later finds "TCPIPConfiguration" below "Network" by these
// names.
constexpr GroupSchema kIpv6Group = {.name = "IPv6Configuration", .desc = "6", .children = kIpv6};
constexpr NodeSchema kTcpIp[] = {Value("VLANEnabled", "False"),        Value("DHCPEnabled", "False"),
                                 Value("VLANId", ""),                  Value("Priority", ""),
                                 Value("InitiatorIPAddress", "10.0.0.5"), Value("InitiatorSubnetMask", "255.255.0.0"),
                                 Writable("DefaultGateway"),           Run("VLANDisable"),
                                 Run("ConfigureVLAN"),                 Run("DHCPEnable"),
                                 Run("DHCPDisable"),                   Run("DeleteDefaultGateway"),
                                 Run("ConfigureIPAddress"),            Sub(kIpv6Group)};
constexpr GroupSchema kTcpIpGroup = {.name = "TCPIPConfiguration", .desc = "t", .children = kTcpIp};
constexpr NodeSchema kNetwork[] = {Sub(kTcpIpGroup)};
constexpr GroupSchema kNetworkGroup = {.name = "Network", .desc = "n", .children = kNetwork};
constexpr NodeSchema kFunction[] = {Sub(kNetworkGroup)};
constexpr GroupSchema kFunctionGroup = {.name = "TestTcpIpFunction", .desc = "f", .max_instance = 1, .children = kFunction};
/* A function whose "Network" has no IPv6 group below it. */
constexpr NodeSchema kNoIpv6Tcp[] = {Value("VLANEnabled", "False")};
// The group keeps the name "TCPIPConfiguration", so the same path leads to it. It also lacks
// DHCPEnabled, which DhcpRestart uses to show that a restart with no such property does nothing.
constexpr GroupSchema kNoIpv6TcpGroup = {.name = "TCPIPConfiguration", .desc = "t", .children = kNoIpv6Tcp};
constexpr NodeSchema kNoIpv6Network[] = {Sub(kNoIpv6TcpGroup)};
constexpr GroupSchema kNoIpv6NetworkGroup = {.name = "Network", .desc = "n", .children = kNoIpv6Network};
constexpr NodeSchema kNoIpv6[] = {Sub(kNoIpv6NetworkGroup)};
constexpr GroupSchema kNoIpv6Group = {.name = "TestTcpIpNoIpv6", .desc = "f", .max_instance = 1, .children = kNoIpv6};

/* A request that changes nothing: every address all 0xFF, VLAN on with id
 * and priority kept, DHCP kept, IPv6 off. */
MAL_TCPIP_CONFIG Unchanged() {
  MAL_TCPIP_CONFIG c;
  // Filling every byte gives each field all ones whatever its width, so an integer such as vlan_id
  // reads as -1 and an address as 255.255.255.255.
  std::memset(&c, 0xFF, sizeof c);
  c.ipv6_enabled = 0;
  // Zero here is a request, not a neutral value: once a case sets ipv6_enabled to 1, it asks for
  // auto-assignment to be switched off. That is why cases that only set an IPv6 gateway also
  // expect AutoAssignDisable first.
  c.ipv6_auto_assign = 0;
  // The stored VLANEnabled is "False" in most cases, yet a 1 here sends nothing as long as the id
  // and the priority stay unchanged; the "nothing" case expects 215 and an empty journal.
  c.vlan_enabled = 1;
  return c;
}

// Taking the array by reference keeps its length in the type, so a 16-byte IPv6 address cannot be
// passed by mistake.
void Ipv4(uint8_t (&a)[4], uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  a[0] = b0;
  a[1] = b1;
  a[2] = b2;
  a[3] = b3;
}

class TcpIpSettings : public testing::Test {
 protected:
  void SetUp() override {
    Journal::Reset();
    // The hold lasts to the end of SetUp, so both functions are built and the lookups below are
    // made under one hold of the tree.
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    function_ = Build<kFunctionGroup>(adapter);
    noIpv6_ = Build<kNoIpv6Group>(adapter);
    // A failed assertion returns from SetUp here, before the lookup below can run on a null
    // function. The test body is then skipped, but TearDown still runs.
    ASSERT_TRUE(function_ != nullptr && noIpv6_ != nullptr);
    // This node lies inside function_ and is found once for all the tests' reads and writes. It
    // goes away with function_, so TearDown does not delete it on its own.
    tcpip_ = internal_get_node(internal_get_node(function_, "Network", VORI_NODE_GROUP), "TCPIPConfiguration",
                               VORI_NODE_GROUP);
  }
  void TearDown() override {
    VoriTreeWriter hold;
    // Either pointer can still be null when SetUp stopped early, hence the check before each
    // delete.
    for (node* n : {function_, noIpv6_})
      if (n != nullptr) delete_node(n);
    // The journal is shared by the whole program, so failures and lines left in it would reach the
    // next test.
    Journal::Reset();
  }
  uint32_t Function() const { return TagOf(function_); }
  // The result refers to the live list, so it shows whatever has been journaled up to the moment
  // it is read.
  static const Lines& Journaled() { return Journal::Get().lines; }

  node* function_ = nullptr;
  node* noIpv6_ = nullptr;
  node* tcpip_ = nullptr;
};

TEST_F(TcpIpSettings, Steps) {
  using Stored = std::vector<std::pair<const char*, const char*>>;
  struct Case {
    const char* name;
    std::function<void(MAL_TCPIP_CONFIG&)> change;
    Stored stored;                                    // stored texts of TCPIPConfiguration
    std::vector<std::pair<const char*, int>> fails;  // node, last status (each fails every time)
    // In this table 215 goes with requests that leave nothing to do, 114 with a step that was
    // refused, and 21 with a gateway outside the subnet or a DHCP value of 2.
    uint32_t want;
    // The lines are compared in order, so a case fixes the sequence of steps as well as their
    // arguments. A property shows as name=value and an action as name(arguments), with "|" between
    // two arguments.
    Lines lines;
  };
  // Both texts are needed for a restart of DHCP. With VLANEnabled "False" switching the VLAN off
  // sends nothing, and with DHCPEnabled "False" it sends VLANDisable alone.
  const Stored dhcpOnVlanOn = {{"VLANEnabled", "True"}, {"DHCPEnabled", "True"}};
  const auto vlanOff = [](MAL_TCPIP_CONFIG& c) { c.vlan_enabled = 0; };
  // The zero gateway asks for one more step after the VLAN and DHCP steps, so DeleteDefaultGateway
  // in the journal tells whether the run went on. It does after a refused DHCPDisable, which ends
  // the restart without an error, but not after DHCPEnable was refused twice or VLANDisable once.
  const auto vlanOffNoGateway = [](MAL_TCPIP_CONFIG& c) {
    c.vlan_enabled = 0;
    Ipv4(c.default_gateway, 0, 0, 0, 0);
  };
  const Case cases[] = {
      {"nothing", [](MAL_TCPIP_CONFIG&) {}, {}, {}, 215, {}},
      /* An auto-assignment asked for is a change applied. */
      {"auto-assign only", [](MAL_TCPIP_CONFIG& c) { c.ipv6_enabled = 1, c.ipv6_auto_assign = 1; }, {}, {}, 0,
       {"AutoAssignEnable(Auto)"}},
      {"auto-assign off", [](MAL_TCPIP_CONFIG& c) { c.ipv6_enabled = 1, c.ipv6_auto_assign = 0; }, {}, {}, 0,
       {"AutoAssignDisable(~)"}},
      {"IPv6 on, nothing asked", [](MAL_TCPIP_CONFIG& c) { c.ipv6_enabled = 1, c.ipv6_auto_assign = MAL_UNCHANGED; },
       {}, {}, 215, {}},
      {"mask on 0.0.0.0", [](MAL_TCPIP_CONFIG& c) { Ipv4(c.subnet_mask, 255, 255, 0, 0); },
       {{"InitiatorIPAddress", "0.0.0.0"}}, {}, 0, {"ConfigureIPAddress(169.254.1.109|255.255.0.0)"}},
      {"address on mask 0.0.0.0", [](MAL_TCPIP_CONFIG& c) { Ipv4(c.initiator_ip, 192, 168, 1, 20); },
       {{"InitiatorSubnetMask", "0.0.0.0"}}, {}, 0, {"ConfigureIPAddress(192.168.1.20|255.255.255.0)"}},
      {"address alone", [](MAL_TCPIP_CONFIG& c) { Ipv4(c.initiator_ip, 192, 168, 1, 20); }, {}, {}, 0,
       {"ConfigureIPAddress(192.168.1.20|255.255.0.0)"}},
      {"gateway zero", [](MAL_TCPIP_CONFIG& c) { Ipv4(c.default_gateway, 0, 0, 0, 0); }, {}, {}, 0,
       {"DeleteDefaultGateway()"}},
      {"gateway outside the subnet", [](MAL_TCPIP_CONFIG& c) { Ipv4(c.default_gateway, 10, 1, 0, 1); }, {},
       {{"DefaultGateway", VORI_STATUS_NOT_IN_SAME_SUBNET}}, 21, {"DefaultGateway=10.1.0.1"}},
      {"gateway refused", [](MAL_TCPIP_CONFIG& c) { Ipv4(c.default_gateway, 10, 0, 0, 1); }, {},
       {{"DefaultGateway", VORI_STATUS_TARGET_BUSY}}, 114, {"DefaultGateway=10.0.0.1"}},
      {"VLAN off, DHCP on", vlanOff, dhcpOnVlanOn, {}, 0, {"VLANDisable()", "DHCPDisable()", "DHCPEnable()"}},
      {"VLAN off, DHCP off", vlanOff, {{"VLANEnabled", "True"}}, {}, 0, {"VLANDisable()"}},
      {"VLAN already off", vlanOff, {}, {}, 215, {}},
      {"VLAN off, DHCP asked", [](MAL_TCPIP_CONFIG& c) { c.vlan_enabled = 0, c.dhcp_enabled = 0; }, dhcpOnVlanOn, {},
       0, {"VLANDisable()", "DHCPDisable()"}},
      /* DHCP left off behind a restart that failed: the failure stands and nothing more runs. */
      {"restart fails", vlanOffNoGateway, dhcpOnVlanOn, {{"DHCPEnable", VORI_STATUS_TARGET_BUSY}}, 114,
       {"VLANDisable()", "DHCPDisable()", "DHCPEnable()", "DHCPEnable()"}},
      {"restart, then the gateway", vlanOffNoGateway, dhcpOnVlanOn, {}, 0,
       {"VLANDisable()", "DHCPDisable()", "DHCPEnable()", "DeleteDefaultGateway()"}},
      {"restart cannot disable", vlanOffNoGateway, dhcpOnVlanOn, {{"DHCPDisable", 0}}, 0,
       {"VLANDisable()", "DHCPDisable()", "DeleteDefaultGateway()"}},
      {"VLAN disable refused", vlanOffNoGateway, dhcpOnVlanOn, {{"VLANDisable", 0}}, 114, {"VLANDisable()"}},
      {"new id", [](MAL_TCPIP_CONFIG& c) { c.vlan_id = 5; }, {}, {}, 0, {"ConfigureVLAN(5|0)"}},
      {"new priority", [](MAL_TCPIP_CONFIG& c) { c.vlan_priority = 3; }, {{"VLANId", "7"}}, {}, 0,
       {"ConfigureVLAN(7|3)"}},
      {"new id, DHCP on", [](MAL_TCPIP_CONFIG& c) { c.vlan_id = 5; }, {{"DHCPEnabled", "True"}, {"Priority", "2"}}, {},
       0, {"ConfigureVLAN(5|2)", "DHCPDisable()", "DHCPEnable()"}},
      {"DHCP 2 after the VLAN", [](MAL_TCPIP_CONFIG& c) { c.vlan_id = 5, c.dhcp_enabled = 2; }, {}, {}, 21,
       {"ConfigureVLAN(5|0)"}},
      {"DHCP off", [](MAL_TCPIP_CONFIG& c) { c.dhcp_enabled = 0; }, {}, {}, 0, {"DHCPDisable()"}},
      {"DHCP on", [](MAL_TCPIP_CONFIG& c) { c.dhcp_enabled = 1; }, {}, {}, 0, {"DHCPEnable()"}},
      {"DHCP refused", [](MAL_TCPIP_CONFIG& c) { c.dhcp_enabled = 1; }, {}, {{"DHCPEnable", 0}}, 114,
       {"DHCPEnable()"}},
      {"IPv6 gateway zero", [](MAL_TCPIP_CONFIG& c) {
         c.ipv6_enabled = 1;
         // As with IPv4, an all-zero gateway asks for the gateway to be deleted, while the
         // all-ones address from Unchanged() leaves it alone.
         std::memset(c.default_ipv6_gateway.address, 0, 16);
       }, {}, {}, 0, {"AutoAssignDisable(~)", "DeleteDefaultIPv6Gateway()"}},
      {"IPv6 gateway outside", [](MAL_TCPIP_CONFIG& c) {
         c.ipv6_enabled = 1;
         // Sixteen bytes of 0x20 make eight groups of 2020, so the expected text needs no thought
         // about byte order.
         std::memset(c.default_ipv6_gateway.address, 0x20, 16);
       }, {}, {{"DefaultIPv6Gateway", VORI_STATUS_NOT_IN_SAME_SUBNET}}, 21,
       {"AutoAssignDisable(~)", "DefaultIPv6Gateway=2020:2020:2020:2020:2020:2020:2020:2020"}},
      {"IPv6 refused", [](MAL_TCPIP_CONFIG& c) { c.ipv6_enabled = 1; }, {}, {{"AutoAssignDisable", 0}}, 114,
       {"AutoAssignDisable(~)"}},
      {"routable 2 alone", [](MAL_TCPIP_CONFIG& c) {
         c.ipv6_enabled = 1;
         // The address is sent written out in full, without "::" and with leading zeros kept, so
         // the last two bytes 0 and 0x2a appear as 002a.
         const uint8_t a[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2a};
         std::memcpy(c.routable2.address, a, 16);
       }, {}, {}, 0,
       {"AutoAssignDisable(~)", "ConfigureIPv6Address(2|2001:0db8:0000:0000:0000:0000:0000:002a)"}},
      /* The auto-assignment left unchanged and no address given: nothing IPv6 is sent. */
      {"IPv6 left as it is", [](MAL_TCPIP_CONFIG& c) {
         // MAL_UNCHANGED has to replace the 0 from Unchanged(); with the 0 an AutoAssignDisable
         // line would be journaled as well.
         c.ipv6_enabled = 1, c.ipv6_auto_assign = MAL_UNCHANGED;
         Ipv4(c.initiator_ip, 192, 168, 1, 20);
       }, {}, {}, 0, {"ConfigureIPAddress(192.168.1.20|255.255.0.0)"}},
  };
  for (const Case& c : cases) {
    // The reset comes before the failures are registered, because it also drops those of the
    // previous case.
    Journal::Reset();
    for (const auto& [name, code] : c.fails) Journal::Fail(name, code);
    // All cases share one tree, so the texts a case stored would otherwise carry over. The
    // defaults go in first and the case's own texts after them.
    SetStoredLocked(tcpip_, "VLANEnabled", "False");
    SetStoredLocked(tcpip_, "DHCPEnabled", "False");
    SetStoredLocked(tcpip_, "VLANId", "");
    SetStoredLocked(tcpip_, "Priority", "");
    SetStoredLocked(tcpip_, "InitiatorIPAddress", "10.0.0.5");
    SetStoredLocked(tcpip_, "InitiatorSubnetMask", "255.255.0.0");
    for (const auto& [name, value] : c.stored) SetStoredLocked(tcpip_, name, value);
    MAL_TCPIP_CONFIG config = Unchanged();
    c.change(config);
    EXPECT_EQ(MAL_SetTcpIpConfig(Function(), &config), c.want) << c.name;
    EXPECT_EQ(Journaled(), c.lines) << c.name;
  }
}

TEST_F(TcpIpSettings, DhcpWithoutAddress) {
  /* The enable ran, but the model says DHCP got no address. */
  Journal::Leave("DHCPEnable", VORI_STATUS_DHCP_ERROR);
  MAL_TCPIP_CONFIG c = Unchanged();
  c.dhcp_enabled = 1;
  // The gateway step comes after DHCP, and its absence from the journal shows that status 121 ends
  // the run.
  Ipv4(c.default_gateway, 0, 0, 0, 0);
  EXPECT_EQ(MAL_SetTcpIpConfig(Function(), &c), 121u);
  EXPECT_EQ(Journaled(), (Lines{"DHCPEnable()"}));

  // Only the lines are cleared, because the status set with Leave is needed again for the restart
  // below.
  Journal::Get().lines.clear();
  SetStoredLocked(tcpip_, "VLANEnabled", "True");
  SetStoredLocked(tcpip_, "DHCPEnabled", "True");
  c = Unchanged();
  c.vlan_enabled = 0;
  EXPECT_EQ(MAL_SetTcpIpConfig(Function(), &c), 121u);
  // An enable that ran but got no address is not tried again: DHCPEnable appears once here,
  // against twice when the action itself is refused.
  EXPECT_EQ(Journaled(), (Lines{"VLANDisable()", "DHCPDisable()", "DHCPEnable()"}));
  EXPECT_EQ(Int_MAL_ToggleDHCP(TagOf(tcpip_)), 121u);
}

TEST_F(TcpIpSettings, DhcpRestart) {
  struct Case {
    const char* dhcp;
    std::vector<std::pair<const char*, int>> fails;  // node, times
    uint32_t want;
    Lines lines;
  };
  // The restart tries DHCPEnable at most twice, so one failure is hidden by the second try and two
  // give 114. A failing DHCPDisable skips the enable and still counts as success.
  const Case cases[] = {
      {"False", {}, 0, {}},
      {"true", {}, 0, {}},  // exactly "True" only
      {"True", {}, 0, {"DHCPDisable()", "DHCPEnable()"}},
      {"True", {{"DHCPDisable", -1}}, 0, {"DHCPDisable()"}},
      {"True", {{"DHCPEnable", 1}}, 0, {"DHCPDisable()", "DHCPEnable()", "DHCPEnable()"}},
      {"True", {{"DHCPEnable", 2}}, 114, {"DHCPDisable()", "DHCPEnable()", "DHCPEnable()"}},
  };
  for (const Case& c : cases) {
    Journal::Reset();
    for (const auto& [name, times] : c.fails) Journal::Fail(name, 0, times);
    SetStoredLocked(tcpip_, "DHCPEnabled", c.dhcp);
    // The restart takes the tag of the TCPIPConfiguration group itself, whereas MAL_SetTcpIpConfig
    // takes that of the function.
    EXPECT_EQ(Int_MAL_ToggleDHCP(TagOf(tcpip_)), c.want) << c.dhcp << " " << c.fails.size();
    EXPECT_EQ(Journaled(), c.lines) << c.dhcp << " " << c.fails.size();
  }
  node* network = internal_get_node(noIpv6_, "Network", VORI_NODE_GROUP);
  node* bare = internal_get_node(network, "TCPIPConfiguration", VORI_NODE_GROUP);
  SetStoredLocked(bare, "VLANEnabled", "True");
  EXPECT_EQ(Int_MAL_ToggleDHCP(TagOf(bare)), 0u);  // no DHCPEnabled: nothing to restart
}

TEST_F(TcpIpSettings, MissingGroups) {
  MAL_TCPIP_CONFIG c = Unchanged();
  // On a complete function this request runs DHCPEnable, so the empty journal below shows that the
  // missing group is noticed before any step.
  c.dhcp_enabled = 1;
  EXPECT_EQ(MAL_SetTcpIpConfig(TagOf(noIpv6_), &c), 114u);
  // The tag is valid but names a group with no "Network" below it, which gives the same status.
  EXPECT_EQ(MAL_SetTcpIpConfig(TagOf(tcpip_), &c), 114u);
  EXPECT_TRUE(Journaled().empty());
  // The function's tag is a good one here, so the 4 comes from the null record alone.
  EXPECT_EQ(MAL_SetTcpIpConfig(Function(), nullptr), 4u);
}

}  // namespace
