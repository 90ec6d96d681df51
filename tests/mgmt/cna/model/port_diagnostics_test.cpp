/* The tests of a converged port through the model's entry points, over the
 * tests' controller backend whose DMA and loopback actions answer as each
 * case says: the pattern, the batches and their counters, stop on errors,
 * the result codes of a failing batch, a cancel between batches (also from
 * another thread), endless passes, the PHY's self test and the cable TDR. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "asic_backend.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna/model/port_diagnostics.h"
#include "fake_clock.h"
#include "fc/attributes/port_calls.h"
#include "fc/features/feature_list.h"
#include "file_text.h"
#include "group_fixture.h"
#include "mal_fixture.h"
#include "mavrik/converged.h"
#include "scoped_paths.h"

namespace {

using asic_backend::AddController;
using asic_backend::AddNic;
using asic_backend::AddPort;
using test_groups::Journal;
using test_groups::SetStoredLocked;

// The same six bytes as the MAC text in SetUp's topology; if one changes alone, the entry points
// answer 2, no port of that name.
const HBA_NAME kNic = {{0x00, 0x90, 0xfa, 0x00, 0x00, 0x01}};
const HBA_NAME kUnknown = {{0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f}};

// The result record is shared with the running test: other threads poll it and write the cancel
// into it. Going through atomic_ref keeps these accesses from being data races on plain fields.
std::atomic_ref<uint32_t> Word(uint32_t& w) { return std::atomic_ref<uint32_t>(w); }

/* The slots of a journal line "Name(a|b|c)". */
std::vector<std::string> Slots(const std::string& line) {
  // The line must contain a '('. The length leaves out the name, the bracket and the closing one:
  // "EnterLoopBackMode(0|0|MacLoopBack)" gives "0", "0" and "MacLoopBack". An empty slot in the
  // middle is kept, but one at the very end is dropped, as getline finds nothing more to read.
  std::vector<std::string> out;
  const size_t open = line.find('(');
  std::stringstream in(line.substr(open + 1, line.size() - open - 2));
  for (std::string slot; std::getline(in, slot, '|');) out.push_back(slot);
  return out;
}

// The tests call the public entry points with a port name. The model runs the matching action on
// the backend, which journals it with its arguments and answers as Tests() and Journal::Fail were
// set. The checks then compare the result record with the batches read back from the journal.
class PortDiagnostics : public BuiltGroups {
 protected:
  // The order matters: the backend and its topology have to be in place before CvnInitCNAMgmt
  // builds the model from them. If that fails, the ASSERT keeps the test body from running, while
  // TearDown still runs.
  void SetUp() override {
    asic_backend::Reset();
    Journal::Reset();
    vori_register_backend(&asic_backend::Backend());
    asic_backend::Get().topology = [] {
      node* c = AddController("S1");
      AddPort(c, "A", 0);
      AddNic(c, "00-90-fa-00-00-01", 0);
    };
    RegisterCnaModel();
    ASSERT_EQ(CvnInitCNAMgmt(1), 0);
  }
  // These registrations hold for the whole process, so they are undone for the tests that follow.
  // The model is unregistered and the management initialised again first, while the backend is
  // still registered.
  void TearDown() override {
    RegisterConvergedModel(nullptr);
    CvnInitCNAMgmt(1);
    RegisterPortCalls(nullptr);
    vori_register_backend(nullptr);
    asic_backend::Reset();
    Journal::Reset();
  }
  // The only port of SetUp's topology, reached through its only NIC. The reference points into the
  // model, which keeps ownership.
  static CnaPort& Port() { return *gMainFeatureList.GetCNAMgmt()->Adapters().at(0)->NICs.at(0)->Port; }
  /* The port's PHY group, where the PHY tests leave their results. */
  static node* PhyGroup() {
    // Null if the port has no such group, which is why the PHY tests assert on it before storing
    // results there.
    return internal_get_node(get_node(static_cast<node_tag_t>(Port().GetHandle())), "BaseT10G", VORI_NODE_GROUP);
  }
  // The backend's settings for the test actions. Tests that loop over cases assign an empty value
  // first, so that no failing run, counter or hook is carried into the next case.
  static asic_backend::PortTests& Tests() { return asic_backend::Get().portTests; }

