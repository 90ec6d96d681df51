/* The iSNS settings of an iSCSI function: the servers shown from the
 * firmware's discovery parameters, iSNSEnabled, and the actions that
 * configure, delete and learn servers, against the simulated record (kept
 * whole, so a test sees every byte a write kept). */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "backend/iscsi/network/isns.h"
#include "vori/core/status_texts.h"

namespace iscsi_test {
namespace {

using backend_test::Le32;
using backend_test::LastStatusCode;
using backend_test::PutLe32;
using Params = char[VORI_MAX_PARAMS][VORI_VALUE_SIZE];

// Opcodes of the kNetwork subsystem, used to pick requests from the journal and to aim faults.
constexpr std::uint8_t kGetDiscovery = 28, kSetDiscovery = 29;
/* Offsets of the 888-byte record. */
constexpr std::size_t kFlags = 544, kEntity = 548, kEntityEnd = 772, kCount = 772, kServers = 776, kServer = 28;

// Tests change the firmware's record directly, run a refresh or an action, and compare both the
// shown servers and the record itself. Comparing all 888 bytes with an edited copy of the earlier
// record is how they prove that a write touched nothing else.
class IsnsTest : public IscsiTest {
 protected:
  // Generation 3 is the default and holds one server until it is deleted; the host-unreachable
  // test uses 2, where configuring over an existing server is tried.
  void StartWith(const std::function<void(std::array<std::uint8_t, 888>&)>& fill, int generation = 3) {
    IscsiTest::StartWith([&](IscsiFunction& f) { fill(f.discovery); }, generation);
  }
  // A reference to the live record. Tests that need the earlier bytes must copy it, as "const auto
  // before" does; a reference would follow the change.
  std::array<std::uint8_t, 888>& Record() { return Fw().discovery; }
  static node* Isns() { return Group(Lhba()->parent, "iSNS"); }
  // Reports the instances in the tree without refreshing them, so after a direct change to
  // Record() a test has to call group_iSNS first. The last part is the port, for IPv6 addresses
  // too.
  static std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (node* n : Instances(Isns(), "iSNSServer")) out.push_back(Cached(n, "IPAddress") + ":" + Cached(n, "PortNumber"));
    return out;
  }
  static std::string Initiator() { return Cached(Group(Lhba(), "InitiatoriSCSIName"), "InitiatoriSCSIName"); }
  /* Every byte but the flags, with the SLP settings and spare servers set
   * to a pattern that a write must keep. */
  static void Pattern(std::array<std::uint8_t, 888>& d) {
    // Neighbouring bytes differ: 1, 8, 15 and so on, so a shifted copy is noticed as well as a
    // cleared one. The flags and the count get pattern bytes too (byte 544 becomes 0xE1), so a
    // test must set them after this call, not before.
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // The entity field starts as zeros so that a name written there ends at a zero byte and can be
    // read back as a string.
    std::fill(d.begin() + kEntity, d.begin() + kEntityEnd, std::uint8_t{0});
  }
  // Fills one 28-byte slot: type at byte 3, address from byte 4, port at 24 with the low byte
  // first, so 3205 (0x0C85) is stored as 85 0C. The type is 1 for IPv4 and 16 for IPv6. The space
  // from 776 to 888 has room for four slots, so i must stay below 4.
  static void PutServer(std::array<std::uint8_t, 888>& d, std::size_t i, std::uint8_t type,
                        std::vector<std::uint8_t> bytes, std::uint16_t port) {
    std::uint8_t* s = d.data() + kServers + i * kServer;
    std::fill(s, s + kServer, std::uint8_t{0});
    s[3] = type;
    std::copy(bytes.begin(), bytes.end(), s + 4);
    s[24] = static_cast<std::uint8_t>(port);
    s[25] = static_cast<std::uint8_t>(port >> 8);
  }
  std::uint32_t Count() { return Le32(Record().data(), kCount); }
  /* The last record sent with set discovery parameters. */
  static std::vector<std::uint8_t> LastSent() {
    // Empty if nothing was sent, so a test that reads a field from the result has to check that
    // first.
    const auto sent = Commands(kNetwork, kSetDiscovery);
    if (sent.empty()) return {};
    const auto r = Request(sent.back());
    return {r.begin(), r.begin() + 888};
  }
  static void FailNext(std::uint8_t opcode) {
    Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kNetwork, opcode));
  }
};

