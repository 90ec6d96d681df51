/* DCBX and LLDP of the ports driven through the model over simulated
 * adapters: the three views of the DCBX configuration, its sets and the
 * copy rule, OperationalMode and the operating parameters, DCBX state,
 * mode and MIB, LLDP parameters, switches and statistics. */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "started_fixture.h"
#include "backend/port/dcb/dcb.h"
#include "backend/schema/builders.h"
#include "vori/vori_backend_status.h"

namespace {

using backend_test::Le32;
using backend_test::LastStatusCode;
using backend_test::Mailboxes;
using backend_test::Sim;
using sim::cna::MakeAdapter;

// Opcodes have meaning only together with a subsystem: 1 reads the configuration under DCBX and
// the parameters under LLDP. Commands and faults are therefore selected by both numbers.
constexpr std::uint8_t kCommon = 1, kLldp = 15, kDcbx = 16;
constexpr std::uint8_t kGetCfg = 1, kSetCfg = 2, kMib = 3, kGetMode = 4, kSetMode = 5;
constexpr std::uint8_t kLldpGet = 1, kLldpSet = 2, kLldpStats = 3;
constexpr std::uint8_t kFwConfig = 58, kOperating = 108;

/* What ConfiguredManagementType answers while a test stands in for it. */
std::string g_configured_type = "N/A";
// The text is first stored in the property and then read back through the ordinary internal
// handler, so the caller's buffer is filled the same way as for other properties. The operation
// argument is ignored, so this function only ever answers as a get.
VORI_status_t ConfiguredType(node* property, char* value, int) {
  set_prop_val(property->parent, property->node_name, "%s", g_configured_type.c_str());
  return handle_internal_property(property, value, VORI_PROP_GET);
}

// The helpers lead from a port to its DCBX and LLDP groups, and from the journal to the bytes that
// were sent. Tests change the simulated port and read through the model, or set through the model
// and look at the request.
class DcbTest : public backend_test::StartedTest {
 protected:
  void SetUp() override {
    StartedTest::SetUp();
    g_configured_type = "N/A";
  }
  static node* Port(int n = 0) {
    return get_selected_group_node(Adapter(), "PortDiscoveryAndConfiguration", std::to_string(n).c_str());
  }
  static node* Dcbx(int port = 0) { return Group(Port(port), "DCBX"); }
  static node* Feature(const char* feature, const char* group) { return Group(Group(Dcbx(), feature), group); }
  static node* PortVars() { return Group(Dcbx(), "DCBXPortVars"); }
  static node* Stats() { return Group(Dcbx(), "DCBXStatistics"); }
  static node* Lldp(const char* group) { return Group(Group(Port(), "LLDP"), group); }
  /* Instance `n` of `child` (PG or ApplicationTLV) under `parent`: the one
   * start-up built, else built as start-up builds them. */
  static node* Instance(node* parent, int n) {
    if (node* made = get_selected_group_node(parent, ChildName(parent), std::to_string(n).c_str())) return made;
    vori_builder build = nullptr;
    const std::string path = std::string("/") + parent->node_name + "/";
    for (const VoriBuilderRow& row : vori_builders())
      if (std::string(row.path).find(path) != std::string::npos) build = row.build;
    for (int i = 0; build != nullptr && i < 16; ++i) {
      node* made = build(parent, nullptr, nullptr, nullptr);
      if (made == nullptr || made->u.grp->multi_instance->instance == n) return made;
    }
    return nullptr;
  }
  static const char* ChildName(const node* parent) {
    // The name decides: PeerPGSetting contains PG and has PG children, while PeerTLVSetting does
    // not and has ApplicationTLV children. Any other parent would also be given ApplicationTLV.
    return std::strstr(parent->node_name, "PG") != nullptr ? "PG" : "ApplicationTLV";
  }
  static sim::cna::DcbPort& SimPort(int port = 0) { return Sim().FindAdapter(0)->dcb.ports[port]; }
  // The index is the parameter_type of the request: 0 is the administrator's view, 1 the
  // operational one and 2 the peer's. The reference belongs to the adapter now in the simulator,
  // so take it again after a Start.
  static sim::cna::DcbxView& View(int type, int port = 0) { return SimPort(port).views[type]; }
  /* The request payload of the last command of (subsystem, opcode). */
  static std::vector<std::uint8_t> LastRequest(std::uint8_t subsystem, std::uint8_t opcode) {
    const auto sent = Commands(subsystem, opcode);
    if (sent.empty()) return {};
    const auto r = Payload(sent.back());
    return {r.begin(), r.end()};
  }
  /* A command's request payload, request_length bytes. */
  static std::span<const std::uint8_t> Payload(const sim::cna::JournalEntry& e) {
    // The length is read from the mailbox header at byte 8 and limited to the bytes present, so
    // first() is never asked for more than the span holds.
    return Request(e).first(std::min<std::size_t>(Le32(e.MailboxHeader().data(), 8), Request(e).size()));
  }
  /* The configuration reply the firmware gives for view `type`. */
  static std::vector<std::uint8_t> ConfigReply(int type) {
    const auto sent = Commands(kDcbx, kGetCfg);
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
      const auto r = Request(*it);
      if (r[0] != type) continue;
      const std::size_t at = r.data() - it->sent.data();
      return {it->answered.begin() + static_cast<std::ptrdiff_t>(at),
              it->answered.begin() + static_cast<std::ptrdiff_t>(at + dcb_layout::kCfgSize)};
    }
    return {};
  }
  // The function is replaced in the present tree only. A new Start builds a new tree, so this must
  // be called again after each one.
  static void StandInConfiguredType() {
    Property(Group(Adapter(), "ChannelManagement"), "ConfiguredManagementType")->u.prop->func = ConfiguredType;
  }
  // This calls the set function itself, without the model around it, so the caller sees the exact
  // status returned and the cached text plays no part.
  static int SetDirect(node* group, const char* name, const char* value) {
    return VORI_set_feature_vars(get_port_number(group), get_phba_port_number(group), get_domain_id(group),
                                 Property(group, name), value, get_vg_instance(group));
  }
};

