/* The SR-IOV state of NIC functions and of the profiles' functions, over
 * simulated adapters of each generation, read and set through the model. */
#include <unistd.h>

#include "started_fixture.h"
#include "backend/port/profiles/config_prof_file.h"
#include "backend/port/nic/sriov_state.h"

namespace {

using backend_test::LastStatusCode;
using backend_test::Sim;
using sim::cna::DescriptorList;
using sim::cna::Fault;
using sim::cna::RESC_NIC;

constexpr std::uint8_t kCommon = 1, kFwConfig = 58, kGetConfV1 = 81, kSetConfV1 = 82, kGetProfile = 164,
                       kSetProfile = 165;
constexpr std::uint8_t kPfNic = 1;
constexpr std::uint16_t kUnknownOpcode = 30, kQmc = 104;

class SriovStateTest : public backend_test::StartedTest {
 protected:
  void TearDown() override {
    StartedTest::TearDown();
    ::unlink(cprof::kLockPath);
    ::unlink(cprof::kPath);
  }
  static node* Nic() { return get_first_instance(Adapter(), "NICPhysicalHBA"); }
  static node* Configured() { return Group(Group(Adapter(), "ProfileManagement"), "ConfiguredProfile"); }
  static node* ConfiguredFunction(int port, int index) {
    node* p = get_first_instance(Configured(), "Port");
    for (int i = 0; i < port; ++i) p = vori_next_instance(p);
    node* f = get_first_instance(p, "Function");
    for (int i = 0; i < index; ++i) f = vori_next_instance(f);
    return f;
  }
  static void Refuse(std::uint8_t opcode, std::uint16_t additional) {
    Sim().InjectFault(Fault::CommandStatus(0, 1, additional, 10).Of(kCommon, opcode));
  }
};

/* A generation-5 adapter whose profile (all three lists) is `config`. */
sim::cna::Adapter Profiled(const DescriptorList& config, int generation = 5) {
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, generation, 2);
  a.profiles.saved = a.profiles.active = a.profiles.census = config.Bytes();
  a.profiles.active_id = 2;
  return a;
}

/* Port 0 with NIC functions 0, 1 and 2 whose SR-IOV state can change. */
DescriptorList ThreeNics() {
  DescriptorList l;
  l.Port(0, 5, 4, 4);
  for (unsigned pf = 0; pf < 3; ++pf) l.Pcie(pf, 1, kPfNic, 1, 0, false, true).Protocol(RESC_NIC, pf, 0);
  return l;
}

/* A version-1 legacy configuration with the NIC record of PF 0 in state
 * `sriov`. */
sim::cna::CommandHandler LegacyV1(std::uint8_t sriov) {
  return [sriov](sim::cna::Command& cmd) {
    auto p = cmd.Reply(1092);
    if (p.empty()) return;
    std::fill(p.begin(), p.end(), std::uint8_t{0});
    sim::fc::PutU32LE(p, 0, 1);
    p[4 + 12] = sriov;
  };
}

