/* The initiator's IPv4 settings: the interface read into its properties,
 * the default gateway, the address, DHCP and VLAN actions and the ping,
 * against the simulated interface. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "backend/iscsi/network/tcpip.h"
#include "backend/iscsi/network/tcpip_records.h"
#include "vori/core/status_texts.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using sim::cna::IscsiAddressEntry;
using sim::cna::IscsiInterface;
using sim::cna::Ipv4;

// Opcodes of the kNetwork group. Address and gateway edits share one convention: action 1 adds, 2
// deletes.
constexpr std::uint8_t kPing = 6, kSetVlan = 14, kStartDhcp = 17, kReleaseDhcp = 18, kModifyAddress = 21,
                       kGetGateway = 22, kModifyGateway = 23, kInterfaceIds = 24, kInterfaceInfo = 25;
// The handle of the simulated interface. The model has to learn it through kInterfaceIds and
// repeat it in later requests for that interface.
constexpr std::uint32_t kHandle = 0x11;

// Little-endian, with the top byte widened to unsigned so that its shift stays clear of an int's
// sign bit.
std::uint32_t U32(std::span<const std::uint8_t> p, std::size_t at) {
  return p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}
Ipv4 V4(std::span<const std::uint8_t> p, std::size_t at) { return {p[at], p[at + 1], p[at + 2], p[at + 3]}; }

class TcpipTest : public IscsiTest {
 protected:
  void StartWith(const std::function<void(IscsiInterface&)>& fill = [](IscsiInterface&) {}) {
    IscsiTest::StartWith([&](IscsiFunction& f) { fill(f.interface); });
  }
  // The live firmware side: a change made here is seen by the model when it next reads the
  // interface.
  IscsiInterface& Iface() { return Fw().interface; }
  static node* Tcpip() { return Group(Group(Lhba()->parent, "Network"), "TCPIPConfiguration"); }
  // The order matters. The first loop uses gets, which read the interface and fill the whole
  // group; the second then takes the VLAN texts from the cache and would see old ones if it ran
  // first.
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (const char* name : {"InitiatorIPAddress", "InitiatorSubnetMask", "DHCPEnabled"})
      out.push_back(Got(Tcpip(), name));
    for (const char* name : {"VLANEnabled", "VLANId", "Priority"}) out.push_back(Cached(Tcpip(), name));
    return out;
  }
  /* The (2, 21) records sent: action, address, mask. */
  struct Entry {
    std::uint32_t action;
    Ipv4 address, mask;
    bool operator==(const Entry&) const = default;
  };
  // Besides collecting what differs, this checks the fixed parts of each record: a count of 1, the
  // interface handle, the length 40 and the IPv4 type. It uses EXPECT because a function that
  // returns a value cannot contain a fatal ASSERT.
  static std::vector<Entry> EntriesSent() {
    std::vector<Entry> out;
    for (const auto& e : Commands(kNetwork, kModifyAddress)) {
      const auto r = Request(e);
      EXPECT_EQ(U32(r, 0), 1u);
      EXPECT_EQ(U32(r, 8), kHandle);
      EXPECT_EQ(r[12] | r[13] << 8, 40);
      EXPECT_EQ(r[14], VORI_IP_TYPE_V4);
      // The action is at 4, the address at 16 and the mask 16 bytes after it at 32.
      out.push_back({U32(r, 4), V4(r, 16), V4(r, 32)});
    }
    return out;
  }
  /* The (2, 23) changes sent: action, size, address. */
  struct GatewayChange {
    std::uint32_t action;
    // 24 when a gateway is added, 0 when one is deleted.
    std::uint16_t size;
    Ipv4 address;
    bool operator==(const GatewayChange&) const = default;
  };
  static std::vector<GatewayChange> GatewaysSent() {
    std::vector<GatewayChange> out;
    for (const auto& e : Commands(kNetwork, kModifyGateway)) {
      const auto r = Request(e);
      EXPECT_EQ(r[7], VORI_IP_TYPE_V4);
      // The size is two little-endian bytes, so 24, 0 gives 24; the address follows at offset 8.
      out.push_back({U32(r, 0), static_cast<std::uint16_t>(r[4] | r[5] << 8), V4(r, 8)});
    }
    return out;
  }
  static void FailNext(std::uint8_t opcode) {
    Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kNetwork, opcode));
  }
};