TEST_F(IsnsTest, RefreshShowsTheFirstServer) {
  StartWith([](auto& d) {
    PutLe32(d.data(), kCount, 1);
    PutServer(d, 0, 1, {10, 0, 0, 7}, 3205);
  });
  // Run twice on purpose: the second refresh meets the instance made by the first.
  ASSERT_EQ(group_iSNS(Isns()), VORI_STATUS_SUCCESS);
  ASSERT_EQ(group_iSNS(Isns()), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"10.0.0.7:3205"})) << "a server already shown is not added again";
  /* Another first server takes the place of the one shown. */
  PutServer(Record(), 0, 16, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1a}, 5000);
  ASSERT_EQ(group_iSNS(Isns()), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"FE80:0000:0000:0000:0000:0000:0000:001A:5000"}));
  /* No server in the firmware: every instance goes. */
  PutLe32(Record().data(), kCount, 0);
  ASSERT_EQ(group_iSNS(Isns()), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Shown().empty());
  // A read that fails is reported as a failure, unlike a count of zero, which is a successful
  // answer that empties the list.
  FailNext(kGetDiscovery);
  EXPECT_EQ(group_iSNS(Isns()), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_DISCOVERY_FAILED);
}

TEST_F(IsnsTest, ConfigureWritesTheFirstServerAndKeepsTheRest) {
  StartWith([](auto& d) {
    Pattern(d);
    d[kFlags] = 0x41; /* on, learnt through DHCP */
    d[kFlags + 1] = 0;
    PutLe32(d.data(), kCount, 0);
  });
  // A copy, taken before the action rewrites the record.
  const auto before = Record();
  // No port is given, so the default of 3205 is expected below.
  ASSERT_EQ(Act(Isns(), "ConfigureiSNSServer", {"10.0.0.7"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"10.0.0.7:3205"}));
  const auto& after = Record();
  // 0x41 loses 0x40, gains 0x10 and keeps 0x01, which gives 0x11.
  EXPECT_EQ(after[kFlags], 0x11) << "manual set, DHCP cleared, on kept";
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&after[kEntity])), Initiator());
  EXPECT_EQ(after[kServers + 3], 1);
  EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + kServers + 4, after.begin() + kServers + 8),
            (std::vector<std::uint8_t>{10, 0, 0, 7}));
  EXPECT_EQ(after[kServers + 24] | after[kServers + 25] << 8, 3205);
  for (std::size_t i = 0; i < kFlags; ++i) ASSERT_EQ(after[i], before[i]) << "SLP byte " << i;
  // Starts at 776 + 28 = 804, the first byte after the slot that was written.
  for (std::size_t i = kServers + kServer; i < 888; ++i) ASSERT_EQ(after[i], before[i]) << "server byte " << i;
  /* Generation 3 takes one server until it is deleted. */
  vori_reset_last_status();
  // The server configured above still fills the only place, and the delete below is what frees it.
  EXPECT_EQ(Act(Isns(), "ConfigureiSNSServer", {"10.0.0.8", "4000"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_DISCOVERY_FAILED);
  ASSERT_EQ(Act(Isns(), "DeleteiSNSServer", {"0"}), VORI_STATUS_SUCCESS);
  Params ipv6 = {"fe80::1a", "4000"};
  // Calls the handler directly with a parameter array; the entries after the port are zero-filled.
  ASSERT_EQ(do_ConfigureiSNSServer(Isns(), internal_get_node(Isns(), "ConfigureiSNSServer", VORI_NODE_ACTION), ipv6),
            VORI_STATUS_SUCCESS);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"FE80:0000:0000:0000:0000:0000:0000:001A:4000"}));
  EXPECT_EQ(Record()[kServers + 3], 16);
  EXPECT_EQ(Record()[kServers + 4], 0xfe);
  // The 16 address bytes run from 4 to 19 in the slot, so this is the last one.
  EXPECT_EQ(Record()[kServers + 19], 0x1a);
}

TEST_F(IsnsTest, ConfigureRefusesBadAddresses) {
  StartWith([](auto&) {});
  // In order: the unspecified address, no address at all, two "::" in one text, a first group of
  // five digits, and nine groups.
  const char* kBad[] = {"0.0.0.0", "hello", "fe80::1::2", "0fe80:0000:0000:0000:0000:0000:0000:0001",
                        "fe80:0000:0000:0000:0000:0000:0000:0001:0002"};
  for (const char* text : kBad) {
    Params params = {};
    std::snprintf(params[0], VORI_VALUE_SIZE, "%s", text);
    // Marks the port as not given, so that the address is the only thing that can be refused.
    params[1][0] = static_cast<char>(VORI_PARAM_ABSENT);
    vori_reset_last_status();
    EXPECT_EQ(do_ConfigureiSNSServer(Isns(), nullptr, params), VORI_STATUS_FAILURE) << text;
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_API_INVALID_VALUE) << text;
  }
  // Looks at the whole loop: none of the five texts led to a write.
  EXPECT_TRUE(Commands(kNetwork, kSetDiscovery).empty());
}