  /* The test runs (DMA or loopback actions) journaled, with their slots. */
  static std::vector<std::vector<std::string>> TestRuns() {
    // Slot 0 is the pattern, slot 1 the bytes per frame and slot 2 the cycles of the batch. For a
    // network loopback, slot 3 is the source port and slot 5 the loopback type.
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : Journal::Get().lines)
      if (line.rfind("HostToDDRDMATest(", 0) == 0 || line.rfind("NetworkLoopBackTest(", 0) == 0)
        out.push_back(Slots(line));
    return out;
  }
  /* The cycles of each batch. */
  static std::vector<uint32_t> Batches() {
    std::vector<uint32_t> out;
    for (const auto& slots : TestRuns()) out.push_back(static_cast<uint32_t>(std::stoul(slots.at(2))));
    return out;
  }
  // Takes stop and infinite last so that they can be left out; the entry point wants them before
  // the pattern. Its own status is returned, the rest is in r.
  static uint32_t Loopback(uint32_t kind, uint32_t cycles, rm_diag_results* r, uint32_t stop = 0,
                           uint32_t infinite = 0) {
    // Has to be a writable buffer of at least eight bytes, because the pattern in use is written
    // back over the given one.
    char pattern[9] = "A5";
    return CvnCNALoopback(kNic, kind, cycles, stop, infinite, pattern, r);
  }

  // Both members are constructed before SetUp and destroyed after TearDown, so the paths and the
  // fake clock also cover building and dropping the model.
  testing_support::ScopedPaths paths_{"/scratch/Corvane"};
  testing_support::ScopedFakeClock clock_;  // the loopback pass's pause
};

TEST(LoopbackKinds, TheFourKindsAsData) {
  struct Case {
    uint32_t kind;
    const char* name;
    LoopbackRoutine routine;
    uint8_t lbTest;
    uint32_t bytes;
    int batch;
  };
  // The batch sizes and byte counts here are the ones BatchesOfEachKind sees in the journal: at
  // 500 cycles per batch a run of 1200 takes three batches, at 2500 it takes one.
  const Case cases[] = {{8, "HostToDDRDMA", LoopbackRoutine::kDma, 0, 4096, 500},
                        {9, "MACLoopback", LoopbackRoutine::kNetwork, 1, 4056, 500},
                        {10, "PHYLoopback", LoopbackRoutine::kNetwork, 2, 8192, 2500},
                        {11, "ExternalLoopback", LoopbackRoutine::kNetwork, 3, 8192, 2500}};
  for (const Case& c : cases) {
    const LoopbackKind* k = FindLoopbackKind(c.kind);
    ASSERT_NE(k, nullptr) << c.kind;
    EXPECT_STREQ(k->logName, c.name);
    EXPECT_STREQ(LoopbackKindName(c.kind), c.name);
    EXPECT_EQ(k->routine, c.routine);
    EXPECT_EQ(k->lbTest, c.lbTest);
    EXPECT_EQ(k->bytesPerFrame, c.bytes);
    EXPECT_EQ(k->cyclesPerBatch, c.batch);
  }
  // 7 and 12 lie right beside the valid range of 8 to 11. The name lookup answers a printable text
  // for an unknown kind where FindLoopbackKind answers null.
  for (uint32_t kind : {0u, 7u, 12u, 255u, 0xFFFFFFFFu}) {
    EXPECT_EQ(FindLoopbackKind(kind), nullptr) << kind;
    EXPECT_STREQ(LoopbackKindName(kind), "Unknown");
  }
}