TEST_F(TcpipTest, InterfaceReadShowsAddressDhcpAndVlan) {
  const struct {
    std::optional<IscsiAddressEntry> entry;
    bool dhcp;
    std::uint32_t vlan_priority;
    std::vector<std::string> shown;
  } kCases[] = {
      {IscsiAddressEntry{{10, 0, 0, 100}, {255, 255, 0, 0}}, false, (1u << 13) | 5,
       {"10.0.0.100", "255.255.0.0", "False", "True", "5", "1"}},
      {IscsiAddressEntry{{10, 0, 0, 100}, {255, 0, 0, 0}}, true, 0xFFFF,
       {"10.0.0.100", "255.0.0.0", "True", "False", "", ""}},
      {std::nullopt, false, (7u << 13) | 4094, {"0.0.0.0", "0.0.0.0", "False", "True", "4094", "7"}},
  };
  StartWith();
  // The interface changes under a running model, so the gets have to read it again rather than
  // answer from the cache.
  for (const auto& c : kCases) {
    Iface().entry = c.entry;
    Iface().dhcp = c.dhcp;
    Iface().vlan_priority = c.vlan_priority;
    EXPECT_EQ(Shown(), c.shown);
  }
  /* Each read asked for interface 0x11's IPv4 info, and kept one record. */
  const auto info = Commands(kNetwork, kInterfaceInfo);
  ASSERT_FALSE(info.empty());
  EXPECT_EQ(U32(Request(info.back()), 0), kHandle);
  EXPECT_EQ(U32(Request(info.back()), 4), 1u);
  // The group's handle points to a record that keeps the port number and the interface handle. The
  // actions need it to address the interface and give up without it.
  const node_handle* h = static_cast<node_handle*>(Tcpip()->u.grp->handle);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->vg_port_number, get_port_number(Lhba()->parent));
  EXPECT_EQ(h->interface_handle, static_cast<std::int32_t>(kHandle));
}

TEST_F(TcpipTest, NoInterfaceGives98AndNoRecord) {
  StartWith([](IscsiInterface& i) { i.present = false; });
  EXPECT_EQ(Tcpip()->u.grp->handle, nullptr);
  // The fixture's Got returns the status as text when a get fails, here status 1.
  EXPECT_EQ(Got(Tcpip(), "InitiatorIPAddress"), "<status 1>");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_INTERFACE_ID);
  EXPECT_EQ(Tcpip()->u.grp->handle, nullptr);
  // With no interface id there is nothing to ask about, so the info command must not be sent at
  // all.
  EXPECT_TRUE(Commands(kNetwork, kInterfaceInfo).empty());
  /* Without a record the actions send nothing and set no status. */
  vori_reset_last_status();
  Sim().ClearJournal();
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {{"10.0.0.1"}};
  // Called directly to reach the actions' own check for the missing record. They return 1 and
  // leave the last status as it was.
  EXPECT_EQ(do_Ping(Tcpip(), nullptr, params), 1);
  EXPECT_EQ(do_DHCPDisable(Tcpip(), nullptr, params), 1);
  EXPECT_EQ(do_VLANDisable(Tcpip(), nullptr, params), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kNetwork, kPing).empty());
}

