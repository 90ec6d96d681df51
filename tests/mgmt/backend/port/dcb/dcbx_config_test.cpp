/* Congestion notification, priority-group and application-TLV actions
 * and the application-TLV lists of the ports, driven through the model
 * over simulated adapters. */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "started_fixture.h"
#include "backend/port/dcb/dcbx_config.h"
#include "backend/schema/handlers.h"
#include "vori/vori_backend_status.h"

namespace {

using backend_test::Le32;
using backend_test::LastStatusCode;
using backend_test::Mailboxes;
using backend_test::Sim;
using sim::cna::MakeAdapter;

// Commands() finds journal entries by this subsystem and opcode pair: opcode 1 reads a
// configuration and opcode 2 writes one.
constexpr std::uint8_t kDcbx = 16, kGetCfg = 1, kSetCfg = 2;

// Helpers for walking the model's node tree and for looking at the commands it sent. The tests
// compare three places: the values kept in the nodes, the bytes of the journalled requests, and
// the simulated adapter's own views.
class DcbxConfigTest : public backend_test::StartedTest {
 protected:
  // Gives null when the adapter has no such port; PortGroupsAtStart relies on that for port 2.
  static node* Port(int n = 0) {
    return get_selected_group_node(Adapter(), "PortDiscoveryAndConfiguration", std::to_string(n).c_str());
  }
  // Walks port, "DCBX", feature, group, so a group name is looked up only below its own feature.
  static node* Feature(const char* feature, const char* group, int port = 0) {
    return Group(Group(Group(Port(port), "DCBX"), feature), group);
  }
  static node* Qcn(const char* group) { return Feature("QCN", group); }
  static node* AdminTlv() { return Feature("ApplicationTLVGroups", "AdministratorTLVSetting"); }
  // The index is the view type that also goes into the first byte of a read request: 0
  // administrator, 1 operational, 2 peer. The result is a reference into the simulator, so a write
  // through it after Start changes what the next read returns but not what the nodes already hold.
  static sim::cna::DcbxView& View(int type, int port = 0) { return Sim().FindAdapter(0)->dcb.ports[port].views[type]; }
  /* A command's request payload, request_length bytes. */
  static std::vector<std::uint8_t> Payload(const sim::cna::JournalEntry& e) {
    const auto r = Request(e);
    // The length comes from offset 8 of the mailbox header. It is capped at the captured bytes so
    // that the iterator below cannot run past the end of r.
    const auto n = std::min<std::size_t>(Le32(e.MailboxHeader().data(), 8), r.size());
    return {r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n)};
  }
  // Keeps the order of Commands(), which the tests use to match the i-th payload to the i-th call.
  static std::vector<std::vector<std::uint8_t>> Sent(std::uint8_t opcode) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& e : Commands(kDcbx, opcode)) out.push_back(Payload(e));
    return out;
  }
  static std::string LastText() {
    VORI_status_t code = 0;
    char text[VORI_LAST_STATUS_SIZE] = {};
    vori_get_last_status(&code, text);
    return text;
  }
  /* The numbers of the ApplicationTLV instances under `group`. */
  static std::vector<int> TlvInstances(node* group) {
    std::vector<int> out;
    for (node* n = get_first_instance(group, "ApplicationTLV"); n != nullptr; n = vori_next_instance(n))
      out.push_back(n->u.grp->multi_instance->instance);
    // Sorted so that the comparisons do not depend on where a new instance is linked in, for
    // example when slot 1 is filled while 0 and 2 exist.
    std::sort(out.begin(), out.end());
    return out;
  }
};

/* ---- QCN ---- */

