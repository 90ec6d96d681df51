/* The converged physical port over a port group built under the fake
 * backend: what it caches, the 10GBASE-T values, and its actions. */
#include <cstring>
#include <string>
#include <vector>

#include "cna/model/cna_port.h"
#include "converged_groups.h"
#include "fc/inventory/conversions.h"

namespace {

using test_groups::Journal;

class Port : public ConvergedGroups {
 protected:
  node* Phy() { return Group(port_, "BaseT10G"); }
};

TEST_F(Port, GroupValuesAndSpeedSettings) {
  CnaPort port(PortTag(), nullptr);
  EXPECT_EQ(port.GetHandle(), static_cast<uint32_t>(PortTag()));
  ASSERT_EQ(port.GetProps(), 0u);
  EXPECT_EQ(port.PortNumber, 1);
  EXPECT_EQ(port.PortState, 1u);
  EXPECT_EQ(port.BeaconState, 0u);
  EXPECT_EQ(port.PHYType, 0x1Fu);
  EXPECT_EQ(port.PortName, "B");
  EXPECT_EQ(port.PhysicalLinkState, 2u);
  EXPECT_EQ(Convert::toString(&port.FCoEWWPN), "10:00:00:90:fa:01:02:03");
  EXPECT_EQ(port.FCoELinkSpeed, "10Gb");
  EXPECT_TRUE(port.Is10GBaseT);
  EXPECT_EQ(port.ANSpeeds, "10Gb,1Gb,10Gb/1Gb");
  EXPECT_EQ(port.ForceSpeeds, "1Gb");
  EXPECT_EQ(port.ConfiguredSpeed, "10Gb");
  EXPECT_EQ(port.SpeedMode, 3u);
  EXPECT_EQ(port.DACCableLength, 3u);

  Set(port_, "ConfiguredSpeed", "n/a");  // no speed settings: none stored, no failure
  Set(port_, "ForceSpeedsSupported", "10Gb");
  EXPECT_EQ(port.GetProps(), 0u);
  EXPECT_EQ(port.ForceSpeeds, "1Gb");
}

TEST_F(Port, Labels) {
  struct Case {
    const char* name;
    uint32_t label;
  };
  const Case cases[] = {{"B", 66}, {"1", 1}, {"0x10", 16}};
  for (const Case& c : cases) {
    Set(port_, "PortName", c.name);
    CnaPort port(PortTag(), nullptr);
    ASSERT_EQ(port.GetProps(), 0u);
    EXPECT_EQ(port.PortLabel, c.label) << c.name;
  }
}

TEST_F(Port, TenGBaseTValuesByInterfaceType) {
  struct Case {
    const char* type;
    bool read;
  };
  const Case cases[] = {{"BASET_10GB_TYPE", true}, {"BASET_1000_TYPE", true}, {"SFP_PLUS_10GB_TYPE", false}};
  for (const Case& c : cases) {
    Set(port_, "InterfaceType", c.type);
    CnaPort port(PortTag(), nullptr);
    ASSERT_EQ(port.GetProps(), 0u);
    EXPECT_EQ(port.Is10GBaseT, c.read) << c.type;
    const TenGBaseTValues& v = port.BaseT;
    EXPECT_EQ(v.Temperature, c.read ? 0x00696E2Du : 0u) << c.type;
    EXPECT_EQ(v.PairDSNR, c.read ? 0xdu : 0u) << c.type;
    EXPECT_EQ(v.CableNVP, c.read ? 70u : 0u) << c.type;
    EXPECT_EQ(v.LinkDownReason, c.read ? 3u : 0u) << c.type;
    EXPECT_EQ(v.PHYFrameCounter, c.read ? 0x100000000ull : 0u) << c.type;
    EXPECT_EQ(v.EMI10GEventCounter, c.read ? 12u : 0u) << c.type;
    EXPECT_EQ(v.EstimatedLength, c.read ? 10u : 0u) << c.type;
  }
}

TEST_F(Port, DiagStatusWordAndTemperature) {
  TenGBaseTValues v;
  DecodeDiagStatus(0x0A070045, &v);
  EXPECT_EQ(v.EstimatedLength, 10u);
  EXPECT_EQ(v.LinkSpeed, 7u);
  EXPECT_EQ(v.Advertisement, 7u);
  EXPECT_EQ(v.XAUILinkState, 1u);
  EXPECT_EQ(v.LinkState, 1u);
  EXPECT_EQ(v.LinkPartnerAutoNegAbility, 1u);
  EXPECT_EQ(v.AutoNegStatus, 0u);
  EXPECT_EQ(v.RemoteFaultDetected, 0u);
  EXPECT_EQ(v.AutoNegAbility, 0u);
  EXPECT_EQ(v.MasterSlave, 0u);

  DecodeDiagStatus(0x0A1F0045, &v);  // bits 19 and 20 set, 21 clear: 1000BASE-T
  EXPECT_EQ(v.LinkSpeed, 2u);
  DecodeDiagStatus(0x00000E00, &v);
  EXPECT_EQ(v.MasterSlave, 7u);
  EXPECT_EQ(v.LinkSpeed, 7u);

  EXPECT_EQ(MarkedTemperature(45), 0x00696E2Du);
  EXPECT_EQ(MarkedTemperature(0), 0u);
}

TEST_F(Port, FailedPhyReadsGiveTheirStatus) {
  CnaPort port(PortTag(), nullptr);
  Drop(Phy(), "Temperature", VORI_NODE_PROPERTY);
  EXPECT_EQ(port.GetProps(), 114u);
  EXPECT_EQ(port.BaseT.Temperature, 0u);
  EXPECT_EQ(port.PortName, "B");        // the group read stands
  EXPECT_EQ(port.ForceSpeeds, "1Gb");   // and so do the speed settings

  Drop(Phy(), "MDIPLLEventCounter", VORI_NODE_PROPERTY);
  Drop(port_, "BaseT10G", VORI_NODE_GROUP);
  EXPECT_EQ(port.GetProps(), 114u);
}

TEST_F(Port, FailedStatisticsAreReportedAndStoredAsZero) {
  CnaPort port(PortTag(), nullptr);
  port.BaseT.EMI10GEventCounter = 99;
  Drop(Phy(), "10GEMIEventCounter", VORI_NODE_PROPERTY);
  EXPECT_EQ(port.GetProps(), 114u);
  EXPECT_EQ(port.BaseT.Temperature, 0x00696E2Du);
  EXPECT_EQ(port.BaseT.EMI10GEventCounter, 0u);
}

TEST_F(Port, PhysicalLinkRefresh) {
  CnaPort port(PortTag(), nullptr);
  Set(port_, "PhysicalLinkStatus", "Down");
  Set(port_, "PortState", "Disabled");
  EXPECT_EQ(port.UpdatePhysicalLinkStatus(), 0u);
  EXPECT_EQ(port.PhysicalLinkState, 6u);
  EXPECT_EQ(port.PortState, 0u);
  Drop(port_, "PortState", VORI_NODE_PROPERTY);
  Set(port_, "PhysicalLinkStatus", "Up");
  EXPECT_EQ(port.UpdatePhysicalLinkStatus(), 114u);
  EXPECT_EQ(port.PhysicalLinkState, 6u);
}

TEST_F(Port, Beaconing) {
  CnaPort port(PortTag(), nullptr);
  EXPECT_EQ(port.SetBeaconing(RM_BEACON_UNKNOWN), 0u);
  EXPECT_TRUE(Journal::Get().lines.empty());
  EXPECT_EQ(port.SetBeaconing(RM_BEACON_ON), 0u);
  EXPECT_EQ(port.SetBeaconing(RM_BEACON_OFF), 0u);
  EXPECT_EQ(Journal::Get().lines, (std::vector<std::string>{"Beacon(60|0|Enabled)", "Beacon(0|0|Disabled)"}));

  Journal::Fail("Beacon", VORI_STATUS_BEACON_OPERATION_ALREADY_ACTIVE, 1);
  EXPECT_EQ(port.SetBeaconing(RM_BEACON_ON), 147u);  // another port beacons

  struct Case {
    const char* state;
    RM_BEACON_STATE want;
  };
  const Case cases[] = {{"Enabled", RM_BEACON_ON}, {"Disabled", RM_BEACON_OFF}, {"Blinking", RM_BEACON_UNKNOWN}};
  for (const Case& c : cases) {
    Set(port_, "BeaconState", c.state);
    EXPECT_EQ(port.GetBeaconing(), c.want) << c.state;
  }
  Drop(port_, "BeaconState", VORI_NODE_PROPERTY);
  EXPECT_EQ(port.GetBeaconing(), RM_BEACON_UNKNOWN);
}

TEST_F(Port, TxThrottle) {
  CnaPort port(PortTag(), nullptr);
  unsigned int value = 0;
  EXPECT_EQ(port.GetTxThrottle(&value), 0u);
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(port.GetTxThrottle(nullptr), 1u);
  EXPECT_EQ(port.SetTxThrottle(1), 0u);
  EXPECT_EQ(Journal::Get().lines, std::vector<std::string>{"TXThrottle=1"});
  Journal::Fail("TXThrottle");
  EXPECT_EQ(port.SetTxThrottle(2), 251u);
  Drop(port_, "TXThrottle", VORI_NODE_PROPERTY);
  value = 7;
  EXPECT_EQ(port.GetTxThrottle(&value), 251u);
  EXPECT_EQ(value, 7u);
}

TEST_F(Port, PhySpeed) {
  CnaPort port(PortTag(), nullptr);
  char speed[] = "10Gb";
  struct Refused {
    RM_PHY_SPEED_MODE mode;
    int length;
  };
  // A length past a signed byte would reach the model as another length.
  const Refused refused[] = {{0, 3}, {4, 3}, {RM_PHY_SPEED_FORCE, 300}, {RM_PHY_SPEED_FORCE, 200},
                             {RM_PHY_SPEED_FORCE, 128}};
  for (const Refused& r : refused) EXPECT_EQ(port.SetPhyPortSpeed(speed, r.mode, r.length), 4u) << r.length;
  EXPECT_TRUE(Journal::Get().lines.empty());

  EXPECT_EQ(port.SetPhyPortSpeed(speed, RM_PHY_SPEED_FORCE, -1), 0u);
  EXPECT_EQ(port.SetPhyPortSpeed(speed, RM_PHY_SPEED_FORCE, 127), 0u);
  EXPECT_EQ(port.SetPhyPortSpeed(nullptr, RM_PHY_SPEED_AUTO_NEGOTIATE, -300), 0u);
  EXPECT_EQ(Journal::Get().lines, (std::vector<std::string>{"SetPortSpeed(10Gb|Force|~)", "SetPortSpeed(10Gb|Force|127)",
                                                            "SetPortSpeed(~|Auto-Negotiate|~)"}));
}

TEST_F(Port, VNTagPath) {
  CnaPort port(PortTag(), nullptr);
  rmvntagconfigInfo info{};
  info.version = 1;
  std::strcpy(info.path, "/vmfs/volumes/prov.txt");
  EXPECT_EQ(port.SetVNTagConfigInfo(&info, 17), 0u);
  EXPECT_EQ(port.SetVNTagConfigInfo(&info, 3), 114u);  // no profile of that function
  EXPECT_EQ(port.SetVNTagConfigInfo(nullptr, 17), 4u);

  std::memset(info.path, 'p', sizeof info.path);  // not terminated
  EXPECT_EQ(port.SetVNTagConfigInfo(&info, 17), 0u);
  const std::vector<std::string>& lines = Journal::Get().lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "ConfigureProvisionInfo(/vmfs/volumes/prov.txt)");
  const std::string prefix = "ConfigureProvisionInfo(";
  EXPECT_LE(lines[1].size(), prefix.size() + 256 + 1);
  EXPECT_EQ(lines[1].rfind(prefix + std::string(200, 'p'), 0), 0u);
}

TEST_F(Port, EraseAndDiagnostics) {
  CnaPort port(PortTag(), nullptr);
  EXPECT_EQ(port.EraseConfig(), 247u);
  EXPECT_EQ(Journal::Get().lines, std::vector<std::string>{"ErasePortAndDiscoveryConfiguration()"});
  Journal::Fail("ErasePortAndDiscoveryConfiguration", 5, 1);
  EXPECT_EQ(port.EraseConfig(), 114u);

  // Without an adapter there is no controller to run a loopback test on.
  rm_diag_results results{};
  char pattern[8] = {};
  EXPECT_EQ(port.CNALoopback(RM_DIAG_TEST_MAC_LOOPBACK, 1, 0, 0, pattern, &results), 1u);
  EXPECT_EQ(results.DiagStatus, 1u);
  EXPECT_EQ(results.CycleErrors, 1u);
}

}  // namespace
