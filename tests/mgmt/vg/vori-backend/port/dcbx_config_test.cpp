/* Congestion notification, priority-group and application-TLV actions
 * and the application-TLV lists of the ports, driven through the model
 * over simulated adapters. */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "started_fixture.h"
#include "vg/vori-backend/port/dcbx_config.h"
#include "vori/vori_backend_status.h"

namespace {

using backend_test::Le32;
using backend_test::LastStatusCode;
using backend_test::Mailboxes;
using backend_test::Sim;
using sim::cna::MakeAdapter;

// Drives the QCN groups under a port's DCBX node and checks both the property values and the
// mailbox commands the simulated adapter journalled. A test starts the model with one made
// adapter, edits that adapter's DCBX views directly and then gets or sets properties; Sent turns
// the journal back into payload bytes for comparison. The view index equals the type byte of the
// read request: 0 for the administrator group, 1 for the operational one and 2 for the peer.
constexpr std::uint8_t kDcbx = 16, kGetCfg = 1, kSetCfg = 2;

class DcbxConfigTest : public backend_test::StartedTest {
 protected:
  static node* Port(int n = 0) {
    return get_selected_group_node(Adapter(), "PortDiscoveryAndConfiguration", std::to_string(n).c_str());
  }
  static node* Feature(const char* feature, const char* group, int port = 0) {
    return Group(Group(Group(Port(port), "DCBX"), feature), group);
  }
  static node* Qcn(const char* group) { return Feature("QCN", group); }
  static node* AdminTlv() { return Feature("ApplicationTLVGroups", "AdministratorTLVSetting"); }
  static sim::cna::DcbxView& View(int type, int port = 0) { return Sim().FindAdapter(0)->dcb.ports[port].views[type]; }
  /* A command's request payload, request_length bytes. */
  static std::vector<std::uint8_t> Payload(const sim::cna::JournalEntry& e) {
    const auto r = Request(e);
    // The request length is the little-endian word at byte 8 of the mailbox header; it is capped
    // at the bytes the journal holds so that the copy below stays inside them.
    const auto n = std::min<std::size_t>(Le32(e.MailboxHeader().data(), 8), r.size());
    return {r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n)};
  }
  static std::vector<std::vector<std::uint8_t>> Sent(std::uint8_t opcode) {
    std::vector<std::vector<std::uint8_t>> out;
    for (const auto& e : Commands(kDcbx, opcode)) out.push_back(Payload(e));
    return out;
  }
  /* The numbers of the ApplicationTLV instances under `group`. */
  static std::vector<int> TlvInstances(node* group) {
    std::vector<int> out;
    for (node* n = get_first_instance(group, "ApplicationTLV"); n != nullptr; n = vori_next_instance(n))
      out.push_back(n->u.grp->multi_instance->instance);
    // Sorted so that callers can compare instance numbers without depending on the order of the
    // sibling nodes.
    std::sort(out.begin(), out.end());
    return out;
  }
};

/* ---- QCN ---- */