TEST_F(SriovStateTest, GenerationTwoReadsNotApplicableAndRefusesSets) {
  Start({sim::cna::MakeAdapter(0, 2, 2)});
  EXPECT_EQ(Got(Nic(), "SRIOVState"), "N/A");
  EXPECT_NE(Set(Nic(), "SRIOVState", "Enabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SRIOV_NOT_SUPPORTED);
}

TEST_F(SriovStateTest, GenerationThreeFallsBackToTheLegacyConfiguration) {
  const struct {
    std::uint8_t sriov;
    const char* reads;
  } kCases[] = {{255, "N/A"}, {1, "Enabled"}, {0, "Disabled"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.reads);
    Start({sim::cna::MakeAdapter(0, 3, 2)});
    Refuse(kGetProfile, kUnknownOpcode);
    Sim().SetCommandHandler(kCommon, kGetConfV1, 1, LegacyV1(c.sriov));
    EXPECT_EQ(Got(Nic(), "SRIOVState"), c.reads);
    Stop();
  }
}

TEST_F(SriovStateTest, GenerationThreeLegacyWriteReportsQmc) {
  Start({sim::cna::MakeAdapter(0, 3, 2)});
  Refuse(kGetProfile, kUnknownOpcode);
  Refuse(kSetProfile, kUnknownOpcode);
  Sim().SetCommandHandler(kCommon, kGetConfV1, 1, LegacyV1(0));
  Sim().InjectFault(Fault::CommandStatus(0, 1, kQmc).Of(kCommon, kSetConfV1));
  EXPECT_NE(Set(Nic(), "SRIOVState", "Enabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_QMC_ENABLED);
}

TEST_F(SriovStateTest, UnchangeableStatesReadNotApplicableAndRefuseSets) {
  {
    SCOPED_TRACE("sriov_state_chg clear");
    Start({Profiled(DescriptorList().Pcie(0, 1, kPfNic, 1, 1, false, false).Protocol(RESC_NIC, 0, 0))});
    EXPECT_EQ(Got(Nic(), "SRIOVState"), "N/A");
    EXPECT_NE(Set(Nic(), "SRIOVState", "Enabled"), VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_SRIOV_NOT_SUPPORTED);
    EXPECT_TRUE(Commands(kCommon, kSetProfile).empty());
    Stop();
  }
  {
    SCOPED_TRACE("function_caps bit 6");
    Start({Profiled(ThreeNics())});
    Sim().SetCommandHandler(kCommon, kFwConfig, 0, Answering(156, {0x40}, 120));
    EXPECT_EQ(Got(Nic(), "SRIOVState"), "N/A");
  }
}

TEST_F(SriovStateTest, GenerationFourReadsTheCommonConfigurationUpToItsBuffer) {
  /* Descriptor 0: PCIe (64) of PF 0, SR-IOV enabled, pf_state 1, pf_type 1. */
  const struct {
    std::uint8_t count_low, count_high;
    const char* reads;
  } kCases[] = {{1, 0, "Enabled"}, {0, 1, "Enabled"}, {44, 1, "N/A"}}; /* 1, 256, 300 */
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.count_low + 256 * c.count_high);
    Start({sim::cna::MakeAdapter(0, 4, 2)});
    std::vector<std::uint8_t> reply{c.count_low, c.count_high, 0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    Sim().SetCommandHandler(kCommon, kGetProfile, 0, Answering(18436, reply));
    EXPECT_EQ(Got(Nic(), "SRIOVState"), c.reads);
    EXPECT_NE(Set(Nic(), "SRIOVState", "Enabled"), VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_SRIOV_NOT_SUPPORTED);
    Stop();
  }
}

TEST_F(SriovStateTest, EnablingOnePfRewritesEveryPcieDescriptor) {
  Start({Profiled(ThreeNics())});
  ASSERT_EQ(set_prop_val(Group(Nic(), "PCI"), "FunctionNumber", "%s", "0x2"), 0);
  EXPECT_EQ(Got(Nic(), "SRIOVState"), "Disabled");
  Sim().ClearJournal();
  EXPECT_EQ(Set(Nic(), "SRIOVState", "Enabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SRIOV_CHANGED_REBOOT);
  const auto sets = Commands(kCommon, kSetProfile);
  ASSERT_EQ(sets.size(), 1u);
  const auto p = Request(sets[0]);
  EXPECT_EQ(backend_test::Le32(p, 4), 4u); /* K + 1 */
  EXPECT_NE(p[3] & 0x80, 0);               /* ISAP */
  EXPECT_EQ(std::to_string(p[0]), Cached(Configured(), "ProfileId"));
  for (unsigned k = 0; k < 3; ++k) {
    const auto d = p.subspan(8 + 88 * k, 88);
    SCOPED_TRACE(k);
    EXPECT_EQ(d[0], 80);
    EXPECT_EQ(d[12], k == 2 ? 1 : 0);
    EXPECT_EQ(d[16] | d[17] << 8, k == 2 ? 255 : 0);
  }
  EXPECT_EQ(p[8 + 88 * 3], 86);
  EXPECT_EQ(Cached(ConfiguredFunction(0, 2), "SRIOVState"), "Enabled");

  Sim().FindAdapter(0)->profiles.refuse_set = true;
  EXPECT_NE(Set(Nic(), "SRIOVState", "Disabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SAVE_PROFILE_FAILED);
}

/* A state written back as it reads sends nothing: the stored
 * configuration, its VF counts and the reboot notice stay as they were. */
TEST_F(SriovStateTest, AnUnchangedStateWrittenBackSendsNothing) {
  DescriptorList enabled;
  enabled.Port(0, 5, 4, 4).Pcie(0, 1, kPfNic, 1, 1, false, true).Protocol(RESC_NIC, 0, 0);
  const struct {
    const char* name;
    sim::cna::Adapter adapter;
    bool legacy;
    const char *reads, *value;
  } kCases[] = {
      {"generation 5, disabled", Profiled(ThreeNics()), false, "Disabled", "disabled"},
      {"generation 5, enabled", Profiled(enabled), false, "Enabled", "Enabled"},
      {"generation 3, disabled", Profiled(ThreeNics(), 3), false, "Disabled", "Disabled"},
      {"generation 3 legacy, enabled", sim::cna::MakeAdapter(0, 3, 2), true, "Enabled", "enabled"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Start({c.adapter});
    if (c.legacy) {
      Refuse(kGetProfile, kUnknownOpcode);
      Sim().SetCommandHandler(kCommon, kGetConfV1, 1, LegacyV1(1));
    }
    ASSERT_EQ(Got(Nic(), "SRIOVState"), c.reads);
    const auto saved = Sim().FindAdapter(0)->profiles.saved;
    Sim().ClearJournal();
    EXPECT_EQ(Set(Nic(), "SRIOVState", c.value), VORI_STATUS_SUCCESS);
    EXPECT_TRUE(Commands(kCommon, kSetProfile).empty());
    EXPECT_TRUE(Commands(kCommon, kSetConfV1).empty());
    EXPECT_NE(LastStatusCode(), VORI_STATUS_SRIOV_CHANGED_REBOOT) << "no reboot is needed";
    EXPECT_EQ(Sim().FindAdapter(0)->profiles.saved, saved);
    Stop();
  }
}

TEST_F(SriovStateTest, IsapNamesAtMostFourPorts) {
  DescriptorList l;
  for (unsigned port = 0; port < 6; ++port) l.Port(port, 5, 4, 4);
  l.Pcie(0, 1, kPfNic, 1, 0, false, true).Protocol(RESC_NIC, 0, 0);
  Start({Profiled(l)});
  EXPECT_EQ(Set(Nic(), "SRIOVState", "Enabled"), VORI_STATUS_SUCCESS);
  const auto sets = Commands(kCommon, kSetProfile);
  ASSERT_EQ(sets.size(), 1u);
  const auto isap = Request(sets[0]).subspan(8 + 88, 68);
  EXPECT_EQ(std::vector<std::uint8_t>(isap.begin() + 52, isap.end()),
            (std::vector<std::uint8_t>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SriovStateTest, MoreThan256CensusPcieDescriptorsAreNotSent) {
  DescriptorList l;
  for (unsigned pf = 0; pf < 257; ++pf) l.Pcie(pf, 1, kPfNic, 1, 0, false, true);
  Start({Profiled(l)});
  EXPECT_NE(Set(Nic(), "SRIOVState", "Enabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SAVE_PROFILE_FAILED);
  EXPECT_TRUE(Commands(kCommon, kSetProfile).empty());
}

TEST_F(SriovStateTest, InAVirtualFunctionReadsAreRefusedButAConfiguredSetChangesItsField) {
  Start({Profiled(ThreeNics())});
  vm_flag.store(1);
  EXPECT_NE(Got(Nic(), "SRIOVState").rfind("<status", 0), std::string::npos);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_EQ(Set(ConfiguredFunction(0, 1), "SRIOVState", "Enabled"), VORI_STATUS_SUCCESS);
  cprofile_slots slots = {};
  ASSERT_EQ(VORI_get_config_prof_prop(Adapter(), "0x1", slots, 1), 0);
  EXPECT_STREQ(slots[cprof::kSriovState], "Enabled");
  EXPECT_STREQ(slots[cprof::kProtocol], "NIC");
}

TEST_F(SriovStateTest, ActiveProfileFunctionReadsTheActiveDescriptors) {
  Start({Profiled(ThreeNics())});
  node* active = get_first_instance(get_first_instance(Group(Group(Adapter(), "ProfileManagement"), "ActiveProfile"),
                                                       "Port"),
                                    "Function");
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(Got(active, "SRIOVState"), "Disabled");
}

}  // namespace
