/* The MAC addresses, MTU and virtual functions of NIC and iSCSI functions,
 * over simulated adapters of each generation, read and set through the
 * model as a front end does. */
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "cna_sim.h"
#include "driver_names.h"
#include "started_fixture.h"
#include "backend/port/profiles/config_prof_file.h"
#include "backend/port/nic/nic_functions.h"
#include "backend/schema/handlers.h"

namespace {

using backend_test::Sim;
using sim::cna::DescriptorList;
using sim::cna::RESC_ISCSI;
using sim::cna::RESC_NIC;

constexpr std::uint8_t kCommon = 1, kMacQuery = 1, kMacList = 147, kGetConf = 81, kSetConf = 82, kSetProfile = 165;

/* A MAC query answer whose stored record n holds 02:00:00:00:00:n. */
void StoredMacs(sim::cna::Command& cmd) {
  auto p = cmd.Reply(72);
  if (p.empty()) return;
  std::fill(p.begin(), p.end(), std::uint8_t{0});
  for (std::size_t n = 0; n < 8; ++n) {
    p[8 + 8 * n] = 8;
    p[10 + 8 * n] = 0x02;
    p[15 + 8 * n] = static_cast<std::uint8_t>(n);
  }
}

class NicFunctionsTest : public backend_test::StartedTest {
 protected:
  void TearDown() override {
    StartedTest::TearDown();
    ::unlink((sim::cna::StateDir() + "/ip-runs").c_str());
    ::unlink((sim::cna::StateDir() + "/ip-exit").c_str());
    ::unlink(cprof::kLockPath);
    ::unlink(cprof::kPath);
  }
  static node* Nic(int adapter = 0) { return get_first_instance(Adapter(adapter), "NICPhysicalHBA"); }
  static node* Iscsi(int adapter = 0) { return get_first_instance(Adapter(adapter), "iSCSIPhysicalHBA"); }
  static node* NicConfig(node* iscsi) { return Group(Group(iscsi, "Network"), "NICConfiguration"); }
  static void SetFunctionNumber(node* phba, const char* text) {
    ASSERT_EQ(set_prop_val(Group(phba, "PCI"), "FunctionNumber", "%s", text), 0);
  }
  /* The runs of the ip stand-in, each its arguments. */
  static std::vector<std::vector<std::string>> IpRuns() {
    std::vector<std::vector<std::string>> runs;
    std::ifstream in(sim::cna::StateDir() + "/ip-runs");
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> args;
      std::istringstream s(line);
      std::string a;
      while (std::getline(s, a, '\x1f')) args.push_back(a);
      runs.push_back(args);
    }
    return runs;
  }
  static void IpExits(int status) { std::ofstream(sim::cna::StateDir() + "/ip-exit") << status; }
};

/* ---- factory, permanent and current addresses ---- */

TEST_F(NicFunctionsTest, FactoryMacTakesTheStoredRecordOfThePfOnGenerationsTwoAndThree) {
  for (const int generation : {2, 3}) {
    SCOPED_TRACE(generation);
    Start({sim::cna::MakeAdapter(0, generation, 2)});
    Sim().SetCommandHandler(kCommon, kMacQuery, 0, StoredMacs);
    SetFunctionNumber(Nic(), "0x3");
    EXPECT_EQ(VORI_update_fd_mac(get_port_number(Nic()), Nic(), VORI_MAC_NIC), 0);
    EXPECT_EQ(Cached(Nic(), "FactoryDefaultMACAddress"), "02-00-00-00-00-03");
    EXPECT_EQ(Commands(kCommon, kMacQuery).back().sent[16], 9); /* type */
    EXPECT_EQ(Got(Nic(), "PermanentMACAddress"), "02-00-00-00-00-03");
    Stop();
  }
}

TEST_F(NicFunctionsTest, FactoryMacOfPfEightAndUpIsInvalidWithoutACommand) {
  Start({sim::cna::MakeAdapter(0, 3, 2)});
  SetFunctionNumber(Nic(), "0x8");
  const std::string before = Cached(Nic(), "FactoryDefaultMACAddress");
  EXPECT_EQ(VORI_update_fd_mac(get_port_number(Nic()), Nic(), VORI_MAC_NIC), 1);
  EXPECT_TRUE(Commands(kCommon, kMacQuery).empty());
  EXPECT_EQ(Cached(Nic(), "FactoryDefaultMACAddress"), before);
}