TEST_F(DcbxConfigTest, QcnRefusedBeforeGenerationFive) {
  Start({MakeAdapter(0, 3, 2)});
  std::string value;
  EXPECT_NE(Get(Qcn("AdministratorQCNSetting"), "Enabled", &value), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_QCN_NOT_SUPPORTED);
  EXPECT_NE(Set(Qcn("AdministratorQCNSetting"), "Willing", "No"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_QCN_NOT_SUPPORTED);
  // The refusal must come before anything is sent, for the get as well as for the set.
  EXPECT_TRUE(Mailboxes().empty());
}

TEST_F(DcbxConfigTest, QcnViewsAndBitMaps) {
  Start({MakeAdapter(0, 5, 2)});
  View(0).qcn_cnpv = 0xff;
  // Binary 101: bit 0 makes Enabled read Yes and bit 2 makes Willing read Yes, while the clear bit
  // 1 makes Advertise read No.
  View(0).bcn_state = 0x5;
  View(2).qcn_cnpv = 0x8;
  View(2).qcn_ready = 0x8;
  // Bit 31 shows as Error and bit 1 as Advertise in the peer group.
  View(2).bcn_state = 0x80000002;
  View(1).bcn_state = 0x40000009;
  View(1).qcn_ready = 0x11;
  node* admin = Qcn("AdministratorQCNSetting");
  EXPECT_EQ(Got(admin, "CNPVBitMap"), "0xff");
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
  // Bit 0 alone reads as True; 0x40000009 also has bit 0 set but read as N/A above, so the higher
  // bits take precedence over it.
  View(1).bcn_state = 0x1;
  EXPECT_EQ(Got(op, "OperationalMode"), "True");
  const auto gets = Sent(kGetCfg);
  // One read for each of the four Got calls, the operational group having been asked twice; the
  // Cached calls send nothing.
  ASSERT_EQ(gets.size(), 4u);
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
  // One flag for each of the three views, so the reads of all three groups are refused.
  auto& flags = Sim().FindAdapter(0)->dcb.v1_invalid_request;
  flags = {true, true, true};
  for (const char* group : {"AdministratorQCNSetting", "PeerQCNSetting", "OperationalQCNSettings"}) {
    SCOPED_TRACE(group);
    node* g = Qcn(group);
    // Noted before the failing get, to show that a refused read leaves the cached value as it was.
    const std::string before = Cached(g, "CNPVBitMap");
    std::string value;
    EXPECT_NE(Get(g, "CNPVBitMap", &value), VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_DCBX_FAILED);
    EXPECT_EQ(Cached(g, "CNPVBitMap"), before);
  }
  flags = {};
}

TEST_F(DcbxConfigTest, QcnSetChangesItsBitOnly) {
  Start({MakeAdapter(0, 5, 2)});
  sim::cna::DcbxView& admin = View(0);
  admin.bcn_state = 0x6;
  admin.qcn_cnpv = 0x21;
  admin.app_entries = 1;
  // An application entry is planted because a set sends the whole configuration: the request must
  // carry along this entry, the CNPV map and the PFC state, which the caller never named.
  admin.apps[0] = {0x8906, 0, 1, 0x1b21, {0, 0, 0, 1, 0, 0, 0, 0}};
  const struct {
    const char* name;
    const char* value;
    std::uint32_t state;
    std::uint8_t cnpv;
  } kCases[] = {{"Enabled", "Yes", 0x7, 0x21}, {"Willing", "No", 0x2, 0x21}, {"Advertise", "Yes", 0x6, 0x21}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a state where its own bit has to change. Advertise starts at 0x4 and
    // gains bit 1 to give 0x6; from 0x6, Enabled=Yes adds bit 0 to give 0x7 and Willing=No clears
    // bit 2 to give 0x2.
    admin.bcn_state = c.name[0] == 'A' ? 0x4 : 0x6;
    // Without this the sets of earlier cases would be counted too, and the size check of one would
    // fail.
    Sim().ClearJournal();
    ASSERT_EQ(Set(Qcn("AdministratorQCNSetting"), c.name, c.value), VORI_STATUS_SUCCESS);
    const auto sets = Sent(kSetCfg);
    ASSERT_EQ(sets.size(), 1u);
    ASSERT_EQ(sets[0].size(), dcb_layout::kCfgSizeV1);
    dcb_layout::SetCfgParamsV1 req{};
    // The bytes are copied into the structure rather than read through a cast pointer, which keeps
    // alignment and aliasing rules out of the matter.
    std::memcpy(&req, sets[0].data(), sizeof req);
    EXPECT_EQ(req.v0.body.qcn_state, c.state);
    EXPECT_EQ(req.qcn_cnpv_bv, c.cnpv);
    EXPECT_EQ(req.v0.body.pfc_state, admin.pfc_state);
    EXPECT_EQ(req.v0.num_app_entries_valid, 1);
    EXPECT_EQ(req.v0.body.app_settings[0].app_protocol_id, 0x8906);
    EXPECT_EQ(Cached(Qcn("AdministratorQCNSetting"), c.name), c.value);
  }
}

TEST_F(DcbxConfigTest, QcnInsideAVirtualFunction) {
  Start({MakeAdapter(0, 5, 2)});
  vm_flag.store(1);
  // The fault is tied to the DCBX read command and is used up by one of them: the first get fails
  // and yields N/A after a single command, and the same get further down succeeds.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbx, kGetCfg));
  std::string value;
  EXPECT_NE(Get(Qcn("PeerQCNSetting"), "Willing", &value), VORI_STATUS_SUCCESS);
  EXPECT_EQ(value, "N/A");
  EXPECT_EQ(Commands(kDcbx, kGetCfg).size(), 1u);
  EXPECT_EQ(Got(Qcn("PeerQCNSetting"), "Willing"), "No");
  EXPECT_NE(Set(Qcn("AdministratorQCNSetting"), "Enabled", "Yes"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  // A set inside a virtual function is refused before a write command goes out.
  EXPECT_TRUE(Commands(kDcbx, kSetCfg).empty());
}

}  // namespace
