/* The 10GBASE-T PHY of the ports over the simulated adapters: the cached
 * statistics and their stamps, the version fallback, the cable test, the
 * self test, the NVP value, the PHY type and the counter clear. */
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fake_clock.h"
#include "started_fixture.h"
#include "backend/command/mailbox_status.h"
#include "backend/adapter/phy_10gbaset.h"
#include "vori/vori_backend_status.h"

namespace backend_test {
namespace {

using sim::cna::MakeAdapter;

constexpr std::uint8_t kOpStats = 8;
constexpr std::uint8_t kOpSelfTest = 9;
constexpr std::uint8_t kOpSetNvp = 10;
constexpr std::uint8_t kOpGetNvp = 12;

class PhyTest : public StartedTest {
 protected:
  // The port number is passed as text, because instances are selected by their name.
  node* Port(int port, int adapter = 0) {
    return get_selected_group_node(Adapter(adapter), "PortDiscoveryAndConfiguration", std::to_string(port).c_str());
  }
  node* BaseT(int port = 0, int adapter = 0) { return Group(Port(port, adapter), "BaseT10G"); }
  static sim::cna::Adapter& Simulated(std::uint32_t instance = 0) { return *Sim().FindAdapter(instance); }
  // Counts the statistics commands in the journal. The clear action uses the same opcode and is
  // counted too.
  static std::size_t StatsReads() { return Commands(MB_SUBSYSTEM_PHY_10GBASET, kOpStats).size(); }
  /* Statistics words of the simulated PHY (version 1 layout). */
  static void SetStat(std::uint32_t instance, std::size_t at, std::uint32_t v) {
    PutLe32(Simulated(instance).phy.stats.data(), at, v);
  }