TEST_F(NicFunctionsTest, FactoryMacComesFromTheMacListOnGenerationsFourAndFive) {
  for (const int generation : {4, 5}) {
    SCOPED_TRACE(generation);
    sim::cna::Adapter a = sim::cna::MakeAdapter(0, generation, 2);
    a.functions[0].mac = {0x00, 0x90, 0xfa, 0x11, 0x22, 0x33};
    Start({a});
    EXPECT_EQ(VORI_update_fd_mac(get_port_number(Nic()), Nic(), VORI_MAC_NIC), 0);
    const auto lists = Commands(kCommon, kMacList);
    ASSERT_FALSE(lists.empty());
    EXPECT_EQ(Request(lists.back())[0], 9); /* mac_type */
    EXPECT_EQ(Request(lists.back())[1], 1); /* permanent_override */
    EXPECT_EQ(Cached(Nic(), "FactoryDefaultMACAddress"), "00-90-fa-11-22-33");
    Stop();
  }
}

TEST_F(NicFunctionsTest, FactoryMacFailureIsStatus76AndEnumerationFillsTheIscsiGroup) {
  Start({sim::cna::MakeAdapter(0, 5, 2)});
  EXPECT_NE(Cached(NicConfig(Iscsi()), "FactoryDefaultMACAddress"), "00:00:00:00:00:00");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 3, 0).Of(kCommon, kMacList));
  EXPECT_EQ(VORI_update_fd_mac(get_port_number(Iscsi()), Iscsi(), VORI_MAC_ISCSI), 1);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_MAC_QUERY);
}

TEST_F(NicFunctionsTest, GenerationSixKeepsTheDefaultFactoryAndPermanentMac) {
  Start({sim::cna::MakeAdapter(0, 6, 2)});
  EXPECT_EQ(Cached(Nic(), "FactoryDefaultMACAddress"), "00:00:00:00:00:00");
  EXPECT_EQ(Got(Nic(), "PermanentMACAddress"), "00:00:00:00:00:00");
}

TEST_F(NicFunctionsTest, PermanentAndNicCurrentMacSetsAreRefusedWithoutACommand) {
  Start({sim::cna::MakeAdapter(0, 5, 2)});
  const struct {
    node* group;
    const char* name;
  } kCases[] = {{Nic(), "PermanentMACAddress"}, {NicConfig(Iscsi()), "PermanentMACAddress"}, {Nic(), "MACAddress"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Sim().ClearJournal();
    EXPECT_NE(Set(c.group, c.name, "00:11:22:33:44:55"), VORI_STATUS_SUCCESS);
    EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_SET_NOT_SUPPORTED);
    EXPECT_TRUE(backend_test::Mailboxes().empty());
  }
}

TEST_F(NicFunctionsTest, NicCurrentMacAndMtuReadFromTheDriver) {
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 3, 2);
  a.functions[0].mac = {0x00, 0x90, 0xfa, 0x01, 0x02, 0x03};
  a.functions[0].mtu = 9000;
  Start({a});
  EXPECT_EQ(Got(Nic(), "MACAddress"), "00-90-fa-01-02-03");
  EXPECT_EQ(Got(Nic(), "MTUSize"), "9000");
}

/* ---- the stored address ---- */

/* A generation-5 adapter whose profile lists `config`. */
sim::cna::Adapter Profiled(const DescriptorList& config) {
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 5, 2);
  a.profiles.saved = a.profiles.active = a.profiles.census = config.Bytes();
  return a;
}