TEST_F(DcbxConfigTest, QcnRefusedBeforeGenerationFive) {
  // Generation 3: both the read and the write must be refused before any mailbox command goes out.
  Start({MakeAdapter(0, 3, 2)});
  std::string value;
  EXPECT_NE(Get(Qcn("AdministratorQCNSetting"), "Enabled", &value), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_QCN_NOT_SUPPORTED);
  EXPECT_NE(Set(Qcn("AdministratorQCNSetting"), "Willing", "No"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_QCN_NOT_SUPPORTED);
  EXPECT_TRUE(Mailboxes().empty());
}

// Each of the three groups must read its own view and decode the state word by bits. The values
// differ between the views, so a read of the wrong one shows up.
TEST_F(DcbxConfigTest, QcnViewsAndBitMaps) {
  Start({MakeAdapter(0, 5, 2)});
  View(0).qcn_cnpv = 0xff;
  // 0x5 has bits 0 and 2 set and bit 1 clear, which gives Enabled Yes, Willing Yes and Advertise
  // No.
  View(0).qcn_state = 0x5;
  View(2).qcn_cnpv = 0x8;
  View(2).qcn_ready = 0x8;
  // Bit 31 is reported as Error and bit 1 as Advertise.
  View(2).qcn_state = 0x80000002;
  View(1).qcn_state = 0x40000009;
  View(1).qcn_ready = 0x11;
  node* admin = Qcn("AdministratorQCNSetting");
  EXPECT_EQ(Got(admin, "CNPVBitMap"), "0xff");
  // Got() reads from the firmware, while Cached() only looks at what that read stored. The whole
  // group is filled by one read, so the four Got() calls in this test make exactly four commands.
  EXPECT_EQ(Cached(admin, "Enabled"), "Yes");
  EXPECT_EQ(Cached(admin, "Advertise"), "No");
  EXPECT_EQ(Cached(admin, "Willing"), "Yes");
  node* peer = Qcn("PeerQCNSetting");
  EXPECT_EQ(Got(peer, "CNPVBitMap"), "0x8");
  EXPECT_EQ(Cached(peer, "ReadyBitMap"), "0x8");
  EXPECT_EQ(Cached(peer, "Error"), "Yes");
  EXPECT_EQ(Cached(peer, "Advertise"), "Yes");
  node* op = Qcn("OperationalQCNSettings");
  EXPECT_EQ(Got(op, "OperationalMode"), "N/A");
  EXPECT_EQ(Cached(op, "Synced"), "Yes");
  EXPECT_EQ(Cached(op, "ReadyBitMap"), "0x11");
  // Changed after the group was read once: the next Got() has to send a second operational read to
  // see it, and with only bit 0 set the mode becomes True.
  View(1).qcn_state = 0x1;
  EXPECT_EQ(Got(op, "OperationalMode"), "True");
  const auto gets = Sent(kGetCfg);
  ASSERT_EQ(gets.size(), 4u);
  // Administrator, peer, then operational twice, in the order of the Got() calls above.
  const std::uint8_t kTypes[] = {0, 2, 1, 1};
  for (std::size_t i = 0; i < gets.size(); ++i) {
    EXPECT_EQ(gets[i].size(), dcb_layout::kCfgSizeV1);
    EXPECT_EQ(gets[i][0], kTypes[i]);
  }
}

/* The firmware refusing the version-1 read as an invalid request: the
 * status map reads that answer to opcode 1 as an invalid opcode, so the
 * operational group fails like the others. */
TEST_F(DcbxConfigTest, QcnRefusedRead) {
  Start({MakeAdapter(0, 5, 2)});
  auto& flags = Sim().FindAdapter(0)->dcb.v1_invalid_request;
  flags = {true, true, true};
  for (const char* group : {"AdministratorQCNSetting", "PeerQCNSetting", "OperationalQCNSettings"}) {
    SCOPED_TRACE(group);
    node* g = Qcn(group);
    // Remembered so that the check after the failed read proves the old value was left in place,
    // not overwritten.
    const std::string before = Cached(g, "CNPVBitMap");
    std::string value;
    EXPECT_NE(Get(g, "CNPVBitMap", &value), VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_DCBX_FAILED);
    EXPECT_EQ(Cached(g, "CNPVBitMap"), before);
  }
  // flags is a reference into the simulated adapter, so this turns the refusals off again there.
  flags = {};
}

// A set sends the whole configuration, not one bit, so it has to start from what the firmware
// holds. The test fills unrelated fields (bit map, application entry) and checks that they come
// back unchanged in the request.
TEST_F(DcbxConfigTest, QcnSetChangesItsBitOnly) {
  Start({MakeAdapter(0, 5, 2)});
  sim::cna::DcbxView& admin = View(0);
  admin.qcn_state = 0x6;
  admin.qcn_cnpv = 0x21;
  admin.app_entries = 1;
  // Field order: protocol, selector, valid flag, OUI, then one flag for each of the eight
  // priorities. This entry is valid and uses priority 3.
  admin.apps[0] = {0x8906, 0, 1, 0x1b21, {0, 0, 0, 1, 0, 0, 0, 0}};
  const struct {
    const char* name;
    const char* value;
    std::uint32_t state;
    std::uint8_t cnpv;
  } kCases[] = {{"Enabled", "Yes", 0x7, 0x21}, {"Willing", "No", 0x2, 0x21}, {"Advertise", "Yes", 0x6, 0x21}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Reset for each case so that none builds on the one before. Advertise starts from 0x4 because
    // bit 1 is already set in 0x6 and Yes would change nothing: 0x4 becomes 0x6. From 0x6, Enabled
    // Yes gives 0x7 and Willing No gives 0x2.
    admin.qcn_state = c.name[0] == 'A' ? 0x4 : 0x6;
    Sim().ClearJournal();
    ASSERT_EQ(Set(Qcn("AdministratorQCNSetting"), c.name, c.value), VORI_STATUS_SUCCESS);
    const auto sets = Sent(kSetCfg);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].size(), dcb_layout::kCfgSizeV1);
    dcb_layout::SetCfgParamsV1 req{};
    // Copied into a real struct, since the byte vector may not be read through a cast to the
    // request type.
    std::memcpy(&req, sets[0].data(), sizeof req);
    EXPECT_EQ(req.v0.body.qcn_state, c.state);
    EXPECT_EQ(req.qcn_cnpv_bv, c.cnpv);
    EXPECT_EQ(req.v0.body.pfc_state, admin.pfc_state);
    EXPECT_EQ(req.v0.num_app_entries_valid, 1);
    EXPECT_EQ(req.v0.body.app_settings[0].app_protocol_id, 0x8906);
    EXPECT_EQ(Cached(Qcn("AdministratorQCNSetting"), c.name), c.value);
  }
}