/* The parameter_type each group's get asks for. */
TEST_F(DcbTest, EachGroupReadsItsView) {
  // Generation 5 is needed because PG15PriorityMemberShip sends no command on generation 3, and
  // its row would find no request.
  Start({MakeAdapter(0, 5, 2)});
  const struct {
    const char* what;
    node* group;
    const char* property;
    int type;
  } kCases[] = {
      {"admin PFC", Feature("PFC", "AdministratorPFCSetting"), "Enabled", 0},
      {"admin PG", Feature("PriorityGroups", "AdministratorPGSetting"), "Willing", 0},
      {"admin PG15", Feature("PriorityGroups", "AdministratorPGSetting"), "PG15PriorityMemberShip", 0},
      {"admin TLV", Feature("ApplicationTLVGroups", "AdministratorTLVSetting"), "Advertise", 0},
      {"admin PG 0", Instance(Feature("PriorityGroups", "AdministratorPGSetting"), 0), "Bandwidth", 0},
      {"admin TLV 0", Instance(Feature("ApplicationTLVGroups", "AdministratorTLVSetting"), 0), "OUI", 0},
      {"peer PFC", Feature("PFC", "PeerPFCSetting"), "Error", 2},
      {"peer PG", Feature("PriorityGroups", "PeerPGSetting"), "NumPGSupported", 2},
      {"peer TLV", Feature("ApplicationTLVGroups", "PeerTLVSetting"), "Willing", 2},
      {"peer PG 0", Instance(Feature("PriorityGroups", "PeerPGSetting"), 0), "PriorityMembership", 2},
      {"peer TLV 0", Instance(Feature("ApplicationTLVGroups", "PeerTLVSetting"), 0), "ProtocolID", 2},
      {"operational PFC", Feature("PFC", "OperationalPFCSettings"), "Synced", 1},
      {"operational PG", Feature("PriorityGroups", "OperationalPGSettings"), "Error", 1},
      {"operational TLV", Feature("ApplicationTLVGroups", "OperationalTLVSettings"), "Synced", 1},
      {"operational PG 0", Instance(Feature("PriorityGroups", "OperationalPGSettings"), 0), "Bandwidth", 1},
      {"port vars", PortVars(), "DCBXState", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.group, nullptr);
    // Clearing for each row makes sure the request examined below belongs to this get and not to
    // the row before.
    Sim().ClearJournal();
    std::string value;
    ASSERT_EQ(Get(c.group, c.property, &value), VORI_STATUS_SUCCESS);
    const auto r = LastRequest(kDcbx, kGetCfg);
    // The full structure is sent even for a get, with only the first byte in use; the rest must be
    // zero.
    ASSERT_EQ(r.size(), dcb_layout::kCfgSize);
    EXPECT_EQ(r[0], c.type);
    EXPECT_TRUE(std::all_of(r.begin() + 1, r.end(), [](std::uint8_t b) { return b == 0; }));
  }
}