TEST_F(NicFunctionsTest, StoredMacWriteSendsOneNicDescriptor) {
  Start({Profiled(DescriptorList().Pcie(0, 1, 1, 1).Protocol(RESC_NIC, 0, 0, {0, 0x90, 0xfa, 0, 0, 1}))});
  EXPECT_EQ(VORI_set_last_configured_mac(Nic(), Nic(), "00-11-22-33-44-55", VORI_MAC_NIC), 0);
  const auto sets = Commands(kCommon, kSetProfile);
  ASSERT_EQ(sets.size(), 1u);
  const auto p = Request(sets[0]);
  EXPECT_EQ(backend_test::Le32(sets[0].MailboxHeader(), 8), 184u);
  EXPECT_EQ(backend_test::Le32(p, 4), 1u);
  const auto d = p.subspan(8, 88);
  EXPECT_EQ(d[0], 81);
  EXPECT_EQ(d[1], 88);
  EXPECT_EQ(std::vector<std::uint8_t>(d.begin() + 10, d.begin() + 16),
            (std::vector<std::uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
  EXPECT_NE(d[3] & 0x02, 0);
  EXPECT_EQ(d[3] & 0xC0, 0);
  for (const std::size_t at : {8, 18, 20, 28, 32, 38, 60, 62})
    EXPECT_EQ(d[at] | d[at + 1] << 8, 0xFFFF) << at;
  EXPECT_EQ(backend_test::Le32(d, 48), 0xFFFFFFFFu);
  EXPECT_EQ(backend_test::Le32(d, 52), 0xFFFFFFFFu);
}

TEST_F(NicFunctionsTest, StoredMacWriteRefusesBadTextAndMissingDescriptor) {
  Start({Profiled(DescriptorList().Pcie(0, 1, 1, 1).Protocol(RESC_NIC, 1, 0))});
  EXPECT_EQ(VORI_set_last_configured_mac(Nic(), Nic(), "00-11-22-33-44-zz", VORI_MAC_NIC), 1);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_API_INVALID_VALUE);
  EXPECT_EQ(VORI_set_last_configured_mac(Nic(), Nic(), "00-11-22-33-44-55", VORI_MAC_NIC), 1); /* PF 0 absent */
  EXPECT_EQ(VORI_set_last_configured_mac(Nic(), Nic(), "00-11-22-33-44-55", 3), 1);
  EXPECT_TRUE(Commands(kCommon, kSetProfile).empty());
}

TEST_F(NicFunctionsTest, StoredMacReadSkipsAVirtualFunctionTemplate) {
  Start({Profiled(DescriptorList()
                      .Protocol(RESC_NIC, 0, 0, {0xaa, 0, 0, 0, 0, 1}, true)
                      .Protocol(RESC_NIC, 0, 0, {0xbb, 0, 0, 0, 0, 2}))});
  EXPECT_EQ(VORI_get_last_configured_mac(Nic(), Nic(), nullptr, VORI_MAC_NIC), 0);
  EXPECT_EQ(Cached(Nic(), "PermanentMACAddress"), "bb-00-00-00-00-02");

  Stop();
  Start({Profiled(DescriptorList().Protocol(RESC_NIC, 0, 0, {0xaa, 0, 0, 0, 0, 1}, true))});
  const std::string before = Cached(Nic(), "PermanentMACAddress");
  EXPECT_EQ(VORI_get_last_configured_mac(Nic(), Nic(), nullptr, VORI_MAC_NIC), 0);
  EXPECT_EQ(Cached(Nic(), "PermanentMACAddress"), before);
}

TEST_F(NicFunctionsTest, StoredMacWritePassesOverAVirtualFunctionTemplate) {
  Start({Profiled(DescriptorList()
                      .Protocol(RESC_NIC, 0, 0, {0xaa, 0, 0, 0, 0, 1}, true)
                      .Protocol(RESC_NIC, 0, 0, {0xbb, 0, 0, 0, 0, 2}))});
  EXPECT_EQ(VORI_set_last_configured_mac(Nic(), Nic(), "00-11-22-33-44-55", VORI_MAC_NIC), 0);
  const auto sets = Commands(kCommon, kSetProfile);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(Request(sets[0])[8 + 3] & 0x08, 0) << "the function's own descriptor, not the template";

  Stop();
  Start({Profiled(DescriptorList().Protocol(RESC_NIC, 0, 0, {0xaa, 0, 0, 0, 0, 1}, true))});
  EXPECT_EQ(VORI_set_last_configured_mac(Nic(), Nic(), "00-11-22-33-44-55", VORI_MAC_NIC), 1);
  EXPECT_TRUE(Commands(kCommon, kSetProfile).empty());
}

/* A legacy configuration: `count` records, PCIe record `at` for PF `pf`
 * of `pf_type` and, behind it, the iSCSI address 00:aa:bb:cc:dd:ee. */
sim::cna::CommandHandler Legacy(std::uint32_t count, std::size_t at, std::uint8_t pf, std::uint8_t pf_type) {
  return [=](sim::cna::Command& cmd) {
    auto p = cmd.Reply(836);
    if (p.empty()) return;
    std::fill(p.begin(), p.end(), std::uint8_t{0});
    sim::fc::PutU32LE(p, 0, count);
    for (std::size_t r = 0; r < 16; ++r) p[4 + 52 * r] = 1; /* not PCIe */
    std::uint8_t* rec = p.data() + 4 + 52 * at;
    rec[0] = 0;
    rec[4] = pf;
    rec[6] = pf_type;
    if (at + 1 < 16) {
      const std::uint8_t mac[6] = {0x00, 0xaa, 0xbb, 0xcc, 0xdd, 0xee};
      std::copy(mac, mac + 6, rec + 52 + 12);
      std::copy(mac, mac + 6, rec + 4 + 12); /* a decoy in the PCIe record itself */
    }
  };
}

TEST_F(NicFunctionsTest, LegacyStoredMacIsInTheRecordAfterThePcieRecord) {
  Start({sim::cna::MakeAdapter(0, 2, 2)});
  node* iscsi = Iscsi();
  SetFunctionNumber(iscsi, "0x2");
  Sim().SetCommandHandler(kCommon, kGetConf, 0, Legacy(3, 1, 2, 1));
  Sim().SetCommandHandler(kCommon, kSetConf, 0, [](sim::cna::Command&) {});
  EXPECT_EQ(VORI_get_last_configured_mac(iscsi, NicConfig(iscsi), nullptr, VORI_MAC_ISCSI), 0);
  EXPECT_EQ(Cached(NicConfig(iscsi), "PermanentMACAddress"), "00-aa-bb-cc-dd-ee");

  EXPECT_EQ(VORI_set_last_configured_mac(iscsi, NicConfig(iscsi), "00:01:02:03:04:05", VORI_MAC_ISCSI), 0);
  const auto sets = Commands(kCommon, kSetConf);
  ASSERT_EQ(sets.size(), 1u);
  const auto p = Request(sets[0]);
  EXPECT_EQ(std::vector<std::uint8_t>(p.begin() + 4 + 104 + 12, p.begin() + 4 + 104 + 18),
            (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(NicFunctionsTest, LegacyMatchInTheLastRecordIsNone) {
  Start({sim::cna::MakeAdapter(0, 2, 2)});
  node* iscsi = Iscsi();
  SetFunctionNumber(iscsi, "0x2");
  Sim().SetCommandHandler(kCommon, kGetConf, 0, Legacy(40, 15, 2, 1));
  EXPECT_EQ(VORI_get_legacy_last_configured_mac(iscsi, NicConfig(iscsi), nullptr), 1);
  EXPECT_EQ(VORI_set_legacy_last_configured_mac(iscsi, NicConfig(iscsi), "00:01:02:03:04:05"), 1);
  EXPECT_TRUE(Commands(kCommon, kSetConf).empty());
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 3, 0).Of(kCommon, kGetConf));
  EXPECT_EQ(VORI_get_legacy_last_configured_mac(iscsi, NicConfig(iscsi), nullptr), 1);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_GET_LAST_MAC);
}

TEST_F(NicFunctionsTest, ResetWritesTheFactoryAddressBack) {
  Start({Profiled(DescriptorList().Pcie(0, 1, 1, 1).Protocol(RESC_NIC, 0, 0, {0, 0x90, 0xfa, 0, 0, 1}))});
  Sim().SetCommandHandler(kCommon, kMacQuery, 0, StoredMacs);
  node* action = Property(Nic(), "MTUSize"); /* any node directly under the function group */
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 3, 0).Of(kCommon, kMacQuery));
  EXPECT_EQ(do_NICPhysicalHBA_ResetMACAddress(nullptr, action, nullptr), 1);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_MAC_QUERY_SEEPROM);

  EXPECT_EQ(do_NICPhysicalHBA_ResetMACAddress(nullptr, action, nullptr), 0);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_CONFIG_STATE_CHANGED);
  EXPECT_EQ(Cached(Nic(), "PermanentMACAddress"), "02-00-00-00-00-00");
  const auto sets = Commands(kCommon, kSetProfile);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(Request(sets[0])[8 + 10], 0x02);

  SetFunctionNumber(Nic(), "0x8");
  EXPECT_EQ(do_NICPhysicalHBA_ResetMACAddress(nullptr, action, nullptr), 1);
}

