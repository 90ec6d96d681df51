/* The ports' pause switches, the NIC functions' VEPA state and their
 * network boot (methods, state, VLAN, volatile MAC and the two actions),
 * driven through the model over simulated adapters of each generation. */
#include <unistd.h>

#include <memory>

#include "started_fixture.h"
#include "backend/port/profiles/config_prof_file.h"
#include "backend/port/nic/flow_boot.h"

namespace {

using backend_test::LastStatusCode;
using backend_test::Sim;
using sim::cna::DescriptorList;
using sim::cna::Fault;
using sim::cna::RESC_NIC;

constexpr std::uint8_t kCommon = 1, kOem = 21;
constexpr std::uint8_t kGetFlow = 37, kManageFlow = 205, kGetSwitch = 152, kSetSwitch = 153, kGetBoot = 66,
                       kSetBoot = 67, kMapping = 83, kOemExec = 4;
constexpr std::uint8_t kQmc = 2, kNpar = 5, kPfNic = 1;

/* Management flow control word fields. */
std::uint32_t Tx(std::uint32_t w) { return w & 0xF; }
std::uint32_t Rx(std::uint32_t w) { return w >> 4 & 0xF; }
std::uint32_t Lock(std::uint32_t w) { return w >> 8 & 1; }
std::uint32_t Active(std::uint32_t w) { return w >> 9 & 1; }
std::uint32_t Immediate(std::uint32_t w) { return w >> 10 & 1; }
std::uint32_t Mode(std::uint32_t w) { return w >> 11 & 3; }
std::uint32_t PortNumber(std::uint32_t w) { return w >> 24 & 0x3F; }

/* A profiled adapter of `generation`: ports 0 and 1 of channel type `mc`,
 * NIC functions 0 (port 0) and 1 (port 1) with SR-IOV state `sriov`. */
sim::cna::Adapter Profiled(int generation, std::uint8_t mc, std::uint8_t sriov = 0) {
  DescriptorList l;
  l.Port(0, mc, 4, 4).Port(1, mc, 4, 4);
  for (unsigned pf = 0; pf < 2; ++pf) l.Pcie(pf, 1, kPfNic, 1, sriov, false, true).Protocol(RESC_NIC, pf, pf);
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, generation, 2);
  a.profiles.saved = a.profiles.active = a.profiles.census = l.Bytes();
  a.profiles.active_id = 2;
  return a;
}

class FlowBootTest : public backend_test::StartedTest {
 protected:
  void TearDown() override {
    StartedTest::TearDown();
    ::unlink(cprof::kLockPath);
    ::unlink(cprof::kPath);
  }

  static node* Port(int number) {
    for (node* p = get_first_instance(Adapter(), "PortDiscoveryAndConfiguration"); p != nullptr;
         p = vori_next_instance(p))
      if (Cached(p, "PortNumber") == std::to_string(number)) return p;
    return nullptr;
  }
  static node* Nic(int index = 0) {
    node* n = get_first_instance(Adapter(), "NICPhysicalHBA");
    for (int i = 0; n != nullptr && i < index; ++i) n = vori_next_instance(n);
    return n;
  }
  static node* Boot(int index = 0) { return Group(Nic(index), "NetworkBootConfiguration"); }
  static sim::cna::FlowBootState& State() { return Sim().FindAdapter(0)->flow_boot; }
  static void Refuse(std::uint8_t subsystem, std::uint8_t opcode, std::uint8_t status = 1) {
    Sim().InjectFault(Fault::CommandStatus(0, status, 0, 10).Of(subsystem, opcode));
  }
  /* The words 0 of the management flow control writes (mode 1) sent. */
  static std::vector<std::uint32_t> FlowWrites() {
    std::vector<std::uint32_t> out;
    for (const auto& e : Commands(kCommon, kManageFlow)) {
      const std::uint32_t w = backend_test::Le32(Request(e), 0);
      if (Mode(w) == 1) out.push_back(w);
    }
    return out;
  }
  static std::vector<std::uint8_t> Sent(std::uint8_t subsystem, std::uint8_t opcode, std::size_t size) {
    const auto sent = Commands(subsystem, opcode);
    if (sent.empty()) return {};
    const auto r = Request(sent.back());
    return std::vector<std::uint8_t>(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(size));
  }
  static std::string Failed(node* group, const char* name) {
    std::string value;
    const VORI_status_t st = Get(group, name, &value);
    return st == VORI_STATUS_SUCCESS ? "<success>" : Cached(group, name);
  }
};