// In a virtual function the QCN groups can still be read, but a set is refused without a write
// command.
TEST_F(DcbxConfigTest, QcnInsideAVirtualFunction) {
  Start({MakeAdapter(0, 5, 2)});
  vm_flag.store(1);
  // The fault applies to one read only: the first Get fails with "N/A" after a single command,
  // without a retry, and the Got() further down succeeds.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbx, kGetCfg));
  std::string value;
  EXPECT_NE(Get(Qcn("PeerQCNSetting"), "Willing", &value), VORI_STATUS_SUCCESS);
  EXPECT_EQ(value, "N/A");
  EXPECT_EQ(Commands(kDcbx, kGetCfg).size(), 1u);
  EXPECT_EQ(Got(Qcn("PeerQCNSetting"), "Willing"), "No");
  EXPECT_NE(Set(Qcn("AdministratorQCNSetting"), "Enabled", "Yes"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_TRUE(Commands(kDcbx, kSetCfg).empty());
}

/* ---- priority groups ---- */

TEST_F(DcbxConfigTest, ConfigurePgSettings) {
  // One call of ConfigurePGSettings on group 2, with the preset bandwidth of group 1 and what is
  // expected afterwards. map is the group sent for each priority and pg0 is the membership then
  // cached for group 0.
  struct Case {
    const char* what;
    const char* members;
    const char* bandwidth;
    std::uint8_t pg1_bandwidth;
    VORI_status_t status; /* 0: sent */
    std::vector<std::uint8_t> map;
    const char* pg0;
  };
  // Mask 0x0c has bits 2 and 3 set, so priorities 2 and 3 move to group 2, 0 and 1 stay in group 0
  // (mask 0x03), and 4 to 7 keep 15.
  const std::vector<std::uint8_t> kSplit = {0, 0, 2, 2, 15, 15, 15, 15};
  // Group 0 already holds 60, so 40 brings the total to 100 and is sent, while 41 makes 101 and is
  // refused. A value of 255 stays out of the sum, whether it is the new one or that of another
  // group. In the nine-bit mask only the low eight bits name priorities, so all eight move to
  // group 2 and group 0 is left with none.
  const Case kCases[] = {
      {"total 100", "0x0c", "40", 0, 0, kSplit, "0x03"},
      {"total 101", "0x0c", "41", 0, VORI_STATUS_CANNOT_SET_BWG, {}, "0x03"},
      {"no limit", "0x0c", "255", 0, 0, kSplit, "0x03"},
      {"another group at 255", "0x0c", "40", 255, 0, kSplit, "0x03"},
      {"not a number", "12abc", "40", 0, VORI_STATUS_INVALID_VALUE, {}, "0x0f"},
      {"nine bits", "0x1ff", "40", 0, 0, {2, 2, 2, 2, 2, 2, 2, 2}, "0x00"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new start for each case, because a successful one changes the groups that the next would
    // begin with.
    Start({MakeAdapter(0, 5, 2)});
    sim::cna::DcbxView& admin = View(0);
    admin.pg_of_priority = {0, 0, 0, 0, 15, 15, 15, 15};
    admin.bandwidth = {60, c.pg1_bandwidth, 0, 0, 0, 0, 0, 0};
    node* pgs = Feature("PriorityGroups", "AdministratorPGSetting");
    node* pg0 = get_selected_group_node(pgs, "PG", "0");
    node* pg2 = get_selected_group_node(pgs, "PG", "2");
    ASSERT_NE(pg2, nullptr);
    // Besides checking the preset map, this read brings group 0's cache to 0x0f, so a different
    // value after the action comes from the action.
    ASSERT_EQ(Got(pg0, "PriorityMembership"), "0x0f");
    Sim().ClearJournal();
    const VORI_status_t st = Act(pg2, "ConfigurePGSettings", {c.members, c.bandwidth});
    EXPECT_EQ(Cached(pg0, "PriorityMembership"), c.pg0);
    const auto sets = Sent(kSetCfg);
    if (c.status != 0) {
      EXPECT_NE(st, VORI_STATUS_SUCCESS);
      EXPECT_EQ(LastStatusCode(), c.status);
      EXPECT_TRUE(sets.empty());
      // Nothing was sent, so there is no payload for the checks below.
      continue;
    }
    ASSERT_EQ(st, VORI_STATUS_SUCCESS);
    EXPECT_EQ(Cached(pg2, "PriorityMembership"), c.members);
    ASSERT_EQ(sets.size(), 1u);
    // The version-0 size, although this is a generation 5 adapter: the priority-group action does
    // not use the longer layout of the QCN set.
    ASSERT_EQ(sets[0].size(), dcb_layout::kCfgSize);
    dcb_layout::SetCfgParams req{};
    std::memcpy(&req, sets[0].data(), sizeof req);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(req.body.pg_up_settings[i].bwg_id, c.map[i]) << i;
    EXPECT_EQ(req.body.bwg_percentage[2], std::atoi(c.bandwidth));
    EXPECT_EQ(req.body.bwg_percentage[0], 60);
  }
}

/* ---- application TLVs ---- */

TEST_F(DcbxConfigTest, AddApplicationTlv) {
  Start({MakeAdapter(0, 5, 2)});
  sim::cna::DcbxView& admin = View(0);
  admin.app_entries = 1;
  admin.apps[0] = {0x8906, 0, 1, 0x1b21, {0, 0, 0, 1, 0, 0, 0, 0}};
  node* tlvs = AdminTlv();
  // The entry was put into the simulator after Start, so the node list does not show it until it
  // is refreshed.
  ASSERT_EQ(group_AdministratorTLVSetting(tlvs), VORI_STATUS_SUCCESS);
  // The arguments are selector, protocol, priority bit map and OUI. The protocol equals that of
  // the existing entry, and still a second instance is made; the entries are not merged.
  ASSERT_EQ(Act(tlvs, "AddApplicationTLV", {"0", "0x8906", "0x18", ""}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(TlvInstances(tlvs), (std::vector<int>{0, 1}));
  node* tlv = get_selected_group_node(tlvs, "ApplicationTLV", "1");
  EXPECT_EQ(Cached(tlv, "OUI"), "0x1b21");
  EXPECT_EQ(Cached(tlv, "ProtocolID"), "0x8906");
  EXPECT_EQ(Cached(tlv, "PriorityBitMap"), "0x18");
  EXPECT_EQ(Cached(tlv, "ProtocolSelector"), "0");
  // The persisted parameters are decimal even where the attributes show hex: 0x1b21 is 6945.
  EXPECT_STREQ(tlv->u.grp->persistency_info.params[3], "6945");
  const auto sets = Sent(kSetCfg);
  ASSERT_EQ(sets.size(), 1u);
  ASSERT_EQ(sets[0].size(), dcb_layout::kCfgSizeV1);
  dcb_layout::SetCfgParamsV1 req{};
  std::memcpy(&req, sets[0].data(), sizeof req);
  // The request carries the whole table, the old entry and the new one.
  EXPECT_EQ(req.v0.num_app_entries_valid, 2);
  EXPECT_EQ(req.qcn_cnpv_bv, 0x18);
  EXPECT_EQ(req.v0.body.app_settings[1].valid, 1);
  EXPECT_EQ(req.v0.body.app_settings[1].oui, 0x1b21u);
  // Bit map 0x18 has bits 3 and 4 set, so these two priority flags are 1 and the others stay 0.
  EXPECT_EQ(req.v0.body.app_settings[1].user_priority[3], 1);
  EXPECT_EQ(req.v0.body.app_settings[1].user_priority[4], 1);
  EXPECT_EQ(req.v0.body.app_settings[1].user_priority[0], 0);
}

TEST_F(DcbxConfigTest, AddApplicationTlvRefusals) {
  Start({MakeAdapter(0, 5, 2)});
  node* tlvs = AdminTlv();
  EXPECT_NE(Act(tlvs, "AddApplicationTLV", {"1", "3260", "x", ""}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_VALUE);
  // Both bad arguments give the same kind of error, so the text is what tells which parameter was
  // rejected.
  EXPECT_EQ(LastText(), "PriorityBitMap: Invalid Value.");
  EXPECT_NE(Act(tlvs, "AddApplicationTLV", {"1", "3260", "0x1", "-2"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastText(), "OUI: Invalid Value.");
  EXPECT_TRUE(Mailboxes().empty());
  // Fills the table so that 15 entries are listed; a further add must then be refused before a
  // write is sent.
  for (auto& app : View(0).apps) app = {3260, 1, 1, 0x1b21, {1, 0, 0, 0, 0, 0, 0, 0}};
  View(0).app_entries = 15;
  ASSERT_EQ(group_AdministratorTLVSetting(tlvs), VORI_STATUS_SUCCESS);
  ASSERT_EQ(TlvInstances(tlvs).size(), 15u);
  Sim().ClearJournal();
  EXPECT_NE(Act(tlvs, "AddApplicationTLV", {"1", "3260", "0x1", ""}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_ADD_TLV);
  EXPECT_TRUE(Sent(kSetCfg).empty());
}

/* A firmware without the version-1 commands gets the add and the delete in
 * the version-0 layout. */
TEST_F(DcbxConfigTest, ApplicationTlvInVersionZero) {
  Start({MakeAdapter(0, 5, 2)});
  Sim().FindAdapter(0)->dcb.knows_v1 = false;
  View(0).qcn_cnpv = 0x40;
  node* tlvs = AdminTlv();
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(Act(tlvs, "AddApplicationTLV", {"1", "3260", "0x10", "0x1b21"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(TlvInstances(tlvs), (std::vector<int>{0, 1}));
  const auto sets = Sent(kSetCfg);
  // Two adds make just two writes, so no version-1 write was tried and repeated; the request size
  // below shows the shorter layout.
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].size(), dcb_layout::kCfgSize);
  EXPECT_EQ(View(0).apps[1].valid, 1);
  EXPECT_EQ(View(0).apps[1].protocol_id, 3260);
  // The bit map is a field of the version-1 request outside its v0 part, so a version-0 write
  // leaves it as it was.
  EXPECT_EQ(View(0).qcn_cnpv, 0x40);
  ASSERT_EQ(Act(tlvs, "DeleteApplicationTLV", {"0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(View(0).apps[0].valid, 0);
  EXPECT_EQ(View(0).apps[1].valid, 1);
  // The remaining instance keeps number 1; deleting number 0 does not renumber it.
  EXPECT_EQ(TlvInstances(tlvs), (std::vector<int>{1}));
  Sim().FindAdapter(0)->dcb.knows_v1 = true;
}

TEST_F(DcbxConfigTest, DeleteApplicationTlv) {
  Start({MakeAdapter(0, 5, 2)});
  node* tlvs = AdminTlv();
  // No instance 3 exists, and the action finds that out from the node list, without asking the
  // firmware.
  EXPECT_NE(Act(tlvs, "DeleteApplicationTLV", {"3"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_INSTANCE_NUM);
  EXPECT_TRUE(Mailboxes().empty());
  sim::cna::DcbxView& admin = View(0);
  admin.app_entries = 2;
  admin.apps[0] = {0x8906, 0, 1, 0x1b21, {0, 0, 0, 1, 0, 0, 0, 0}};
  admin.apps[1] = {3260, 1, 1, 0x1b21, {0, 0, 0, 0, 1, 0, 0, 0}};
  ASSERT_EQ(group_AdministratorTLVSetting(tlvs), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Act(tlvs, "DeleteApplicationTLV", {"1"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(admin.apps[1].valid, 0);
  // A delete clears the valid flag and lowers the entry count from 2 to 1, but the other contents
  // of the slot stay.
  EXPECT_EQ(admin.apps[1].protocol_id, 3260);
  EXPECT_EQ(admin.apps[0].valid, 1);
  EXPECT_EQ(admin.app_entries, 1);
  EXPECT_EQ(TlvInstances(tlvs), (std::vector<int>{0}));
}

/* Instances are numbered by their slot, also after a hole, so that a
 * delete clears the slot of its own entry. */
TEST_F(DcbxConfigTest, InstancesFollowTheirSlots) {
  sim::cna::Adapter a = MakeAdapter(0, 5, 2);
  // Set up before Start so that the lists built at start already meet the hole: slots 0 and 2 are
  // used and slot 1 is empty, in all three views.
  for (int view = 0; view < 3; ++view) {
    a.dcb.ports[0].views[view].app_entries = 2;
    a.dcb.ports[0].views[view].apps[0] = {0x8906, 0, 1, 0x1b21, {0, 0, 0, 1, 0, 0, 0, 0}};
    a.dcb.ports[0].views[view].apps[2] = {3260, 1, 1, 0x1b21, {0, 0, 0, 0, 1, 0, 0, 0}};
  }
  Start({a});
  const struct {
    const char* group;
    VORI_status_t (*refresh)(node*);
  } kGroups[] = {{"AdministratorTLVSetting", group_AdministratorTLVSetting},
                 {"PeerTLVSetting", group_PeerTLVSetting},
                 {"OperationalTLVSettings", group_OperationalTLVSettings}};
  for (const auto& g : kGroups) {
    SCOPED_TRACE(g.group);
    node* group = Feature("ApplicationTLVGroups", g.group);
    EXPECT_EQ(TlvInstances(group), (std::vector<int>{0, 2})) << "at start";
    ASSERT_EQ(g.refresh(group), VORI_STATUS_SUCCESS);
    EXPECT_EQ(TlvInstances(group), (std::vector<int>{0, 2})) << "refreshed";
    // 0xcbc is 3260, the protocol in slot 2, so the instance also reads its values from the slot
    // it is numbered after.
    EXPECT_EQ(Got(get_selected_group_node(group, "ApplicationTLV", "2"), "ProtocolID"), "0xcbc");
  }
  node* tlvs = AdminTlv();
  // The add takes the first free slot, here the hole at 1, and not the one after the last entry.
  ASSERT_EQ(Act(tlvs, "AddApplicationTLV", {"0", "0x8914", "0x8", ""}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(TlvInstances(tlvs), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(View(0).apps[1].protocol_id, 0x8914);
  // Number 2 has to clear slot 2. Counting entries instead of slots would hit the wrong one.
  ASSERT_EQ(Act(tlvs, "DeleteApplicationTLV", {"2"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(View(0).apps[2].valid, 0);
  EXPECT_EQ(View(0).apps[1].valid, 1);
  EXPECT_EQ(TlvInstances(tlvs), (std::vector<int>{0, 1}));
}

TEST_F(DcbxConfigTest, RefreshesInAVirtualFunctionAndOnFailure) {
  sim::cna::Adapter a = MakeAdapter(0, 5, 2);
  for (int view = 0; view < 3; ++view) a.dcb.ports[0].views[view].apps[0] = {0x8906, 0, 1, 0x1b21, {}};
  Start({a});
  // Added after the start, as a marker: a list of {0} was not read again, and {0, 1} was.
  for (int view = 0; view < 3; ++view) View(view).apps[1] = {3260, 1, 1, 0x1b21, {}};
  vm_flag.store(1);
  // In a virtual function the peer and operational refreshes report success but send nothing and
  // keep their lists; the administrator refresh below does read.
  EXPECT_EQ(group_PeerTLVSetting(Feature("ApplicationTLVGroups", "PeerTLVSetting")), VORI_STATUS_SUCCESS);
  EXPECT_EQ(group_OperationalTLVSettings(Feature("ApplicationTLVGroups", "OperationalTLVSettings")),
            VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Mailboxes().empty());
  EXPECT_EQ(TlvInstances(Feature("ApplicationTLVGroups", "PeerTLVSetting")), (std::vector<int>{0}));
  EXPECT_EQ(group_AdministratorTLVSetting(AdminTlv()), VORI_STATUS_SUCCESS);
  EXPECT_EQ(TlvInstances(AdminTlv()), (std::vector<int>{0, 1}));
  vm_flag.store(0);
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbx, kGetCfg));
  node* op = Feature("ApplicationTLVGroups", "OperationalTLVSettings");
  EXPECT_NE(group_OperationalTLVSettings(op), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_DCBX_FAILED);
  // A failed read keeps the old list instead of emptying it.
  EXPECT_EQ(TlvInstances(op), (std::vector<int>{0}));
}

/* ---- start ---- */

TEST_F(DcbxConfigTest, PortGroupsAtStart) {
  sim::cna::Adapter a = MakeAdapter(0, 3, 2);
  // A lone entry in slot 4 must become instance 4, and its priorities 0 and 3 make the bit map
  // 0x09.
  a.dcb.ports[0].views[0].apps[4] = {0x8906, 0, 1, 0x1b21, {1, 0, 0, 1, 0, 0, 0, 0}};
  Start({a});
  EXPECT_EQ(Port(2), nullptr);
  for (int port : {0, 1}) {
    SCOPED_TRACE(port);
    ASSERT_NE(Port(port), nullptr);
    EXPECT_EQ(Cached(Port(port), "PortNumber"), std::to_string(port));
    for (const char* g : {"AdministratorPGSetting", "OperationalPGSettings", "PeerPGSetting"}) {
      int count = 0;
      for (node* n = get_first_instance(Feature("PriorityGroups", g, port), "PG"); n != nullptr;
           n = vori_next_instance(n))
        ++count;
      // The priority groups are created for each port and each of the three views, eight at a
      // time.
      EXPECT_EQ(count, 8) << g;
    }
  }
  node* tlv = get_selected_group_node(AdminTlv(), "ApplicationTLV", "4");
  ASSERT_NE(tlv, nullptr);
  EXPECT_EQ(Cached(tlv, "PriorityBitMap"), "0x09");
  EXPECT_EQ(Cached(tlv, "ProtocolID"), "0x8906");
  // Entries found at start also get their persistency data, in decimal: 0x09 is "9" and 0x8906 is
  // "35078".
  EXPECT_STREQ(tlv->u.grp->persistency_info.params[2], "9");
  EXPECT_STREQ(tlv->u.grp->persistency_info.params[1], "35078");
  EXPECT_NE(tlv->u.grp->persistency_info.action, nullptr);
}

TEST_F(DcbxConfigTest, StartWithAFailedRead) {
  const struct {
    int generation;
    bool fail_admin;
  } kCases[] = {{4, false}, {3, true}, {5, true}};
  for (const auto& c : kCases) {
    // Gives a distinct label for each case: 40, 31 and 51.
    SCOPED_TRACE(c.generation * 10 + c.fail_admin);
    sim::cna::Adapter a = MakeAdapter(0, c.generation, 1);
    a.dcb.ports[0].views[0].apps[0] = {0x8906, 0, 1, 0x1b21, {}};
    // The adapters and the fault must be in place before Start(), because the read that is to fail
    // happens during the start.
    Sim().SetAdapters({a});
    if (c.fail_admin) Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbx, kGetCfg));
    Start();
    // A failed administrator read leaves the application list empty, but the start goes on and the
    // priority groups still exist.
    EXPECT_EQ(TlvInstances(AdminTlv()).size(), c.fail_admin ? 0u : 1u);
    EXPECT_NE(get_first_instance(Feature("PriorityGroups", "AdministratorPGSetting"), "PG"), nullptr);
  }
}

}  // namespace