// One Got per group reads the adapter, and the Cached calls after it show that this single read
// filled the other properties as well.
TEST_F(DcbTest, ViewsShowTheirFields) {
  Start({MakeAdapter(0, 5, 2)});
  sim::cna::DcbxView& peer = View(2);
  // Bit 0 is enabled, bit 2 willing and bit 31 error. Bit 1, advertise, is left clear, which is
  // why Advertise reads No below.
  peer.pfc_state = 0x80000005; /* enabled, willing, error */
  // There is one byte per priority, and priority n becomes bit n of the text: priorities 0, 2 and
  // 7 give 0x01 + 0x04 + 0x80 = 0x85.
  peer.pfc = {1, 0, 1, 0, 0, 0, 0, 1};
  // The index is the priority and the value its group. Group 0 has priorities 0, 4, 5 and 7, so
  // 0xb1; group 2 has 2 and 3, so 0x0c; group 15 has 1 and 6, so 0x42. Group 1 has none and shows
  // 0x00.
  peer.pg_of_priority = {0, 15, 2, 2, 0, 0, 15, 0};
  peer.bandwidth = {10, 0, 255, 0, 0, 0, 0, 0};
  peer.pgs_supported = 4;
  peer.apps[1] = {0x8906, 0, 1, 0x001b21, {0, 0, 0, 1, 0, 0, 0, 0}};
  node* pfc = Feature("PFC", "PeerPFCSetting");
  EXPECT_EQ(Got(pfc, "PriorityBitMap"), "0x85");
  EXPECT_EQ(Cached(pfc, "Enabled"), "Yes");
  EXPECT_EQ(Cached(pfc, "Advertise"), "No");
  EXPECT_EQ(Cached(pfc, "Willing"), "Yes");
  EXPECT_EQ(Cached(pfc, "Error"), "Yes");
  node* pg = Feature("PriorityGroups", "PeerPGSetting");
  EXPECT_EQ(Got(pg, "PG15PriorityMemberShip"), "0x42");
  EXPECT_EQ(Cached(pg, "NumPGSupported"), "4");
  node* groups[3] = {};
  for (int n = 0; n < 3; ++n) groups[n] = Instance(pg, n);
  const struct {
    int n;
    // A bandwidth of 255 is shown as it was read, without being limited to 100.
    const char* members;
    const char* bandwidth;
  } kGroups[] = {{0, "0xb1", "10"}, {1, "0x00", "0"}, {2, "0x0c", "255"}};
  for (const auto& g : kGroups) {
    SCOPED_TRACE(g.n);
    EXPECT_EQ(Got(groups[g.n], "PriorityMembership"), g.members);
    EXPECT_EQ(Cached(groups[g.n], "Bandwidth"), g.bandwidth);
  }
  node* tlv = Instance(Feature("ApplicationTLVGroups", "PeerTLVSetting"), 1);
  EXPECT_EQ(Got(tlv, "ProtocolID"), "0x8906");
  // The number is printed without padding, so 0x001b21 loses its leading zeros.
  EXPECT_EQ(Cached(tlv, "OUI"), "0x1b21");
  EXPECT_EQ(Cached(tlv, "ProtocolSelector"), "0");
  EXPECT_EQ(Cached(tlv, "PriorityBitMap"), "0x08");
}

// With bit 0 clear the priority bitmap has no meaning and shows N/A, while Synced, from bit 3, is
// still reported. Once bit 0 is set, the next get shows the priorities the view held all along.
TEST_F(DcbTest, OperationalPfcWithTheFeatureOff) {
  Start();
  View(1).pfc_state = 0x8; /* synced, not enabled */
  node* g = Feature("PFC", "OperationalPFCSettings");
  EXPECT_EQ(Got(g, "OperationalMode"), "False");
  EXPECT_EQ(Cached(g, "PriorityBitMap"), "N/A");
  EXPECT_EQ(Cached(g, "Synced"), "Yes");
  View(1).pfc_state = 1;
  EXPECT_EQ(Got(g, "PriorityBitMap"), "0x08");
}

// On generation 3 the answer is N/A without a command being sent. On generation 5 priority 5 is in
// group 15, which gives bit 5, 0x20.
TEST_F(DcbTest, Pg15MembershipOnlyOnGenerationFive) {
  Start({MakeAdapter(0, 3, 2)});
  node* g = Feature("PriorityGroups", "AdministratorPGSetting");
  EXPECT_EQ(Got(g, "PG15PriorityMemberShip"), "N/A");
  EXPECT_TRUE(Commands(kDcbx, kGetCfg).empty());
  Start({MakeAdapter(0, 5, 2)});
  View(0).pg_of_priority = {0, 0, 0, 0, 0, 15, 0, 0};
  EXPECT_EQ(Got(Feature("PriorityGroups", "AdministratorPGSetting"), "PG15PriorityMemberShip"), "0x20");
  EXPECT_EQ(Commands(kDcbx, kGetCfg).size(), 1u);
}

/* A descriptor of the operating parameters at `at` of `bytes`. */
void Descriptor(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t len, std::uint8_t mode) {
  if (bytes.size() < at + 6) bytes.resize(at + 6);
  bytes[at + 2] = static_cast<std::uint8_t>(len);
  bytes[at + 3] = static_cast<std::uint8_t>(len >> 8);
  bytes[at + 5] = mode;
}
std::vector<std::uint8_t> Operating(std::uint16_t count, std::initializer_list<std::pair<std::uint16_t, std::uint8_t>> ds) {
  std::vector<std::uint8_t> bytes(16);
  bytes[0] = static_cast<std::uint8_t>(count);
  bytes[1] = static_cast<std::uint8_t>(count >> 8);
  std::size_t at = 16;
  for (const auto& [len, mode] : ds) {
    Descriptor(bytes, at, len, mode);
    // A descriptor of length 0 would leave the next one on top of it, so the following one is
    // placed 8 bytes on. The reader under test must not get that far.
    at += len != 0 ? len : 8;
  }
  return bytes;
}

