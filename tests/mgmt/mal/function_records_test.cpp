/* The function, port and virtual-function readers and the maintenance
 * actions and dumps, over groups this program builds under the fake
 * backend's first controller, with action handlers that note what they were
 * given and answer as each case needs. */
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "mal/value_texts.h"
#include "mal_fixture.h"
#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_backend_status.h"

namespace {

using namespace test_groups;

/* What the handlers saw and what they answer. */
struct Handlers {
  std::vector<std::vector<std::string>> pciRuns;  // RegisterOffset, Count of each run
  int pciFailingRun = -1;
  int transceiverTokens = 64;
  std::vector<std::string> transceiverPages;
  int refreshes = 0, clears = 0;
  int flashCode = 0;        // last status the upgrade leaves
  bool flashFails = false;  // the upgrade fails
  std::string flashFile;
  int speedCode = 0;  // 0: the speed is set; else the failure's last status
  std::vector<std::string> speedParams;
};
Handlers g;

VORI_status_t DumpPci(node*, node*, char params[][VORI_VALUE_SIZE]) {
  const int run = static_cast<int>(g.pciRuns.size());
  g.pciRuns.push_back({params[0], params[1]});
  if (run == g.pciFailingRun) return VORI_STATUS_FAILURE;
  std::string text;
  for (int j = 0; j < 64; ++j) {
    char token[8];
    std::snprintf(token, sizeof token, "%x ", std::atoi(params[0]) + j);  // "100" for byte 256: low 8 bits
    text += token;
  }
  vori_set_last_status(VORI_STATUS_SUCCESS, text.c_str());
  return VORI_STATUS_SUCCESS;
}

VORI_status_t DumpTransceiver(node*, node*, char params[][VORI_VALUE_SIZE]) {
  g.transceiverPages.push_back(params[0]);
  std::string text;
  for (int j = 0; j < g.transceiverTokens; ++j) {
    char token[16];
    std::snprintf(token, sizeof token, "%08x%c", 0xA0000000u + static_cast<unsigned>(j), j % 16 == 15 ? '\n' : ' ');
    text += token;
  }
  vori_set_last_status(VORI_STATUS_SUCCESS, text.c_str());
  return VORI_STATUS_SUCCESS;
}

VORI_status_t RefreshLog(node*, node*, char[][VORI_VALUE_SIZE]) { return ++g.refreshes, VORI_STATUS_SUCCESS; }
VORI_status_t ClearLog(node*, node*, char[][VORI_VALUE_SIZE]) { return ++g.clears, VORI_STATUS_SUCCESS; }

VORI_status_t Upgrade(node*, node*, char params[][VORI_VALUE_SIZE]) {
  g.flashFile = params[0];
  if (g.flashCode != 0) vori_set_last_status(g.flashCode, "reboot");
  return g.flashFails ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

VORI_status_t SetSpeed(node*, node*, char params[][VORI_VALUE_SIZE]) {
  g.speedParams.assign(params, params + 3);
  if (g.speedCode == 0) return VORI_STATUS_SUCCESS;
  vori_set_last_status(g.speedCode, "refused");
  return VORI_STATUS_FAILURE;
}

constexpr action kDumpPci = {.func = DumpPci, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kDumpTransceiver = {.func = DumpTransceiver, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kRefreshLog = {.func = RefreshLog, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kClearLog = {.func = ClearLog, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kUpgrade = {.func = Upgrade, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kSetSpeed = {.func = SetSpeed, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};


constexpr NodeSchema kPciChildren[] = {Value("VendorID", "10df"), Value("DeviceID", "0x0720"),
                                       Value("BusNumber", "3f"), Act("DumpNICPCIConfigRegion", &kDumpPci)};
constexpr GroupSchema kPci = {.name = "PCI", .desc = "pci", .children = kPciChildren};
constexpr NodeSchema kDriverChildren[] = {Value("DriverName", "vnic"), Value("DriverVersion", "12.0")};
constexpr GroupSchema kDriver = {.name = "Driver", .desc = "driver", .children = kDriverChildren};
constexpr NodeSchema kCimChildren[] = {Value("Capabilities", "a,b"), Value("LinkTechnology", "Ethernet")};
constexpr GroupSchema kCim = {.name = "CIM", .desc = "cim", .children = kCimChildren};
constexpr NodeSchema kVnicChildren[] = {Value("vNICEnabled", "false"), Value("vNICName", "vn0"),
                                        Value("OuterVLANID", "5"), Value("MinBandwidth", "10")};
constexpr GroupSchema kVnic = {.name = "vNIC", .desc = "vnic", .children = kVnicChildren};
constexpr NodeSchema kBootChildren[] = {Value("NetworkBootState", "Enabled"), Value("NetworkBootMethod", "PXE"),
                                        Value("VLANId", "7"), Broken("VolatileMACAddress")};
constexpr GroupSchema kBoot = {.name = "NetworkBootConfiguration", .desc = "boot", .children = kBootChildren};
constexpr NodeSchema kVfChildren[] = {Value("MACAddress", "00-00-00-00-00-00"), Value("LinkStatus", "Up"),
                                      Value("VLANID", "12")};
constexpr GroupSchema kVf = {.name = "NICLogicalHBA", .desc = "vf", .max_instance = 8, .children = kVfChildren};

constexpr NodeSchema kNicChildren[] = {
    Value("IfName", "vmnic4"),   Broken("LogicalLinkStatus"), Value("PortNumber", "1"),
    Value("MTUSize", "9000"),    Value("MACAddress", "02-00-00-01-02-03"), Broken("FactoryDefaultMACAddress"),
    Value("SRIOVState", "Enabled"), Sub(kPci), Sub(kDriver), Sub(kCim), Sub(kVnic), Sub(kBoot)};
constexpr GroupSchema kNic = {.name = "TestNIC", .desc = "a NIC function", .max_instance = 1, .children = kNicChildren};

constexpr NodeSchema kLogChildren[] = {Act("RefreshEventLog", &kRefreshLog), Act("ClearEventLog", &kClearLog)};
constexpr GroupSchema kLog = {.name = "EventLog", .desc = "log", .children = kLogChildren};
constexpr NodeSchema kControllerChildren[] = {Sub(kLog), Act("UpgradeFlashROM", &kUpgrade)};
constexpr GroupSchema kController = {
    .name = "TestController", .desc = "a controller", .max_instance = 1, .children = kControllerChildren};

constexpr NodeSchema kPortChildren[] = {
    Value("PortState", "Enabled"),        Value("PhysicalLinkStatus", "Up"),   Value("PortName", "A"),
    Value("PortNumber", "2"),             Value("PHYType", "0x1F"),            Value("BeaconState", "Disabled"),
    Value("ANSpeedsSupported", "10Gb"),   Value("ForceSpeedsSupported", "1Gb"), Value("ConfiguredSpeed", "10Gb"),
    Value("Mode", "Force"),               Value("DACCableLength", "3"),        Act("DumpTransceiverData", &kDumpTransceiver),
    Act("SetPortSpeed", &kSetSpeed)};
constexpr GroupSchema kPort = {.name = "TestPort", .desc = "a port", .max_instance = 1, .children = kPortChildren};
constexpr GroupSchema kBare = {.name = "TestBare", .desc = "a function without child groups", .max_instance = 1};


class FunctionRecords : public testing::Test {
 protected:
  void SetUp() override {
    g = Handlers{};
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    nic_ = Build<kNic>(adapter);
    controller_ = Build<kController>(adapter);
    port_ = Build<kPort>(adapter);
    bare_ = Build<kBare>(adapter);
    ASSERT_TRUE(nic_ != nullptr && controller_ != nullptr && port_ != nullptr && bare_ != nullptr);
    const char* macs[] = {"02-00-00-00-00-0A", "02-00-00-00-00-0B", "02-00-00-00-00-0C"};
    for (const char* mac : macs) {
      node* vf = Build<kVf>(nic_);
      ASSERT_NE(vf, nullptr);
      Set(vf, "MACAddress", mac);
    }
  }
  void TearDown() override {
    VoriTreeWriter hold;
    for (node* n : {nic_, controller_, port_, bare_})
      if (n != nullptr) delete_node(n);
  }
  static void Set(node* group, const char* name, const char* value) {
    node* p = internal_get_node(group, name, VORI_NODE_PROPERTY);
    ASSERT_NE(p, nullptr) << name;
    std::snprintf(p->u.prop->val, sizeof p->u.prop->val, "%s", value);
  }
  static void SetLocked(node* group, const char* name, const char* value) {
    VoriTreeWriter hold;
    Set(group, name, value);
  }
  node* nic_ = nullptr;
  node* controller_ = nullptr;
  node* port_ = nullptr;
  node* bare_ = nullptr;
};

TEST_F(FunctionRecords, SubGroupRecords) {
  MAL_VNIC_PROPERTIES vnic;
  std::memset(&vnic, 0x5A, sizeof vnic);
  EXPECT_EQ(MAL_GetGroup_vNIC(TagOf(bare_), &vnic), 114u);
  EXPECT_EQ(vnic.enabled, 0u);
  EXPECT_EQ(vnic.name[0], '\0');
  EXPECT_EQ(vnic.max_bandwidth, 0);
  std::memset(&vnic, 0x5A, sizeof vnic);
  EXPECT_EQ(MAL_GetGroup_vNIC(TagOf(nic_), &vnic), 0u);  // reads as disabled
  EXPECT_EQ(vnic.enabled, 0u);
  EXPECT_STREQ(vnic.name, "");
  EXPECT_EQ(vnic.outer_vlan_id, 0);
  EXPECT_EQ(vnic.min_bandwidth, 0);

  MAL_NETBOOT_PROPERTIES boot{};
  EXPECT_NE(MAL_GetGroup_NetworkBootConfiguration(TagOf(nic_), &boot), 0u);
  EXPECT_EQ(boot.state, 1u);
  EXPECT_STREQ(boot.method, "PXE");
  EXPECT_EQ(boot.vlan_id, -1);  // "VLANPriority" is missing
  EXPECT_EQ(boot.vlan_priority, -1);
  EXPECT_EQ(isNewMacAddress(boot.volatile_mac), 0u);
  EXPECT_EQ(boot.volatile_mac[0], 0xFF);
  MAL_NETBOOT_PROPERTIES none;
  std::memset(&none, 0x11, sizeof none);
  EXPECT_EQ(MAL_GetGroup_NetworkBootConfiguration(TagOf(bare_), &none), 114u);
  EXPECT_EQ(none.state, 2u);
  EXPECT_EQ(none.vlan_priority, -1);
  EXPECT_STREQ(none.available_methods, "");
  EXPECT_EQ(none.volatile_mac[5], 0xFF);

  MAL_PCI_PROPERTIES pci{};
  EXPECT_EQ(MAL_GetGroup_PCI(TagOf(nic_), &pci), 114u);  // the missing ones are reported
  EXPECT_EQ(pci.vendor_id, 0x10DFu);
  EXPECT_EQ(pci.device_id, 0x720u);
  EXPECT_EQ(pci.bus, 0x3Fu);
  EXPECT_EQ(pci.function, 0u);
  MAL_DRIVER_PROPERTIES driver{};
  EXPECT_EQ(MAL_GetGroup_Driver(TagOf(nic_), &driver), 0u);
  EXPECT_STREQ(driver.version, "12.0");
  MAL_CIM_PROPERTIES cim{};
  EXPECT_EQ(MAL_GetGroup_Cim(TagOf(bare_), &cim), 114u);
  EXPECT_EQ(MAL_GetGroup_PCI(TagOf(nic_), nullptr), 4u);
}

TEST_F(FunctionRecords, EnabledVnicReadsItsNameAndNumbers) {
  {
    VoriTreeWriter hold;
    Set(internal_get_node(nic_, "vNIC", VORI_NODE_GROUP), "vNICEnabled", "true");
  }
  MAL_VNIC_PROPERTIES vnic{};
  EXPECT_EQ(MAL_GetGroup_vNIC(TagOf(nic_), &vnic), 114u);  // "MaxBandwidth" is missing
  EXPECT_EQ(vnic.enabled, 1u);
  EXPECT_STREQ(vnic.name, "vn0");
  EXPECT_EQ(vnic.outer_vlan_id, 5);
  EXPECT_EQ(vnic.min_bandwidth, 10);
}

TEST_F(FunctionRecords, PciDumpRunsFourBlocksAndStopsAtAFailure) {
  uint8_t space[256];
  std::memset(space, 0xEE, sizeof space);
  ASSERT_EQ(MAL_Dump_PciConfigRegion(TagOf(nic_), "DumpNICPCIConfigRegion", space), 0u);
  const std::vector<std::vector<std::string>> runs = {{"0", "64"}, {"64", "64"}, {"128", "64"}, {"192", "64"}};
  EXPECT_EQ(g.pciRuns, runs);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(space[i], i) << i;

  g = Handlers{};
  g.pciFailingRun = 2;
  std::memset(space, 0xEE, sizeof space);
  EXPECT_EQ(MAL_Dump_PciConfigRegion(TagOf(nic_), "DumpNICPCIConfigRegion", space), 114u);
  EXPECT_EQ(g.pciRuns.size(), 3u);
  EXPECT_EQ(space[127], 127);
  EXPECT_EQ(space[128], 0xEE);
  EXPECT_EQ(MAL_Dump_PciConfigRegion(TagOf(nic_), "DumpiSCSIPCIConfigRegion", space), 114u);
  EXPECT_EQ(MAL_Dump_PciConfigRegion(TagOf(bare_), "DumpNICPCIConfigRegion", space), 114u);
}

TEST_F(FunctionRecords, TransceiverDumpFillsTheWordsItsTextGives) {
  g.transceiverTokens = 32;
  uint32_t words[64];
  std::fill(std::begin(words), std::end(words), 0xEEEEEEEEu);
  EXPECT_EQ(MAL_Dump_Transceiver(TagOf(port_), "A2", words), 0u);
  EXPECT_EQ(g.transceiverPages, std::vector<std::string>{"A2"});
  for (int j = 0; j < 32; ++j) EXPECT_EQ(words[j], 0xA0000000u + j) << j;
  EXPECT_EQ(words[32], 0xEEEEEEEEu);
  EXPECT_EQ(MAL_Dump_Transceiver(TagOf(nic_), "A0", words), 114u);  // no such action
}

TEST_F(FunctionRecords, PortRecordWithBothPages) {
  MAL_PORT_PROPERTIES port{};
  EXPECT_EQ(MAL_GetPortPhysicalProperties(TagOf(port_), &port), 0u);
  EXPECT_EQ(g.transceiverPages, (std::vector<std::string>{"A0", "A2"}));
  EXPECT_EQ(port.port_state, 1u);
  EXPECT_EQ(port.beacon_state, 0u);
  EXPECT_EQ(port.port_number, 2);
  EXPECT_EQ(port.phy_type, 0x1Fu);
  EXPECT_STREQ(port.port_name, "A");
  EXPECT_STREQ(port.fcoe_wwpn, "");
  uint32_t word = 0;
  std::memcpy(&word, port.page_a2 + 4 * 63, 4);
  EXPECT_EQ(word, 0xA000003Fu);
  EXPECT_EQ(MAL_GetPortPhysicalProperties(TagOf(bare_), &port), 114u);
}

TEST_F(FunctionRecords, PortStateTexts) {
  struct Case {
    const char* text;
    uint32_t status;
    uint32_t state;
  };
  const Case cases[] = {{"Not Supported", 0, 2}, {"n/a", 0, 2}, {"", 0, 2},      {"DISABLED", 0, 0},
                        {"Enabled", 0, 1},       {"Bogus", 114, 99}};
  for (const Case& c : cases) {
    SetLocked(port_, "PortState", c.text);
    char link[256] = "unchanged";
    uint32_t state = 99;
    EXPECT_EQ(MAL_GetPhysicalLinkStatus(TagOf(port_), link, &state), c.status) << c.text;
    EXPECT_EQ(state, c.state) << c.text;
    EXPECT_STREQ(link, "Up");
  }
  char link[256] = "unchanged";
  uint32_t state = 99;
  EXPECT_EQ(MAL_GetPhysicalLinkStatus(TagOf(bare_), link, &state), 114u);
  EXPECT_STREQ(link, "unchanged");
}

TEST_F(FunctionRecords, NicRecord) {
  MAL_NIC_PHYS_PROPERTIES nic;
  std::memset(&nic, 0, sizeof nic);
  ASSERT_EQ(MAL_GetNicPhysicalProperties(TagOf(nic_), &nic), 0u);
  const uint8_t mac[6] = {0x02, 0, 0, 0x01, 0x02, 0x03};
  EXPECT_EQ(std::memcmp(nic.mac, mac, 6), 0);
  EXPECT_EQ(std::memcmp(nic.permanent_mac, mac, 6), 0);  // missing: the current one
  EXPECT_EQ(std::string(nic.logical_link_status, 4), std::string("n/a\0", 4));
  EXPECT_EQ(isNewMacAddress(nic.factory_default_mac), 0u);
  EXPECT_EQ(nic.factory_default_mac[0], 0xFF);
  EXPECT_STREQ(nic.port_speed, "Not Available");
  EXPECT_STREQ(nic.if_name, "vmnic4");
  EXPECT_EQ(nic.mtu, 9000);
  EXPECT_EQ(nic.sriov_state, 1u);
  EXPECT_EQ(nic.is_vf, 2u);
  EXPECT_EQ(nic.pci.vendor_id, 0x10DFu);
  EXPECT_STREQ(nic.driver.name, "vnic");
  EXPECT_STREQ(nic.cim.link_technology, "Ethernet");
  EXPECT_EQ(nic.netboot.vlan_id, -1);
  EXPECT_EQ(nic.pci_config[255], 255);
  EXPECT_EQ(g.pciRuns.size(), 4u);

  char text[256] = "x";
  EXPECT_EQ(MAL_GetLogicalLinkStatus(TagOf(nic_), text), 114u);
  EXPECT_STREQ(text, "n/a");
  std::strcpy(text, "kept");
  EXPECT_EQ(MAL_GetLogicalLinkStatus(TagOf(bare_), text), 114u);
  EXPECT_STREQ(text, "kept");

  MAL_NIC_PHYS_PROPERTIES discovery{};
  g = Handlers{};
  EXPECT_EQ(MAL_GetNicPhysicalPropertiesForDiscovery(TagOf(nic_), &discovery), 114u);  // the PCI reader's
  EXPECT_EQ(discovery.pci.bus, 0x3Fu);
  EXPECT_EQ(std::memcmp(discovery.permanent_mac, mac, 6), 0);
  EXPECT_TRUE(g.pciRuns.empty());
}

TEST_F(FunctionRecords, SpeedSettings) {
  MAL_PHY_PORT_SPEED_SETTINGS s{};
  EXPECT_EQ(MAL_GetPhyPortSpeedSettings(TagOf(port_), &s), 0u);
  EXPECT_STREQ(s.an_speeds_supported, "10Gb");
  EXPECT_EQ(s.mode, 3u);
  EXPECT_EQ(s.dac_cable_length, 3);
  SetLocked(port_, "ConfiguredSpeed", "N/A");
  EXPECT_EQ(MAL_GetPhyPortSpeedSettings(TagOf(port_), &s), 251u);

  EXPECT_EQ(MAL_SetPhyPortSpeedSettings(TagOf(port_), "10Gb", 5, 3), 4u);
  EXPECT_TRUE(g.speedParams.empty());
  EXPECT_EQ(MAL_SetPhyPortSpeedSettings(TagOf(port_), nullptr, 2, -1), 0u);
  EXPECT_EQ(g.speedParams, (std::vector<std::string>{"\xFF", "Auto-Negotiate", "\xFF"}));  // not given
  EXPECT_EQ(MAL_SetPhyPortSpeedSettings(TagOf(port_), "1Gb", 3, 5), 0u);
  EXPECT_EQ(g.speedParams, (std::vector<std::string>{"1Gb", "Force", "5"}));
  EXPECT_EQ(MAL_SetPhyPortSpeedSettings(TagOf(bare_), "1Gb", 1, 0), 114u);
}

TEST_F(FunctionRecords, SpeedRefusalsMapToLibraryStatuses) {
  const std::pair<int, uint32_t> cases[] = {{6, 432},   {7, 432},   {222, 433}, {223, 432}, {224, 431}, {225, 430},
                                            {226, 248}, {229, 248}, {240, 0},   {260, 434}, {12, 114}};
  for (const auto& [model, want] : cases) {
    g.speedCode = model;
    EXPECT_EQ(MAL_SetPhyPortSpeedSettings(TagOf(port_), "10Gb", 3, 1), want) << model;
  }
}

/* A refused speed change answers its own refusal while another thread's
 * calls, which leave a status of success, run beside it. */
TEST_F(FunctionRecords, ASpeedRefusalIsTheActionsOwnWhileOtherCallsRun) {
  g.speedCode = 224;  // the cable length is required: 431
  const uint32_t port = TagOf(port_);
  std::atomic<bool> done{false};
  std::thread other([&] {
    MAL_PHY_PORT_SPEED_SETTINGS s{};
    while (!done) MAL_GetPhyPortSpeedSettings(port, &s);
  });
  int wrong = 0;
  for (int i = 0; i < 2000; ++i)
    if (MAL_SetPhyPortSpeedSettings(port, "10Gb", 3, 1) != 431u) ++wrong;
  done = true;
  other.join();
  EXPECT_EQ(wrong, 0);
}

TEST_F(FunctionRecords, VirtualFunctions) {
  struct List {
    uint32_t count;
    uint8_t mac[3][6];
  } list{};
  static_assert(offsetof(List, mac) == offsetof(MAL_SRIOV_VF_LIST, mac));
  list.count = 2;
  EXPECT_EQ(MAL_EnumNIC_SRIOV_VFs(TagOf(nic_), reinterpret_cast<MAL_SRIOV_VF_LIST*>(&list)), 7u);
  EXPECT_EQ(list.count, 3u);
  EXPECT_EQ(MAL_EnumNIC_SRIOV_VFs(TagOf(nic_), reinterpret_cast<MAL_SRIOV_VF_LIST*>(&list)), 0u);
  EXPECT_EQ(list.count, 3u);
  EXPECT_EQ(list.mac[2][5], 0x0C);

  const MAL_MAC_ADDRESS second = {{0x02, 0, 0, 0, 0, 0x0B}};
  uint32_t tag = 0;
  EXPECT_EQ(MAL_GetNICLogicalHbaTag(TagOf(nic_), second, &tag), 0u);
  EXPECT_NE(tag, 0u);
  MAL_SRIOV_VF_PROPERTIES vf;
  std::memset(&vf, 0x77, sizeof vf);
  EXPECT_EQ(MAL_GetNIC_SRIOV_VFProps(TagOf(nic_), second, &vf), 114u);  // "TxRate" is missing
  EXPECT_STREQ(vf.link_status, "Up");
  EXPECT_EQ(vf.vlan_id, -1);
  EXPECT_EQ(vf.tx_rate, 0);
  EXPECT_EQ(vf.flag1 | vf.flag2 | vf.flag3, 0);

  const MAL_MAC_ADDRESS unknown = {{0x02, 0, 0, 0, 0, 0x0D}};
  tag = 9;
  EXPECT_EQ(MAL_GetNICLogicalHbaTag(TagOf(nic_), unknown, &tag), 260u);
  EXPECT_EQ(tag, 0u);
  EXPECT_EQ(MAL_GetNIC_SRIOV_VFProps(TagOf(nic_), unknown, &vf), 260u);
  EXPECT_EQ(MAL_SetNIC_SRIOV_VFProps(TagOf(nic_), second, &vf), 2u);
}

TEST_F(FunctionRecords, ControllerMaintenance) {
  EXPECT_EQ(MAL_ClearEventLog(TagOf(bare_)), 114u);
  EXPECT_EQ(g.refreshes + g.clears, 0);
  EXPECT_EQ(MAL_ClearEventLog(TagOf(controller_)), 0u);
  EXPECT_EQ(g.refreshes, 1);
  EXPECT_EQ(g.clears, 1);

  struct Case {
    int code;
    bool fails;
    uint32_t want;
  };
  const Case cases[] = {{0, false, 0}, {55, false, 55}, {55, true, 55}, {0, true, 1}};  // failed without a status: not 0
  for (const Case& c : cases) {
    g.flashCode = c.code;
    g.flashFails = c.fails;
    EXPECT_EQ(MAL_UpgradeFlash(TagOf(controller_), "/scratch/image.ufi"), c.want) << c.code << c.fails;
    EXPECT_EQ(g.flashFile, "/scratch/image.ufi");
  }
  EXPECT_EQ(MAL_UpgradeFlash(TagOf(bare_), "x"), 114u);
  EXPECT_EQ(MAL_UpgradeFlash(TagOf(controller_), nullptr), 4u);
}

TEST_F(FunctionRecords, DebugLevelIsWrittenToRoot) {
  const uint32_t level = NodeTag(0, "VORIDebugLevel", MAL_NODE_PROPERTY);
  char before[MAL_VALUE_SIZE] = {};
  ASSERT_EQ(MAL_get_property_val(0, level, before, sizeof before), 0u);
  EXPECT_EQ(MAL_SetVoriDebugLevel(3), 0u);
  char now[MAL_VALUE_SIZE] = {};
  EXPECT_EQ(MAL_get_property_val(0, level, now, sizeof now), 0u);
  EXPECT_STREQ(now, "3");
  EXPECT_EQ(MAL_SetVoriDebugLevel(99), 114u);
  EXPECT_EQ(MAL_set_property_val(0, level, before, static_cast<uint32_t>(std::strlen(before))), 0u);
}

TEST(DumpTokens, ReadAtMostTheTokensAskedForWithinTheText) {
  struct Case {
    std::string text;
    size_t size;
    std::vector<uint32_t> want;
  };
  const Case cases[] = {
      {"1 2\n\t3  ff", 64, {1, 2, 3}},
      {"a b c d e", 64, {0xA, 0xB, 0xC}},         // only three asked for
      {"10 zz 123456789", 64, {0x10, 0, 0x23456789}},  // not a number: 0; cut to 32 bits
      {"7 8 9", 3, {7, 8}},                         // no terminator within the size
      {"   ", 64, {}},
  };
  for (const Case& c : cases) {
    uint32_t values[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const size_t n = MalHexTokens(c.text.c_str(), c.size, values, 3);
    EXPECT_EQ(std::vector<uint32_t>(values, values + n), c.want) << c.text;
    EXPECT_EQ(values[3], 0xEEu) << c.text;
  }
}

}  // namespace
