/* The diagnostic engine and its jobs over the simulated ports. */
#include <cstring>
#include <string>

#include "base/feature_query.h"
#include "callback_ids.h"
#include "diag/fc/result_codes.h"
#include "engine_fixture.h"
#include "mavrik/features.h"
#include "port_lock_child.h"

namespace diag_engine {
namespace {

namespace cb = sim::fc::cb;

// A handle packs name bytes 5 to 7 into its upper 24 bits and the slot into its low byte: AA, BB,
// CC and slot 5 give 0xAABBCC05.
TEST(DiagHandle, HoldsBytesFiveToSevenAndTheSlot) {
  const HBA_NAME port{{0x10, 0x00, 0x00, 0x00, 0xC9, 0xAA, 0xBB, 0xCC}};
  EXPECT_EQ(SlotToDiagHandle(port, 5), 0xAABBCC05u);
  EXPECT_EQ(DiagHandleToSlot(0xAABBCC05u), 5);
  struct Case {
    HBA_NAME name;
    bool takes;
  } const cases[] = {
      {{{0x20, 0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB, 0xCC}}, true},  // bytes 0 to 4 are not encoded
      {{{0x10, 0x00, 0x00, 0x00, 0xC9, 0xAB, 0xBB, 0xCC}}, false},
      {{{0x10, 0x00, 0x00, 0x00, 0xC9, 0xAA, 0xBA, 0xCC}}, false},
      {{{0x10, 0x00, 0x00, 0x00, 0xC9, 0xAA, 0xBB, 0xCD}}, false},
  };
  // The slot byte here is 0xFF, far past the last slot, yet the first case passes: validation
  // compares the three name bytes only. The slot's range has to be checked separately.
  for (const Case& c : cases) EXPECT_EQ(ValidateDiagHandle(0xAABBCCFFu, c.name), c.takes);
}

/* Test kind, cycles and board lock of each job as built. */
TEST(DiagJobs, KindsAsBuilt) {
  const HBA_NAME p{{1, 2, 3, 4, 5, 6, 7, 8}};
  struct Case {
    std::unique_ptr<CCvnDiagBase> job;
    uint32_t kind, cycles;
    int boardLock;
  };
  // The jobs are built but not run, so what is checked is the state their constructors leave.
  // Loopback types 0 to 4 each select a test kind; 5 lies past them and leaves kind 0. The
  // download alone has no cycles and no board lock, because it takes its port's locks itself.
  Case cases[] = {
      {std::make_unique<CCvnDiagPOST>(p), RM_DIAG_TEST_POST, 1, 1},
      {std::make_unique<CCvnDiagDPort>(p), RM_DIAG_TEST_DPORT, 1, 1},
      {std::make_unique<CCvnDiagLoopbackTest>(p, 0, 7, 0, 0, nullptr), RM_DIAG_TEST_EXTERNAL_LOOPBACK, 7, 1},
      {std::make_unique<CCvnDiagLoopbackTest>(p, 1, 7, 0, 0, nullptr), RM_DIAG_TEST_FC_LOOPBACK, 7, 1},
      {std::make_unique<CCvnDiagLoopbackTest>(p, 2, 7, 0, 0, nullptr), RM_DIAG_TEST_HOST_TO_DDR_DMA, 7, 1},
      {std::make_unique<CCvnDiagLoopbackTest>(p, 3, 7, 0, 0, nullptr), RM_DIAG_TEST_MAC_LOOPBACK, 7, 1},
      {std::make_unique<CCvnDiagLoopbackTest>(p, 4, 7, 0, 0, nullptr), RM_DIAG_TEST_PHY_LOOPBACK, 7, 1},
      {std::make_unique<CCvnDiagLoopbackTest>(p, 5, 7, 0, 0, nullptr), 0, 7, 1},
      {std::make_unique<CCvnDiagPciLoopBackTest>(p, 3, 0, 0, nullptr), RM_DIAG_TEST_PCI_LOOPBACK, 3, 1},
      {std::make_unique<CCvnDiagEchoTest>(p, p, 3, 0, 0, nullptr), RM_DIAG_TEST_ECHO, 3, 1},
      {std::make_unique<CCvnDiagDownloadFW>(p, "fw.grp", 9), RM_DIAG_TEST_FIRMWARE_DOWNLOAD, 0, 0},
      {std::make_unique<CCvnDiagMDIOSelfTest>(p), RM_DIAG_TEST_MDIO_SELF_TEST, 1, 1},
      {std::make_unique<CCvnDiagTDRTest>(p), RM_DIAG_TEST_TDR, 1, 1},
  };
  for (const Case& c : cases) {
    const rm_diag_results& r = *c.job->GetDiagResults();
    EXPECT_EQ(r.DiagTest, c.kind);
    EXPECT_EQ(r.DiagState, RM_DIAG_STATE_QUEUED);
    EXPECT_EQ(r.NumCycles, c.cycles);
    EXPECT_EQ(c.job->UseBoardLock(), c.boardLock);
    // The D_Port block can be read on every kind of job, and reads 0 until a D_Port start writes
    // to it.
    EXPECT_EQ(c.job->GetDPortResults()->DPortState, 0u);
  }
  EXPECT_EQ(LoopbackTypeOf(0)->featureTag, uint32_t{FEATURE_TAG_EXTLOOP});
  EXPECT_EQ(LoopbackTypeOf(4)->featureTag, uint32_t{FEATURE_TAG_MW_PHYLOOP_TEST});
  // The missing entry is the counterpart of kind 0 for the job built with type 5 above.
  EXPECT_FALSE(LoopbackTypeOf(5).has_value());
}

/* The pattern a job keeps: at most 8 characters, zeros without one. */
class PatternOfJob : public CCvnDiagPciLoopBackTest {
 public:
  using CCvnDiagPciLoopBackTest::CCvnDiagPciLoopBackTest;
  // The length is passed explicitly so that padding zeros stay in the string, and because a full
  // pattern of eight characters need not have a terminator after it.
  std::string Pattern() const { return std::string(m_pattern.data(), m_pattern.size()); }
};

TEST(DiagJobs, PatternKeptToEightCharacters) {
  const HBA_NAME p{};
  EXPECT_EQ(PatternOfJob(p, 1, 0, 0, "ABCDEFGH").Pattern(), "ABCDEFGH");
  EXPECT_EQ(PatternOfJob(p, 1, 0, 0, "ABCDEFGHI").Pattern(), "ABCDEFGH");
  // Without the length of 8 the expected string would stop at the first zero and compare as "A5"
  // alone.
  EXPECT_EQ(PatternOfJob(p, 1, 0, 0, "A5").Pattern(), std::string("A5\0\0\0\0\0\0", 8));
  EXPECT_EQ(PatternOfJob(p, 1, 0, 0, nullptr).Pattern(), std::string(8, '\0'));
}

TEST(DiagJobs, DownloadCopiesOwnTheirPath) {
  const HBA_NAME p{{1}};
  CCvnDiagDownloadFW a(p, "a.grp", 3);
  CCvnDiagDownloadFW copy(a);
  // Different pointers with equal text show that the copy holds its own path, so the original can
  // go away without affecting it.
  EXPECT_NE(copy.File(), a.File());
  EXPECT_STREQ(copy.File(), "a.grp");
  EXPECT_EQ(copy.Flags(), 3u);
  EXPECT_EQ(copy.UseBoardLock(), 0);
  CCvnDiagDownloadFW b(p, nullptr, 0);
  EXPECT_EQ(b.File(), nullptr);
  // Assignment starts from a job with no path, so it has to replace a null pointer as well as copy
  // the text.
  b = a;
  EXPECT_STREQ(b.File(), "a.grp");
  EXPECT_EQ(b.GetDiagResults()->DiagTest, uint32_t{RM_DIAG_TEST_FIRMWARE_DOWNLOAD});
}

TEST_F(Engine, AvailabilityByPort) {
  uint32_t version = 0;
  EXPECT_EQ(engine->DiagAvailable(Port(0), &version), RM_STATUS_OK);
  EXPECT_EQ(version, kDiagVersion);
  EXPECT_EQ(engine->DiagAvailable(Port(kConvergedBoard), &version), RM_STATUS_OK);
  // Cleared so that the check below proves the version is written even when the port is refused.
  version = 0;
  EXPECT_EQ(engine->DiagAvailable(Port(kNoDiagBoard), &version), RM_STATUS_ERROR_DIAG_NOT_AVAILABLE);
  EXPECT_EQ(version, kDiagVersion);
  const HBA_NAME unknown{{0x55}};
  EXPECT_EQ(engine->DiagAvailable(unknown, &version), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_EQ(engine->DiagAvailable(Port(0), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(engine->PortCount(), kBoards);

  // Both refusals come before anything is queued, which is why no worker exists afterwards.
  uint32_t handle = 0;
  EXPECT_EQ(engine->DiagRunPOST(Port(kNoDiagBoard), &handle), RM_STATUS_ERROR_DIAG_NOT_AVAILABLE);
  EXPECT_EQ(engine->DiagRunPOST(unknown, &handle), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_EQ(engine->ThreadCount(), 0u) << "nothing queued, no worker made";
}

TEST_F(Engine, BadHandlesAndArguments) {
  Gate& gate = NewGate();
  const uint32_t handle = QueueGate(0, gate);
  // Keeps the name bytes and clears the slot, so the handles built from it pass the name check and
  // can fail on their slot alone.
  const uint32_t base = handle & 0xFFFFFF00u;
  rm_diag_results r{};
  _RM_DIAG_RESULTS_DPORT d{};
  // Slots run from 0 to 31: 32 is the first one past the table and 255 the largest value the byte
  // can hold.
  for (uint32_t slot : {32u, 200u, 255u}) {
    EXPECT_EQ(Poll(0, base | slot, &r), RM_STATUS_ERROR_DIAG_INVALID_HANDLE);
    EXPECT_EQ(engine->DPortGetResults(Port(0), base | slot, &d), RM_STATUS_ERROR_DIAG_INVALID_HANDLE);
    EXPECT_EQ(engine->CancelDiagnostic(Port(0), base | slot), RM_STATUS_ERROR_DIAG_INVALID_HANDLE);
    EXPECT_EQ(engine->PauseDiagnostic(Port(0), base | slot), RM_STATUS_ERROR_DIAG_INVALID_HANDLE);
  }
  EXPECT_EQ(Poll(0, base | 7, &r), RM_STATUS_ERROR_DIAG_INVALID_HANDLE) << "an empty slot";
  // Board 1's name differs from board 0's in byte 7.
  EXPECT_EQ(Poll(1, handle, &r), RM_STATUS_ERROR_DIAG_INVALID_HANDLE);
  // For a handle of another port, cancel and resume answer RM_STATUS_ERROR_INVALID_HANDLE, where
  // the poll above answers RM_STATUS_ERROR_DIAG_INVALID_HANDLE. Callers see both, so the two must
  // not be merged.
  EXPECT_EQ(engine->CancelDiagnostic(Port(1), handle), RM_STATUS_ERROR_INVALID_HANDLE);
  EXPECT_EQ(engine->ResumeDiagnostic(Port(1), handle), RM_STATUS_ERROR_INVALID_HANDLE);
  EXPECT_EQ(Poll(0, handle, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(engine->DPortGetResults(Port(0), handle, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);

  EXPECT_EQ(engine->DiagRunPOST(Port(0), nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  // The record's field only lends its storage as a place for the handle; the null job is what gets
  // refused.
  EXPECT_EQ(engine->QueueDiagnostic(nullptr, &r.DiagTest), RM_STATUS_ERROR_INVALID_ARGUMENT);
  uint32_t other = 0;
  EXPECT_EQ(engine->DiagDownloadFW(Port(0), nullptr, 0, &other), RM_STATUS_ERROR_INVALID_ARGUMENT);
  // A refused download leaves the caller's handle as it was.
  EXPECT_EQ(other, 0u);
  gate.open = true;
  ASSERT_TRUE(Ends(0, handle));
  EXPECT_EQ(gate.runs.load(), 1) << "only the gate ran";
}

TEST_F(Engine, ThirtyThirdJobRefusedThenACompletedSlotReused) {
  std::vector<Gate*> gates;
  std::vector<uint32_t> handles;
  // All 32 gates go to one port, which runs one job at a time: the first runs, the other 31 wait,
  // and no slot is left. A fresh engine hands out slots in order from 0.
  for (int i = 0; i < 32; ++i) {
    gates.push_back(&NewGate());
    handles.push_back(QueueGate(0, *gates.back()));
    EXPECT_EQ(DiagHandleToSlot(handles.back()), i);
  }
  uint32_t refused = 0;
  // The same full table has two answers: the engine reports the port as not available, while the
  // adapter's own queue reports that it is full.
  EXPECT_EQ(engine->DiagLoopBackTest(Port(0), RM_DIAG_LB_INTERNAL, 100, 0, &refused, 1, nullptr),
            RM_STATUS_ERROR_DIAG_NOT_AVAILABLE);
  CCvnAdapterDiagnostic* adapter = engine->AdapterDiagnosticLookup(Port(0));
  uint8_t slot = 0;
  Gate& extra = NewGate();
  auto job = std::make_unique<GateJob>(Port(0), extra);
  // A refused job still belongs to the caller, so the same object is offered again below and
  // released only once it has been accepted.
  EXPECT_EQ(adapter->QueueDiagnostic(job.get(), slot), RM_STATUS_ERROR_DIAG_QUEUE_FULL);

  // Only the first job can end: the next gate starts after it but stays closed, so slot 0 is the
  // one slot that can be reused.
  gates[0]->open = true;
  ASSERT_TRUE(Ends(0, handles[0]));
  rm_diag_results first{}, again{};
  EXPECT_EQ(Poll(0, handles[0], &first), RM_STATUS_OK);
  EXPECT_EQ(first.DiagState, RM_DIAG_STATE_COMPLETED);
  EXPECT_EQ(Poll(0, handles[0], &again), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(&first, &again, sizeof first), 0) << "the same record until the slot is reused";

  ASSERT_EQ(adapter->QueueDiagnostic(job.get(), slot), RM_STATUS_OK);
  job.release();
  EXPECT_EQ(slot, 0) << "the completed job's slot";
  // A finished job lives on in its slot so that it can be polled; queueing the next job into that
  // slot is what destroys it.
  EXPECT_TRUE(gates[0]->destroyed);
  for (Gate* g : gates) g->open = true;
}

TEST_F(Engine, CancelledQueuedJobNeverRuns) {
  Gate& running = NewGate();
  Gate& queued = NewGate();
  const uint32_t first = QueueGate(0, running);
  const uint32_t second = QueueGate(0, queued);
  // The first job has to be running before the cancel, so that the second is certainly still
  // waiting behind it.
  ASSERT_TRUE(Eventually([&] { return running.runs == 1; }));
  EXPECT_EQ(engine->CancelDiagnostic(Port(0), second), RM_STATUS_OK);
  // A waiting job has no run to wind up, so it goes straight to cancelled without passing through
  // RM_DIAG_STATE_CANCELING.
  EXPECT_EQ(StateOf(0, second), uint32_t{RM_DIAG_STATE_CANCELED});
  rm_diag_results r{};
  EXPECT_EQ(Poll(0, second, &r), RM_STATUS_OK) << "a cancelled job is done";
  running.open = true;
  ASSERT_TRUE(Ends(0, first));
  // The worker unlinks the cancelled job when it takes the next one, just
  // after the first has ended.
  EXPECT_TRUE(Eventually([&] { return !engine->AdapterDiagnosticLookup(Port(0))->DiagnosticWaiting(); }));
  EXPECT_EQ(queued.runs.load(), 0);
}

/* Board 9 answers as a converged function to the feature query too. */
uint32_t ConvergedFeature(HBA_NAME port, uint32_t tag, uint32_t* answer) {
  const HBA_NAME converged = api_test::NameOf(EngineBoards()[kConvergedBoard]);
  // Only this tag on board 9's name gets the made-up answer; other queries go on to the library's
  // own function.
  if (tag == FEATURE_TAG_IS_MW && std::memcmp(port.wwn, converged.wwn, 8) == 0) {
    *answer = 1;
    return RM_STATUS_OK;
  }
  return _IntGetHBAFeature(port, tag, answer);
}
constexpr FeatureQuery kConvergedQuery = {ConvergedFeature};
constexpr FeatureQuery kLibraryQuery = {_IntGetHBAFeature};
// Puts the library's query back at the end of the scope, also when an ASSERT leaves the test
// early, so later tests do not see the altered answers.
struct ConvergedQueryInUse {
  ConvergedQueryInUse() { RegisterFeatureQuery(&kConvergedQuery); }
  ~ConvergedQueryInUse() { RegisterFeatureQuery(&kLibraryQuery); }
};

TEST_F(Engine, PauseResumeAndCancelByState) {
  const ConvergedQueryInUse query;
  Gate& running = NewGate();
  Gate& queued = NewGate();
  const uint32_t a = QueueGate(0, running);
  const uint32_t b = QueueGate(0, queued);
  ASSERT_TRUE(Eventually([&] { return running.runs == 1; }));
  // The engine calls sit in the initialisers, so they run in the order listed and before the first
  // check. Handle 0 does for the converged port, where nothing was queued: the port's kind is
  // refused before the handle matters.
  struct Case {
    const char* what;
    uint32_t status;
    uint32_t expected;
  } const cases[] = {
      {"pause of a running job", engine->PauseDiagnostic(Port(0), a), RM_STATUS_ERROR},
      {"pause of a queued job", engine->PauseDiagnostic(Port(0), b), RM_STATUS_ERROR},
      {"resume of a job not paused", engine->ResumeDiagnostic(Port(0), b), RM_STATUS_OK},
      {"pause on a converged port", engine->PauseDiagnostic(Port(kConvergedBoard), 0), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
      {"resume on a converged port", engine->ResumeDiagnostic(Port(kConvergedBoard), 0), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED},
  };
  for (const Case& c : cases) EXPECT_EQ(c.status, c.expected) << c.what;
  // The refused pauses and the resume that had nothing to resume leave both jobs in the state they
  // had.
  EXPECT_EQ(StateOf(0, a), uint32_t{RM_DIAG_STATE_RUNNING});
  EXPECT_EQ(StateOf(0, b), uint32_t{RM_DIAG_STATE_QUEUED});
  running.open = queued.open = true;
  // The second job runs only after the first, so its end covers both.
  ASSERT_TRUE(Ends(0, b));
}

/* A job cancelled after it ended stays in 4, and its slot is reused once
 * the counter comes round to it. */
TEST_F(Engine, CancelOfACompletedPostKeepsNoSlot) {
  uint32_t post = 0;
  ASSERT_EQ(engine->DiagRunPOST(Port(0), &post), RM_STATUS_OK);
  EXPECT_EQ(DiagHandleToSlot(post), 0);
  ASSERT_TRUE(Ends(0, post));
  EXPECT_EQ(StateOf(0, post), uint32_t{RM_DIAG_STATE_COMPLETED});
  EXPECT_EQ(engine->CancelDiagnostic(Port(0), post), RM_STATUS_OK);
  rm_diag_results r{};
  EXPECT_EQ(Poll(0, post, &r), RM_STATUS_OK);
  // The run is already over, so nothing is left to carry the state on from cancelling to
  // cancelled. The poll still counts the job as done.
  EXPECT_EQ(r.DiagState, uint32_t{RM_DIAG_STATE_CANCELING});
  EXPECT_EQ(r.DiagTest, uint32_t{RM_DIAG_TEST_POST});

  // The POST took slot 0 and these 31 jobs take 1 to 31, so the next one comes back to 0. The
  // counter moves on even though earlier slots hold finished jobs.
  for (int i = 1; i < 32; ++i) {
    Gate& g = NewGate();
    g.open = true;
    /* Each ends before the next is queued, so that on a busy machine the
     * slots still running never fill the table before the counter comes
     * round. */
    ASSERT_TRUE(Ends(0, QueueGate(0, g)));
  }
  Gate& last = NewGate();
  last.open = true;
  EXPECT_EQ(DiagHandleToSlot(QueueGate(0, last)), 0);
}

TEST_F(Engine, DownloadPausesRefusesCancelAndRecordsItsStatus) {
  // Keeps the download inside its two-second pause, so the cancel surely meets a job in progress.
  // The clock counts the pause before it waits, so a count of 1 means the download is in it.
  clock_.HoldTwoSecondPauses(true);
  uint32_t handle = 0;
  ASSERT_EQ(engine->DiagDownloadFW(Port(0), "/fw/image.grp", 0, &handle), RM_STATUS_OK);
  ASSERT_TRUE(Eventually([&] { return clock_.TwoSecondPauses() == 1; }));
  EXPECT_EQ(engine->CancelDiagnostic(Port(0), handle), RM_STATUS_ERROR) << "the download goes on";
  // Has to come before waiting for the end, since the held pause would otherwise keep the job from
  // finishing.
  clock_.HoldTwoSecondPauses(false);
  ASSERT_TRUE(Ends(0, handle));
  rm_diag_results r{};
  Poll(0, handle, &r);
  // The state says only that the job ran to its end; the failure of the download itself shows in
  // AddlErrInfo.
  EXPECT_EQ(r.DiagState, uint32_t{RM_DIAG_STATE_COMPLETED});
  EXPECT_EQ(r.AddlErrInfo, uint32_t{RM_STATUS_ERROR}) << "the download's own status: no such file";

  // Run directly on the test's thread, without engine or worker, so the result can be read as soon
  // as Run returns.
  CCvnDiagDownloadFW withoutPath(Port(0), nullptr, 0);
  withoutPath.Run();
  EXPECT_EQ(withoutPath.GetDiagResults()->AddlErrInfo, uint32_t{RM_STATUS_ERROR_INVALID_ARGUMENT});
  EXPECT_EQ(withoutPath.GetDiagResults()->DiagState, uint32_t{RM_DIAG_STATE_COMPLETED});
  EXPECT_EQ(clock_.TwoSecondPauses(), 1u) << "no pause without a path";
}

TEST_F(Engine, PortLockedByAnotherProcess) {
  api_test::PortLockChild child(1, true);
  ASSERT_TRUE(child.Holding());
  uint32_t download = 0;
  /* The download takes its own port's locks (a download of port 1 would
   * wait for the child), and no board lock through the engine. */
  ASSERT_EQ(engine->DiagDownloadFW(Port(0), "/fw/image.grp", 0, &download), RM_STATUS_OK);
  EXPECT_TRUE(Ends(0, download)) << "the download takes no board lock";

  Gate& gate = NewGate();
  const uint32_t handle = QueueGate(1, gate);
  // That something does not happen cannot be polled for, so the worker gets real time in which it
  // would have started the gate if the lock did not hold it back.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(StateOf(1, handle), uint32_t{RM_DIAG_STATE_QUEUED});
  EXPECT_EQ(gate.runs.load(), 0);
  EXPECT_TRUE(child.Release());
  ASSERT_TRUE(Eventually([&] { return gate.runs == 1; }));
  gate.open = true;
  EXPECT_TRUE(Ends(1, handle));
}

TEST_F(Engine, LoopbackByPortKind) {
  uint32_t converged = 0, fc = 0;
  // Queueing succeeds on the converged port too; the job itself finds that the test does not apply
  // and completes with that result.
  ASSERT_EQ(engine->DiagLoopBackTest(Port(kConvergedBoard), RM_DIAG_LB_INTERNAL, 3, 0, &converged, 0, nullptr),
            RM_STATUS_OK);
  ASSERT_EQ(engine->DiagLoopBackTest(Port(0), RM_DIAG_LB_EXTERNAL, 3, 0, &fc, 0, "A5A5"), RM_STATUS_OK);
  ASSERT_TRUE(Ends(kConvergedBoard, converged));
  ASSERT_TRUE(Ends(0, fc));

  rm_diag_results r{};
  Poll(kConvergedBoard, converged, &r);
  EXPECT_EQ(r.DiagStatus, uint32_t{kDiagResultNotForThisPort});
  EXPECT_EQ(r.DiagState, uint32_t{RM_DIAG_STATE_COMPLETED});
  // The journal was cleared in SetUp, so no entry for board 9 means that its job ended without a
  // call to the driver.
  for (const auto& e : sim::fc::TheDriver().Journal()) EXPECT_NE(e.instance, uint64_t{kConvergedBoard});

  Poll(0, fc, &r);
  // The external loopback asked for is recorded as the Fibre Channel kind, not as
  // RM_DIAG_TEST_EXTERNAL_LOOPBACK.
  EXPECT_EQ(r.DiagTest, uint32_t{RM_DIAG_TEST_FC_LOOPBACK});
  EXPECT_EQ(r.DiagState, uint32_t{RM_DIAG_STATE_COMPLETED});
  EXPECT_EQ(r.ComplCycles, 3u);
  constexpr unsigned kModeWord = 5;
  constexpr uint32_t kLoopType2Mode = 4;
  bool configured = false;
  for (const auto& e : sim::fc::TheDriver().Journal())
    if (e.callback_id == cb::BRFC_MGMT_LOOPBACK_MODE) configured = configured || e.header[kModeWord] == kLoopType2Mode;
  EXPECT_TRUE(configured) << "loop type 2";
}

TEST_F(Engine, ConvergedOnlyTestsOnAFibreChannelPort) {
  uint32_t mdio = 0, tdr = 0;
  ASSERT_EQ(engine->DiagRunMDIOSelfTest(Port(0), &mdio), RM_STATUS_OK);
  ASSERT_EQ(engine->DiagRunTDRTest(Port(0), &tdr), RM_STATUS_OK);
  // Both tests are accepted when queued and fail only as they run, so the failure shows in
  // DiagStatus while the state is still completed.
  for (uint32_t handle : {mdio, tdr}) {
    ASSERT_TRUE(Ends(0, handle));
    rm_diag_results r{};
    Poll(0, handle, &r);
    EXPECT_EQ(r.DiagStatus, uint32_t{kDiagResultFailed});
    EXPECT_EQ(r.DiagState, uint32_t{RM_DIAG_STATE_COMPLETED});
  }
}

TEST_F(Engine, ElapsedTimeOfTheClock) {
  CCvnDiagPOST post(Port(0));
  // The job runs without the engine here, so the test gives it its board number.
  post.SetBoardNumber(0);
  const uint64_t before = clock_.Ms();
  post.Run();
  const uint64_t took = clock_.Ms() - before;
  const rm_diag_results& r = *post.GetDiagResults();
  EXPECT_GE(r.TimeToExecute, 1000u) << "the self-test pauses a second";
  // Ms() cuts off fractions, so a run from 0 to 1000.9 ms shows as 1000; the extra 1 allows for a
  // job that rounds differently.
  EXPECT_LE(r.TimeToExecute, took + 1);
  EXPECT_EQ(r.DiagState, uint32_t{RM_DIAG_STATE_COMPLETED});
}

/* A job's end as its slot destroys it. */
class NotedLoop : public CCvnDiagLoopbackTest {
 public:
  // A million cycles keep the loop from ending by itself before the engine is destroyed. The gate
  // serves only to note the end state and does not stop the loop.
  NotedLoop(HBA_NAME port, Gate& gate) : CCvnDiagLoopbackTest(port, RM_DIAG_LB_INTERNAL, 1000000, 0, 1, nullptr), gate_(gate) {}
  // The derived destructor runs before the base's members go, so the results can still be read.
  // The gate must outlive the job, which the fixture's list of gates ensures.
  ~NotedLoop() override { gate_.endState = LoadState(m_results); }

 private:
  Gate& gate_;
};

TEST_F(Engine, UnloadStopsARunningLoopFirst) {
  Gate& noted = NewGate();
  uint32_t handle = 0;
  auto job = std::make_unique<NotedLoop>(Port(0), noted);
  ASSERT_EQ(engine->QueueDiagnostic(job.get(), &handle), RM_STATUS_OK);
  job.release();
  // More than ten finished cycles show that the loop is well under way, so the unload meets a
  // running job and not a queued one.
  ASSERT_TRUE(Eventually([&] {
    rm_diag_results r{};
    Poll(0, handle, &r);
    return r.ComplCycles > 10;
  }));
  engine.reset();
  // Cancelled means that the loop was stopped and had wound up before its slot destroyed it; a job
  // destroyed in mid-run would have noted the running state.
  EXPECT_EQ(noted.endState.load(), uint32_t{RM_DIAG_STATE_CANCELED});
}

TEST_F(Engine, AssignmentEmptiesAnEngine) {
  Gate& gate = NewGate();
  QueueGate(0, gate);
  ASSERT_TRUE(Eventually([&] { return gate.runs == 1; }));
  *engine = CCvnDiagnostics(*engine);
  // The gate was never opened, so its job can only have ended because the assignment cancelled it.
  EXPECT_TRUE(gate.destroyed);
  EXPECT_EQ(gate.endState.load(), uint32_t{RM_DIAG_STATE_CANCELED});
  EXPECT_EQ(engine->ThreadCount(), 0u);
  // The port table is empty after the assignment and is filled again by the next call that needs
  // it, as the availability query below shows.
  EXPECT_EQ(engine->PortCount(), 0u);
  uint32_t version = 0;
  EXPECT_EQ(engine->DiagAvailable(Port(0), &version), RM_STATUS_OK) << "the table built again";
}

}  // namespace
}  // namespace diag_engine

namespace diag_engine {
namespace {

TEST_F(Engine, DPortJobReportsThroughItsBlock) {
  uint32_t handle = 0;
  ASSERT_EQ(engine->DiagRunDPort(Port(1), &handle), RM_STATUS_OK);
  ASSERT_TRUE(Ends(1, handle));
  EXPECT_EQ(StateOf(1, handle), uint32_t{RM_DIAG_STATE_COMPLETED}) << "straight from 1 to 6";
  _RM_DIAG_RESULTS_DPORT d{};
  // The job is over once the D_Port test has been started, while that test may still be going on.
  // The block can therefore say not ready although the job's own poll says done.
  const uint32_t status = engine->DPortGetResults(Port(1), handle, &d);
  EXPECT_NE(d.DPortState, 0u) << "the start wrote its state";
  // The expected status follows from the state returned by the same call, so the check holds
  // whether or not the port has finished by then.
  EXPECT_EQ(status, d.DPortState == RM_DPORT_STATE_STARTED ? RM_STATUS_ERROR_RESULTS_NOT_READY : RM_STATUS_OK);
  EXPECT_EQ(engine->CancelDiagnostic(Port(1), handle), RM_STATUS_OK);
  // The cancel replaces the started state in the block, so the results now count as ready whatever
  // the call before it answered.
  EXPECT_EQ(engine->DPortGetResults(Port(1), handle, &d), RM_STATUS_OK);
  EXPECT_EQ(d.DPortState, uint32_t{RM_DPORT_STATE_CANCEL_REQUESTED});
}

}  // namespace
}  // namespace diag_engine