TEST(LoopbackKinds, AFailedBatchsResultCode) {
  struct Case {
    uint32_t xmit, recv, miscompares, want;
  };
  // Receive errors and miscompares win over send errors: with 4 of each the code is 6. Send errors
  // alone give 5, and a batch that failed without any counter set gives 1.
  const Case cases[] = {{0, 0, 0, 1}, {3, 0, 0, 5}, {0, 2, 0, 6}, {0, 0, 1, 6}, {4, 4, 4, 6}};
  for (const Case& c : cases) {
    VORI_DiagCtl ctl{};
    ctl.XmitErrors = c.xmit;
    ctl.RecvErrors = c.recv;
    ctl.DataMiscompares = c.miscompares;
    EXPECT_EQ(FailedBatchStatus(ctl), c.want) << c.xmit << " " << c.recv << " " << c.miscompares;
  }
}

TEST_F(PortDiagnostics, ThePatternUsedIsWrittenBackAsExactlyEightBytes) {
  struct Case {
    const char* given;  // up to 8 characters; 9 fills the buffer without a zero
    const char* used;   // the eight bytes written back
    const char* sent;   // the pattern the test action got
  };
  // One or two characters are repeated to fill eight bytes. From three on the text is kept and
  // filled up with zeros, so "ABC" comes back with five zeros behind it while the action gets just
  // "ABC". Nine characters are cut to eight.
  const Case cases[] = {{"", "12345678", "12345678"},
                        {"A", "AAAAAAAA", "AAAAAAAA"},
                        {"AB", "ABABABAB", "ABABABAB"},
                        {"ABC", "ABC\0\0\0\0\0", "ABC"},
                        {"0123456", "0123456\0", "0123456"},
                        {"01234567", "01234567", "01234567"},
                        {"012345678", "01234567", "01234567"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    Journal::Reset();
    char buffer[10];
    std::memset(buffer, '#', sizeof buffer);
    // Copies the ending zero for texts of up to eight characters. For the nine-character case the
    // limit of 9 leaves it out, so the buffer holds "012345678" and then '#', with no zero at all.
    std::memcpy(buffer, c.given, std::min<size_t>(std::strlen(c.given) + 1, 9));
    // The first byte after the pattern: '#' for the short texts, the ending zero for "01234567"
    // and '8' for "012345678". It must survive the write-back.
    const char before8 = buffer[8];
    rm_diag_results r{};
    EXPECT_EQ(CvnCNALoopback(kNic, RM_DIAG_TEST_HOST_TO_DDR_DMA, 1, 0, 0, buffer, &r), 0u);
    // The length is given on both sides so that zeros inside the pattern are compared; without it
    // the expected string would end at the first one.
    EXPECT_EQ(std::string(buffer, 8), std::string(c.used, 8));
    EXPECT_EQ(buffer[8], before8) << "exactly eight bytes back";
    ASSERT_EQ(TestRuns().size(), 1u);
    EXPECT_EQ(TestRuns()[0].at(0), c.sent);
  }
}

TEST_F(PortDiagnostics, BatchesOfEachKind) {
  struct Case {
    uint32_t kind;
    const char* action;
    const char* bytes;
    const char* type;  // the loopback type the action and the loopback mode get
    uint32_t least;    // the batch size but for the random 0 to 9
    size_t batches;
  };
  // With 500 to 509 cycles per batch, two batches of a 1200-cycle run leave 182 to 200 for a
  // third. With at least 2500 per batch, the first one takes the whole run.
  const Case cases[] = {{8, "HostToDDRDMATest", "4096", nullptr, 500, 3},
                        {9, "NetworkLoopBackTest", "4056", "MacLoopBack", 500, 3},
                        {10, "NetworkLoopBackTest", "8192", "PhyLoopBack", 2500, 1},
                        {11, "NetworkLoopBackTest", "8192", "OnePortLoopBack", 2500, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Journal::Reset();
    rm_diag_results r{};
    // Starts as queued, so the running state found at the end was set by the test routine. It
    // stays at running after a normal end.
    r.DiagState = RM_DIAG_STATE_QUEUED;
    EXPECT_EQ(Loopback(c.kind, 1200, &r), 0u);
    const std::vector<uint32_t> batches = Batches();
    ASSERT_EQ(batches.size(), c.batches);
    // The last batch is left out because it gets only the remaining cycles and may be smaller than
    // the least size.
    for (size_t i = 0; i + 1 < batches.size(); ++i) {
      EXPECT_GE(batches[i], c.least);
      EXPECT_LE(batches[i], c.least + 9);
    }
    // The random part of the batch size must not change the total: exactly the cycles asked for
    // are run.
    EXPECT_EQ(std::accumulate(batches.begin(), batches.end(), 0u), 1200u);
    for (const auto& slots : TestRuns()) {
      EXPECT_EQ(slots.at(1), c.bytes);
      if (c.type != nullptr) {
        EXPECT_EQ(slots.at(3), "0") << "source: the port's number";
        EXPECT_EQ(slots.at(4), "0");
        EXPECT_EQ(slots.at(5), c.type);
      }
    }
    // Loopback mode is entered once for each batch, not once for the whole test. The DMA kind has
    // no type and enters none; the null check comes first because a null type cannot be appended
    // to a string.
    const size_t entered = std::count_if(Journal::Get().lines.begin(), Journal::Get().lines.end(), [&](auto& l) {
      return c.type != nullptr && l == std::string("EnterLoopBackMode(0|0|") + c.type + ")";
    });
    EXPECT_EQ(entered, c.type != nullptr ? c.batches : 0u);
    EXPECT_EQ(r.ComplCycles, 1200u);
    EXPECT_EQ(r.DiagStatus, 0u);
    EXPECT_EQ(r.CycleErrors, 0u);
    EXPECT_EQ(r.DiagState, static_cast<uint32_t>(RM_DIAG_STATE_RUNNING));
  }
}

TEST_F(PortDiagnostics, KindsOtherThanTheFourRunNothing) {
  for (uint32_t kind = 0; kind <= 255; ++kind) {
    if (FindLoopbackKind(kind) != nullptr) continue;
    rm_diag_results r{};
    // An unknown kind is reported both ways: the call returns 1, and the record gets status 20 and
    // one cycle error, although no action was run.
    EXPECT_EQ(Loopback(kind, 100, &r), 1u) << kind;
    EXPECT_EQ(r.DiagStatus, 20u) << kind;
    EXPECT_EQ(r.CycleErrors, 1u) << kind;
    EXPECT_EQ(r.ComplCycles, 0u) << kind;
  }
  EXPECT_TRUE(TestRuns().empty());
}

TEST_F(PortDiagnostics, NoCyclesRunNoBatchAndTouchOnlyTheState) {
  for (uint32_t kind : {8u, 12u}) {
    rm_diag_results r{};
    // Every byte is marked, so any field written besides DiagState shows in the comparison below.
    // Kind 12 must not get its status 20 here either: without cycles the kind is not reported.
    std::memset(&r, 0x5A, sizeof r);
    rm_diag_results want = r;
    want.DiagState = RM_DIAG_STATE_RUNNING;
    EXPECT_EQ(Loopback(kind, 0, &r), 1u);
    EXPECT_EQ(std::memcmp(&r, &want, sizeof r), 0) << kind;
  }
  EXPECT_TRUE(TestRuns().empty());
}

TEST_F(PortDiagnostics, NullArgumentsChangeNothing) {
  rm_diag_results r{};
  char pattern[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(CvnCNALoopback(kNic, 8, 10, 0, 0, nullptr, &r), 1u);
  EXPECT_EQ(CvnCNALoopback(kNic, 8, 10, 0, 0, pattern, nullptr), 1u);
  // Checked before the call with the unknown name, so it speaks for the two calls with a null
  // argument. The array has no ending zero, hence the explicit length.
  EXPECT_EQ(std::string(pattern, 8), "xxxxxxxx");
  EXPECT_EQ(r.DiagState, 0u);
  EXPECT_EQ(CvnCNALoopback(kUnknown, 8, 10, 0, 0, pattern, &r), 2u) << "no port of that name";
  EXPECT_TRUE(TestRuns().empty());
}

TEST_F(PortDiagnostics, FailingBatchesAndStopOnErrors) {
  struct Case {
    uint32_t stop;
    std::set<int> failing;
    size_t runs;
    bool plusOne;       // cycle errors: the first failing batch's cycles, plus one for a second
    bool firstOnlyOne;  // ... or 1 for the first failing batch
    uint32_t result;
  };
  /* 1,000 cycles: two batches. */
  const Case cases[] = {{0, {0}, 2, false, false, 0}, {0, {0, 1}, 2, true, false, 1},
                        {0, {1}, 2, false, false, 1}, {1, {0}, 1, false, true, 1},
                        {256, {0}, 1, false, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stop " << c.stop << ", failing " << c.failing.size());
    Journal::Reset();
    Tests() = {};
    Tests().failingRuns = c.failing;
    rm_diag_results r{};
    EXPECT_EQ(Loopback(RM_DIAG_TEST_HOST_TO_DDR_DMA, 1000, &r, c.stop), c.result);
    const std::vector<uint32_t> batches = Batches();
    ASSERT_EQ(batches.size(), c.runs);
    const uint32_t failedFirst = batches[static_cast<size_t>(*c.failing.begin())];
    // With batches of 503 and 497 cycles that both fail, the count is 503 for the first plus 1 for
    // the second, 504. With stop on errors the single failing batch counts as 1, whatever its
    // size.
    const uint32_t want = c.firstOnlyOne ? 1 : failedFirst + (c.plusOne ? 1 : 0);
    EXPECT_EQ(r.CycleErrors, want);
    // Completed cycles are those of the passing batches only: if the first of 503 and 497 fails,
    // 497 remain.
    uint32_t passed = 0;
    for (size_t i = 0; i < batches.size(); ++i)
      if (c.failing.count(static_cast<int>(i)) == 0) passed += batches[i];
    EXPECT_EQ(r.ComplCycles, passed);
    EXPECT_EQ(r.DiagStatus, c.result == 0 ? 0u : 1u);
  }
}

TEST_F(PortDiagnostics, AFailingBatchsCodeFollowsItsCounters) {
  struct Case {
    const char* what;
    std::array<uint32_t, 5> counters;  // TotalComplete, TotalError, Receive, Send, Miscompare
    const char* failing;               // the node that fails after what it read
    uint32_t status;
  };
  // The counters are read in turn, and those read before the failure still count. In the first row
  // the send count cannot be read, but 3 receive errors are known, so the code is 6. In the last
  // row the action itself fails and no counter is read, which leaves 1.
  const Case cases[] = {{"receive errors", {0, 1, 3, 0, 0}, "SendErrorCount", 6},
                        {"send errors only", {0, 1, 0, 4, 0}, "DataMiscompareCount", 5},
                        {"neither", {0, 1, 0, 0, 0}, "HostToDDRDMATest", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Journal::Reset();
    Tests() = {};
    Tests().counters = {c.counters};
    Journal::Fail(c.failing, 0, 1);
    rm_diag_results r{};
    // 400 cycles fit into one batch, so the record shows this failure alone.
    EXPECT_EQ(Loopback(RM_DIAG_TEST_HOST_TO_DDR_DMA, 400, &r), 1u);
    EXPECT_EQ(r.DiagStatus, c.status);
    const bool read = std::strcmp(c.failing, "HostToDDRDMATest") != 0;
    EXPECT_EQ(r.RecvErrors, c.counters[2]);
    EXPECT_EQ(r.XmitErrors, std::strcmp(c.failing, "SendErrorCount") == 0 ? 0u : c.counters[3]);
    // The failed batch counts with all its cycles: 400 plus the one error read gives 401, or 400
    // when the action failed before any counter was read.
    EXPECT_EQ(r.CycleErrors, 400u + (read ? c.counters[1] : 0u)) << "the batch, and the errors it read";
  }
}

TEST_F(PortDiagnostics, EachBatchsCountersAreAddedOnce) {
  // One decimal place per batch, so a sum shows what went into it: 1 + 10 + 100 is 111, and a
  // second batch added twice would give 121. The first value of each row is the model's own
  // completed count, which must not reach ComplCycles.
  Tests().counters = {{7, 1, 2, 3, 4}, {9, 10, 20, 30, 40}, {11, 100, 200, 300, 400}};
  rm_diag_results r{};
  EXPECT_EQ(Loopback(RM_DIAG_TEST_MAC_LOOPBACK, 1200, &r), 0u);
  ASSERT_EQ(Batches().size(), 3u);
  EXPECT_EQ(r.ComplCycles, 1200u) << "the batches' cycles, not the model's count";
  EXPECT_EQ(r.CycleErrors, 111u);
  EXPECT_EQ(r.RecvErrors, 222u);
  EXPECT_EQ(r.XmitErrors, 333u);
  EXPECT_EQ(r.DataMiscompares, 444u);
  EXPECT_EQ(r.AddlErrInfo, 0u);
}

TEST_F(PortDiagnostics, ACancelEndsTheTestAfterTheRunningBatch) {
  struct Case {
    uint32_t cycles;
    uint32_t infinite;
  };
  // A finite run that would hardly end by itself and an endless one: both must look at the cancel
  // between batches.
  for (const Case c : {Case{0xFFFFFFFF, 0}, Case{5, 1}}) {
    Journal::Reset();
    Tests() = {};
    rm_diag_results r{};
    // Runs are counted from 0, so the cancel arrives during the second batch. That batch still
    // finishes, its cycles are counted, and the call returns 0.
    Tests().onRun = [&](int run, uint32_t) {
      if (run == 1) Word(r.DiagState).store(RM_DIAG_STATE_CANCELING);
    };
    EXPECT_EQ(Loopback(RM_DIAG_TEST_HOST_TO_DDR_DMA, c.cycles, &r, 0, c.infinite), 0u);
    const std::vector<uint32_t> batches = Batches();
    EXPECT_EQ(batches.size(), 2u);
    EXPECT_EQ(r.ComplCycles, batches[0] + batches[1]);
    EXPECT_EQ(r.DiagState, static_cast<uint32_t>(RM_DIAG_STATE_CANCELING)) << "the engine sets the final state";
  }
}

TEST_F(PortDiagnostics, ACancelBeforeTheStartRunsNoBatch) {
  rm_diag_results r{};
  // Set before the call, as when a cancel overtakes the start. The call returns 1 here, unlike a
  // cancel after batches have passed.
  r.DiagState = RM_DIAG_STATE_CANCELING;
  EXPECT_EQ(Loopback(RM_DIAG_TEST_MAC_LOOPBACK, 1000, &r), 1u);
  EXPECT_EQ(r.DiagState, static_cast<uint32_t>(RM_DIAG_STATE_CANCELING)) << "not overwritten with 2";
  EXPECT_TRUE(TestRuns().empty());
}

TEST_F(PortDiagnostics, ACancelFromAnotherThread) {
  rm_diag_results r{};
  std::promise<void> inSecond, cancelled;
  std::shared_future<void> cancelledSeen = cancelled.get_future().share();
  // The second batch is held open until the cancel is stored, so the cancel is certain to fall
  // inside it. Other runs return at once, also because a promise can be set only once.
  Tests().onRun = [&](int run, uint32_t) {
    if (run != 1) return;
    inSecond.set_value();
    cancelledSeen.wait();
  };
  std::thread canceller([&] {
    inSecond.get_future().wait();
    Word(r.DiagState).store(RM_DIAG_STATE_CANCELING);
    cancelled.set_value();
  });
  // Reads the state and the completed cycles during the run, as a client showing progress would,
  // and ends when it sees the cancel.
  std::thread poller([&] {
    while (Word(r.DiagState).load() != RM_DIAG_STATE_CANCELING) (void)Word(r.ComplCycles).load();
  });
  // Both threads have to be started before this call, which is endless and returns only after the
  // canceller has stored the state.
  EXPECT_EQ(Loopback(RM_DIAG_TEST_PHY_LOOPBACK, 0, &r, 0, 1), 0u);
  canceller.join();
  poller.join();
  EXPECT_EQ(Batches().size(), 2u) << "the running batch ends, no other starts";
}

TEST_F(PortDiagnostics, AnEndlessTestRunsPassesOfTenThousand) {
  rm_diag_results r{};
  uint32_t cycles = 0;
  // The cancel comes from the count of cycles run, since an endless test does not end by itself;
  // the 3 cycles asked for set no limit.
  Tests().onRun = [&](int, uint32_t n) {
    cycles += n;
    if (cycles >= 25000) Word(r.DiagState).store(RM_DIAG_STATE_CANCELING);
  };
  EXPECT_EQ(Loopback(RM_DIAG_TEST_HOST_TO_DDR_DMA, 3, &r, 0, 1), 0u);
  std::vector<uint32_t> sums;
  uint32_t sum = 0;
  // Running totals after each batch. Batches of 500 to 509 meet 10000 and 20000 exactly because
  // the last batch of a pass is cut to what the pass has left.
  for (uint32_t b : Batches()) sums.push_back(sum += b);
  for (uint32_t end : {10000u, 20000u})
    EXPECT_NE(std::find(sums.begin(), sums.end(), end), sums.end()) << "a pass ends at " << end;
  EXPECT_EQ(r.ComplCycles, sum);
  EXPECT_GE(sum, 25000u);
}

TEST_F(PortDiagnostics, TheLogOfALoopbackTest) {
  const std::string path = "/tmp/port_diagnostics.log";
  {
    HBAFeatureLogFile log(path);
    ASSERT_TRUE(log.isLogValid());
    CnaPort& port = Port();
    HBAFeatureLogFile* was = port.Log;
    // The log is local to this block, so the port gets its former one back before the block ends;
    // otherwise it would keep a pointer to a destroyed object. The file is read only after the log
    // is gone.
    port.Log = &log;
    Tests().failingRuns = {0};
    rm_diag_results r{};
    r.DiagTest = RM_DIAG_TEST_MAC_LOOPBACK;
    char pattern[9] = "AB";
    EXPECT_EQ(CvnCNALoopback(kNic, RM_DIAG_TEST_MAC_LOOPBACK, 200, 1, 0, pattern, &r), 1u);
    port.Log = was;
  }
  const std::string text = api_test::Contents(path.c_str());
  std::remove(path.c_str());
  // The pattern appears as given, "AB", and as used, "ABABABAB". The status 114 of the failed
  // action stands beside the 1 returned to the caller, and stop on errors leaves one cycle error
  // and no completed cycles.
  for (const char* part : {"*CNALoopback. TestType= 9(MACLoopback) .Time: ",
                           "[CNALoopback] ObjectPort/MAC: 00:00:00:00:00:00:00:00\n   vgTag=0x",
                           "\n   NumCycles=200 ,StopOnErrors=1 ,Infinite=0 ,Pattern=AB\n",
                           "[CNALoopback] returnStat= 114 .rmStatus= 1 .BigLoopCount=0\n",
                           "   VORI_DiagCtl.ByteCount=4056\n   VORI_DiagCtl.TestPattern=ABABABAB\n"
                           "   VORI_DiagCtl.LBTest=1\n   VORI_DiagCtl.RunTest=1\n",
                           "   pResults->DiagStatus=1\n   pResults->DiagState=2\n   pResults->DiagTest=9\n"
                           "   pResults->ComplCycles=0\n   pResults->CycleErrors=1\n"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\nin:\n" << text;
}

TEST_F(PortDiagnostics, TheSelfTestsAnswerAndItsCode) {
  node* phy = PhyGroup();
  ASSERT_NE(phy, nullptr);
  struct Case {
    const char* answer;
    uint32_t status;
  };
  // The return value says whether the self test could be run, DiagStatus what it found: answer "1"
  // gives status 22 with a return of 0. Answers "2" and "3" share the general code 1.
  const Case cases[] = {{"0", 0}, {"1", 22}, {"2", 1}, {"4", 21}, {"3", 1}};
  for (const Case& c : cases) {
    SetStoredLocked(phy, "SelfTestResult", c.answer);
    rm_diag_results r{};
    EXPECT_EQ(CvnCNAMDIOSelfTest(kNic, &r), 0u) << c.answer;
    EXPECT_EQ(r.DiagStatus, c.status) << c.answer;
  }
  EXPECT_EQ(Journal::Get().lines.back(), "SelfTest(Noise|PairA|~)");
  Journal::Fail("SelfTest", 0, 1);
  rm_diag_results r{};
  EXPECT_EQ(CvnCNAMDIOSelfTest(kNic, &r), 114u) << "the model's status";
  EXPECT_EQ(r.DiagStatus, 1u);
  EXPECT_EQ(CvnCNAMDIOSelfTest(kNic, nullptr), 1u);
  EXPECT_EQ(CvnCNAMDIOSelfTest(kUnknown, &r), 2u);
}

TEST_F(PortDiagnostics, TheCableTestsResults) {
  node* phy = PhyGroup();
  ASSERT_NE(phy, nullptr);
  // Two values test the widths: 511 is 0x1FF and keeps only 0xFF as a byte result, while the
  // length 3000000 needs more than 16 bits and must come through whole.
  const char* values[][2] = {{"PairAResult", "1"},           {"PairBResult", "2"},
                             {"PairCResult", "3"},           {"PairDResult", "511"},
                             {"PairALengthEstimation", "10"}, {"PairBLengthEstimation", "20"},
                             {"PairCLengthEstimation", "30"}, {"PairDLengthEstimation", "3000000"},
                             {"NVPUsed", "69"}};
  for (const auto& v : values) SetStoredLocked(phy, v[0], v[1]);

  rm_diag_results r{};
  RM_TDR_RESULTS tdr;
  // Marked so that the failing run below proves the record is cleared even when no result can be
  // read.
  std::memset(&tdr, 0xAB, sizeof tdr);
  Journal::Fail("RunTDR", 0, 1);
  EXPECT_EQ(CvnCNATDRTest(kNic, &r, &tdr), 114u);
  EXPECT_EQ(r.DiagStatus, 1u);
  const RM_TDR_RESULTS zero{};
  EXPECT_EQ(std::memcmp(&tdr, &zero, sizeof tdr), 0) << "all 20 bytes cleared";
  EXPECT_EQ(r.AddlErrInfo, 0u);

  // The planned failure covered one run only, so the same call now succeeds on a fresh record.
  r = rm_diag_results{};
  EXPECT_EQ(CvnCNATDRTest(kNic, &r, &tdr), 0u);
  EXPECT_EQ(r.DiagStatus, 0u);
  EXPECT_EQ((std::array<uint8_t, 4>{tdr.PairAResult, tdr.PairBResult, tdr.PairCResult, tdr.PairDResult}),
            (std::array<uint8_t, 4>{1, 2, 3, 0xFF}))
      << "each result cut to a byte";
  EXPECT_EQ((std::array<uint32_t, 4>{tdr.PairALength, tdr.PairBLength, tdr.PairCLength, tdr.PairDLength}),
            (std::array<uint32_t, 4>{10, 20, 30, 3000000u}));
  // One byte for each pair: 1, 2 shifted by 8, 3 by 16 and 0xFF by 24 bits.
  EXPECT_EQ(r.AddlErrInfo, 0xFF030201u) << "pair A in the lowest byte";
  // The cable test reuses the loopback counters for the lengths of pairs A to D, so here they do
  // not count errors.
  EXPECT_EQ((std::array<uint32_t, 4>{r.CycleErrors, r.XmitErrors, r.RecvErrors, r.DataMiscompares}),
            (std::array<uint32_t, 4>{10, 20, 30, 3000000u}));

  rm_diag_results untouched{};
  EXPECT_EQ(CvnCNATDRTest(kNic, &untouched, nullptr), 1u) << "no record to clear";
  EXPECT_EQ(untouched.DiagStatus, 0u);
  EXPECT_EQ(CvnCNATDRTest(kNic, nullptr, &tdr), 1u);
  EXPECT_EQ(CvnCNATDRTest(kUnknown, &r, &tdr), 2u);
}

}  // namespace
