/* The DCB operations end to end: the library started over the simulated
 * Fibre Channel boards and converged adapters, reached through the
 * exported entry points as a front end reaches them; what they write is
 * checked in the simulated firmware's DCBX and LLDP state of the port. */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "cna_sim.h"
#include "cna/model/cna_mgmt.h"
#include "fc/features/feature_list.h"
#include "mavrik/dcb.h"
#include "mavrik/entry_points.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "started_converged.h"

namespace {

const HBA_NAME kUnknown = {{0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0, 0}};

/* Each case starts from the simulator's default adapter and a model built
 * over it; both come back afterwards. */
class SimulatedDcb : public testing::Test {
 protected:
  void SetUp() override {
    sim::cna::TheSimulator().Reset();
    started_converged::RebuildModel();
  }
  void TearDown() override {
    sim::cna::TheSimulator().Reset();
    started_converged::RebuildModel();
  }
  /* The NIC function of physical port 0 of the first adapter. */
  static HBA_NAME FirstNic() { return gMainFeatureList.GetCNAMgmt()->Adapters().at(0)->NICs.at(0)->HbaName; }
  static sim::cna::DcbPort& Port() { return sim::cna::TheSimulator().FindAdapter(0)->dcb.ports[0]; }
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
  EXPECT_EQ(Port().mode, 1) << "the firmware's CIN";

  EXPECT_EQ(LRM_CNA_GetLldp(kUnknown, &lldp), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
}

TEST_F(SimulatedDcb, QcnPriorityGroupsAndTlvs) {
  const HBA_NAME nic = FirstNic();
  const uint32_t shares[8] = {40, 30, 30, 0, 0, 0, 0, 0};
  ASSERT_EQ(LRM_CNA_SetPGBandwidth(nic, shares), RM_STATUS_OK);
  EXPECT_EQ(Admin().bandwidth, (std::array<std::uint8_t, 8>{40, 30, 30, 0, 0, 0, 0, 0}));
  uint32_t read[8] = {};
  ASSERT_EQ(LRM_CNA_GetPGBandwidth(nic, read, 1), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(read, shares, sizeof shares), 0);

  RM_CNA_PG_SETTING pg{};
  ASSERT_EQ(LRM_CNA_GetPGSetting(nic, &pg, 1), RM_STATUS_OK);
  EXPECT_EQ(pg.RecordType, 1u);
  EXPECT_EQ(pg.Bandwidth[0], 40u);

  RM_CNA_APP_TLV tlv{};
  tlv.Entries[0] = {1, 0x8915, 0, 0x08};
  tlv.Entries[1] = {1, 0x12B7, 0, 0x20};
  ASSERT_EQ(LRM_CNA_SetTLV(nic, &tlv), RM_STATUS_OK);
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
  qcn.UseDefaults = 1;
  ASSERT_EQ(LRM_CNA_GetQCN_Params(nic, &qcn), RM_STATUS_OK);
  EXPECT_EQ(qcn.Administrator.Enabled, 1u) << "a RoCE TLV is there now";

  RM_CNA_CEE_PARAMS cee{};
  EXPECT_EQ(LRM_CNA_GetCEE_Params(nic, &cee), RM_STATUS_OK);
  EXPECT_EQ(cee.AdminPg.Bandwidth[1], 30u);
  EXPECT_EQ(cee.AdminTlv.Entries[0].ProtocolID, 0x8915u);
  EXPECT_EQ(cee.Lldp.RxState, 1u);
}

/* A Fibre Channel port has a board number but is no converged port. */
TEST_F(SimulatedDcb, TagsOfAFibreChannelPortAreNotSupported) {
  int checked = 0;
  for (const HbaPort* p : *gMainFeatureList.GetHbaPortList()) {
    uint32_t converged = 1;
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
  qcn = {};
  ASSERT_EQ(LRM_CNA_GetQCN_Params(nic, &qcn), RM_STATUS_OK);
  EXPECT_EQ(qcn.Administrator.Enabled, 1u);
  EXPECT_EQ(qcn.Administrator.Willing, 1u);
  EXPECT_EQ(qcn.Administrator.Advertise, 1u);
  EXPECT_EQ(LRM_CNA_SetQCN_Params(nic, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

}  // namespace
