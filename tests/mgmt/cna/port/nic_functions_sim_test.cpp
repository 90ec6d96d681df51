/* The NIC function and 10GBASE-T operations end to end: the library
 * started over the simulated Fibre Channel boards and converged adapters,
 * reached through the exported entry points as a front end reaches them. */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "cna/model/cna_mgmt.h"
#include "fc/features/feature_list.h"
#include "mavrik/converged.h"
#include "mavrik/entry_points.h"
#include "mavrik/iscsi_writers.h"
#include "mavrik/model_access.h"
#include "mavrik/model_settings.h"
#include "mavrik/nic.h"
#include "mavrik/status.h"
#include "started_converged.h"

namespace {

constexpr const char* kTopologyFile = "/tmp/nic-functions-topology";
const HBA_NAME kUnknown = {{0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0, 0}};

/* Each case rebuilds the model over the simulator's adapters; the default
 * ones come back afterwards. */
class SimulatedNic : public testing::Test {
 protected:
  void TearDown() override {
    ::unsetenv(sim::cna::kTopologyEnv);
    std::remove(kTopologyFile);
    sim::cna::TheSimulator().Reset();
    Build();
  }
  static void Build() { started_converged::RebuildModel(); }
  /* The NIC function of physical port 0 of the first adapter. */
  static HBA_NAME FirstNic() { return gMainFeatureList.GetCNAMgmt()->Adapters().at(0)->NICs.at(0)->HbaName; }
  static sim::cna::Adapter& Adapter() { return *sim::cna::TheSimulator().FindAdapter(0); }
};

/* The default adapter whose first NIC function exposes four virtual
 * functions, from a topology file. */
TEST_F(SimulatedNic, VirtualFunctionsFromATopologyFile) {
  {
    std::FILE* f = std::fopen(kTopologyFile, "w");
    ASSERT_NE(f, nullptr);
    std::fputs("adapter instance=0 generation=3 bus=6 serial=CNA1000\n"
               "function adapter=0 kind=nic port=0 function=0 vfs=4\n"
               "function adapter=0 kind=iscsi port=0 function=2\n",
               f);
    std::fclose(f);
  }
  ASSERT_EQ(::setenv(sim::cna::kTopologyEnv, kTopologyFile, 1), 0);
  sim::cna::TheSimulator().Reset();
  Build();
  const HBA_NAME nic = FirstNic();
  const sim::cna::Function& simulated = Adapter().functions.at(0);

  struct {
    uint32_t count;
    RM_VF_ADDR_ENTRY entries[6];
  } list{};
  list.count = 2;
  EXPECT_EQ(LRM_GetVirtualFunctionList(nic, &list), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(list.count, 4u);
  list.count = 6;
  ASSERT_EQ(LRM_GetVirtualFunctionList(nic, &list), RM_STATUS_OK);
  ASSERT_EQ(list.count, 4u);
  for (unsigned v = 0; v < 4; ++v) {
    const auto mac = simulated.VfMac(v);
    EXPECT_EQ(std::memcmp(list.entries[v].mac, mac.data(), mac.size()), 0) << v;
    EXPECT_EQ(list.entries[v].reserved[0] | list.entries[v].reserved[1], 0) << v;
  }

  RM_VF_MAC vf{};
  std::memcpy(vf.bytes, list.entries[2].mac, 6);
  RM_VF_PROPERTIES props{};
  props.version = 1;
  ASSERT_EQ(LRM_GetVirtualFunctionProperties(nic, vf, &props), RM_STATUS_OK);
  EXPECT_EQ(props.linkState, RM_VF_LINK_UP);
  EXPECT_EQ(props.vlanId, 0u);
  EXPECT_STREQ(props.speed, "100 Gbit/sec") << "the driver's QoS link speed of 10000, in tens of Mbit/s";
  vf.bytes[5] ^= 0x40;
  EXPECT_EQ(LRM_GetVirtualFunctionProperties(nic, vf, &props), RM_STATUS_ERROR_VF_NOT_FOUND);
}

/* Network boot of the first NIC function through the boot entry point and
 * the boot switch: the firmware's boot configuration changes only when the
 * state does. */
TEST_F(SimulatedNic, NetworkBootReachesTheFirmwaresBootConfiguration) {
  Build();
  const HBA_NAME nic = FirstNic();
  const uint8_t function = Adapter().functions.at(0).function;
  auto bootStatus = [function] { return Adapter().flow_boot.functions[function].boot_config[0]; };
  ASSERT_EQ(bootStatus(), 1) << "the simulated function boots from the network";
  ASSERT_EQ(LRM_SetNetbootParams(nic, 0, nullptr), RM_STATUS_OK);
  EXPECT_EQ(bootStatus(), 0);
  sim::cna::TheSimulator().ClearJournal();
  EXPECT_EQ(LRM_SetNetbootParams(nic, 0, nullptr), RM_STATUS_OK);
  const auto journal = sim::cna::TheSimulator().Journal();
  const size_t journaled = journal.size();
  EXPECT_EQ(CRM_NIC_SetBootEnabled(nic, 0), RM_STATUS_OK);
  EXPECT_EQ(sim::cna::TheSimulator().Journal().size(), 2 * journaled) << "the same reads again, and no write";
  EXPECT_EQ(CRM_NIC_SetNetbootParams(nic, 1, "PXE"), RM_STATUS_OK);
  EXPECT_EQ(bootStatus(), 1);
  EXPECT_EQ(LRM_SetNetbootParams(kUnknown, 1, "PXE"), RM_STATUS_OK) << "not a NIC function: nothing done";
}

TEST_F(SimulatedNic, CableNvpReachesThePhy) {
  Build();
  ASSERT_EQ(LRM_DiagSetNVP(FirstNic(), 69), RM_STATUS_OK);
  EXPECT_EQ(Adapter().phy.nvp_value, 69u);
  EXPECT_EQ(LRM_DiagSetNVP(kUnknown, 70), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(Adapter().phy.nvp_value, 69u);
}

/* The model's text of the property at `path`; empty when it cannot be read. */
std::string ReadPath(const std::string& path) {
  char value[256] = {};
  uint32_t length = sizeof value, model = 0;
  return MAL_GetPropValFromPath(path.c_str(), value, &length, &model) == RM_STATUS_OK ? value : "";
}

std::string MacText(const std::array<uint8_t, 6>& m) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return text;
}

MAL_MAC_ADDRESS MacOf(const std::string& text) {
  MAL_MAC_ADDRESS mac{};
  unsigned b[6] = {};
  std::sscanf(text.c_str(), "%x-%x-%x-%x-%x-%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  for (int i = 0; i < 6; ++i) mac.bytes[i] = static_cast<uint8_t>(b[i]);
  return mac;
}

uint32_t NicTag() {
  uint32_t tag = 0, parent = 0;
  return _GetVoriTagFromPath("/Vortigen0/NICPhysicalHBA0", &tag, &parent) == RM_STATUS_OK ? tag : 0;
}

/* A setting read, set to another value and set back to the one read: the
 * firmware holds the value read again, whatever the model cached. */
TEST_F(SimulatedNic, ASettingSetBackToTheValueReadReachesTheFirmware) {
  Build();
  const uint8_t function = Adapter().functions.at(0).function;
  Adapter().flow_boot.functions[function].volatile_mac = {0x00, 0x00, 0xc9, 0x00, 0x00, 0x11};
  struct Case {
    const char* name;
    std::string path, other;
    std::function<uint32_t(const std::string&)> set;
    std::function<std::string()> firmware;
  } cases[] = {
      {"cable NVP", "/Vortigen0/PortDiscoveryAndConfiguration0/BaseT10G/NVPValue", "69",
       [](const std::string& v) { return LRM_DiagSetNVP(FirstNic(), static_cast<uint32_t>(std::stoul(v))); },
       [] { return std::to_string(Adapter().phy.nvp_value); }},
      {"volatile boot MAC", "/Vortigen0/NICPhysicalHBA0/NetworkBootConfiguration/VolatileMACAddress",
       "00-00-c9-00-00-22", [](const std::string& v) { return MAL_SetVolatileMACAddress(NicTag(), MacOf(v)); },
       [function] { return MacText(Adapter().flow_boot.functions[function].volatile_mac); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = ReadPath(c.path);
    ASSERT_EQ(original, c.firmware()) << "the read shows the firmware's value";
    ASSERT_EQ(c.set(c.other), RM_STATUS_OK);
    EXPECT_EQ(c.firmware(), c.other);
    ASSERT_EQ(c.set(original), RM_STATUS_OK);
    EXPECT_EQ(c.firmware(), original) << "the value set back reaches the firmware";
  }
}

/* A record the back end refuses in part changes nothing on the adapter:
 * the function's current MAC cannot be set, so SR-IOV stays as stored. */
TEST_F(SimulatedNic, ARefusedNicRecordSendsNothing) {
  /* The stored profile lets the first NIC function change its SR-IOV state. */
  const unsigned pf = Adapter().functions.at(0).function;
  const auto profile = sim::cna::DescriptorList().Pcie(pf, 1, 1, 1, 0, false, true).Bytes();
  Adapter().profiles.saved = Adapter().profiles.active = Adapter().profiles.census = profile;
  Build();
  const std::string sriov = ReadPath("/Vortigen0/NICPhysicalHBA0/SRIOVState");
  ASSERT_EQ(sriov, "Disabled");
  const auto saved = Adapter().profiles.saved;
  MAL_NIC_PHYS_SETTINGS s{};
  s.reserved = s.max_bits_per_second = s.vepa_state = MAL_UNCHANGED;
  s.sriov_state = sriov == "Enabled" ? 0 : 1;
  const uint8_t mac[6] = {0x00, 0x00, 0xc9, 0x12, 0x34, 0x56};
  std::memcpy(s.mac, mac, sizeof mac);
  EXPECT_EQ(MAL_SetNicPhysicalProperties(NicTag(), &s), RM_STATUS_ERROR_MAL_OR_VORI);
  EXPECT_EQ(Adapter().profiles.saved, saved);
  EXPECT_EQ(ReadPath("/Vortigen0/NICPhysicalHBA0/SRIOVState"), sriov);
}

/* The function's bandwidth limit is read-only: a QoS set, even of the
 * limit just read, is not supported. */
TEST_F(SimulatedNic, NicQosSetIsNotSupported) {
  Build();
  RM_QOS_INFO info;
  std::memset(&info, 0, sizeof info);
  ASSERT_EQ(CRM_NIC_GetQoS(FirstNic(), &info), RM_STATUS_OK);
  RM_NIC_QOS_INFO read;
  std::memcpy(&read, &info, sizeof read);
  const std::string before = ReadPath("/Vortigen0/NICPhysicalHBA0/MaxBitsPerSecond");
  for (const uint16_t limit : {read.MaxBitsPerSecond, uint16_t{500}}) {
    SCOPED_TRACE(limit);
    const RM_NIC_QOS_INFO set{RM_NIC_QOS_VERSION, RM_NIC_QOS_PROTOCOL, limit};
    std::memcpy(&info, &set, sizeof set);
    EXPECT_EQ(CRM_NIC_SetQoS(FirstNic(), &info), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  }
  EXPECT_EQ(ReadPath("/Vortigen0/NICPhysicalHBA0/MaxBitsPerSecond"), before);
}

TEST_F(SimulatedNic, AdvertisedLineRateOfAKnownPortIsNotSupported) {
  Build();
  EXPECT_EQ(LRM_SetAdvertisedLineRate(FirstNic(), 10000), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(LRM_SetAdvertisedLineRate(kUnknown, 10000), RM_STATUS_ERROR_NOT_SUPPORTED);
}

}  // namespace