  // Tests step this clock with Advance instead of waiting for the cached statistics to grow old.
  testing_support::ScopedFakeClock clock_;
};

TEST_F(PhyTest, StatisticsAreReadAgainOnlyAfterTenSeconds) {
  Start({MakeAdapter(0, 3, 2)});
  SetStat(0, VORI_BASET_TEMPERATURE, 41);
  SetStat(0, VORI_BASET_STATUS, 0x1f);
  SetStat(0, VORI_BASET_LDPC_LO, 0xFFFFFFFF);
  SetStat(0, VORI_BASET_FRAMES_LO, 7);
  // One get fills all the statistics of the node, so the Cached checks that follow need no command
  // of their own and the count stays at 1.
  EXPECT_EQ(Got(BaseT(), "Temperature"), "41");
  // The status is shown in hexadecimal. The counters are unsigned decimals, so 0xFFFFFFFF shows as
  // 4294967295 and not as -1.
  EXPECT_EQ(Cached(BaseT(), "10GBaseTDiagStatus"), "0x1f");
  EXPECT_EQ(Cached(BaseT(), "LDPCFrameLow"), "4294967295");
  EXPECT_EQ(Cached(BaseT(), "PHYFrameCounter"), "7");
  ASSERT_EQ(StatsReads(), 1u);
  EXPECT_EQ(Commands(MB_SUBSYSTEM_PHY_10GBASET, kOpStats)[0].MailboxHeader()[12], 0); /* version 0 */

  SetStat(0, VORI_BASET_TEMPERATURE, 50);
  // Five seconds after the read the old 41 is still given. The next step makes it fifteen seconds,
  // past the limit, and the 50 is fetched.
  clock_->Advance(std::chrono::seconds(5));
  EXPECT_EQ(Got(BaseT(), "Temperature"), "41");
  EXPECT_EQ(StatsReads(), 1u);
  clock_->Advance(std::chrono::seconds(10));
  EXPECT_EQ(Got(BaseT(), "Temperature"), "50");
  EXPECT_EQ(StatsReads(), 2u);
}

TEST_F(PhyTest, PortsTwoAndThreeOfTheLastAdapterKeepStampsOfTheirOwn) {
  Start({MakeAdapter(15, 3, 4)});
  for (int port : {0, 2, 3}) {
    SCOPED_TRACE(port);
    // The count grows by one at a port's first get and not at its second. A stamp shared between
    // ports would make a later port look fresh and skip its first read.
    const std::size_t before = StatsReads();
    EXPECT_EQ(Got(BaseT(port), "Temperature"), "0");
    EXPECT_EQ(StatsReads(), before + 1);
    EXPECT_EQ(Got(BaseT(port), "Temperature"), "0");
    EXPECT_EQ(StatsReads(), before + 1);
  }
}

TEST_F(PhyTest, GenerationsTwoAndFourShowNotAvailableWithoutACommand) {
  for (int generation : {2, 4}) {
    SCOPED_TRACE(generation);
    Start({MakeAdapter(0, generation, 2)});
    // The get succeeds with "N/A", and the single call fills the other statistics as well.
    EXPECT_EQ(Got(BaseT(), "Temperature"), "N/A");
    EXPECT_EQ(Cached(BaseT(), "PHYFrameCounter"), "N/A");
    EXPECT_EQ(StatsReads(), 0u);
  }
}

TEST_F(PhyTest, VersionOneFallsBackToVersionZeroAndNotSupportedShowsNotAvailable) {
  Start({MakeAdapter(0, 5, 2)});
  ASSERT_EQ(Cached(BaseT(), "IsClearCountersSupported"), "True");
  SetStat(0, VORI_BASET_FRAMES_LO, 2);
  SetStat(0, VORI_BASET_FRAMES_HI, 1);
  // Version 1 carries a high word, and the counter is put together as 1 * 4294967296 + 2 =
  // 4294967298.
  EXPECT_EQ(Got(BaseT(), "PHYFrameCounter"), "4294967298");

  // The adapter now refuses version 1, so the read is repeated with version 0. That reply gives
  // only the low word, and the counter drops to 2.
  Simulated().phy.stats_v1 = false;
  // Exactly ten seconds are enough for the cached values to expire.
  clock_->Advance(std::chrono::seconds(10));
  Sim().ClearJournal();
  EXPECT_EQ(Got(BaseT(), "PHYFrameCounter"), "2");
  const auto reads = Commands(MB_SUBSYSTEM_PHY_10GBASET, kOpStats);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(reads[0].MailboxHeader()[12], 1);
  EXPECT_EQ(reads[1].MailboxHeader()[12], 0);

  /* Both versions unsupported: "N/A", 149 with no last status, stamped. */
  clock_->Advance(std::chrono::seconds(10));
  // The count of 2 is needed because one get sends two commands, version 1 and then version 0.
  // With a single fault the fallback would succeed.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_NOT_SUPPORTED, 0, 2));
  // The last status is reset so that the success read below proves the unsupported case sets none.
  vori_reset_last_status();
  std::string value;
  EXPECT_EQ(Get(BaseT(), "Temperature", &value), VORI_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(value, "N/A");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS);
  Sim().ClearJournal();
  // The "N/A" was stamped like a normal read. Within the ten seconds it comes from the cache, and
  // the get now returns success.
  EXPECT_EQ(Got(BaseT(), "Temperature"), "N/A");
  EXPECT_EQ(StatsReads(), 0u);

  clock_->Advance(std::chrono::seconds(10));
  // Only the "not supported" status leads to the fallback. One fault is enough here: had version 0
  // been tried after it, the adapter would have answered.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_EQ(Get(BaseT(), "Temperature", &value), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_BASET_STATS);
}

TEST_F(PhyTest, CableTestSplitsThePairStatus) {
  Start({MakeAdapter(0, 3, 2)});
  // These values serve as markers: they show later that the test left the lengths of pairs B and D
  // alone.
  set_prop_val(BaseT(), "PairBLengthEstimation", "%s", "77");
  set_prop_val(BaseT(), "PairDLengthEstimation", "%s", "88");
  // The first word holds one result per hexadecimal digit, lowest first: 0x1210 gives A 0, B 1, C
  // 2 and D 1. The lengths follow and are multiplied by ten, 5 to 50 and 7 to 70, but are not
  // stored for a pair with result 1. The last word is the NVP.
  Simulated().phy.tdr = {0x1210, 5, 6, 7, 8, 69};
  ASSERT_EQ(Act(BaseT(), "RunTDR"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Cached(BaseT(), "PairAResult"), "0");
  EXPECT_EQ(Cached(BaseT(), "PairBResult"), "1");
  EXPECT_EQ(Cached(BaseT(), "PairCResult"), "2");
  EXPECT_EQ(Cached(BaseT(), "PairDResult"), "1");
  EXPECT_EQ(Cached(BaseT(), "PairALengthEstimation"), "50");
  EXPECT_EQ(Cached(BaseT(), "PairBLengthEstimation"), "77");
  EXPECT_EQ(Cached(BaseT(), "PairCLengthEstimation"), "70");
  EXPECT_EQ(Cached(BaseT(), "PairDLengthEstimation"), "88");
  EXPECT_EQ(Cached(BaseT(), "NVPUsed"), "69");

  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_EQ(Act(BaseT(), "RunTDR"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_RUN_TDR_TEST_FAILED);
}

TEST_F(PhyTest, SelfTestSendsTheCodesOfItsParameters) {
  Start({MakeAdapter(0, 3, 2)});
  Simulated().phy.selftest_result = 4;
  // Pairs A to D are sent as 0 to 3. The target counts only for CrossTalk: Noise is given PairD as
  // its target and still sends 0.
  const struct {
    const char* type;
    const char* source;
    const char* target;
    std::uint32_t testtype, srccable, tgtcable;
  } cases[] = {
      {"Noise", "PairB", "PairD", 1, 1, 0},
      {"NonLinear", "PairA", "", 2, 0, 0},
      {"CrossTalk", "PairC", "PairD", 5, 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Sim().ClearJournal();
    ASSERT_EQ(Act(BaseT(), "SelfTest", {c.type, c.source, c.target}), VORI_STATUS_SUCCESS);
    const auto sent = Commands(MB_SUBSYSTEM_PHY_10GBASET, kOpSelfTest);
    ASSERT_EQ(sent.size(), 1u);
    const auto request = Request(sent[0]);
    // The three codes are words at byte offsets 4, 8 and 12 of the request.
    EXPECT_EQ(Le32(request, 4), c.testtype);
    EXPECT_EQ(Le32(request, 8), c.srccable);
    EXPECT_EQ(Le32(request, 12), c.tgtcable);
    EXPECT_EQ(Cached(BaseT(), "SelfTestResult"), "4");
  }
  Sim().ClearJournal();
  // CrossTalk needs a target pair and is refused before a command is sent. Noise below is run
  // without one and fails only through the fault.
  EXPECT_EQ(Act(BaseT(), "SelfTest", {"CrossTalk", "PairA"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_TGTCABLE_NEED);
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_PHY_10GBASET, kOpSelfTest).empty());
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_EQ(Act(BaseT(), "SelfTest", {"Noise", "PairA"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SELF_TEST_FAILED);
}

TEST_F(PhyTest, NvpValueReadsTheAdapterAndWritesOnlyAChange) {
  Start({MakeAdapter(0, 3, 2)});
  Simulated().phy.nvp_value = 65;
  EXPECT_EQ(Got(BaseT(), "NVPValue"), "65");
  Sim().ClearJournal();
  // 65 is the value just read, so the set succeeds without writing to the adapter.
  ASSERT_EQ(Set(BaseT(), "NVPValue", "65"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_PHY_10GBASET, kOpSetNvp).empty());
  ASSERT_EQ(Set(BaseT(), "NVPValue", "70"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Simulated().phy.nvp_value, 70u);
  EXPECT_EQ(Got(BaseT(), "NVPValue"), "70");

  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  EXPECT_NE(Set(BaseT(), "NVPValue", "71"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SET_BASET_NVPVALUE);
  // "Not supported" becomes a successful "N/A" here, unlike the statistics, where the get returns
  // the status. Other failures, as in the next step, are returned as a failure.
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_NOT_SUPPORTED, 0));
  EXPECT_EQ(Got(BaseT(), "NVPValue"), "N/A");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  std::string value;
  EXPECT_EQ(Get(BaseT(), "NVPValue", &value), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_10BASET_NVPVALUE);

  // On a virtual machine even the get is refused, before a command is sent.
  vm_flag.store(1);
  Sim().ClearJournal();
  EXPECT_EQ(Get(BaseT(), "NVPValue", &value), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM);
  EXPECT_TRUE(Commands(MB_SUBSYSTEM_PHY_10GBASET, kOpGetNvp).empty());
}

TEST_F(PhyTest, PhyTypeAndLinkDownReason) {
  std::vector<sim::cna::Adapter> adapters = {MakeAdapter(0, 3, 2)};
  adapters[0].phy_type = 0x11;
  Start(adapters);
  EXPECT_EQ(Got(Port(0), "PHYType"), "0x11");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, MB_STATUS_FAILED, 0));
  std::string value;
  EXPECT_NE(Get(Port(0), "PHYType", &value), VORI_STATUS_SUCCESS);
  // A failed get overwrites the stored type with "N/A", so the earlier 0x11 does not stay behind.
  EXPECT_EQ(Cached(Port(0), "PHYType"), "N/A");

  Start({MakeAdapter(0, 2, 2)});
  EXPECT_EQ(Got(BaseT(), "PHYLinkDownReason"), "N/A");
}

TEST_F(PhyTest, ClearCountersOnlyOnGenerationFive) {
  Start({MakeAdapter(0, 3, 2)});
  EXPECT_EQ(Act(BaseT(), "ClearCounters"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CLR_COUNTERS_NOT_SUPPORTED);
  EXPECT_EQ(StatsReads(), 0u);

  Start({MakeAdapter(0, 5, 2)});
  SetStat(0, VORI_BASET_LDPC_LO, 9);
  SetStat(0, VORI_BASET_TEMPERATURE, 40);
  EXPECT_EQ(Got(BaseT(), "LDPCFrameLow"), "9");
  ASSERT_EQ(Act(BaseT(), "ClearCounters"), VORI_STATUS_SUCCESS);
  // The first read belongs to the get above, the second to the clear. The clear is a statistics
  // command with the word at offset 4 set to 1.
  const auto reads = Commands(MB_SUBSYSTEM_PHY_10GBASET, kOpStats);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(Le32(Request(reads[1]), 4), 1u); /* CTR */
  EXPECT_EQ(Le32(Simulated().phy.stats.data(), VORI_BASET_LDPC_LO), 0u);
  EXPECT_EQ(Cached(BaseT(), "LDPCFrameLow"), "9"); /* the reply is discarded */

  // The action goes by the stored property, so turning it to "False" refuses the clear even on
  // generation 5.
  set_prop_val(BaseT(), "IsClearCountersSupported", "%s", "False");
  EXPECT_EQ(Act(BaseT(), "ClearCounters"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CLR_COUNTERS_NOT_SUPPORTED);
}

}  // namespace
}  // namespace backend_test