/* ---- pause switches ---- */

TEST_F(FlowBootTest, GenerationsTwoAndFourShowNoPauseSwitchesAndSetsChangeNothing) {
  for (int generation : {2, 4}) {
    SCOPED_TRACE(generation);
    Start({sim::cna::MakeAdapter(0, generation, 2)});
    EXPECT_EQ(Set(Port(0), "TxFlowControl", "Enabled"), VORI_STATUS_SUCCESS);
    EXPECT_EQ(Cached(Port(0), "TxFlowControl"), "N/A");
    EXPECT_EQ(Cached(Port(0), "RxFlowControl"), "N/A");
    EXPECT_EQ(Got(Port(0), "RxFlowControl"), "N/A");
    EXPECT_TRUE(Commands(kCommon, kManageFlow).empty());
    EXPECT_TRUE(Commands(kCommon, kGetFlow).empty());
  }
}

TEST_F(FlowBootTest, GenerationThreeReadsTheFlowControlGetAndRefusesSets) {
  Start({sim::cna::MakeAdapter(0, 3, 2)});
  State().ports[1] = {0, 1};
  EXPECT_EQ(Got(Port(1), "TxFlowControl"), "Disabled");
  EXPECT_EQ(Cached(Port(1), "RxFlowControl"), "Enabled");
  EXPECT_FALSE(Commands(kCommon, kGetFlow).empty());
  EXPECT_NE(Set(Port(1), "TxFlowControl", "Enabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED);
  EXPECT_TRUE(Commands(kCommon, kManageFlow).empty());
  Refuse(kCommon, kGetFlow);
  EXPECT_EQ(Failed(Port(1), "TxFlowControl"), "Disabled");
}

TEST_F(FlowBootTest, ASetKeepsTheOtherSwitchAndLocksUnderPortZerosNparType) {
  /* The other switch is read afresh from the adapter, not taken from the
   * stored text ("N/A" before the first read). */
  const struct {
    std::uint8_t mc;
    std::uint8_t tx;
    std::uint32_t lock;
  } kCases[] = {{kNpar, 0, 1}, {kQmc, 1, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mc);
    Start({Profiled(5, c.mc)});
    State().ports[1] = {c.tx, 0};
    ASSERT_EQ(Set(Port(1), "RxFlowControl", "enabled"), VORI_STATUS_SUCCESS);
    const auto writes = FlowWrites();
    ASSERT_EQ(writes.size(), 1u);
    const std::uint32_t w = writes[0];
    EXPECT_EQ(Tx(w), c.tx);
    EXPECT_EQ(Rx(w), 1u);
    EXPECT_EQ(Mode(w), 1u);
    EXPECT_EQ(PortNumber(w), 1u);
    EXPECT_EQ(Lock(w), c.lock);
    EXPECT_EQ(Active(w), c.lock);
    EXPECT_EQ(Immediate(w), 0u);
    EXPECT_EQ(Got(Port(1), "RxFlowControl"), "Enabled");
    EXPECT_EQ(Cached(Port(1), "TxFlowControl"), c.tx == 1 ? "Enabled" : "Disabled");
  }
}

TEST_F(FlowBootTest, ASetWithoutAConfiguredPortZeroFailsUnsent) {
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 5, 2);
  a.profiles.saved = a.profiles.active = a.profiles.census =
      DescriptorList().Pcie(0, 1, kPfNic, 1).Protocol(RESC_NIC, 0, 0).Bytes();
  Start({a});
  EXPECT_NE(Set(Port(0), "TxFlowControl", "Enabled"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kCommon, kManageFlow).empty());
}

TEST_F(FlowBootTest, AFailedReadOfAPortsSwitchesFailsItsGet) {
  Start({Profiled(5, kQmc)});
  Refuse(kCommon, kManageFlow);
  std::string value;
  EXPECT_NE(Get(Port(0), "TxFlowControl", &value), VORI_STATUS_SUCCESS);
}

/* ---- the write-back after a channel type change ---- */

TEST_F(FlowBootTest, ResetWritesTheCurrentSwitchesWithTheNewTypesLock) {
  const struct {
    const char* type;
    std::uint32_t lock;
  } kCases[] = {{"npar", 1}, {"QMC", 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    Start({Profiled(5, kQmc)});
    State().ports[0] = {1, 0};
    ASSERT_EQ(VORI_reset_flow_control_properties(Port(0), c.type), 0);
    const auto writes = FlowWrites();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Tx(writes[0]), 1u);
    EXPECT_EQ(Rx(writes[0]), 0u);
    EXPECT_EQ(Lock(writes[0]), c.lock);
    EXPECT_EQ(Active(writes[0]), c.lock);
    EXPECT_EQ(Immediate(writes[0]), 0u);
    EXPECT_EQ(PortNumber(writes[0]), 0u);
  }
  EXPECT_EQ(VORI_reset_flow_control_properties(nullptr, "NPAR"), 1);
  EXPECT_EQ(VORI_reset_flow_control_properties(Port(0), nullptr), 1);
}

TEST_F(FlowBootTest, ResetSendsNothingWhenASwitchCannotBeRead) {
  Start({Profiled(5, kQmc)});
  /* The first read (TxFlowControl) is answered; the second fails. */
  auto calls = std::make_shared<int>(0);
  Sim().SetCommandHandler(kCommon, kManageFlow, 0, [calls](sim::cna::Command& cmd) {
    if (++*calls > 1) return cmd.Fail(1, 0);
    auto reply = cmd.Reply(8);
    sim::fc::PutU32LE(reply, 0, 0x11);
  });
  EXPECT_EQ(VORI_reset_flow_control_properties(Port(0), "NPAR"), 1);
  EXPECT_EQ(*calls, 2);
  EXPECT_TRUE(FlowWrites().empty());
}

/* ---- VEPA ---- */

TEST_F(FlowBootTest, GenerationsTwoToFourHaveNoVepa) {
  for (int generation : {2, 3, 4}) {
    SCOPED_TRACE(generation);
    Start({sim::cna::MakeAdapter(0, generation, 2)});
    EXPECT_EQ(Got(Nic(), "VEPAState"), "N/A");
    EXPECT_NE(Set(Nic(), "VEPAState", "Enabled"), VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_VEPA_NOT_SUPPORTED);
    EXPECT_TRUE(Commands(kCommon, kGetSwitch).empty());
    EXPECT_TRUE(Commands(kCommon, kSetSwitch).empty());
  }
}

TEST_F(FlowBootTest, VepaReadsTheForwardingType) {
  const struct {
    std::uint8_t fwd;
    const char* reads;
  } kCases[] = {{3, "Enabled"}, {2, "Disabled"}, {0, "Disabled"}};
  Start({Profiled(5, kQmc)});
  for (const auto& c : kCases) {
    State().functions[1].port_fwd_type = c.fwd;
    EXPECT_EQ(Got(Nic(1), "VEPAState"), c.reads);
  }
  const auto sent = Sent(kCommon, kGetSwitch, 4);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(backend_test::Le32(sent.data(), 0), 0x80000001u); /* pport, port 1 */
}

TEST_F(FlowBootTest, VepaOfAnAdapterThatDoesNotKnowTheSwitchReadsNotApplicableAndFails) {
  Start({Profiled(5, kQmc)});
  State().functions[0].switch_unsupported = true;
  EXPECT_EQ(Failed(Nic(), "VEPAState"), "N/A");
}

TEST_F(FlowBootTest, VepaIsSetOnlyWithSriovEnabledAndOnlyWhenItChanges) {
  Start({Profiled(5, kQmc, 0)});
  EXPECT_NE(Set(Nic(1), "VEPAState", "Enabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_VEPA_NOT_SUPPORTED);
  EXPECT_TRUE(Commands(kCommon, kSetSwitch).empty());

  Start({Profiled(5, kQmc, 1)});
  ASSERT_EQ(Got(Nic(1), "SRIOVState"), "Enabled");
  ASSERT_EQ(Set(Nic(1), "VEPAState", "Enabled"), VORI_STATUS_SUCCESS);
  const auto set = Sent(kCommon, kSetSwitch, 20);
  ASSERT_EQ(set.size(), 20u);
  EXPECT_EQ(backend_test::Le32(set.data(), 0), 0x80000001u);
  EXPECT_EQ(backend_test::Le32(set.data(), 4), 3u << 6);
  EXPECT_EQ(Got(Nic(1), "VEPAState"), "Enabled");
  Sim().ClearJournal();
  EXPECT_EQ(Set(Nic(1), "VEPAState", "eNaBlEd"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kCommon, kSetSwitch).empty());
  EXPECT_EQ(Set(Nic(1), "VEPAState", "Disabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(backend_test::Le32(Sent(kCommon, kSetSwitch, 8).data(), 4), 2u << 6);
  Refuse(kCommon, kSetSwitch);
  EXPECT_NE(Set(Nic(1), "VEPAState", "Enabled"), VORI_STATUS_SUCCESS);
}

/* ---- boot VLAN and volatile MAC ---- */

TEST_F(FlowBootTest, BootVlanReadsBothProperties) {
  Start({sim::cna::MakeAdapter(0, 3, 2)});
  State().functions[0].vlan_id = 100;
  State().functions[0].vlan_prio = 3;
  EXPECT_EQ(Got(Boot(), "VLANId"), "100");
  EXPECT_EQ(Cached(Boot(), "VLANPriority"), "3");
  Refuse(kOem, kOemExec);
  std::string value;
  EXPECT_NE(Get(Boot(), "VLANPriority", &value), VORI_STATUS_SUCCESS);

  Start({sim::cna::MakeAdapter(0, 2, 2)});
  EXPECT_EQ(Get(Boot(), "VLANId", &value), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kOem, kOemExec).empty());
}

TEST_F(FlowBootTest, VolatileMacReadsAndSetsTheOemAddress) {
  Start({sim::cna::MakeAdapter(0, 3, 2)});
  State().functions[0].volatile_mac = {0x02, 0x1B, 0x44, 0x0A, 0xBC, 0x2D};
  EXPECT_EQ(Got(Boot(), "VolatileMACAddress"), "02-1b-44-0a-bc-2d");
  Sim().ClearJournal();
  EXPECT_EQ(Set(Boot(), "VolatileMACAddress", "02-1B-44-0A-BC-2D"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kOem, kOemExec).empty());

  EXPECT_NE(Set(Boot(), "VolatileMACAddress", "00_11_22_33_44_55"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_API_INVALID_VALUE);
  EXPECT_TRUE(Commands(kOem, kOemExec).empty());

  ASSERT_EQ(Set(Boot(), "VolatileMACAddress", "00:11:22:33:44:55"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Sent(kOem, kOemExec, 16), (std::vector<std::uint8_t>{0x01, 0, 0, 0x80, 0x00, 0x11, 0x22, 0x33, 0x44,
                                                                  0x55, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Got(Boot(), "VolatileMACAddress"), "00-11-22-33-44-55");

  Refuse(kOem, kOemExec);
  EXPECT_NE(Set(Boot(), "VolatileMACAddress", "00:11:22:33:44:66"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_VOLATILE_MAC_FAILED);
}

TEST_F(FlowBootTest, GenerationTwoHasNoVolatileMac) {
  Start({sim::cna::MakeAdapter(0, 2, 2)});
  std::string value;
  EXPECT_EQ(Get(Boot(), "VolatileMACAddress", &value), VORI_STATUS_SUCCESS);
  EXPECT_NE(Set(Boot(), "VolatileMACAddress", "00:11:22:33:44:55"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED);
  EXPECT_TRUE(Commands(kOem, kOemExec).empty());
}

/* ---- boot methods and state ---- */

TEST_F(FlowBootTest, OnlyGenerationFourOffersIbft) {
  for (int generation : {2, 3, 4, 5, 6}) {
    SCOPED_TRACE(generation);
    Start({sim::cna::MakeAdapter(0, generation, 2)});
    EXPECT_EQ(Got(Boot(), "AvailableNetworkBootMethods"), generation == 4 ? "PXE,iBFT" : "PXE");
  }
}

TEST_F(FlowBootTest, BootMethodFollowsTheBootConfiguration) {
  const struct {
    std::uint8_t method;
    const char* reads;
  } kCases[] = {{0, "PXE"}, {1, "PXE"}, {2, "iBFT"}, {3, "iBFT"}};
  Start({sim::cna::MakeAdapter(0, 3, 2)});
  for (const auto& c : kCases) {
    State().functions[0].boot_config[3] = c.method;
    EXPECT_EQ(Got(Boot(), "NetworkBootMethod"), c.reads);
  }
  Refuse(kCommon, kGetBoot);
  EXPECT_EQ(Failed(Boot(), "NetworkBootMethod"), "iBFT");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_BOOT_CONFIG);
}

TEST_F(FlowBootTest, BootStateNeedsTheFunctionsOptionRomOutsideGenerationFour) {
  const struct {
    int generation;
    const char* pf;
    std::uint32_t roms;
    std::uint8_t status;
    const char* reads;
  } kCases[] = {
      {4, "0x0", 0, 1, "Enabled"},          {4, "0x0", 0, 0, "Disabled"},
      {3, "0x9", 0x2, 1, "Enabled"},        {3, "0x9", ~0x2u, 1, "N/A"}, /* bit 1 of 9 & 7 */
      {3, "0x1", 0x2, 0, "Disabled"},       {5, "40", ~0u, 1, "N/A"},    /* bit 40: none */
      {5, "0x1f", 0x80000000, 1, "Enabled"}, {2, "0xf", 0x80, 1, "Enabled"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.generation) + " " + c.pf);
    Start({sim::cna::MakeAdapter(0, c.generation, 2)});
    ASSERT_EQ(set_prop_val(Group(Nic(), "PCI"), "FunctionNumber", "%s", c.pf), 0);
    State().expansion_rom = c.roms;
    State().functions[0].boot_config[0] = c.status;
    EXPECT_EQ(Got(Boot(), "NetworkBootState"), c.reads);
    EXPECT_EQ(Commands(kCommon, kMapping).empty(), c.generation == 4);
  }
  Refuse(kCommon, kMapping);
  EXPECT_EQ(Failed(Boot(), "NetworkBootState"), "Enabled");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_BOOT_CONFIG);
  ASSERT_EQ(set_prop_val(Group(Nic(), "PCI"), "FunctionNumber", "%s", "0xzz"), 0);
  EXPECT_EQ(Failed(Boot(), "NetworkBootState"), "Enabled");
}

/* ---- SetNetworkBoot ---- */

TEST_F(FlowBootTest, SetNetworkBootRewritesTheConfigurationReadKeepingItsOtherBytes) {
  Start({sim::cna::MakeAdapter(0, 3, 2)});
  State().functions[0].boot_config = {1, 7, 9, 1, 0xAA, 0xBB, 0xCC, 0xDD};
  ASSERT_EQ(Act(Boot(), "SetNetworkBoot", {"Disabled"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Sent(kCommon, kSetBoot, 8), (std::vector<std::uint8_t>{0, 7, 9, 0, 0xAA, 0xBB, 0xCC, 0xDD}));
  EXPECT_EQ(Cached(Boot(), "NetworkBootState"), "Disabled");
  ASSERT_EQ(Act(Boot(), "SetNetworkBoot", {"Enabled", "pxe"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Sent(kCommon, kSetBoot, 8), (std::vector<std::uint8_t>{1, 7, 9, 1, 0xAA, 0xBB, 0xCC, 0xDD}));

  Refuse(kCommon, kSetBoot);
  EXPECT_NE(Act(Boot(), "SetNetworkBoot", {"Disabled"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_BOOT_CONFIG);
}

TEST_F(FlowBootTest, SetNetworkBootRefusals) {
  const struct {
    int generation;
    const char* state;
    const char* method;
    std::uint32_t roms;
    VORI_status_t status;
  } kCases[] = {
      {3, "Enabled", "", ~0u, VORI_STATUS_NTWK_BOOT_METHOD_NEEDED},
      {2, "Enabled", "iBFT", ~0u, VORI_STATUS_NTWK_BOOT_NOT_SUPPORTED},
      {3, "Enabled", "iBFT", ~0u, VORI_STATUS_NTWK_BOOT_NOT_SUPPORTED},
      {5, "Enabled", "iBFT", ~0u, VORI_STATUS_NTWK_BOOT_NOT_SUPPORTED},
      {3, "Disabled", "", 0, VORI_STATUS_NTWK_BOOT_NOT_SUPPORTED_ON_FUNC}, /* state reads "N/A" */
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.generation) + " " + c.state + " " + c.method);
    Start({sim::cna::MakeAdapter(0, c.generation, 2)});
    State().expansion_rom = c.roms;
    EXPECT_NE(Act(Boot(), "SetNetworkBoot", {c.state, c.method}), VORI_STATUS_SUCCESS);
    EXPECT_EQ(LastStatusCode(), c.status);
    EXPECT_TRUE(Commands(kCommon, kSetBoot).empty());
  }
}

TEST_F(FlowBootTest, GenerationFourWritesIbftAsMethodTwo) {
  Start({sim::cna::MakeAdapter(0, 4, 2)});
  ASSERT_EQ(Act(Boot(), "SetNetworkBoot", {"Enabled", "iBFT"}), VORI_STATUS_SUCCESS);
  const auto sent = Sent(kCommon, kSetBoot, 8);
  ASSERT_EQ(sent.size(), 8u);
  EXPECT_EQ(sent[0], 1);
  EXPECT_EQ(sent[3], 2);
  EXPECT_EQ(Got(Boot(), "NetworkBootMethod"), "iBFT");
}

/* ---- ConfigureVLAN ---- */

TEST_F(FlowBootTest, ConfigureVlanSetsTheVlanEnabledAlsoForVlanZero) {
  Start({sim::cna::MakeAdapter(0, 3, 2)});
  ASSERT_EQ(Act(Boot(), "ConfigureVLAN", {"0", "5"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Sent(kOem, kOemExec, 16),
            (std::vector<std::uint8_t>{0x02, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0x80}));
  EXPECT_TRUE(State().functions[0].vle);
  EXPECT_EQ(Got(Boot(), "VLANPriority"), "5");
}

TEST_F(FlowBootTest, ConfigureVlanWithoutPriorityKeepsTheStoredPriority) {
  Start({sim::cna::MakeAdapter(0, 3, 2)});
  State().functions[0].vlan_prio = 6;
  ASSERT_EQ(Got(Boot(), "VLANPriority"), "6");
  State().functions[0].vlan_prio = 1; /* the stored text counts, not a fresh read */
  ASSERT_EQ(Act(Boot(), "ConfigureVLAN", {"4095"}), VORI_STATUS_SUCCESS);
  const auto sent = Sent(kOem, kOemExec, 16);
  ASSERT_EQ(sent.size(), 16u);
  EXPECT_EQ(sent[12] | sent[13] << 8, 4095);
  EXPECT_EQ(sent[14], 6);

  Refuse(kOem, kOemExec);
  EXPECT_NE(Act(Boot(), "ConfigureVLAN", {"10", "1"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_SET_VLAN);
}

/* The numbers sent are those the model validated: a "0x" text is
 * hexadecimal and a leading 0 octal. */
TEST_F(FlowBootTest, ConfigureVlanSendsTheNumbersAsValidated) {
  Start({sim::cna::MakeAdapter(0, 3, 2)});
  const struct {
    const char *id, *priority;
    std::uint16_t sent_id;
    std::uint8_t sent_priority;
  } kCases[] = {{"0x64", "0x7", 100, 7}, {"010", "07", 8, 7}, {"100", "3", 100, 3}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    Sim().ClearJournal();
    ASSERT_EQ(Act(Boot(), "ConfigureVLAN", {c.id, c.priority}), VORI_STATUS_SUCCESS);
    const auto sent = Sent(kOem, kOemExec, 16);
    ASSERT_EQ(sent.size(), 16u);
    EXPECT_EQ(sent[12] | sent[13] << 8, c.sent_id);
    EXPECT_EQ(sent[14], c.sent_priority);
    EXPECT_EQ(State().functions[0].vlan_id, c.sent_id);
  }
}

TEST_F(FlowBootTest, GenerationTwoCannotConfigureTheBootVlan) {
  Start({sim::cna::MakeAdapter(0, 2, 2)});
  EXPECT_NE(Act(Boot(), "ConfigureVLAN", {"10", "1"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED);
  EXPECT_TRUE(Commands(kOem, kOemExec).empty());
}

/* ---- inside a virtual function ---- */

TEST_F(FlowBootTest, InsideAVirtualFunctionEveryHandlerRefuses) {
  Start({Profiled(5, kQmc, 1)});
  vm_flag.store(1);
  const struct {
    node* group;
    const char* name;
  } kGets[] = {{Port(0), "TxFlowControl"},     {Nic(), "VEPAState"},          {Boot(), "VLANId"},
               {Boot(), "NetworkBootState"},   {Boot(), "VolatileMACAddress"}};
  for (const auto& g : kGets) {
    SCOPED_TRACE(g.name);
    vori_reset_last_status();
    EXPECT_EQ(Failed(g.group, g.name), "N/A");
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  }
  EXPECT_NE(Set(Port(0), "RxFlowControl", "Enabled"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_NE(Act(Boot(), "ConfigureVLAN", {"10", "1"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_NE(Act(Boot(), "SetNetworkBoot", {"Disabled"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NTWK_BOOT_NOT_SUPPORTED_ON_FUNC);
  EXPECT_TRUE(Commands(kCommon, kManageFlow).empty());
  EXPECT_TRUE(Commands(kOem, kOemExec).empty());
  EXPECT_TRUE(Commands(kCommon, kSetBoot).empty());
  /* The available methods are shown in a virtual function too. */
  EXPECT_EQ(Got(Boot(), "AvailableNetworkBootMethods"), "PXE");
}

}  // namespace
