/* The DCB operations end to end: the library started over the simulated
 * Fibre Channel boards and converged adapters, reached through the
 * exported entry points as a front end reaches them; what they write is
 * checked in the simulated firmware's DCBX and LLDP state of the port. */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "cna_sim.h"
#include "cna/model/cna_mgmt.h"
#include "fc/features/feature_list.h"
#include "mavrik/dcb.h"
#include "mavrik/dcb_access.h"
#include "mavrik/entry_points.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "started_converged.h"

namespace {

// No adapter in the simulator is expected to carry this name, so a lookup by it must fail with
// RM_STATUS_ERROR_INVALID_WWN_FORMAT.
const HBA_NAME kUnknown = {{0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0, 0}};

/* Each case starts from the simulator's default adapter and a model built
 * over it; both come back afterwards. */
class SimulatedDcb : public testing::Test {
 protected:
  // The simulator and gMainFeatureList outlive a single case, and cases swap adapters, seed views
  // and inject faults. Resetting on both sides keeps one case's board out of the next.
  void SetUp() override { started_converged::ResetToDefaultAdapters(); }
  void TearDown() override { started_converged::ResetToDefaultAdapters(); }
  /* The NIC function of physical port 0 of the first adapter. */
  static HBA_NAME FirstNic() { return gMainFeatureList.GetCNAMgmt()->Adapters().at(0)->NICs.at(0)->HbaName; }
  // Looks the adapter up again on each call and returns a reference into the simulator's own
  // state. Cases use it to seed the firmware as well as to check it, and it still reaches the
  // right port after SetAdapters has replaced the boards.
  static sim::cna::DcbPort& Port() { return sim::cna::TheSimulator().FindAdapter(0)->dcb.ports[0]; }
  // View 0 is where the administrator settings written through the library arrive.
  static sim::cna::DcbxView& Admin() { return Port().views[0]; }
};

TEST_F(SimulatedDcb, DcbxAndLldp) {
  const HBA_NAME nic = FirstNic();
  RM_CNA_DCBX_PORT_VARS vars{};
  ASSERT_EQ(LRM_CNA_GetDcbxPortVars(nic, &vars), RM_STATUS_OK);
  EXPECT_EQ(vars.DCBXState, 1);

  RM_CNA_LLDP lldp{};
  ASSERT_EQ(LRM_CNA_GetLldp(nic, &lldp), RM_STATUS_OK);
  EXPECT_EQ(lldp.TxState, 1u);
  EXPECT_EQ(lldp.RxState, 1u);
  // Starting from the record as read means only the two fields below differ, so the later check
  // that RxState is still 1 shows that switching off transmission leaves reception on.
  RM_CNA_LLDP set = lldp;
  set.TxState = 0;
  set.SystemNameTLV = 0;
  ASSERT_EQ(LRM_CNA_SetLldp(nic, &set), RM_STATUS_OK);
  EXPECT_EQ(Port().lldp_local.admin_status & 0x1, 0) << "transmission off in the firmware";
  EXPECT_EQ(Port().lldp_local.system_name_tx, 0);
  RM_CNA_LLDP again{};
  ASSERT_EQ(LRM_CNA_GetLldp(nic, &again), RM_STATUS_OK);
  EXPECT_EQ(again.TxState, 0u);
  EXPECT_EQ(again.RxState, 1u);

  RM_CNA_DCBX_PORT_VARS mode{};
  mode.DCBXState = -1;  // left as it is
  mode.DCBXMode = 0;    // CIN
  EXPECT_EQ(LRM_CNA_SetDcbxPortVars(nic, &mode), RM_STATUS_OK);
  // The library and the firmware number the modes differently: DCBXMode 0 in the record arrives as
  // mode 1 in the port.
  EXPECT_EQ(Port().mode, 1) << "the firmware's CIN";

  EXPECT_EQ(LRM_CNA_GetLldp(kUnknown, &lldp), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
}

TEST_F(SimulatedDcb, QcnPriorityGroupsAndTlvs) {
  const HBA_NAME nic = FirstNic();
  const uint32_t shares[8] = {40, 30, 30, 0, 0, 0, 0, 0};
  ASSERT_EQ(LRM_CNA_SetPGBandwidth(nic, shares), RM_STATUS_OK);
  EXPECT_EQ(Admin().bandwidth, (std::array<std::uint8_t, 8>{40, 30, 30, 0, 0, 0, 0, 0}));
  uint32_t read[8] = {};
  // The last argument picks the record: 1 asks for the administrator one, just written, and the
  // group setting read below returns the same 1 as its RecordType.
  ASSERT_EQ(LRM_CNA_GetPGBandwidth(nic, read, 1), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(read, shares, sizeof shares), 0);

  RM_CNA_PG_SETTING pg{};
  ASSERT_EQ(LRM_CNA_GetPGSetting(nic, &pg, 1), RM_STATUS_OK);
  EXPECT_EQ(pg.RecordType, 1u);
  EXPECT_EQ(pg.Bandwidth[0], 40u);

  RM_CNA_APP_TLV tlv{};
  // PriorityBitMap has one bit for each priority, so 0x08 is priority 3 and 0x20 in the next entry
  // is priority 5.
  tlv.Entries[0] = {1, 0x8915, 0, 0x08};
  tlv.Entries[1] = {1, 0x12B7, 0, 0x20};
  ASSERT_EQ(LRM_CNA_SetTLV(nic, &tlv), RM_STATUS_OK);
  // The set changes the caller's record. Entry 1 went in with 0x20 and comes back with 0x08, the
  // map of entry 0, and the read below finds the same value in the firmware.
  EXPECT_EQ(tlv.Entries[1].PriorityBitMap, 0x08u);
  RM_CNA_APP_TLV back{};
  ASSERT_EQ(LRM_CNA_GetTLV(nic, &back, 1), RM_STATUS_OK);
  EXPECT_EQ(back.Entries[0].ProtocolID, 0x8915u);
  EXPECT_EQ(back.Entries[1].ProtocolID, 0x12B7u);
  EXPECT_EQ(back.Entries[1].PriorityBitMap, 0x08u);
  EXPECT_EQ(back.Entries[2].ProtocolID, 0u);

  RM_CNA_QCN_PARAMS qcn{};
  EXPECT_EQ(LRM_CNA_GetQCN_Params(nic, &qcn), RM_STATUS_ERROR_MAL_OR_VORI) << "no QCN on this generation";
  EXPECT_EQ(qcn.Valid, 1u);
  qcn = {};
  // With UseDefaults set, the same query succeeds on this adapter. Enabled is 1 because of the
  // 0x8915 entry stored above, so this check depends on the TLV write coming first.
  qcn.UseDefaults = 1;
  ASSERT_EQ(LRM_CNA_GetQCN_Params(nic, &qcn), RM_STATUS_OK);
  EXPECT_EQ(qcn.Administrator.Enabled, 1u) << "a RoCE TLV is there now";

  RM_CNA_CEE_PARAMS cee{};
  // The combined read gathers what the separate calls above wrote: share 30 of group 1 and TLV
  // 0x8915. It succeeds without UseDefaults, although the QCN query alone is refused on this
  // adapter.
  EXPECT_EQ(LRM_CNA_GetCEE_Params(nic, &cee), RM_STATUS_OK);
  EXPECT_EQ(cee.AdminPg.Bandwidth[1], 30u);
  EXPECT_EQ(cee.AdminTlv.Entries[0].ProtocolID, 0x8915u);
  EXPECT_EQ(cee.Lldp.RxState, 1u);
}

/* A Fibre Channel port has a board number but is no converged port. */
TEST_F(SimulatedDcb, TagsOfAFibreChannelPortAreNotSupported) {
  // Counts the ports really tested, so that a port list without a Fibre Channel port fails the
  // case instead of passing it with an empty loop.
  int checked = 0;
  for (const HbaPort* p : *gMainFeatureList.GetHbaPortList()) {
    uint32_t converged = 1;
    // Skips converged ports, and also ports whose feature cannot be read, since nothing is then
    // known about their kind.
    if (_IntGetHBAFeature(p->m_HbaName, FEATURE_TAG_IS_MW, &converged) != RM_STATUS_OK || converged != 0) continue;
    int32_t asic = 0;
    uint32_t physical = 0, logical = 0, index = 0;
    EXPECT_EQ(CVN_CNA_GetTags(p->m_HbaName, &asic, &physical, &logical, &index), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST_F(SimulatedDcb, QcnOnAFifthGenerationAdapter) {
  sim::cna::TheSimulator().SetAdapters({sim::cna::MakeAdapter(0, 5, 2)});
  // The model was built over the default adapter in SetUp, so it has to be rebuilt after the swap
  // and before FirstNic takes a name from it.
  started_converged::RebuildModel();
  const HBA_NAME nic = FirstNic();
  RM_CNA_QCN_PARAMS qcn{};
  ASSERT_EQ(LRM_CNA_GetQCN_Params(nic, &qcn), RM_STATUS_OK);
  EXPECT_EQ(qcn.Valid, 1u);
  EXPECT_EQ(qcn.Administrator.RecordType, 3u);
  EXPECT_EQ(qcn.Operational.RecordType, 3u);
  RM_CNA_QCN on{};
  on.Enabled = on.Willing = on.Advertise = 1;
  ASSERT_EQ(LRM_CNA_SetQCN_Params(nic, &on), RM_STATUS_OK);
  // Cleared so that the values checked next come from the second read and not from the first.
  qcn = {};
  ASSERT_EQ(LRM_CNA_GetQCN_Params(nic, &qcn), RM_STATUS_OK);
  EXPECT_EQ(qcn.Administrator.Enabled, 1u);
  EXPECT_EQ(qcn.Administrator.Willing, 1u);
  EXPECT_EQ(qcn.Administrator.Advertise, 1u);
  EXPECT_EQ(LRM_CNA_SetQCN_Params(nic, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

/* ---- writes that fail part way, and settings written back as read ---- */

constexpr std::uint8_t kDcbxSubsystem = 16, kSetConfig = 2;
constexpr std::uint32_t kRefusedByFirmware = RM_STATUS_ERROR_MAL_OR_VORI;
constexpr std::uint32_t kAccepted = RM_STATUS_OK;

/* The firmware refuses the k-th DCBX configuration set from now on (k from 1). */
void RefuseSet(unsigned k) {
  sim::cna::Fault f = sim::cna::Fault::CommandStatus(0, 1, 0).Of(kDcbxSubsystem, kSetConfig);
  // Lets k - 1 matching commands through first: with k = 4, three sets succeed and the fourth is
  // refused. A k of 0 would wrap around, hence counting from 1.
  f.after = k - 1;
  sim::cna::TheSimulator().InjectFault(f);
}

// The priority is an index here, not a bit map: App(0x8906, 0, 3) matches a library entry with
// PriorityBitMap 0x08. It is not range checked, so it must lie within the priorities array.
sim::cna::DcbxApp App(std::uint16_t id, std::uint8_t selector, unsigned priority, std::uint32_t oui = 0x1b21) {
  sim::cna::DcbxApp a{id, selector, 1, oui, {}};
  a.priorities[priority] = 1;
  return a;
}

/* The protocol ids of the administrator entries in use, by slot (0: free). */
std::vector<std::uint16_t> AppIds(const sim::cna::DcbxView& v) {
  std::vector<std::uint16_t> ids;
  // A free slot in the middle stays as 0 and trailing ones are dropped: free, 0x0CBC, 0x8915, free
  // gives {0, 0x0CBC, 0x8915}. Comparing two lists therefore compares positions too.
  for (const sim::cna::DcbxApp& a : v.apps) ids.push_back(a.valid == 1 ? a.protocol_id : 0);
  while (!ids.empty() && ids.back() == 0) ids.pop_back();
  return ids;
}

/* The fields of a view a writer may change, for comparing a firmware state. */
bool SameView(const sim::cna::DcbxView& a, const sim::cna::DcbxView& b) {
  auto key = [](const sim::cna::DcbxView& v) {
    // Only what goes into this key is compared. A field that a writer learns to change must be
    // added here, or a lost value in it goes unnoticed.
    std::vector<std::uint32_t> k = {v.dcbx_state, v.app_entries, v.pg_state, v.pfc_state, v.bcn_state, v.qcn_state,
                                    v.appl_state, v.qcn_cnpv};
    for (int i = 0; i < 8; ++i) k.insert(k.end(), {v.bandwidth[i], v.pg_of_priority[i], v.pfc[i]});
    for (const sim::cna::DcbxApp& app : v.apps) {
      k.insert(k.end(), {app.protocol_id, app.selector, app.valid, app.oui});
      k.insert(k.end(), app.priorities.begin(), app.priorities.end());
    }
    return k;
  };
  return key(a) == key(b);
}

class DcbWrites : public SimulatedDcb {};

/* One refused set of each multi-step write, at each step that sends one:
 * the status says so, and the firmware holds what it held before (or, past
 * the last set, the new setting). */
TEST_F(DcbWrites, ARefusedSetIsReportedAndLosesNothing) {
  struct Row {
    const char* what;
    unsigned refused;  // the set refused; past the last one: none
    bool done;
  };
  // The numbers follow the order of sets for this input: flags at 1, deletes of the two old TLVs
  // ending at 5, then three adds from 6 to 8. Set 9 is never sent, so that write succeeds. A
  // change in the writer's sequence means renumbering these rows.
  const Row tlvRows[] = {{"TLV flags", 1, false}, {"TLV delete", 4, false}, {"TLV delete of the last", 5, false},
                         {"TLV first add", 6, false}, {"TLV last add", 8, false}, {"TLV none", 9, true}};
  for (const Row& r : tlvRows) {
    SCOPED_TRACE(r.what);
    // Each row starts afresh because the row before may have changed the firmware. The slots are
    // seeded after the reset, which would wipe them, and before the rebuild, so that the model is
    // built over them.
    sim::cna::TheSimulator().Reset();
    Admin().apps[0] = App(0x8906, 0, 3);
    Admin().apps[1] = App(0x0CBC, 1, 4);
    Admin().app_entries = 2;
    started_converged::RebuildModel();
    RM_CNA_APP_TLV t{};
    t.Entries[0] = {0, 0x8906, 0, 0x08};
    t.Entries[1] = {1, 0x0CBC, 0, 0x10};
    t.Entries[2] = {0, 0x8915, 0, 0x20};
    // Armed last, so that counting begins with the sets of the write under test.
    RefuseSet(r.refused);
    EXPECT_EQ(LRM_CNA_SetTLV(FirstNic(), &t), r.done ? kAccepted : kRefusedByFirmware);
    // The row with no refusal never uses up its fault, so it is removed here before it can hit a
    // later command.
    sim::cna::TheSimulator().ClearFaults();
    const std::vector<std::uint16_t> want =
        r.done ? std::vector<std::uint16_t>{0x8906, 0x0CBC, 0x8915} : std::vector<std::uint16_t>{0x8906, 0x0CBC};
    // From the fifth set on, old TLVs are already gone when the refusal comes, so this holds only
    // if the writer puts them back in their slots.
    EXPECT_EQ(AppIds(Admin()), want);
  }

  // The row numbers give each of the two writes nine sets: 1 to 9, then 10 to 18. Set 19 is past
  // the end.
  const Row pgRows[] = {{"PG first write", 1, false}, {"PG second write", 10, false}, {"PG none", 19, true}};
  for (const Row& r : pgRows) {
    SCOPED_TRACE(r.what);
    sim::cna::TheSimulator().Reset();
    started_converged::RebuildModel();
    const uint32_t shares[8] = {60, 40, 0, 0, 0, 0, 0, 0};
    RefuseSet(r.refused);
    const uint32_t st = LRM_CNA_SetPGBandwidth(FirstNic(), shares);
    sim::cna::TheSimulator().ClearFaults();
    EXPECT_EQ(st, r.done ? kAccepted : kRefusedByFirmware);
    if (r.refused == 1 || r.done) {
      // The shares are 50 and 50 after a reset, which is what a refusal of the very first set must
      // leave.
      EXPECT_EQ(Admin().bandwidth, (r.done ? std::array<std::uint8_t, 8>{60, 40, 0, 0, 0, 0, 0, 0}
                                           : std::array<std::uint8_t, 8>{50, 50, 0, 0, 0, 0, 0, 0}));
    }
  }

  // When set 2 is refused the bit map has already been accepted, so an unchanged view means it was
  // taken back.
  const Row pfcRows[] = {{"PFC bit map", 1, false}, {"PFC flag", 2, false}, {"PFC none", 5, true}};
  for (const Row& r : pfcRows) {
    SCOPED_TRACE(r.what);
    sim::cna::TheSimulator().Reset();
    started_converged::RebuildModel();
    const sim::cna::DcbxView before = Admin();
    RM_CNA_PFC pfc{};
    // Bits 3 and 4, which appear in the firmware as ones at pfc[3] and pfc[4].
    pfc.PriorityBitMap = 0x18;
    pfc.Enabled = 1;
    RefuseSet(r.refused);
    EXPECT_EQ(LRM_CNA_SetPFC(FirstNic(), &pfc), r.done ? kAccepted : kRefusedByFirmware);
    sim::cna::TheSimulator().ClearFaults();
    if (r.done) {
      EXPECT_EQ(Admin().pfc, (std::array<std::uint8_t, 8>{0, 0, 0, 1, 1, 0, 0, 0}));
    } else {
      EXPECT_TRUE(SameView(Admin(), before));
    }
  }
}

/* Shares and memberships the back end would refuse half way are refused
 * before any write. */
TEST_F(DcbWrites, BadSharesAndMembershipsAreRefusedBeforeAnyWrite) {
  const HBA_NAME nic = FirstNic();
  const sim::cna::DcbxView before = Admin();
  // The flag bandwidths chooses the entry point: true passes the values as shares, false as
  // priority bit maps. The kept share counts with its present 50, so 70 + 50 = 120 is too much. In
  // the overlap, 0x0F and 0x0C both claim priorities 2 and 3, and 0x1FF has a bit 8 where
  // priorities end at 7.
  const struct {
    const char* what;
    std::array<uint32_t, 8> values;
    bool bandwidths;
  } kCases[] = {
      {"sum 110", {60, 50, 0, 0, 0, 0, 0, 0}, true},
      {"share 101", {101, 0, 0, 0, 0, 0, 0, 0}, true},
      {"kept share over 100", {70, MAL_FIELD_UNCHANGED, 0, 0, 0, 0, 0, 0}, true},
      {"overlap", {0x0F, 0x0C, 0, 0, 0, 0, 0, 0}, false},
      {"nine bits", {0x1FF, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    sim::cna::TheSimulator().ClearJournal();
    const uint32_t st = c.bandwidths ? LRM_CNA_SetPGBandwidth(nic, c.values.data())
                                     : LRM_CNA_SetPGPriorityBitmaps(nic, c.values.data());
    EXPECT_EQ(st, RM_STATUS_ERROR_PARAM_VALUE_INVALID);
    EXPECT_TRUE(SameView(Admin(), before));
  }
  // Group 1 keeps its 50, so the total is exactly 100 and the write is accepted.
  const uint32_t keep[8] = {50, MAL_FIELD_UNCHANGED, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(LRM_CNA_SetPGBandwidth(nic, keep), RM_STATUS_OK);
  EXPECT_EQ(Admin().bandwidth, (std::array<std::uint8_t, 8>{50, 50, 0, 0, 0, 0, 0, 0})) << "kept: as read";
}

/* TLVs in slots past an empty one are seen, and written back unchanged
 * leave the firmware as it was. */
TEST_F(DcbWrites, TlvsAroundAnEmptySlotReadAndWrittenBack) {
  const struct {
    const char* what;
    std::vector<unsigned> slots;
  } kLayouts[] = {{"slots 1 and 2", {1, 2}}, {"slots 0 and 2", {0, 2}}};
  // Indexed by slot. The middle entry has an OUI of its own, so a read or write that fell back to
  // a common value would show.
  const sim::cna::DcbxApp kApps[] = {App(0x8906, 0, 3), App(0x0CBC, 1, 4, 0x001b22), App(0x8915, 0, 5)};
  for (const auto& layout : kLayouts) {
    SCOPED_TRACE(layout.what);
    sim::cna::TheSimulator().Reset();
    for (unsigned s : layout.slots) Admin().apps[s] = kApps[s];
    // This is a count, not the highest slot used. In both layouts it is 2 while slot 2 is
    // occupied, so a reader that stopped after two slots would miss that TLV.
    Admin().app_entries = static_cast<std::uint8_t>(layout.slots.size());
    started_converged::RebuildModel();
    const sim::cna::DcbxView before = Admin();
    RM_CNA_APP_TLV t{};
    ASSERT_EQ(LRM_CNA_GetTLV(FirstNic(), &t, 1), RM_STATUS_OK);
    for (unsigned s = 0; s < 3; ++s) {
      const bool there = std::find(layout.slots.begin(), layout.slots.end(), s) != layout.slots.end();
      EXPECT_EQ(t.Entries[s].ProtocolID, there ? kApps[s].protocol_id : 0u) << "slot " << s;
      if (there) {
        EXPECT_EQ(t.Entries[s].OUI, kApps[s].oui);
      }
    }
    RM_CNA_CEE_PARAMS cee{};
    cee.UseDefaults = 1;
    ASSERT_EQ(LRM_CNA_GetCEE_Params(FirstNic(), &cee), RM_STATUS_OK);
    for (unsigned s : layout.slots) EXPECT_EQ(cee.AdminTlv.Entries[s].ProtocolID, kApps[s].protocol_id);
    ASSERT_EQ(LRM_CNA_SetTLV(FirstNic(), &t), RM_STATUS_OK);
    EXPECT_TRUE(SameView(Admin(), before));
  }
}

/* A DCBX record read in an automatic mode, and the whole CEE set, written
 * back as read leave the firmware as it was. */
TEST_F(DcbWrites, DcbxAndCeeSetWrittenBackAsRead) {
  const HBA_NAME nic = FirstNic();
  for (const std::uint8_t mode : {2, 3}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Set straight in the firmware with no rebuild of the model, so the read below has to fetch
    // the mode from the port.
    Port().mode = mode;
    const sim::cna::DcbxView before = Admin();
    RM_CNA_DCBX_PORT_VARS vars{};
    ASSERT_EQ(LRM_CNA_GetDcbxPortVars(nic, &vars), RM_STATUS_OK);
    ASSERT_EQ(LRM_CNA_SetDcbxPortVars(nic, &vars), RM_STATUS_OK);
    EXPECT_EQ(Port().mode, mode);
    EXPECT_TRUE(SameView(Admin(), before));
  }
  RM_CNA_DCBX_PORT_VARS bad{};
  bad.DCBXState = 1;
  bad.DCBXMode = 5;
  // Cleared first so that a writer which turned the group flags on before checking the mode would
  // leave a visible change.
  Admin().pg_state = 0;
  EXPECT_EQ(LRM_CNA_SetDcbxPortVars(nic, &bad), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  EXPECT_EQ(Admin().pg_state, 0u) << "refused before the group flags went on";
  // Turns the group flags on again for the round trip of the whole set below.
  Admin().pg_state = 0x7;

  const sim::cna::DcbxView before = Admin();
  const sim::cna::LldpParams lldp = Port().lldp_local;
  RM_CNA_CEE_PARAMS cee{};
  ASSERT_EQ(LRM_CNA_GetCEE_Params(nic, &cee), RM_STATUS_OK);
  ASSERT_EQ(LRM_CNA_SetCEE_Params(nic, &cee), RM_STATUS_OK);
  EXPECT_TRUE(SameView(Admin(), before));
  // Mode 3 is left over from the last turn of the loop above.
  EXPECT_EQ(Port().mode, 3);
  EXPECT_EQ(Port().lldp_local.admin_status, lldp.admin_status);
}

/* On generation 5 a priority moves out of group 15 into a group. */
TEST_F(DcbWrites, APriorityLeavesGroupFifteen) {
  sim::cna::TheSimulator().SetAdapters({sim::cna::MakeAdapter(0, 5, 2)});
  // Seeded after SetAdapters, which replaces the board, and before the rebuild. Priority 3 starts
  // in group 15.
  Admin().pg_of_priority = {0, 0, 0, 15, 0, 0, 0, 0};
  started_converged::RebuildModel();
  // 0xF7 is every priority but 3, and 0x08 is priority 3 alone, so together they place each
  // priority exactly once.
  const uint32_t bitmaps[8] = {0xF7, 0x08, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(LRM_CNA_SetPGPriorityBitmaps(FirstNic(), bitmaps), RM_STATUS_OK);
  EXPECT_EQ(Admin().pg_of_priority, (std::array<std::uint8_t, 8>{0, 0, 0, 1, 0, 0, 0, 0}));
  uint32_t read[8] = {};
  ASSERT_EQ(LRM_CNA_GetPGPriorityBitmaps(FirstNic(), read, 1), RM_STATUS_OK);
  EXPECT_EQ(read[1], 0x08u);
}

/* A version-0 DCBX set on generation 5 leaves the QCN state alone. */
TEST_F(DcbWrites, AVersionZeroSetKeepsQcnOn) {
  sim::cna::TheSimulator().SetAdapters({sim::cna::MakeAdapter(0, 5, 2)});
  // Written directly into the view, so that the only library write in this case is the PFC one
  // that must not disturb it.
  Admin().qcn_state = 0x7;
  started_converged::RebuildModel();
  RM_CNA_PFC pfc{};
  pfc.PriorityBitMap = 0x08;
  pfc.Enabled = 1;
  ASSERT_EQ(LRM_CNA_SetPFC(FirstNic(), &pfc), RM_STATUS_OK);
  EXPECT_EQ(Admin().qcn_state, 0x7u);
  RM_CNA_QCN_PARAMS qcn{};
  ASSERT_EQ(LRM_CNA_GetQCN_Params(FirstNic(), &qcn), RM_STATUS_OK);
  EXPECT_EQ(qcn.Administrator.Enabled, 1u);
}

/* Two management processes on one adapter: the shares another process
 * (forked after the library started) writes are what this one reads. */
TEST_F(SimulatedDcb, ASettingAnotherProcessWroteIsRead) {
  const HBA_NAME nic = FirstNic();
  uint32_t before[8] = {};
  // Reading before the fork gives this process the old shares, so a value it merely remembered
  // would fail the comparison at the end.
  ASSERT_EQ(LRM_CNA_GetPGBandwidth(nic, before, 1), RM_STATUS_OK);
  const uint32_t shares[8] = {20, 30, 50, 0, 0, 0, 0, 0};
  // If the shares were already these, the final check would pass without the child having written
  // anything.
  ASSERT_NE(std::memcmp(before, shares, sizeof shares), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(30); /* a child that hangs fails instead */
    // The child reports through its exit code, since a failed expectation recorded there would not
    // reach the parent's results. _exit also skips the exit handlers inherited from the parent.
    _exit(LRM_CNA_SetPGBandwidth(nic, shares) == RM_STATUS_OK ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by the alarm did not exit normally, so WIFEXITED is false and the case fails
  // here.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  uint32_t read[8] = {};
  ASSERT_EQ(LRM_CNA_GetPGBandwidth(nic, read, 1), RM_STATUS_OK);
  EXPECT_EQ(std::vector<uint32_t>(read, read + 8), std::vector<uint32_t>(shares, shares + 8));
  // The simulated firmware seen from this process holds the child's write too, so its state has to
  // be shared across the fork.
  EXPECT_EQ(Admin().bandwidth, (std::array<std::uint8_t, 8>{20, 30, 50, 0, 0, 0, 0, 0}));
}

}  // namespace