TEST_F(NicFunctionsTest, ConfiguredProfileFunctionMacIsTheFactoryAddressOfItsPf) {
  sim::cna::Adapter a = Profiled(DescriptorList().Port(0, 5, 4, 4).Pcie(1, 1, 1, 1).Protocol(RESC_NIC, 1, 0));
  a.functions[1].mac = {0x00, 0x90, 0xfa, 0x0f, 0x0e, 0x0d};
  Start({a});
  node* port = get_first_instance(Group(Group(Adapter(), "ProfileManagement"), "ConfiguredProfile"), "Port");
  node* function = get_first_instance(port, "Function");
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(Cached(function, "FunctionNumber"), "0x1");
  EXPECT_EQ(Got(function, "MACAddress"), "00-90-fa-0f-0e-0d");
  const auto lists = Commands(kCommon, kMacList);
  ASSERT_FALSE(lists.empty());
  EXPECT_EQ(Request(lists.back())[0], 9);
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 3, 0).Of(kCommon, kMacList));
  std::string value;
  EXPECT_NE(Get(function, "MACAddress", &value), VORI_STATUS_SUCCESS);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_MAC_QUERY);
}

/* ---- virtual functions ---- */

/* A NIC adapter of generation 5 whose first NIC function has `vfs` VFs. */
sim::cna::Adapter WithVfs(std::uint8_t vfs) {
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 5, 1);
  a.functions[0].vf_count = vfs;
  return a;
}

