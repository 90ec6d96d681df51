/* The converged port tests through the model: byte-count limits, passes
 * and their counters, the continue flag and stop on error, the loopback
 * pass's order of steps, and the PHY tests; over the built controller
 * group, and over the simulated adapter with firmware failures armed. */
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "model_tests_fixture.h"

namespace model_tests {
namespace {

using namespace std::chrono_literals;

// These are subsystem numbers and the constants below are opcodes within them. 18 occurs in both
// roles, so keep the order subsystem, opcode when passing them on.
constexpr uint8_t kLowLevel = 11, kPhy = 18;
constexpr uint8_t kOpDma = 17, kOpLoopbackTest = 18, kOpSetLoopback = 19, kOpGetLoopback = 20;
constexpr uint8_t kOpSelfTest = 9;

/* Trace of every model call (the layer's LOG_MODE bit). */
constexpr uint32_t kModelTrace = 0x80000;

enum class Kind { kDma, kLoopback };

// Lets one table drive both tests. The port matters to the loopback test only.
uint32_t RunKind(Kind t, uint32_t controller, CNA_DIAG_RUN_PARAMS* p, uint8_t port = 0) {
  return t == Kind::kDma ? RunVORIDmaTest(controller, p) : RunVORINWLoopbackTest(controller, port, p);
}

/* The simulated adapter's loopback mode of port 0. */
constexpr uint8_t kNoLoopback = 255;
// A mode stored for the port itself wins over the adapter-wide one, which applies only when port 0
// has no entry.
uint8_t LoopbackModeOfPort0() {
  const sim::cna::Adapter* a = Sim().FindAdapter(0);
  const auto it = a->port_loopback.find(0);
  return it != a->port_loopback.end() ? it->second : a->loopback_mode;
}

/* The runs of one action. */
std::vector<ActionRun> RunsOf(const char* name) {
  std::vector<ActionRun> out;
  for (const ActionRun& r : g.runs)
    if (r[0] == name) out.push_back(r);
  return out;
}

TEST(DiagCounterValue, ReadsTheLeadingDecimalDigits) {
  struct Case {
    const char* text;
    uint32_t want;
  };
  // Reading stops at the first character that is not a digit and skips neither blanks nor signs,
  // so " 5" and "-1" give 0 and "0x10" gives its leading 0. Values past 32 bits stay at the
  // maximum and do not wrap: 4294967296 would otherwise read as 0.
  const Case cases[] = {{"12", 12},          {"N/A", 0},          {"", 0},       {"0", 0},
                        {"4294967295", UINT32_MAX}, {"4294967296", UINT32_MAX}, {"99999999999999999999", UINT32_MAX},
                        {"7 cycles", 7},     {"-1", 0},           {" 5", 0},     {"0x10", 0}};
  for (const Case& c : cases) EXPECT_EQ(DiagCounterValue(c.text), c.want) << '"' << c.text << '"';
}

TEST_F(ModelTests, ByteCountsOutsideTheTestsRangeRunNothing) {
  struct Case {
    Kind test;
    uint32_t bytes;
    uint32_t want;
  };
  // Both ends of each range are included: 4 to 4096 bytes for DMA and 64 to 8192 for loopback. One
  // byte outside gives 107.
  const Case cases[] = {{Kind::kDma, 3, 107},       {Kind::kDma, 4097, 107},     {Kind::kDma, 4, 0},
                        {Kind::kDma, 4096, 0},      {Kind::kLoopback, 64, 0},    {Kind::kLoopback, 8192, 0},
                        {Kind::kLoopback, 63, 107}, {Kind::kLoopback, 8193, 107}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.test == Kind::kDma ? "DMA " : "loopback ") << c.bytes);
    // The handlers' notes are global, so they start afresh in each row; otherwise the count of
    // runs would include earlier rows.
    g = Handlers{};
    CNA_DIAG_RUN_PARAMS p = Block(c.bytes);
    testing_support::ScopedFakeClock clock;
    CapturedLog trace(kModelTrace);
    EXPECT_EQ(RunKind(c.test, Built(), &p), c.want);
    const bool ran = c.want == 0;
    EXPECT_EQ(RunsOf(c.test == Kind::kDma ? "HostToDDRDMATest" : "NetworkLoopBackTest").size(), ran ? 1u : 0u);
    if (!ran) {
      EXPECT_EQ(trace.Text(), "") << "no model call";
    }
  }
}