TEST_F(TcpipTest, FailedCommandsSetTheirStatus) {
  StartWith();
  // Reading an address property takes two commands, first the ids and then the info, and each has
  // its own status when it fails. The gateway is read by a command of its own.
  const struct {
    std::uint8_t opcode;
    const char* what;
    VORI_status_t status;
  } kReads[] = {{kInterfaceIds, "InitiatorIPAddress", VORI_STATUS_GET_INTERFACE_ID},
                {kInterfaceInfo, "InitiatorSubnetMask", VORI_STATUS_GET_INTERFACE_INFO},
                {kGetGateway, "DefaultGateway", VORI_STATUS_CANNOT_GET_GATEWAY}};
  for (const auto& c : kReads) {
    // A failed read must not blank or alter the cached text, so it is compared with the one from
    // before.
    const std::string before = Cached(Tcpip(), c.what);
    FailNext(c.opcode);
    EXPECT_EQ(Got(Tcpip(), c.what), "<status 1>") << c.what;
    EXPECT_EQ(LastStatusCode(), c.status) << c.what;
    EXPECT_EQ(Cached(Tcpip(), c.what), before) << c.what;
    Sim().ClearFaults();
  }
  // DHCP is off here, and still DHCPDisable fails with the release command: the release is sent
  // without regard to the current state.
  const struct {
    std::uint8_t opcode;
    const char* action;
    std::initializer_list<const char*> params;
    VORI_status_t status;
  } kActions[] = {{kSetVlan, "ConfigureVLAN", {"5", "1"}, VORI_STATUS_CANNOT_SET_VLAN},
                  {kReleaseDhcp, "DHCPDisable", {}, VORI_STATUS_CANNOT_DISABLE_DHCP},
                  {kPing, "Ping", {"192.168.10.1"}, VORI_STATUS_PING_FAILED},
                  {kModifyGateway, "DeleteDefaultGateway", {}, VORI_STATUS_CANNOT_SET_GATEWAY}};
  for (const auto& c : kActions) {
    FailNext(c.opcode);
    EXPECT_NE(Act(Tcpip(), c.action, c.params), VORI_STATUS_SUCCESS) << c.action;
    EXPECT_EQ(LastStatusCode(), c.status) << c.action;
    Sim().ClearFaults();
  }
  // After all the failures the firmware still has its starting gateway and no tag.
  EXPECT_EQ(Iface().gateway, (Ipv4{192, 168, 10, 1}));
  EXPECT_EQ(Iface().vlan_priority, 0xFFFFu);
}

TEST_F(TcpipTest, ConfigureVlanSendsTheTag) {
  StartWith();
  // With one parameter the priority is 0. The tag (3 << 13) | 100 is 24676. "0144" is octal for
  // 100 and "0x5" is 5, giving (5 << 13) | 100 = 41060. Id 0 with priority 0 sends 0, which still
  // counts as VLAN enabled; disabling sends 0xFFFF.
  const struct {
    const char* action;
    std::initializer_list<const char*> params;
    std::uint32_t sent;
    std::vector<std::string> vlan;
  } kCases[] = {{"ConfigureVLAN", {"0"}, 0, {"True", "0", "0"}},
                {"ConfigureVLAN", {"100", "3"}, (3u << 13) | 100, {"True", "100", "3"}},
                /* Read as the model's check reads them: hexadecimal and octal. */
                {"ConfigureVLAN", {"0144", "0x5"}, (5u << 13) | 100, {"True", "100", "5"}},
                {"VLANDisable", {}, 0xFFFF, {"False", "", ""}}};
  for (const auto& c : kCases) {
    Sim().ClearJournal();
    ASSERT_EQ(Act(Tcpip(), c.action, c.params), VORI_STATUS_SUCCESS) << c.action;
    const auto sent = Commands(kNetwork, kSetVlan);
    ASSERT_EQ(sent.size(), 1u);
    // The request is the interface handle followed by the tag.
    EXPECT_EQ(U32(Request(sent[0]), 0), kHandle);
    EXPECT_EQ(U32(Request(sent[0]), 4), c.sent);
    /* The action's own re-read shows the tag. */
    EXPECT_EQ((std::vector<std::string>{Cached(Tcpip(), "VLANEnabled"), Cached(Tcpip(), "VLANId"),
                                        Cached(Tcpip(), "Priority")}),
              c.vlan);
  }
}