std::vector<node*> Vfs(node* nic) {
  std::vector<node*> out;
  for (node* v = get_first_instance(nic, "NICLogicalHBA"); v != nullptr; v = vori_next_instance(v)) out.push_back(v);
  return out;
}

TEST_F(NicFunctionsTest, RefreshRebuildsOneInstancePerVf) {
  Start({WithVfs(3)});
  EXPECT_EQ(group_NICPhysicalHBA(Nic()), 0);
  auto vfs = Vfs(Nic());
  ASSERT_EQ(vfs.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vfs[i]->u.grp->multi_instance->instance, i);
  Sim().FindAdapter(0)->functions[0].vf_count = 1;
  EXPECT_EQ(group_NICPhysicalHBA(Nic()), 0);
  EXPECT_EQ(Vfs(Nic()).size(), 1u);
}

/* Driver information whose VF 0 has a rate of 25 (x10 Mb/s), VLAN 7 and
 * MAC 00:0a:0b:0c:0d:0e. */
int RewriteVf0(std::span<std::uint8_t>, std::span<std::uint8_t> param, int result) {
  const std::uint8_t mac[6] = {0x00, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e};
  std::copy(mac, mac + 6, param.begin() + 1);
  sim::fc::PutU16LE(param, 1 + 6, 7);
  sim::fc::PutU16LE(param, 1 + 8, 25);
  param[1 + 10] = 0;
  return result;
}