// The answer is N/A as soon as the configured channel type is anything but N/A, even an empty
// text, or when bit 30 of the state is set. Otherwise bit 0 chooses between True and False, and a
// descriptor with mode 0 or 2 turns True into N/A. In the length 0 row the mode 2 behind it must
// not be seen, so True stays.
TEST_F(DcbTest, OperationalPgMode) {
  const struct {
    const char* what;
    const char* configured;
    std::uint32_t pg_state;
    std::vector<std::uint8_t> operating;
    const char* shown;
  } kCases[] = {
      {"channel type configured", "QMC", 1, {}, "N/A"},
      {"no channel type read", "", 1, {}, "N/A"},
      {"not applicable", "N/A", 1u | 1u << 30, {}, "N/A"},
      {"enabled", "N/A", 1, Operating(1, {{8, 1}}), "True"},
      {"disabled", "N/A", 0, {}, "False"},
      {"mode 0", "N/A", 1, Operating(2, {{8, 1}, {8, 0}}), "N/A"},
      {"mode 2", "N/A", 1, Operating(1, {{12, 2}}), "N/A"},
      {"len 0 ends the walk", "N/A", 1, Operating(3, {{8, 1}, {0, 1}, {8, 2}}), "True"},
      {"len past the buffer", "N/A", 1, Operating(2, {{8, 1}, {4000, 0}}), "True"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Start();
    StandInConfiguredType();
    g_configured_type = c.configured;
    View(1).pg_state = c.pg_state;
    SimPort().operating = c.operating;
    EXPECT_EQ(Got(Feature("PriorityGroups", "OperationalPGSettings"), "OperationalMode"), c.shown);
  }
  /* The operating parameters ask for the port's link on the NIC driver. */
  const auto r = LastRequest(kCommon, kOperating);
  ASSERT_EQ(r.size(), dcb_layout::kOpgSize);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(Le32(r.data(), 4), 0u);
}

// The reply claims more descriptors than it can hold: 16 + 258 * 8 = 2080 bytes, against a count
// of 500. The walk must be ended by the size of the reply and not by the count.
TEST_F(DcbTest, OperatingWalkStaysInsideTheReply) {
  Start();
  node* g = Feature("PriorityGroups", "OperationalPGSettings");
  /* 500 descriptors of 8 bytes fill the 2,080 bytes after 258 of them; the
   * last one that fits has mode 2. */
  std::vector<std::uint8_t> bytes(dcb_layout::kOpgSize);
  bytes[0] = 500 & 0xFF;
  bytes[1] = 500 >> 8;
  for (std::size_t at = 16; at + 8 <= bytes.size(); at += 8) Descriptor(bytes, at, 8, 1);
  // The other descriptors have mode 1, which leaves the flag alone, so a flag of 1 proves that the
  // walk reached the last one that fits.
  Descriptor(bytes, dcb_layout::kOpgSize - 8, 8, 2);
  SimPort().operating = bytes;
  int flag = 0;
  EXPECT_EQ(VORI_get_operating_value(get_port_number(g), 0, 0, g, &flag), 0);
  EXPECT_EQ(flag, 1);
  /* A last descriptor whose length runs one byte past is not read. */
  Descriptor(bytes, dcb_layout::kOpgSize - 8, 9, 2);
  SimPort().operating = bytes;
  // The flag is cleared by hand, because the 1 from the call above would otherwise hide whether
  // this call set it.
  flag = 0;
  EXPECT_EQ(VORI_get_operating_value(get_port_number(g), 0, 0, g, &flag), 0);
  EXPECT_EQ(flag, 0);
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kCommon, kOperating));
  EXPECT_EQ(VORI_get_operating_value(get_port_number(g), 0, 0, g, &flag), 1);
}

// On generation 3 capability bit 0x40 turns the answer into N/A. Generation 4 does not ask for the
// capabilities, so the same bit has no effect there. State 1 reads Enabled and state 3 reads
// Disabled.
TEST_F(DcbTest, DcbxStateFromTheOperationalView) {
  const struct {
    int generation;
    std::uint32_t caps;
    std::uint8_t state;
    const char* shown;
    bool caps_read;
  } kCases[] = {{3, 0, 1, "Enabled", true},
                {3, 0, 3, "Disabled", true},
                {3, 0x40, 1, "N/A", true},
                {4, 0x40, 1, "Enabled", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.generation) + " " + c.shown);
    sim::cna::Adapter a = MakeAdapter(0, c.generation, 2);
    a.function_caps = c.caps;
    a.dcb.ports[0].views[1].dcbx_state = c.state;
    Start({a});
    EXPECT_EQ(Got(PortVars(), "DCBXState"), c.shown);
    EXPECT_EQ(!Commands(kCommon, kFwConfig).empty(), c.caps_read);
  }
  /* A failed capability read counts as the bit clear. */
  Start();
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kCommon, kFwConfig));
  EXPECT_EQ(Got(PortVars(), "DCBXState"), "Enabled");
  // The configuration read is the one that matters: when it fails, the get fails with its own
  // status, unlike the capability read above.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbx, kGetCfg));
  EXPECT_NE(Got(PortVars(), "DCBXState"), "Enabled");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_DCBX_FAILED);
}

/* Sets follow the copy rule: request byte 1 is the reply's byte 2, bytes 2
 * and 3, bcn_state and logical_link_state are 0, the rest as read apart
 * from the set's own change. */