TEST_F(TcpipTest, ConfigureIpAddress) {
  StartWith();
  /* The cached pair: nothing sent, status 56, success. */
  ASSERT_EQ(Act(Tcpip(), "ConfigureIPAddress", {"192.168.10.2", "255.255.255.0"}), VORI_STATUS_SUCCESS);
  // Asking for what is already set counts as success; the last status alone tells the caller that
  // nothing was changed.
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ALREADY_CONFIGURED_IP);
  EXPECT_TRUE(EntriesSent().empty());
  /* A new pair: the old entry deleted, the new one added. */
  ASSERT_EQ(Act(Tcpip(), "ConfigureIPAddress", {"192.168.10.9", "255.255.0.0"}), VORI_STATUS_SUCCESS);
  // The delete comes first and names the old pair in full, address and mask, as the model last
  // read it.
  EXPECT_EQ(EntriesSent(), (std::vector<Entry>{{2, {192, 168, 10, 2}, {255, 255, 255, 0}},
                                               {1, {192, 168, 10, 9}, {255, 255, 0, 0}}}));
  EXPECT_EQ(Got(Tcpip(), "InitiatorIPAddress"), "192.168.10.9");
  /* "0.0.0.0" twice: the old entry deleted, an all-zero one written. */
  Sim().ClearJournal();
  // Clearing the address goes the same way as setting one: the all-zero pair is added like any
  // other, not merely left out after the delete.
  ASSERT_EQ(Act(Tcpip(), "ConfigureIPAddress", {"0.0.0.0", "0.0.0.0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(EntriesSent(), (std::vector<Entry>{{2, {192, 168, 10, 9}, {255, 255, 0, 0}}, {1, {}, {}}}));
  /* From no address: nothing to delete. */
  Sim().ClearJournal();
  ASSERT_EQ(Act(Tcpip(), "ConfigureIPAddress", {"10.1.1.1", "255.0.0.0"}), VORI_STATUS_SUCCESS);
  // The all-zero pair counts as no address, so a single add is sent.
  EXPECT_EQ(EntriesSent(), (std::vector<Entry>{{1, {10, 1, 1, 1}, {255, 0, 0, 0}}}));
}

TEST_F(TcpipTest, ConfigureIpAddressRefusals) {
  StartWith();
  // An address of five groups, a mask whose ones are not contiguous and the broadcast address. The
  // first two cannot be used as written; the third parses but is no host address.
  const struct {
    const char* address;
    const char* mask;
    VORI_status_t status;
  } kCases[] = {{"192.168.10.255.1", "255.255.255.0", VORI_STATUS_API_INVALID_VALUE},
                {"192.168.10.9", "255.0.255.0", VORI_STATUS_API_INVALID_VALUE},
                {"255.255.255.255", "255.255.255.0", VORI_STATUS_API_INVALID_VALUE}};
  for (const auto& c : kCases) {
    EXPECT_NE(Act(Tcpip(), "ConfigureIPAddress", {c.address, c.mask}), VORI_STATUS_SUCCESS) << c.address;
    EXPECT_EQ(LastStatusCode(), c.status) << c.address;
  }
  // DHCP is switched on in the firmware after the model has started, and the action has to notice
  // it before it deletes anything.
  Iface().dhcp = true;
  EXPECT_NE(Act(Tcpip(), "ConfigureIPAddress", {"192.168.10.9", "255.255.255.0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ENABLED_DHCP);
  // Covers all four refusals: validation and the DHCP check both come before the first command
  // that changes the address.
  EXPECT_TRUE(EntriesSent().empty());
}

TEST_F(TcpipTest, FailedAddPutsTheOldEntryBack) {
  StartWith([](IscsiInterface& i) { i.refused = Ipv4{192, 168, 10, 9}; });
  EXPECT_NE(Act(Tcpip(), "ConfigureIPAddress", {"192.168.10.9", "255.255.255.0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_MODIFY_IP_RECORD);
  // Three records: the old pair deleted, the new one refused, the old one added again with its own
  // mask. Without the third the interface would be left with no address.
  EXPECT_EQ(EntriesSent(), (std::vector<Entry>{{2, {192, 168, 10, 2}, {255, 255, 255, 0}},
                                               {1, {192, 168, 10, 9}, {255, 255, 255, 0}},
                                               {1, {192, 168, 10, 2}, {255, 255, 255, 0}}}));
  // The entry is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(Iface().entry.has_value());
  EXPECT_EQ(Iface().entry->address, (Ipv4{192, 168, 10, 2}));
  /* The same for the gateway. */
  Sim().ClearJournal();
  EXPECT_NE(Set(Tcpip(), "DefaultGateway", "192.168.10.9"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_SET_GATEWAY);
  // Again delete, refused add and restore. The set still fails even though the old gateway is
  // back.
  EXPECT_EQ(GatewaysSent(), (std::vector<GatewayChange>{
                                {2, 0, {192, 168, 10, 1}}, {1, 24, {192, 168, 10, 9}}, {1, 24, {192, 168, 10, 1}}}));
  EXPECT_EQ(Iface().gateway, (Ipv4{192, 168, 10, 1}));
}

TEST_F(TcpipTest, DuplicateAddressStillSucceeds) {
  // The firmware answers the add with the duplicate status. The address is in place, so the action
  // succeeds and passes the warning on through the last status.
  StartWith([](IscsiInterface& i) { i.add_record_status = VORI_IP_RECORD_DUPLICATE; });
  EXPECT_EQ(Act(Tcpip(), "ConfigureIPAddress", {"192.168.10.9", "255.255.255.0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_IPADDR_DUP_DETECTED);
}

TEST_F(TcpipTest, DefaultGateway) {
  StartWith();
  EXPECT_EQ(Got(Tcpip(), "DefaultGateway"), "192.168.10.1");
  // The first word of the request is 1, the same value the interface info request carries for
  // IPv4.
  EXPECT_EQ(U32(Request(Commands(kNetwork, kGetGateway).back()), 0), 1u);
  /* A set replaces the old one; the next get reads the new one. */
  ASSERT_EQ(Set(Tcpip(), "DefaultGateway", "192.168.10.254"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(GatewaysSent(),
            (std::vector<GatewayChange>{{2, 0, {192, 168, 10, 1}}, {1, 24, {192, 168, 10, 254}}}));
  EXPECT_EQ(Got(Tcpip(), "DefaultGateway"), "192.168.10.254");
  /* Not a host address: 17, the old one kept. */
  Sim().ClearJournal();
  char value[VORI_VALUE_SIZE] = "0.0.0.0";
  // The handler is called directly, so that its own check refuses the all-zero address; removing a
  // gateway is the job of DeleteDefaultGateway.
  EXPECT_NE(handle_DefaultGateway(Property(Tcpip(), "DefaultGateway"), value, VORI_PROP_SET), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_API_INVALID_VALUE);
  EXPECT_TRUE(GatewaysSent().empty());
  EXPECT_EQ(Iface().gateway, (Ipv4{192, 168, 10, 254}));
  /* DHCP on: 49. */
  Iface().dhcp = true;
  EXPECT_NE(Set(Tcpip(), "DefaultGateway", "192.168.10.3"), VORI_STATUS_SUCCESS);
  // A set under DHCP has a status of its own, different from the one DeleteDefaultGateway gives in
  // the same state.
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_SET_DEFAULT_GATEWAY);
  EXPECT_TRUE(GatewaysSent().empty());
}

TEST_F(TcpipTest, DeleteDefaultGateway) {
  StartWith();
  ASSERT_EQ(Act(Tcpip(), "DeleteDefaultGateway"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(GatewaysSent(), (std::vector<GatewayChange>{{2, 0, {192, 168, 10, 1}}}));
  EXPECT_EQ(Iface().gateway, Ipv4{});
  /* At "0.0.0.0" there is nothing to send. */
  Sim().ClearJournal();
  // Deleting twice is harmless: the second call succeeds without a command.
  ASSERT_EQ(Act(Tcpip(), "DeleteDefaultGateway"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(GatewaysSent().empty());
  Iface().dhcp = true;
  EXPECT_NE(Act(Tcpip(), "DeleteDefaultGateway"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ENABLED_DHCP);
}

TEST_F(TcpipTest, DhcpEnableAndDisable) {
  StartWith();
  Got(Tcpip(), "DefaultGateway");
  ASSERT_EQ(Act(Tcpip(), "DHCPEnable"), VORI_STATUS_SUCCESS);
  // Enabling DHCP first removes the static address and gateway, so that they do not stay beside
  // the leased ones.
  EXPECT_EQ(EntriesSent(), (std::vector<Entry>{{2, {192, 168, 10, 2}, {255, 255, 255, 0}}}));
  EXPECT_EQ(GatewaysSent(), (std::vector<GatewayChange>{{2, 0, {192, 168, 10, 1}}}));
  const auto start = Commands(kNetwork, kStartDhcp);
  ASSERT_EQ(start.size(), 1u);
  const auto r = Request(start[0]);
  EXPECT_EQ((std::vector<std::uint32_t>{U32(r, 0), U32(r, 4), U32(r, 8), U32(r, 12)}),
            (std::vector<std::uint32_t>{kHandle, 5, 1, 1}));
  EXPECT_EQ(Cached(Tcpip(), "DHCPEnabled"), "True");
  // The address the simulator leases. It is in the cache without a get, so the action has read the
  // interface again after starting DHCP.
  EXPECT_EQ(Cached(Tcpip(), "InitiatorIPAddress"), "192.168.10.77");
  /* On already: 57, nothing sent. */
  Sim().ClearJournal();
  ASSERT_EQ(Act(Tcpip(), "DHCPEnable"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ALREADY_CONFIGURED_DHCP);
  EXPECT_TRUE(Commands(kNetwork, kStartDhcp).empty());
  /* Disable: released, the cached values cleared without a read. */
  Sim().ClearJournal();
  ASSERT_EQ(Act(Tcpip(), "DHCPDisable"), VORI_STATUS_SUCCESS);
  const auto release = Commands(kNetwork, kReleaseDhcp);
  ASSERT_EQ(release.size(), 1u);
  EXPECT_EQ(U32(Request(release[0]), 0), kHandle);
  // The release repeats the second word of the start request, 5.
  EXPECT_EQ(U32(Request(release[0]), 4), 5u);
  EXPECT_TRUE(Commands(kNetwork, kInterfaceInfo).empty());
  EXPECT_EQ((std::vector<std::string>{Cached(Tcpip(), "DHCPEnabled"), Cached(Tcpip(), "InitiatorIPAddress"),
                                      Cached(Tcpip(), "InitiatorSubnetMask")}),
            (std::vector<std::string>{"False", "0.0.0.0", "0.0.0.0"}));
  /* Firmware that does not start DHCP: 135. */
  Iface().dhcp_starts = false;
  EXPECT_EQ(Got(Tcpip(), "DefaultGateway"), "0.0.0.0");
  // The firmware does not turn DHCP on here, and the action has to report that as a failure
  // instead of claiming success.
  EXPECT_NE(Act(Tcpip(), "DHCPEnable"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_ENABLE_DHCP);
}

TEST_F(TcpipTest, DhcpEnableTakesTheStateInAnyCase) {
  StartWith();
  /* A DHCPEnabled that answers "true" from its cache. */
  property* p = Property(Tcpip(), "DHCPEnabled")->u.prop;
  // The real handler would read the interface and overwrite the planted "true", so it is swapped
  // for one that serves the stored value.
  const property_function before = p->func;
  p->func = handle_internal_property;
  std::snprintf(p->val, sizeof p->val, "true");
  // The result is kept and the handler put back before anything is checked, so that later reads of
  // the property, teardown included, go through the real one.
  const VORI_status_t st = Act(Tcpip(), "DHCPEnable");
  p->func = before;
  EXPECT_EQ(st, VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ALREADY_CONFIGURED_DHCP);
  EXPECT_TRUE(Commands(kNetwork, kStartDhcp).empty());
}

TEST_F(TcpipTest, Ping) {
  // Makes fe80:: reachable: the first two bytes are set and the rest left zero, which is also what
  // the text "fe80::0" parses to.
  StartWith([](IscsiInterface& i) {
    sim::cna::IscsiAddress v6;
    v6.type = VORI_IP_TYPE_V6;
    v6.bytes = {0xfe, 0x80};
    i.reachable.push_back(v6);
  });
  const struct {
    const char* address;
    VORI_status_t status;
    std::uint8_t type; /* sent; 0 none */
  } kCases[] = {{"192.168.10.20", VORI_STATUS_SUCCESS, VORI_IP_TYPE_V4},
                {"fe80::0", VORI_STATUS_SUCCESS, VORI_IP_TYPE_V6},
                {"192.168.10.99", VORI_STATUS_PING_FAILED, VORI_IP_TYPE_V4},
                {"::", VORI_STATUS_API_INVALID_VALUE, 0},
                {"fe80::g", VORI_STATUS_API_INVALID_VALUE, 0},
                {"0.0.0.0", VORI_STATUS_API_INVALID_VALUE, 0}};
  for (const auto& c : kCases) {
    Sim().ClearJournal();
    vori_reset_last_status();
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    std::snprintf(params[0], VORI_VALUE_SIZE, "%s", c.address);
    EXPECT_EQ(do_Ping(Tcpip(), nullptr, params) == 0, c.status == VORI_STATUS_SUCCESS) << c.address;
    EXPECT_EQ(LastStatusCode(), c.status) << c.address;
    const auto sent = Commands(kNetwork, kPing);
    // Asserted rather than expected, because the request of the first command is read below; the
    // cases that send nothing leave the loop body before that.
    ASSERT_EQ(sent.size(), c.type != 0 ? 1u : 0u) << c.address;
    if (c.type == 0) continue;
    const auto r = Request(sent[0]);
    EXPECT_EQ(r[0] | r[1] << 8, 0) << c.address;
    // The type byte follows from the form of the address text, since the caller passes no type.
    EXPECT_EQ(r[3], c.type) << c.address;
  }
}

}  // namespace
}  // namespace iscsi_test