TEST_F(IsnsTest, EnabledSwitchChangesOnlyItsBit) {
  StartWith([](auto& d) {
    Pattern(d);
    // Set after Pattern(), which would overwrite it: on (0x01) together with the manual bit
    // (0x10).
    d[kFlags] = 0x11;
    PutLe32(d.data(), kCount, 1);
  });
  const auto before = Record();
  EXPECT_EQ(Got(Isns(), "iSNSEnabled"), "Yes");
  // The value is accepted in lower case, and a switch that would change nothing causes no write.
  ASSERT_EQ(Set(Isns(), "iSNSEnabled", "yes"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kNetwork, kSetDiscovery).empty()) << "on already: nothing sent";
  ASSERT_EQ(Set(Isns(), "iSNSEnabled", "No"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Cached(Isns(), "iSNSEnabled"), "No");
  auto expected = before;
  // Only 0x01 goes: 0x11 becomes 0x10, so how the servers were configured is still recorded.
  expected[kFlags] = 0x10;
  EXPECT_EQ(LastSent(), std::vector<std::uint8_t>(expected.begin(), expected.end()))
      << "the servers and SLP settings are kept";
  ASSERT_EQ(Set(Isns(), "iSNSEnabled", "Yes"), VORI_STATUS_SUCCESS);
  // Off and on again gives back the very same 888 bytes.
  EXPECT_EQ(Record(), before);
  FailNext(kSetDiscovery);
  EXPECT_NE(Set(Isns(), "iSNSEnabled", "No"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_DISCOVERY_FAILED);
  // The refused write must leave the firmware as it was.
  EXPECT_EQ(Record(), before);
}

TEST_F(IsnsTest, DeleteClearsItsEntryAndLowersTheCount) {
  StartWith([](auto& d) {
    Pattern(d);
    d[kFlags] = 0x41;
    // Two servers are counted but only slot 0 gets a real one; slot 1 keeps pattern bytes, which
    // shows below whether the delete touched it.
    PutLe32(d.data(), kCount, 2);
    PutServer(d, 0, 1, {10, 0, 0, 7}, 3205);
  });
  // Creates the instance that the delete names; only the first server is shown, so instance 2 does
  // not exist.
  ASSERT_EQ(group_iSNS(Isns()), VORI_STATUS_SUCCESS);
  const auto before = Record();
  /* Out of the range, or no such instance: nothing sent. */
  EXPECT_NE(Act(Isns(), "DeleteiSNSServer", {"5"}), VORI_STATUS_SUCCESS);
  vori_reset_last_status();
  EXPECT_EQ(Act(Isns(), "DeleteiSNSServer", {"2"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_INSTANCE_NUM);
  EXPECT_TRUE(Commands(kNetwork, kSetDiscovery).empty());
  ASSERT_EQ(Act(Isns(), "DeleteiSNSServer", {"0"}), VORI_STATUS_SUCCESS);
  auto expected = before;
  // A delete also changes the source bits, from 0x41 to 0x11, just as configuring does.
  expected[kFlags] = 0x11;
  PutLe32(expected.data(), kCount, 1);
  // The slot is cleared where it stands. The expected record still has slot 1 in its own place, so
  // the later servers are not moved up.
  std::fill(expected.begin() + kServers, expected.begin() + kServers + kServer, std::uint8_t{0});
  EXPECT_EQ(Record(), expected);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(IsnsTest, DeleteWithACountOfZeroSendsZero) {
  StartWith([](auto& d) {
    PutLe32(d.data(), kCount, 1);
    PutServer(d, 0, 1, {10, 0, 0, 7}, 3205);
  });
  // The refresh has to come while the count is 1, or there would be no instance to delete once the
  // firmware says 0.
  ASSERT_EQ(group_iSNS(Isns()), VORI_STATUS_SUCCESS);
  PutLe32(Record().data(), kCount, 0);
  ASSERT_EQ(Act(Isns(), "DeleteiSNSServer", {"0"}), VORI_STATUS_SUCCESS);
  const auto sent = LastSent();
  ASSERT_FALSE(sent.empty());
  // Lowering an unsigned 0 by one would wrap to 4294967295; the count must stay at 0.
  EXPECT_EQ(Le32(sent.data(), kCount), 0u);
}

TEST_F(IsnsTest, DeleteFailureIsPassedOverOnlyWithOneServerLeft) {
  StartWith([](auto& d) {
    PutServer(d, 0, 1, {10, 0, 0, 7}, 3205);
    PutLe32(d.data(), kCount, 1);
  });
  // The same unreachable answer is passed over with a count of 1 and reported with a count of 2.
  // The last row shows that another failure is reported under its own code.
  const struct {
    std::uint32_t count;
    bool unreachable;
    VORI_status_t result, status;
  } kCases[] = {{1, true, VORI_STATUS_SUCCESS, VORI_STATUS_SUCCESS},
                {2, true, VORI_STATUS_FAILURE, VORI_STATUS_DEST_HOST_UNREACHABLE},
                {2, false, VORI_STATUS_FAILURE, VORI_STATUS_SET_DISCOVERY_FAILED}};
  for (const auto& c : kCases) {
    PutLe32(Record().data(), kCount, c.count);
    // Also brings back the instance that the first row's delete removed.
    ASSERT_EQ(group_iSNS(Isns()), VORI_STATUS_SUCCESS);
    ASSERT_EQ(Shown().size(), 1u);
    Fw().discovery_unreachable = c.unreachable;
    if (!c.unreachable) FailNext(kSetDiscovery);
    vori_reset_last_status();
    EXPECT_EQ(Act(Isns(), "DeleteiSNSServer", {"0"}), c.result) << c.count;
    EXPECT_EQ(LastStatusCode(), c.status) << c.count;
    // The instance goes only if the action succeeds; after a reported failure it must still be
    // shown.
    EXPECT_EQ(Shown().size(), c.result == VORI_STATUS_SUCCESS ? 0u : 1u) << c.count;
    Fw().discovery_unreachable = false;
    Sim().ClearFaults();
  }
}

TEST_F(IsnsTest, ConfigureGoesOnToTheRefreshAfterHostUnreachable) {
  StartWith([](auto& d) {
    PutLe32(d.data(), kCount, 1);
    PutServer(d, 0, 1, {10, 0, 0, 9}, 3205);
  }, 2);
  Fw().discovery_unreachable = true;
  // The action succeeds although the write was answered with host unreachable, and the code stays
  // behind as the last status.
  ASSERT_EQ(Act(Isns(), "ConfigureiSNSServer", {"10.0.0.7", "4000"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_DEST_HOST_UNREACHABLE);
  // One read comes before the write and one from the refresh after it.
  EXPECT_EQ(Commands(kNetwork, kGetDiscovery).size(), 2u) << "the refresh read the firmware again";
  EXPECT_EQ(Shown(), (std::vector<std::string>{"10.0.0.9:3205"}));
  /* Other failures stop with 81. */
  Fw().discovery_unreachable = false;
  FailNext(kSetDiscovery);
  EXPECT_NE(Act(Isns(), "ConfigureiSNSServer", {"10.0.0.7"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_DISCOVERY_FAILED);
}

TEST_F(IsnsTest, DhcpDiscoveryChangesOnlyTheSourceBitsAndTheEntity) {
  StartWith([](auto& d) {
    Pattern(d);
    d[kFlags] = 0x11;
    // A bit in the second flags byte, which must come through the change of the first one.
    d[kFlags + 1] = 0x80;
    PutLe32(d.data(), kCount, 1);
    PutServer(d, 0, 1, {10, 0, 0, 7}, 3205);
  });
  const auto before = Record();
  ASSERT_EQ(Act(Isns(), "DiscoveryiSNSThruDHCP"), VORI_STATUS_SUCCESS);
  auto expected = before;
  // Manual (0x10) gives way to DHCP (0x40) while on (0x01) stays: 0x11 becomes 0x41.
  expected[kFlags] = 0x41;
  const std::string initiator = Initiator();
  // Copies the name without an end mark; the zeros left by Pattern() follow it.
  std::copy(initiator.begin(), initiator.end(), expected.begin() + kEntity);
  EXPECT_EQ(Record(), expected);
  // The server entry itself is not cleared by the switch to DHCP and is shown after the action.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"10.0.0.7:3205"}));
}

}  // namespace
}  // namespace iscsi_test