TEST_F(DcbTest, SetsChangeOnlyTheirFieldOfTheAdministratorView) {
  struct Case {
    const char* what;
    const char* group;
    const char* property;
    const char* value;
    int result;
    std::vector<std::pair<std::size_t, std::uint8_t>> changes; /* bytes the set changes */
    // Bits 0 and 1 are set, so a row that turns willing on sees 0x03 become 0x07. The row that
    // turns it off starts from 0x07, as clearing a bit that is already clear would prove nothing.
    std::uint32_t pfc_state = 0x03;
  };
  // Bits above the eighth priority are ignored, so 0x1ff acts as 0xff, and text that is not a
  // whole number is refused. For the switches only Yes in any case counts as on: "maybe" clears
  // bit 0 and 0x03 becomes 0x02. Group 15 membership can only be added: 0x00 changes nothing, and
  // 0x40 adds priority 6 but leaves 0 and 4 in the group although their bits are clear.
  const Case kCases[] = {
      {"all eight priorities", "PFC", "PriorityBitMap", "0x1ff", 0,
       {{64, 1}, {65, 1}, {66, 1}, {67, 1}, {68, 1}, {69, 1}, {70, 1}, {71, 1}}},
      {"priority 3 only", "PFC", "PriorityBitMap", "0x08", 0, {{64, 0}, {65, 0}, {67, 1}}},
      {"not a number", "PFC", "PriorityBitMap", "12abc", VORI_STATUS_INVALID_VALUE, {}},
      {"negative", "PFC", "PriorityBitMap", "-1", VORI_STATUS_INVALID_VALUE, {}},
      {"willing", "PFC", "Willing", "yEs", 0, {{8, 0x07}}},
      {"not willing", "PFC", "Willing", "No", 0, {{8, 0x03}}, 0x07},
      {"any other word", "PFC", "Enabled", "maybe", 0, {{8, 0x02}}},
      {"PG advertise off", "PriorityGroups", "Advertise", "No", 0, {{4, 0x01}}},
      {"TLV willing", "ApplicationTLVGroups", "Willing", "Yes", 0, {{16, 0x07}}},
      {"no priority leaves PG 15", "PriorityGroups", "PG15PriorityMemberShip", "0x00", 0, {}},
      {"priority 6 joins PG 15", "PriorityGroups", "PG15PriorityMemberShip", "0x40", 0, {{32 + 4 * 6, 15}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Start({MakeAdapter(0, 5, 2)});
    sim::cna::DcbxView& admin = View(0);
    // The marks are chosen to show each part of the copy rule: 9 and 5 differ, so the source of
    // request byte 1 is clear, and the two states below are nonzero, so it is visible that they
    // are sent as 0.
    admin.params_valid = 9;
    admin.app_entries = 5;
    admin.bcn_state = 0xAA;
    admin.logical_link_state = 0x55;
    admin.pfc_state = c.pfc_state;
    admin.pg_state = 0x03;
    admin.appl_state = 0x03;
    admin.pg_of_priority = {15, 0, 1, 1, 15, 0, 0, 0};
    admin.apps[2] = {3260, 1, 1, 0x001b21, {0, 0, 0, 0, 1, 0, 0, 0}};
    node* group = nullptr;
    // Only one of the three names exists under a given feature, so the first one found is the
    // group wanted.
    for (const char* name : {"AdministratorPFCSetting", "AdministratorPGSetting", "AdministratorTLVSetting"})
      if (group == nullptr) group = Feature(c.group, name);
    EXPECT_EQ(SetDirect(group, c.property, c.value), c.result);
    const auto sent = LastRequest(kDcbx, kSetCfg);
    if (c.result != 0) {
      // A value that cannot be read as a number must be refused before the write, with the same
      // code as result and as last status.
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(LastStatusCode(), c.result);
      continue;
    }
    std::vector<std::uint8_t> expected = ConfigReply(0);
    ASSERT_EQ(sent.size(), expected.size());
    // Byte 2 has to be copied before the next line zeroes it. The row's own changes come last, so
    // they win over the general rule.
    expected[1] = expected[2];
    for (std::size_t i : {2, 3, 12, 13, 14, 15, 20, 21, 22, 23}) expected[i] = 0;
    for (const auto& [at, v] : c.changes) expected[at] = v;
    EXPECT_EQ(sent, expected);
    // The expected bytes were derived from the reply, so this checks against the fixed 5 of
    // app_entries and would catch a reply that held something else.
    EXPECT_EQ(sent[1], 5);
  }
}

// Here the sets pass through the model, so both sides are checked: the simulated view holds the
// new bits and the property keeps the text that was set.
TEST_F(DcbTest, SetsThroughTheModelKeepTheNewText) {
  Start();
  node* pfc = Feature("PFC", "AdministratorPFCSetting");
  EXPECT_EQ(Set(pfc, "Willing", "No"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Cached(pfc, "Willing"), "No");
  EXPECT_EQ(View(0).pfc_state & 0x4, 0u);
  EXPECT_EQ(Set(PortVars(), "DCBXState", "Disabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(View(0).dcbx_state, 0);
  EXPECT_EQ(Set(PortVars(), "DCBXState", "Enabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(View(0).dcbx_state, 1);
  node* tlv = Instance(Feature("ApplicationTLVGroups", "AdministratorTLVSetting"), 2);
  EXPECT_EQ(Set(tlv, "PriorityBitMap", "0x81"), VORI_STATUS_SUCCESS);
  // 0x81 has bits 0 and 7 set, which become a 1 in the first and last priority bytes.
  const std::array<std::uint8_t, 8> priorities{1, 0, 0, 0, 0, 0, 0, 1};
  EXPECT_EQ(View(0).apps[2].priorities, priorities);
  /* A refused write keeps the cached text. */
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbx, kSetCfg));
  EXPECT_NE(Set(pfc, "Willing", "Yes"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_DCBX_FAILED);
  EXPECT_EQ(Cached(pfc, "Willing"), "No");
  // The read comes before the write, so failing it stops the set earlier and leaves the read's
  // status, not the one for a failed write.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbx, kGetCfg));
  EXPECT_NE(Set(pfc, "Willing", "Yes"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_DCBX_FAILED);
}

// The copy is called directly, without an adapter. Version 1 keeps qcn_state as it was read, where
// the version 0 form sends bcn_state as 0; logical_link_state is cleared in version 1 as well.
TEST_F(DcbTest, CopyRuleOfTheVersionOneLayout) {
  dcb_layout::GetCfgParamsV1 in{};
  in.v0.dcbx_state = 1;
  in.v0.dcbx_operational_params_valid = 7;
  in.v0.num_app_entries_valid = 4;
  in.v0.body.qcn_state = 0x8000000F;
  in.v0.body.logical_link_state = 9;
  in.v0.body.pfc_settings[2] = 1;
  in.qcn_cnpv_bv = 0x21;
  in.qcn_ready_priority_bv = 0x3;
  dcb_layout::SetCfgParamsV1 out{};
  // The target is filled with a pattern that is not zero, so a field the copy forgets to write
  // shows up as 0xEE and does not pass for a cleared one.
  std::memset(&out, 0xEE, sizeof out);
  vori_dcbx_copy_for_set(in, &out);
  EXPECT_EQ(out.v0.num_app_entries_valid, 4);
  EXPECT_EQ(out.v0.unused[0], 0);
  EXPECT_EQ(out.v0.body.qcn_state, 0x8000000Fu);
  EXPECT_EQ(out.v0.body.logical_link_state, 0u);
  EXPECT_EQ(out.v0.body.pfc_settings[2], 1);
  EXPECT_EQ(out.qcn_cnpv_bv, 0x21);
  EXPECT_EQ(out.qcn_rsvd, 0u);
  /* The version-0 form leaves bcn_state 0. */
  dcb_layout::SetCfgParams out0{};
  vori_dcbx_copy_for_set(in.v0, &out0);
  EXPECT_EQ(out0.body.bcn_state, 0u);
}

// The groups that are refused answer N/A together with a failure, and no mailbox is sent for them.
// The check is made per property, so some DCBX paths still reach the adapter, as the second half
// shows.
TEST_F(DcbTest, InsideAVirtualFunction) {
  Start();
  // The flag is set after Start, so the tree is built as on a physical function and every group in
  // the table exists.
  vm_flag.store(1);
  const struct {
    node* group;
    const char* property;
  } kGets[] = {{Feature("PFC", "PeerPFCSetting"), "Enabled"},
               {Feature("PriorityGroups", "OperationalPGSettings"), "Synced"},
               {Feature("PriorityGroups", "AdministratorPGSetting"), "PG15PriorityMemberShip"},
               {Instance(Feature("PriorityGroups", "PeerPGSetting"), 0), "Bandwidth"},
               {PortVars(), "DCBXState"},
               {PortVars(), "DCBXMode"},
               {PortVars(), "SequenceNumber"},
               {Stats(), "TxPacketCount"},
               {Lldp("LocalConfiguration"), "TxState"},
               {Lldp("PeerConfiguration"), "SystemName"},
               {Lldp("LLDPStatistics"), "RxPacketCount"}};
  for (const auto& g : kGets) {
    SCOPED_TRACE(g.property);
    std::string value;
    EXPECT_NE(Get(g.group, g.property, &value), VORI_STATUS_SUCCESS);
    EXPECT_EQ(value, "N/A");
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  }
  EXPECT_TRUE(Mailboxes().empty());
  /* An application TLV get still reads the configuration. */
  node* tlv = Instance(Feature("ApplicationTLVGroups", "OperationalTLVSettings"), 0);
  View(1).apps[0].protocol_id = 0x8914;
  EXPECT_EQ(Got(tlv, "ProtocolID"), "0x8914");
  /* Sets: the mode and the LLDP switches fail through their read; DCBXState
   * and the feature switches are sent. */
  EXPECT_NE(Set(PortVars(), "DCBXMode", "CIN"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_NE(Set(Lldp("LocalConfiguration"), "TxState", "Disabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_TRUE(Commands(kDcbx, kSetMode).empty());
  EXPECT_TRUE(Commands(kLldp, kLldpSet).empty());
  EXPECT_EQ(Set(PortVars(), "DCBXState", "Disabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Commands(kDcbx, kSetCfg).size(), 1u);
}

// The codes are 0 for CEE, 1 for CIN, 2 for Auto-CEE and 3 for Auto-IEEE, matched without regard
// to case. The present mode is read first, and if it already is the one wanted, nothing is written
// and no reboot is asked for.
TEST_F(DcbTest, DcbxMode) {
  struct Case {
    std::uint8_t before;
    const char* wanted;
    int sent; /* -1: nothing sent */
  };
  const Case kCases[] = {{3, "aUTO-ieee", -1}, {3, "CIN", 1}, {3, "CEE", 0}, {0, "Auto-CEE", 2}, {0, "Auto-IEEE", 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.wanted);
    Start();
    SimPort().mode = c.before;
    EXPECT_EQ(Set(PortVars(), "DCBXMode", c.wanted), VORI_STATUS_SUCCESS);
    EXPECT_EQ(Commands(kDcbx, kGetMode).size(), 1u);
    const auto sent = LastRequest(kDcbx, kSetMode);
    if (c.sent < 0) {
      EXPECT_TRUE(sent.empty());
      EXPECT_NE(LastStatusCode(), VORI_STATUS_DCBX_CHANGED_REBOOT);
      continue;
    }
    // The mode is the second byte of a four-byte request and the others are 0. For Auto-CEE that
    // is 0, 2, 0, 0.
    EXPECT_EQ(sent, (std::vector<std::uint8_t>{0, static_cast<std::uint8_t>(c.sent), 0, 0}));
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_DCBX_CHANGED_REBOOT);
    EXPECT_EQ(Cached(PortVars(), "DCBXMode"), c.wanted);
    EXPECT_EQ(SimPort().mode, c.sent);
  }
}

TEST_F(DcbTest, DcbxModeReadsAndFailures) {
  Start();
  SimPort().mode = 0;
  EXPECT_EQ(Got(PortVars(), "DCBXMode"), "CEE");
  // A mode outside 0 to 3 does not make the get fail; it reads CEE, the text the property already
  // held.
  SimPort().mode = 4;
  EXPECT_EQ(Got(PortVars(), "DCBXMode"), "CEE");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbx, kGetMode));
  std::string value;
  EXPECT_NE(Get(PortVars(), "DCBXMode", &value), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_DCBX_MODE_FAILED);
  // A fault is used up by the command it hits. The set reads the mode first, so the read fault
  // injected above must be gone by now, or this would end with the status of a failed read.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbx, kSetMode));
  EXPECT_NE(Set(PortVars(), "DCBXMode", "CIN"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_DCBX_MODE_FAILED);
  EXPECT_EQ(Cached(PortVars(), "DCBXMode"), "CEE");
}

// The two generations use replies of different size, 60 bytes for 4 and 108 for 3, but must show
// the same values. Each field has its own number, so counters that were swapped would be noticed.
TEST_F(DcbTest, MibByGeneration) {
  for (int generation : {3, 4}) {
    SCOPED_TRACE(generation);
    sim::cna::Adapter a = MakeAdapter(0, generation, 2);
    sim::cna::DcbxMib& m = a.dcb.ports[0].mib;
    m.operating_version = 2;
    m.max_version = 3;
    // The sequence number is printed as a signed 32-bit value, so the top bit alone gives
    // -2147483648.
    m.sequence = 0x80000000u;
    m.peer_ack = 7;
    m.pfc_sequence = 11;
    m.app_sequence = 13;
    m.tx = 21;
    m.dropped = 23;
    Start({a});
    EXPECT_EQ(Got(PortVars(), "SequenceNumber"), "-2147483648");
    EXPECT_EQ(Cached(PortVars(), "OperatingVersion"), "2");
    EXPECT_EQ(Cached(PortVars(), "MaxVersion"), "3");
    EXPECT_EQ(Cached(PortVars(), "PeerAckNumber"), "7");
    EXPECT_EQ(Cached(PortVars(), "PFCFeatureSequenceNumber"), "11");
    EXPECT_EQ(Cached(PortVars(), "AppFeatureSequenceNumber"), "13");
    // The statistics are a group of their own and need their own get; the reads of the port
    // variables above do not fill them.
    EXPECT_EQ(Got(Stats(), "NumPacketsDropped"), "23");
    EXPECT_EQ(Cached(Stats(), "TxPacketCount"), "21");
    EXPECT_EQ(Got(Stats(), "UnrecognizedTLVs"), "0");
    EXPECT_EQ(Got(Stats(), "OrganizationalTLVCount"), "0");
    const auto mib = Commands(kDcbx, kMib);
    ASSERT_FALSE(mib.empty());
    EXPECT_EQ(Payload(mib.back()).size(), generation == 4 ? 60u : 108u);
  }
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbx, kMib));
  // rfind with position 0 succeeds only at the start of the text, so this checks that the answer
  // begins with a status and not with a counter.
  EXPECT_NE(Got(Stats(), "RxPacketCount").rfind("<status", 0), std::string::npos);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_DCBX_MIB_FAILED);
}

// The chassis and port tables number their subtypes differently: 4 is a MAC address for a chassis
// but a network address for a port. Only 7 means the same in both, and 0 and anything above 7 are
// Unknown.
TEST(LldpTexts, SubtypesAndCapabilities) {
  const struct {
    std::uint32_t v;
    const char* chassis;
    const char* port;
  } kSubtypes[] = {{1, "Chassis Component", "Interface Alias"},
                   {4, "MAC Address", "Network Address"},
                   {6, "Interface Name", "Agent Circuit Id"},
                   {7, "Locally Assigned", "Locally Assigned"},
                   {0, "Unknown", "Unknown"},
                   {8, "Unknown", "Unknown"}};
  for (const auto& s : kSubtypes) {
    EXPECT_STREQ(vori_lldp_chassis_type_text(s.v), s.chassis) << s.v;
    EXPECT_STREQ(vori_lldp_port_type_text(s.v), s.port) << s.v;
  }
  const struct {
    std::uint32_t caps;
    const char* text;
  } kCaps[] = {{0x14, "Bridge"}, {0x100, "Unknown"}, {0x1, "Other"}, {0x80, "Station"}, {0, "Unknown"}};
  // One name is shown even when several bits are set, and the lowest bit decides: 0x14 has bits 2
  // and 4 and reads Bridge. Bit 8 lies past the known names, so 0x100 is Unknown.
  for (const auto& c : kCaps) EXPECT_STREQ(vori_lldp_capability_text(c.caps), c.text) << c.caps;
}

TEST_F(DcbTest, LldpPeerAndLocalParameters) {
  sim::cna::Adapter a = MakeAdapter(0, 3, 2);
  sim::cna::LldpParams& peer = a.dcb.ports[0].lldp_peer;
  // The id fills its 256 bytes and leaves no room for a terminator, so the text shown is one
  // character shorter.
  peer.chassis_id = std::string(256, 'c');
  peer.chassis_type = 1;
  peer.port_type = 6;
  peer.capabilities = 0x14;
  peer.ttl = 120;
  // The peer's switches are all off while the local side sends, so the two would give different
  // texts if the peer's reply were written into the local group.
  peer.admin_status = 0;
  a.dcb.ports[0].lldp_local.admin_status = 0x1;
  a.dcb.ports[0].lldp_local.system_name_tx = 0;
  Start({a});
  node* g = Lldp("PeerConfiguration");
  EXPECT_EQ(Got(g, "ChassisId"), std::string(255, 'c'));
  // The first word of the request chooses the side, 1 for the peer and 0 for the local parameters.
  EXPECT_EQ(Le32(LastRequest(kLldp, kLldpGet).data(), 0), 1u);
  EXPECT_EQ(Cached(g, "ChassisType"), "Chassis Component");
  EXPECT_EQ(Cached(g, "PortType"), "Agent Circuit Id");
  EXPECT_EQ(Cached(g, "PortId"), "Ethernet1/7");
  EXPECT_EQ(Cached(g, "SystemCapabilities"), "Bridge");
  EXPECT_EQ(Cached(g, "TTL"), "120");
  node* local = Lldp("LocalConfiguration");
  EXPECT_EQ(Cached(local, "TxState"), "Enabled"); /* the peer's switches go nowhere */
  // In admin_status bit 0 is sending and bit 1 receiving, so 0x1 shows TxState Enabled and RxState
  // Disabled.
  EXPECT_EQ(Got(local, "RxState"), "Disabled");
  EXPECT_EQ(Le32(LastRequest(kLldp, kLldpGet).data(), 0), 0u);
  EXPECT_EQ(Cached(local, "TxState"), "Enabled");
  EXPECT_EQ(Cached(local, "SystemNameTLV"), "Disabled");
  EXPECT_EQ(Cached(local, "SystemName"), "esx-host");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kLldp, kLldpGet));
  EXPECT_NE(Got(local, "TxState"), "Enabled");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_LLDP_FAILED);
}

// Each set reads the local parameters first and writes only if the switch really changes. TxState
// is already on, so the first set succeeds without a command, whatever the case of the word.
TEST_F(DcbTest, LldpSwitchSets) {
  sim::cna::Adapter a = MakeAdapter(0, 3, 2);
  a.dcb.ports[0].lldp_local.async_notification = 1;
  Start({a});
  node* local = Lldp("LocalConfiguration");
  EXPECT_EQ(Set(local, "TxState", "eNaBlEd"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kLldp, kLldpSet).empty());
  EXPECT_EQ(Set(local, "SystemNameTLV", "Disabled"), VORI_STATUS_SUCCESS);
  // All switches travel together, not only the changed one. The first byte is admin_status, 0x3
  // with both directions on.
  EXPECT_EQ(LastRequest(kLldp, kLldpSet), (std::vector<std::uint8_t>{0x3, 1, 0, 1, 1, 0, 0, 0}));
  EXPECT_EQ(Cached(local, "SystemNameTLV"), "Disabled");
  EXPECT_EQ(Set(local, "RxState", "Disabled"), VORI_STATUS_SUCCESS);
  // Turning off receiving clears bit 1 only: 0x3 becomes 0x1 and sending stays on.
  EXPECT_EQ(SimPort().lldp_local.admin_status, 0x1);
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kLldp, kLldpSet));
  EXPECT_NE(Set(local, "TxState", "Disabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_LLDP_FAILED);
  // The write failed, so the text must still describe what the adapter does.
  EXPECT_EQ(Cached(local, "TxState"), "Enabled");
}

TEST_F(DcbTest, LldpStatistics) {
  Start();
  // The eight counters all differ, so a property that took its neighbour's value would show a
  // wrong number. One get fills the whole group; the others are read from the cache.
  SimPort().lldp_stats = {5, 6, 1, 2, 3, 4, 9, 10};
  node* g = Lldp("LLDPStatistics");
  EXPECT_EQ(Got(g, "TxPacketCount"), "5");
  const struct {
    const char* name;
    const char* value;
  } kValues[] = {{"RxPacketCount", "6"}, {"UnrecognizedTLVs", "3"}, {"NumPacketsDropped", "2"},
                 {"OrganizationalTLVCount", "9"}};
  for (const auto& v : kValues) EXPECT_EQ(Cached(g, v.name), v.value) << v.name;
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kLldp, kLldpStats));
  EXPECT_NE(Got(g, "TxPacketCount"), "5");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_LLDP_STATS_FAILED);
}

}  // namespace