TEST_F(NicFunctionsTest, VfParametersReadFromTheDriverInformation) {
  Start({WithVfs(2)});
  group_NICPhysicalHBA(Nic());
  Sim().SetAnswerRewrite(sim::cna::Route::kNicCallback, sim::cna::CVNNET_CB_DRV_INFO, RewriteVf0);
  node* vf0 = Vfs(Nic()).at(0);
  EXPECT_EQ(Got(vf0, "TxRate"), "250");
  EXPECT_EQ(Got(vf0, "MACAddress"), "00:0a:0b:0c:0d:0e");
  EXPECT_EQ(Got(vf0, "VLANID"), "7");
  EXPECT_EQ(Got(vf0, "LinkStatus"), "Down");
  EXPECT_EQ(Got(Vfs(Nic()).at(1), "LinkStatus"), "Up");
}

TEST_F(NicFunctionsTest, VfSetsRunIpWithOneArgumentPerValue) {
  Start({WithVfs(2)});
  group_NICPhysicalHBA(Nic());
  ASSERT_EQ(set_prop_val(Nic(), "IfName", "%s", "vmnic0"), 0);
  node* vf1 = Vfs(Nic()).at(1);
  EXPECT_EQ(Set(vf1, "MACAddress", "00:11:22:33:44:55"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Set(vf1, "TxRate", "500"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Set(vf1, "VLANID", "12"), VORI_STATUS_SUCCESS);
  using Args = std::vector<std::string>;
  EXPECT_EQ(IpRuns(), (std::vector<Args>{{"link", "set", "vmnic0", "vf", "1", "mac", "00:11:22:33:44:55"},
                                         {"link", "set", "vmnic0", "vf", "1", "vlan", "0", "rate", "500"},
                                         {"link", "set", "vmnic0", "vf", "1", "vlan", "12"}}));
  /* The rate names the VLAN the VF has. */
  Sim().SetAnswerRewrite(sim::cna::Route::kNicCallback, sim::cna::CVNNET_CB_DRV_INFO, RewriteVf0);
  EXPECT_EQ(Set(Vfs(Nic()).at(0), "TxRate", "0x10"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(IpRuns().back(), (Args{"link", "set", "vmnic0", "vf", "0", "vlan", "7", "rate", "16"}));
}

/* The VLAN named is the number the model validated: a "0x" text is
 * hexadecimal and a leading 0 octal. */
TEST_F(NicFunctionsTest, VfVlanSetNamesTheVlanAsValidated) {
  Start({WithVfs(2)});
  group_NICPhysicalHBA(Nic());
  ASSERT_EQ(set_prop_val(Nic(), "IfName", "%s", "vmnic0"), 0);
  node* vf1 = Vfs(Nic()).at(1);
  const struct {
    const char *text, *named;
  } kCases[] = {{"0x64", "100"}, {"010", "8"}, {"4094", "4094"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Set(vf1, "VLANID", c.text), VORI_STATUS_SUCCESS);
    ASSERT_FALSE(IpRuns().empty());
    EXPECT_EQ(IpRuns().back(), (std::vector<std::string>{"link", "set", "vmnic0", "vf", "1", "vlan", c.named}));
  }
}

TEST_F(NicFunctionsTest, VfSetFailuresRunNothingOrReportTheExit) {
  Start({WithVfs(2)});
  group_NICPhysicalHBA(Nic());
  ASSERT_EQ(set_prop_val(Nic(), "IfName", "%s", "eth0;touch x"), 0);
  node* vf1 = Vfs(Nic()).at(1);
  EXPECT_NE(Set(vf1, "MACAddress", "00:11:22:33:44:zz"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_API_INVALID_VALUE);
  EXPECT_TRUE(IpRuns().empty());

  EXPECT_EQ(Set(vf1, "MACAddress", "00:11:22:33:44:55"), VORI_STATUS_SUCCESS);
  ASSERT_EQ(IpRuns().size(), 1u);
  EXPECT_EQ(IpRuns()[0].at(2), "eth0;touch x");
  EXPECT_NE(::access("x", F_OK), 0);

  IpExits(1);
  EXPECT_NE(Set(vf1, "MACAddress", "00:11:22:33:44:55"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_MAC_SET_FAILED);
  EXPECT_NE(Set(vf1, "VLANID", "3"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(backend_test::LastStatusCode(), VORI_STATUS_CANNOT_SET);
}

}  // namespace