TEST_F(ModelTests, NullArgumentsAndTheRootTagMakeNoModelCall) {
  // Valid tags are fetched before the log is captured, so that anything in the trace can come only
  // from the calls under test.
  const uint32_t controller = Built(), port = Port(0);
  CNA_DIAG_RUN_PARAMS p = Block();
  uint32_t result = 77;
  MAL_10GBASET_TDR_RESULTS r{};
  CapturedLog trace(kModelTrace);
  // Each of the six entry points is called twice, once with a valid tag and a null pointer and
  // once with tag 0 and a valid pointer, so each argument is shown to be checked by itself.
  const uint32_t got[] = {RunVORIDmaTest(controller, nullptr),     RunVORIDmaTest(0, &p),
                          RunVORINWLoopbackTest(controller, 0, nullptr), RunVORINWLoopbackTest(0, 0, &p),
                          RunOneDmaTest(controller, 1, nullptr),   RunOneDmaTest(0, 1, &p),
                          RunOneNWLoopbackTest(controller, 0, 1, nullptr), RunOneNWLoopbackTest(0, 0, 1, &p),
                          RunMDIOSelfTest(port, nullptr),          RunMDIOSelfTest(0, &result),
                          RunTDRTest(port, nullptr),               RunTDRTest(0, &r)};
  for (const uint32_t st : got) EXPECT_EQ(st, RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(trace.Text(), "") << "no model call";
  EXPECT_TRUE(g.runs.empty());
}

TEST_F(ModelTests, DmaRunSplitsItsLoopsIntoPassesOfAtMost4096) {
  CNA_DIAG_RUN_PARAMS p = Block(4, 5000);
  std::memcpy(p.TestPattern, "0123ABCD", 8);
  // The ninth byte normally ends the text. With a Z there, the handler must still receive just the
  // eight characters, so the run may not rely on a terminator.
  p.TestPattern[8] = 'Z';  // no terminator in the field
  EXPECT_EQ(RunVORIDmaTest(Built(), &p), 0u);
  // 5000 loops become 4096 and then the remaining 904, with pattern and byte count the same in
  // both passes.
  const std::vector<ActionRun> want = {{"HostToDDRDMATest", "0123ABCD", "4", "4096", "", "", ""},
                                 {"HostToDDRDMATest", "0123ABCD", "4", "904", "", "", ""}};
  EXPECT_EQ(g.runs, want);
}

TEST_F(ModelTests, EachPassAddsItsFiveCountersToTheirFields) {
  g.counters = {{"1", "2", "3", "4", "5"}, {"10", "20", "N/A", "", "50"}};
  // 4097 loops make two passes, of 4096 loops and of 1, so both counter sets are used. Completed
  // cycles come to 100 + 1 + 10 = 111, and miscompares to 5 + 50 = 55.
  CNA_DIAG_RUN_PARAMS p = Block(4096, 4097);
  p.ComplCycles = 100;  // added to, not replaced
  p.Reserved = 0xA5A5A5A5;
  ASSERT_EQ(RunVORIDmaTest(Built(), &p), 0u);
  EXPECT_EQ(g.passes, 2);
  EXPECT_EQ(p.ComplCycles, 111u);     // TotalCompleteCycles
  EXPECT_EQ(p.ErrorCycles, 22u);      // TotalErrorCycles
  EXPECT_EQ(p.RecvErrors, 3u);        // ReceiveErrorCount ("N/A" adds 0)
  EXPECT_EQ(p.XmitErrors, 4u);        // SendErrorCount ("" adds 0)
  EXPECT_EQ(p.DataMiscompares, 55u);  // DataMiscompareCount
  EXPECT_EQ(p.Reserved, 0xA5A5A5A5u);
}

TEST_F(ModelTests, AClearedContinueFlagRunsNothing) {
  for (const Kind t : {Kind::kDma, Kind::kLoopback}) {
    g = Handlers{};
    CNA_DIAG_RUN_PARAMS p = Block(64, 10);
    p.RunTest = 0;
    CapturedLog trace(kModelTrace);
    // 64 bytes are within the range of both tests, so the 22 comes from the cleared flag and not
    // from the size check.
    EXPECT_EQ(RunKind(t, Built(), &p), 22u);
    EXPECT_EQ(trace.Text(), "") << "no model call";
    EXPECT_TRUE(g.runs.empty());
  }
}

TEST_F(ModelTests, AFailingPassEndsTheRunOnlyWithStopOnError) {
  struct Case {
    uint8_t stop;
    int failingPass;
    uint32_t want;
    int passes;
  };
  /* Three passes (8,193 loops); the first or the last fails. */
  const Case cases[] = {{0, 0, 0, 3}, {0, 2, 114, 3}, {1, 0, 114, 1}, {1, 2, 114, 3}};
  // 8193 loops split into 4096, 4096 and 1. Without stop on error the run returns the result of
  // its last pass, so a failure in pass 0 is lost behind later successes and one in pass 2 gives
  // 114. With it, a failure in pass 0 ends the run after that single pass.
  for (const Kind t : {Kind::kDma, Kind::kLoopback}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << int{c.stop} << " failing " << c.failingPass);
      g = Handlers{};
      g.failingPass = c.failingPass;
      g.counters = {{"1", "0", "0", "0", "0"}};
      CNA_DIAG_RUN_PARAMS p = Block(64, 8193);
      p.StopOnError = c.stop;
      testing_support::ScopedFakeClock clock;
      EXPECT_EQ(RunKind(t, Built(), &p), c.want);
      EXPECT_EQ(g.passes, c.passes);
      // Each good pass adds 1. Three passes with one failure leave 2, and a run stopped at its
      // first pass leaves 0.
      EXPECT_EQ(p.ComplCycles, static_cast<uint32_t>(c.passes - (c.failingPass < c.passes ? 1 : 0)))
          << "a failed pass reads no counters";
    }
  }
}

