/* SaveProfile, the link configurations and the choice of the next profile:
 * the request builder checked byte for byte, and the actions run through
 * the model over simulated adapters as a front end runs them. */
#include <unistd.h>

#include <cstring>

#include "started_fixture.h"
#include "backend/port/profiles/config_prof_file.h"
#include "backend/port/channels/link_reconfig.h"
#include "backend/port/channels/profile_save.h"

namespace {

using profile_save::ConfiguredFunction;
using profile_save::Template;
using sim::cna::DescriptorList;
using sim::cna::RESC_NIC;

// The values are single bits, and ProtocolCode gives the same 1, 2 and 4 for NIC, iSCSI and FCoE,
// so a test can compare a descriptor's type byte with them directly.
constexpr std::uint8_t kPfNic = 1, kPfIscsi = 2, kPfFcoe = 4;
constexpr std::uint8_t kSubsystemCommon = 1;
constexpr std::uint8_t kSetConfig = 165, kSetActive = 168, kSetLink = 202, kGetLink = 201;

// The top byte is cast before its shift because a byte of 0x80 or more shifted by 24 would reach
// the sign bit of int; the factory-default requests, which set bit 31, depend on this. The caller
// must see to it that four bytes exist at `at`, since indexing a span checks nothing.
std::uint32_t Le32At(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

/* A census of `n` NIC functions 0..n-1 (257 fill the whole reply). */
DescriptorList Census(unsigned n) {
  DescriptorList d;
  for (unsigned pf = 0; pf < n; ++pf) d.Pcie(pf, 1, kPfNic, 0x9);
  return d;
}

// The buffer size follows from the number of templates alone, so `f` may name fewer functions than
// `t` holds. A refused fill is noted with EXPECT, not ASSERT, because ASSERT cannot be used in a
// function that returns a value; the buffer goes back to the caller either way.
std::vector<std::uint8_t> Build(const std::vector<Template>& t, const std::vector<ConfiguredFunction>& f,
                                std::array<std::uint8_t, 4> mc, std::size_t ports, unsigned id) {
  std::vector<std::uint8_t> out(profile_save::RequestSize(t.size()));
  EXPECT_TRUE(profile_save::FillRequest(out, t, f, mc, ports, id));
  return out;
}

// The layout is 8 bytes of header, one 88-byte descriptor per function and a last descriptor of 68
// bytes. With eight functions the last one starts at 8 + 8 * 88 = 712 and the request ends at 712
// + 68 = 780.
TEST(ProfileSaveRequest, EightFunctionsGiveTheWholeRequestWithTheIsapLast) {
  const auto census = Census(8).Bytes();
  /* The active configuration knows function 0 with a mark in word 8. */
  const auto active = DescriptorList().Pcie(0, 1, kPfNic, 0x9).Set32(8, 0xabcd).Pcie(5, 1, kPfNic, 0x9).Bytes();
  // The census decides how many templates there are and in what order; the active configuration
  // only replaces the contents of those it matches. Two active entries therefore still give eight
  // templates.
  const auto t = profile_save::Templates(census, active);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->size(), 8u);
  const auto req = Build(*t, {{0, kPfNic, false}}, {3, 1, 0, 0}, 2, 0x107);
  ASSERT_EQ(req.size(), 780u);
  // Only the low byte of the profile id is sent: 0x107 goes out as 0x07, next to the flag in bit
  // 31.
  EXPECT_EQ(Le32At(req, 0), (1u << 31) | 0x07);
  // The count covers the last descriptor too: eight functions and one more make 9.
  EXPECT_EQ(Le32At(req, 4), 9u);
  EXPECT_EQ(Le32At(req, 8 + 8), 0xabcdu) << "template of function 0 from the active configuration";
  // The active list is walked in step with the census, not searched. After function 0 matches, the
  // next active entry is function 5, which is not census function 1, so the mark word stays 0.
  EXPECT_EQ(Le32At(req, 8 + 88 + 8), 0u) << "cursor 1 meets function 5: census template kept";
  EXPECT_EQ(req[712], 86);
  EXPECT_EQ(req[713], 68);
  // The four multi-channel codes, one byte per port, sit 52 bytes into the last descriptor: 712 +
  // 52 = 764.
  EXPECT_EQ(std::vector<std::uint8_t>(req.begin() + 764, req.begin() + 768), (std::vector<std::uint8_t>{3, 1, 0, 0}));
}

// A function that is missing or set to None is sent switched off, with state 0, but still carries
// type 1 (NIC), not the code 15 that ProtocolCode gives for None. Enabled SR-IOV asks for 255
// virtual functions. Profile id 24 overrides the pending SR-IOV value, which is false in that row.
TEST(ProfileSaveRequest, FunctionFieldsFollowThePendingValues) {
  struct Case {
    const char* what;
    std::vector<ConfiguredFunction> functions;
    unsigned profile_id;
    std::uint8_t pf_state, pf_type, sriov_state;
    std::uint16_t number_vfs;
  } const cases[] = {
      {"no Function instance", {}, 3, 0, 1, 0, 0},
      {"None", {{0, profile_save::ProtocolCode("None"), true}}, 3, 0, 1, 0, 0},
      {"iSCSI, SR-IOV enabled", {{0, kPfIscsi, true}}, 3, 1, kPfIscsi, 1, 255},
      {"FCoE, SR-IOV disabled", {{0, kPfFcoe, false}}, 3, 1, kPfFcoe, 0, 0},
      {"profile 24 turns SR-IOV on", {{0, kPfNic, false}}, 24, 1, kPfNic, 1, 255},
  };
  const auto t = profile_save::Templates(Census(1).Bytes(), {});
  for (const Case& c : cases) {
    const auto req = Build(*t, c.functions, {}, 1, c.profile_id);
    const std::size_t d = 8;
    // Byte 0 is the descriptor type, 80, and byte 1 its length, 88; the length is also the step
    // from one function's descriptor to the next.
    EXPECT_EQ(req[d] | req[d + 1] << 8, 80 | 88 << 8) << c.what;
    EXPECT_EQ(req[d + 13], c.pf_state) << c.what;
    EXPECT_EQ(req[d + 14], c.pf_type) << c.what;
    EXPECT_EQ(req[d + 12], c.sriov_state) << c.what;
    EXPECT_EQ(req[d + 16] | req[d + 17] << 8, c.number_vfs) << c.what;
  }
}

// Both lookups ignore case and compare the whole word, so NICX is not taken for NIC. They differ
// on unknown text: a protocol falls back to 15, the code of None, while a channel type gives 0,
// which is distinct from None at 1.
TEST(ProfileSaveRequest, ProtocolAndMultiChannelCodes) {
  const std::pair<const char*, int> protocols[] = {{"NIC", 1},  {"iscsi", 2}, {"FCoE", 4},  {"NIC+RoCE", 8},
                                                   {"roce", 8}, {"None", 15}, {"NICX", 15}, {"", 15}};
  for (const auto& [text, code] : protocols) EXPECT_EQ(profile_save::ProtocolCode(text), code) << text;
  const std::pair<const char*, int> types[] = {{"None", 1}, {"QMC", 2}, {"HPFLEX", 3}, {"vnic1", 4}, {"NPAR", 5},
                                               {"UFP", 6},  {"vNIC2", 7}, {"HPFlexQBG", 8}, {"HPQMC", 10}, {"X", 0}};
  for (const auto& [text, code] : types) EXPECT_EQ(profile_save::McTypeCode(text), code) << text;
}

// The limit is inclusive: 256 functions still give templates, and one more gives no result at all,
// not a shortened table.
TEST(ProfileSaveRequest, MoreThanTheTableHoldsIsRefused) {
  EXPECT_TRUE(profile_save::Templates(Census(256).Bytes(), {}));
  EXPECT_FALSE(profile_save::Templates(Census(257).Bytes(), {}));
}

class ProfileActionsTest : public backend_test::StartedTest {
 protected:
  // The base fixture tears down first, and only then are the profile file and its lock removed, so
  // that neither reaches the next test. The results of unlink are ignored because a test need not
  // have created them.
  void TearDown() override {
    StartedTest::TearDown();
    ::unlink(cprof::kLockPath);
    ::unlink(cprof::kPath);
  }
  // Saved, active and census hold the same bytes, so a value that differs after an action comes
  // from the action or from a pending change. Port 0 has channel type 5 (NPAR) and port 1 has type
  // 1 (None), which lets the tests tell the two ports' bytes apart.
  static sim::cna::Adapter Profiled(std::uint32_t instance, int generation = 5) {
    sim::cna::Adapter a = sim::cna::MakeAdapter(instance, generation, 2);
    auto config = DescriptorList()
                      .Port(0, 5, 4)
                      .Port(1, 1, 4)
                      .Pcie(0, 1, kPfNic, 0x9)
                      .Protocol(RESC_NIC, 0, 0)
                      .Pcie(1, 1, kPfNic, 0x9)
                      .Protocol(RESC_NIC, 1, 1);
    a.profiles.saved = a.profiles.active = a.profiles.census = config.Bytes();
    a.profiles.next_id = 3;
    return a;
  }
  static node* Pm(int adapter = 0) { return Group(Adapter(adapter), "ProfileManagement"); }
  static node* Configured() { return Group(Pm(), "ConfiguredProfile"); }
  // The node is looked up anew at each call. Actions rebuild this part of the tree, so a pointer
  // kept across one could point at a node that is gone.
  static node* FirstFunction() {
    node* port = get_first_instance(Configured(), "Port");
    return port != nullptr ? get_first_instance(port, "Function") : nullptr;
  }
  static node* Links() { return Group(Adapter(), "LinkReconfiguration"); }
  // The reply has 8 header bytes and room for 33 entries of 36 bytes: 8 + 33 * 36 = 1196. That is
  // one entry more than the backend accepts, so a test can go over its limit. The bound on `i`
  // keeps the writes inside the buffer even if `n` is larger.
  static std::vector<std::uint8_t> LinkReply(std::uint8_t active, std::uint8_t next, unsigned n,
                                             const char* text = "2x25G") {
    std::vector<std::uint8_t> r(1196);
    r[0] = active;
    r[2] = next;
    r[4] = static_cast<std::uint8_t>(n);
    for (unsigned i = 0; i < n && i < 33; ++i) {
      r[8 + 36 * i + 3] = static_cast<std::uint8_t>(i + 1);
      // At most 32 bytes are copied and no terminator is added. Shorter texts end at the zeros the
      // vector was filled with; one of 32 or more fills the entry to its last byte.
      std::memcpy(&r[8 + 36 * i + 4], text, std::min<std::size_t>(std::strlen(text), 32));
    }
    return r;
  }
  /* A pending Protocol change of the first function, dropped by an action. */
  void ChangePendingProtocol() {
    ASSERT_EQ(Set(FirstFunction(), "Protocol", "RoCE"), VORI_STATUS_SUCCESS);
    ASSERT_EQ(Got(FirstFunction(), "Protocol"), "RoCE");
  }
  // NIC is what Profiled put in the adapter for function 0, so reading it again shows that the
  // pending RoCE was replaced by the adapter's value.
  void ExpectPendingDropped() { EXPECT_EQ(Got(FirstFunction(), "Protocol"), "NIC"); }
};

TEST_F(ProfileActionsTest, SaveProfileWritesThePendingConfiguration) {
  Start({Profiled(0)});
  ChangePendingProtocol();
  EXPECT_EQ(Act(Pm(), "SaveProfile"), VORI_STATUS_SUCCESS);
  /* The profile goes first; the write-backs of the channels the start
   * built follow it, one set per channel. */
  const auto sent = Commands(kSubsystemCommon, kSetConfig);
  ASSERT_GE(sent.size(), 1u);
  const auto req = Request(sent[0]);
  // This 3 is the descriptor count, two functions and the last descriptor; it is not the profile
  // id.
  EXPECT_EQ(Le32At(req, 4), 3u);
  // Channel sets use the same opcode as the profile, so the descriptor count tells them apart: a
  // channel set carries a single descriptor.
  for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(Le32At(Request(sent[i]), 4), 1u) << "channel set " << i;
  EXPECT_EQ(req[8 + 14], 8) << "function 0 pending RoCE";
  EXPECT_EQ(req[8 + 88 + 13], 1);
  // The two function descriptors take 176 bytes, so the last descriptor starts at 8 + 176. Its
  // bytes 52 and 53 repeat the channel types of ports 0 and 1, and the entry after them is 0
  // because the adapter has two ports.
  EXPECT_EQ(req[8 + 176 + 52], 5);
  EXPECT_EQ(req[8 + 176 + 53], 1);
  EXPECT_EQ(req[8 + 176 + 54], 0);
  /* The adapter now holds function 0 switched off; the tree is rebuilt. */
  EXPECT_NE(Got(FirstFunction(), "Protocol"), "None");
}

// The action's result and the last status are separate: generation 3 fails as unsupported, a
// refused set fails and also discards the pending change, and an adapter that needs a reset still
// returns success but leaves a status that says so.
TEST_F(ProfileActionsTest, SaveProfileOutcomes) {
  {
    Start({Profiled(0, 3)});
    EXPECT_EQ(Act(Pm(), "SaveProfile"), VORI_STATUS_FAILURE);
    EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_CMD_NOT_SUPPORTED);
  }
  {
    auto a = Profiled(0);
    a.profiles.refuse_set = true;
    Start({a});
    ChangePendingProtocol();
    EXPECT_EQ(Act(Pm(), "SaveProfile"), VORI_STATUS_FAILURE);
    EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_SAVE_PROFILE_FAILED);
    ExpectPendingDropped();
  }
  {
    auto a = Profiled(0);
    a.reset_needed = 1;
    Start({a});
    EXPECT_EQ(Act(Pm(), "SaveProfile"), VORI_STATUS_SUCCESS);
    EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_CONFIG_STATE_CHANGED);
  }
}