TEST_F(ModelTests, LoopbackPassEntersPausesTestsAndLeaves) {
  testing_support::ScopedFakeClock clock;
  std::vector<std::chrono::microseconds> slept;  // the pauses before each test pass
  // Notes the total time slept when the test action runs. One second at that moment places the
  // pause between entering loopback and testing, and the full list of sleeps checked at the end
  // shows no other pause.
  g.onPass = [&](int) { slept.push_back(clock->Slept()); };
  CNA_DIAG_RUN_PARAMS p = Block(64, 10);
  p.LBTest = MAL_LOOPBACK_PHY;
  EXPECT_EQ(RunVORINWLoopbackTest(Built(), 1, &p), 0u);
  // The test and the entry are given the loopback type, while the exit gets only the two numbers
  // before it.
  const std::vector<ActionRun> want = {{"EnterLoopBackMode", "1", "1", "PhyLoopBack", "", "", ""},
                                 {"NetworkLoopBackTest", "A5A5A5A5", "64", "10", "1", "1", "PhyLoopBack"},
                                 {"ExitLoopBackMode", "1", "1", "", "", "", ""}};
  EXPECT_EQ(g.runs, want);
  EXPECT_EQ(slept, std::vector<std::chrono::microseconds>{1s});
  EXPECT_EQ(clock->Sleeps(), std::vector<std::chrono::microseconds>{1s});
}

TEST_F(ModelTests, LoopbackTypeOutsideTheThreeIsRefusedAndLeftAgain) {
  CNA_DIAG_RUN_PARAMS p = Block(64, 10);
  // The type is refused before anything is entered or tested, yet the exit action still runs. It
  // is the only one recorded, so leaving does not depend on having entered.
  p.LBTest = 4;
  EXPECT_EQ(RunVORINWLoopbackTest(Built(), 0, &p), RM_STATUS_ERROR_PARAM_VALUE_INVALID);
  ASSERT_EQ(g.runs.size(), 1u);
  EXPECT_EQ(g.runs[0][0], "ExitLoopBackMode");
}

/* On the simulated adapter: a DMA pass whose first command fails. */
TEST_F(ModelTests, FirmwareFailureOfADmaPassAndStopOnError) {
  struct Case {
    uint8_t stop;
    uint32_t want;
    size_t commands;
  };
  /* Two passes (4,097 loops); the first pass's first command fails. */
  const Case cases[] = {{0, 0, 2}, {1, 114, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.stop});
    // Cleared in each row because the commands are counted from the journal afterwards.
    Sim().ClearJournal();
    // The fault hits one command only. Without stop on error the second pass then succeeds and its
    // 0 becomes the result, with two commands sent; with it, 114 comes back after one.
    Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kLowLevel, kOpDma));
    CNA_DIAG_RUN_PARAMS p = Block(64, 4097);  // the model's least transfer
    p.StopOnError = c.stop;
    EXPECT_EQ(RunVORIDmaTest(Controller(), &p), c.want);
    EXPECT_EQ(Requests(kLowLevel, kOpDma).size(), c.commands);
  }
}