// A save must not lose channel settings that exist only in the tree. The test runs once for a type
// that leaves the pause switches unlocked (QMC, 0) and once for one that locks them (NPAR, 1).
TEST_F(ProfileActionsTest, SaveProfileGivesAPortItsChannelSettingsBack) {
  constexpr std::uint8_t kManageFlow = 205;
  const struct {
    const char* type;
    std::uint8_t code;
    std::uint32_t lock;
  } kCases[] = {{"QMC", 2, 0}, {"NPAR", 5, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    auto a = sim::cna::MakeAdapter(0, 5, 2);
    const auto config = DescriptorList()
                            .Port(0, c.code, 4)
                            .Port(1, c.code, 4)
                            .Pcie(0, 1, 1, 1)
                            .Protocol(RESC_NIC, 0, 0, {0x02, 0x1B, 0x44, 0x0A, 0xBC, 0x2D})
                            .Set16(36, 5)
                            .Set32(44, 300u << 16)
                            .Set32(48, 10)
                            .Set32(52, 50)
                            .Pcie(3, 1, 1, 1)
                            .Protocol(RESC_NIC, 3, 1);
    a.profiles.saved = a.profiles.active = a.profiles.census = config.Bytes();
    a.mc_capabilities = 0x1 | 0x8 | 0x10 | 0x40 | 0x200;
    Start({a});
    // The port is found by its number, so the test does not depend on the order in which the
    // instances were built.
    node* port0 = get_first_instance(Adapter(), "PortDiscoveryAndConfiguration");
    while (port0 != nullptr && Cached(port0, "PortNumber") != "0") port0 = vori_next_instance(port0);
    ASSERT_NE(port0, nullptr);
    node* cm = Group(port0, "ChannelManagement");
    // Refreshing this one group builds port 0's Channel instance. Port 1 is not refreshed, which
    // is how it comes to have none when the save runs.
    ASSERT_EQ(VORI_refresh_group(cm->node_tag), VORI_STATUS_SUCCESS);
    node* channel = get_first_instance(cm, "Channel");
    ASSERT_NE(channel, nullptr);
    // set_prop_val changes only the text in the tree and sends nothing, so the adapter does not
    // know 25 and 7 until the save carries them over.
    set_prop_val(channel, "MinBandWidth", "%s", "25");
    set_prop_val(channel, "LPVID", "%s", "7");
    // The refresh above has already sent commands; without this clear they would be counted among
    // those of the save.
    backend_test::Sim().ClearJournal();
    /* Port 1 has no Channel instance: skipped. */
    EXPECT_EQ(Act(Pm(), "SaveProfile"), VORI_STATUS_SUCCESS);
    // The instance is fetched again because the save may have rebuilt it, and the old pointer must
    // not be used after that.
    channel = get_first_instance(cm, "Channel");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(Cached(channel, "MinBandWidth"), "25");
    EXPECT_EQ(Cached(channel, "LPVID"), "7");
    /* Each port's pause switches are written back under the new type's lock. */
    std::vector<std::uint32_t> locks;
    for (const auto& e : Commands(kSubsystemCommon, kManageFlow)) {
      const std::uint32_t w = Le32At(Request(e), 0);
      // Bits 11 and 12 hold the kind of operation, and only kind 1 is collected; bit 8 is the
      // lock. A word of 0x900 would add a 1 to the list: 0x900 >> 11 is 1, and bit 8 is set.
      if ((w >> 11 & 3) == 1) locks.push_back(w >> 8 & 1);
    }
    EXPECT_EQ(locks, (std::vector<std::uint32_t>{c.lock, c.lock}));
  }
}

// The status is the same as for a set the adapter refuses, so the empty command list is what shows
// that the limit was applied before anything was sent.
TEST_F(ProfileActionsTest, ACensusOverTheTableIsRefusedUnsent) {
  auto a = Profiled(0);
  a.profiles.census = Census(257).Bytes();
  Start({a});
  EXPECT_EQ(Act(Pm(), "SaveProfile"), VORI_STATUS_FAILURE);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_SAVE_PROFILE_FAILED);
  EXPECT_TRUE(Commands(kSubsystemCommon, kSetConfig).empty());
}