TEST_F(ModelTests, FirmwareFailuresOfALoopbackPassStillLeaveLoopback) {
  struct Case {
    uint8_t failing;
    uint32_t want;
  };
  const Case cases[] = {{kOpLoopbackTest, 114}, {kOpSetLoopback, 114}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.failing});
    Sim().ClearJournal();
    // An opcode of 0 stands for the row with no fault, which must go through the same entry, test
    // and exit.
    if (c.failing != 0) Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kLowLevel, c.failing));
    testing_support::ScopedFakeClock clock;
    CNA_DIAG_RUN_PARAMS p = Block(1500, 10);  // the model's least frame size
    // When the test command fails, the exit after it succeeds, and the 114 must survive that
    // success.
    EXPECT_EQ(RunVORINWLoopbackTest(Controller(), 0, &p), c.want);
    EXPECT_EQ(LoopbackModeOfPort0(), kNoLoopback) << "out of loopback";
    const auto commands = Commands();
    const auto test = std::find(commands.begin(), commands.end(), std::pair<int, int>{kLowLevel, kOpLoopbackTest});
    if (c.failing == kOpSetLoopback) {
      EXPECT_EQ(test, commands.end()) << "no test after a failed entry";
      // After a failed entry the last command is the read of the mode; no set follows it, and the
      // port is already out of loopback.
      EXPECT_EQ(commands.back(), (std::pair<int, int>{kLowLevel, kOpGetLoopback})) << "the exit was tried";
      continue;
    }
    ASSERT_NE(test, commands.end());
    const auto sets = Requests(kLowLevel, kOpSetLoopback);
    // One set enters loopback and one leaves it. The second being the last command of all shows
    // that the exit comes after the test, even a failed one.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1][3], 0) << "the second set leaves loopback";
    EXPECT_EQ(commands.back(), (std::pair<int, int>{kLowLevel, kOpSetLoopback}));
  }
}

TEST_F(ModelTests, SelfTestResultIsOneUnlessTheTestRan) {
  sim::cna::Adapter* adapter = Sim().FindAdapter(0);
  const uint32_t saved = adapter->phy.selftest_result;
  // A test that ran must give 0 here, so it cannot be confused with the 1 reported when the
  // command fails. The 77 put in the result before each call shows that both outcomes write it.
  adapter->phy.selftest_result = 0;
  struct Case {
    bool fails;
    uint32_t want, result;
  };
  for (const Case& c : {Case{true, 114, 1}, Case{false, 0, 0}}) {
    if (c.fails) Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kPhy, kOpSelfTest));
    uint32_t result = 77;
    EXPECT_EQ(RunMDIOSelfTest(Port(0), &result), c.want);
    EXPECT_EQ(result, c.result);
  }
  // The simulated adapter is shared by the whole program, so the old value goes back for later
  // cases.
  adapter->phy.selftest_result = saved;
}

TEST_F(ModelTests, TdrGivesTheNineWordsAsTheModelReadsThem) {
  sim::cna::Adapter* adapter = Sim().FindAdapter(0);
  const auto saved = adapter->phy.tdr;
  // The first word packs the pair results four bits each from the low end: 0x1210 gives 1 for pair
  // B and 2 for pair C. The length 5 of pair A is reported as 50, while 69 passes through
  // unchanged.
  adapter->phy.tdr = {0x1210, 5, 6, 7, 8, 69};
  MAL_10GBASET_TDR_RESULTS r;
  // Filled with 0xEE so that a word the test leaves unwritten would differ from the model's own
  // reading in the comparison below.
  std::memset(&r, 0xEE, sizeof r);
  ASSERT_EQ(RunTDRTest(Port(0), &r), 0u);
  MAL_10GBASET_TDR_RESULTS model{};
  ASSERT_EQ(MAL_10GBaseT_GetTDRResult(Port(0), &model), 0u);
  EXPECT_EQ(std::memcmp(&r, &model, sizeof r), 0);
  EXPECT_EQ(r.PairBResult, 1u);
  EXPECT_EQ(r.PairCResult, 2u);
  EXPECT_EQ(r.PairALengthEstimation, 50u);
  EXPECT_EQ(r.NVPUsed, 69u);
  adapter->phy.tdr = saved;
}

}  // namespace
}  // namespace model_tests