TEST_F(ProfileActionsTest, LinkConfigurationsAtStart) {
  {
    auto a = Profiled(0);
    // An id of 0 stands for no configuration and is shown as N/A, even though the reply lists two
    // configurations.
    a.profiles.link_reconfig = LinkReply(0, 0, 2);
    Start({a});
    EXPECT_EQ(Cached(Links(), "ActiveLinkConfigID"), "N/A");
    EXPECT_EQ(Cached(Links(), "ConfiguredLinkConfigID"), "N/A");
  }
  {
    /* A description that fills its field has no NUL. */
    auto a = Profiled(0);
    // The text has 35 characters and the reply holds 33 entries. The description must stop after
    // 32 characters without running into the next entry, and the last entry must be dropped.
    a.profiles.link_reconfig = LinkReply(2, 3, 33, "0123456789abcdef0123456789abcdefXYZ");
    Start({a});
    std::vector<node*> configs;
    for (node* n = get_first_instance(Links(), "LinkConfig"); n != nullptr; n = vori_next_instance(n))
      configs.push_back(n);
    EXPECT_EQ(configs.size(), 32u);
    EXPECT_EQ(Cached(configs.at(0), "LinkConfigDescription"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(Cached(configs.at(31), "LinkConfigID"), "32");
    EXPECT_EQ(Cached(Links(), "ActiveLinkConfigID"), "2");
    EXPECT_EQ(VORI_get_link_reconfig_details(Adapter(), 0), 1) << "the 33rd is refused";
    /* A get of the configured id refreshes both. */
    backend_test::Sim().FindAdapter(0)->profiles.link_reconfig = LinkReply(4, 5, 0);
    // The reply was changed behind the model's back, so 5 can only come from a new read; the
    // active id is then taken from the cache to show that the same read updated it.
    EXPECT_EQ(Got(Links(), "ConfiguredLinkConfigID"), "5");
    EXPECT_EQ(Cached(Links(), "ActiveLinkConfigID"), "4");
  }
  {
    Start({Profiled(0, 3)});
    EXPECT_EQ(Cached(Links(), "ActiveLinkConfigID"), "N/A");
    EXPECT_EQ(Got(Links(), "ConfiguredLinkConfigID"), "N/A");
  }
}

// Id 0 is a valid choice and is sent as a plain 0, while factory defaults are asked for with bit
// 31 alone, so the two requests cannot be confused.
TEST_F(ProfileActionsTest, LinkActions) {
  Start({Profiled(0)});
  ChangePendingProtocol();
  EXPECT_EQ(Act(Links(), "SetLinkConfigID", {"0"}), VORI_STATUS_SUCCESS);
  ExpectPendingDropped();
  EXPECT_EQ(Act(Links(), "SetLinkConfigFactoryDefaults"), VORI_STATUS_SUCCESS);
  const auto sent = Commands(kSubsystemCommon, kSetLink);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Le32At(Request(sent[0]), 0), 0u);
  EXPECT_EQ(Le32At(Request(sent[1]), 0), 1u << 31);

  backend_test::Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 3, 0).Of(kSubsystemCommon, kSetLink));
  EXPECT_EQ(Act(Links(), "SetLinkConfigID", {"2"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_SET_LINK_RECONFIG);
  backend_test::Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 3, 0).Of(kSubsystemCommon, kGetLink));
  EXPECT_EQ(VORI_get_link_reconfig_details(Adapter(), 1), 1);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_GET_LINK_RECONFIG_FAILED);
  // The flag is global and must go back to 0 before the second Start, or the generation 4 case
  // would be refused for the virtual machine and not for its generation.
  vm_flag.store(1);
  EXPECT_EQ(Act(Links(), "SetLinkConfigFactoryDefaults"), VORI_STATUS_FAILURE);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  vm_flag.store(0);

  Start({Profiled(0, 4)});
  EXPECT_EQ(Act(Links(), "SetLinkConfigID", {"1"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_SET_FACTORY_LINK_CFG_NOT_SUPPORTED);
}

// 255 is the highest id accepted and 256 is refused before any command is sent. As with the link
// configurations, factory defaults use bit 31 in the same command that selects a profile.
TEST_F(ProfileActionsTest, ProfileSelection) {
  Start({Profiled(0)});
  ChangePendingProtocol();
  EXPECT_EQ(Act(Pm(), "SetProfileId", {"255"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_ACTIVE_PROFILE_REBOOT);
  ExpectPendingDropped();
  auto sent = Commands(kSubsystemCommon, kSetActive);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Le32At(Request(sent[0]), 0), 255u);

  // The successful selection left the reboot status behind; clearing it makes sure the next status
  // comes from the refused id.
  vori_reset_last_status();
  EXPECT_EQ(Act(Pm(), "SetProfileId", {"256"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_INVALID_VALUE);
  EXPECT_EQ(Commands(kSubsystemCommon, kSetActive).size(), 1u) << "256 is not sent";

  ChangePendingProtocol();
  EXPECT_EQ(Act(Pm(), "SetFactoryDefaults"), VORI_STATUS_SUCCESS);
  ExpectPendingDropped();
  sent = Commands(kSubsystemCommon, kSetActive);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Le32At(Request(sent[1]), 0), 1u << 31);

  backend_test::Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 3, 0).Of(kSubsystemCommon, kSetActive));
  EXPECT_EQ(Act(Pm(), "SetProfileId", {"2"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_SET_ACTIVE_PROFILE);

  Start({Profiled(0, 6)});
  EXPECT_EQ(Act(Pm(), "SetFactoryDefaults"), VORI_STATUS_FAILURE);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_SET_FACT_PRO_CFG_NOT_SUPPORTED);
  Start({Profiled(0, 3)});
  // Generation 3 fails without setting a status. The reset is needed to see that, because the
  // generation 6 refusal above has left its own.
  vori_reset_last_status();
  EXPECT_EQ(Act(Pm(), "SetFactoryDefaults"), VORI_STATUS_FAILURE);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_SUCCESS);
}

}  // namespace
// The protocol read back is compared with the pending one, so the simulated adapter must have
// stored the request and the rebuilt tree must have been read from it. The fixture is visible
// here, outside the unnamed namespace, because this is the same translation unit.
TEST_F(ProfileActionsTest, SaveProfileRebuildsTheTreeFromWhatTheAdapterSaved) {
  Start({Profiled(0)});
  ASSERT_EQ(Set(FirstFunction(), "Protocol", "iSCSI"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Act(Pm(), "SaveProfile"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_CONFIG_STATE_CHANGED) << "a saved profile runs after a restart";
  EXPECT_EQ(Got(FirstFunction(), "Protocol"), "iSCSI");
}
