/* The engine's workers: the pool's growth and polls of running jobs. */
#include <atomic>
#include <thread>
#include <vector>

#include "engine_fixture.h"

namespace diag_engine {
namespace {

TEST_F(Engine, PoolGrowsToTheBusyPortsUpToEight) {
  std::vector<Gate*> gates;
  for (uint32_t n = 0; n < 2; ++n) {
    gates.push_back(&NewGate());
    QueueGate(n, *gates.back());
  }
  EXPECT_EQ(engine->ThreadCount(), 2u);
  ASSERT_TRUE(Eventually([&] { return gates[0]->runs == 1 && gates[1]->runs == 1; })) << "both ports at once";
  for (Gate* g : gates) g->open = true;
  ASSERT_TRUE(Eventually([&] { return gates[0]->destroyed || !engine->AdapterDiagnosticLookup(Port(0))->IsRunningDiagnostic(); }));

  Gate& again = NewGate();
  again.open = true;
  QueueGate(0, again);
  EXPECT_EQ(engine->ThreadCount(), 2u) << "never shrinks";

  for (uint32_t n = 0; n < 9; ++n) {
    gates.push_back(&NewGate());
    QueueGate(n, *gates.back());
  }
  EXPECT_EQ(engine->ThreadCount(), 8u) << "nine busy ports, eight workers";
  for (Gate* g : gates) g->open = true;
}

TEST_F(Engine, PollsCopyARunningLoopsProgress) {
  uint32_t handle = 0;
  ASSERT_EQ(engine->DiagLoopBackTest(Port(0), RM_DIAG_LB_INTERNAL, 1000000, 0, &handle, 1, "A5"), RM_STATUS_OK);
  std::vector<uint32_t> seen;
  std::thread poller([&] {
    for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
      rm_diag_results r{};
      if (Poll(0, handle, &r) != RM_STATUS_ERROR_RESULTS_NOT_READY) break;
      if (r.ComplCycles > 0 && (seen.empty() || r.ComplCycles > seen.back())) seen.push_back(r.ComplCycles);
      if (seen.size() >= 3) break;
      std::this_thread::sleep_for(100us);
    }
  });
  poller.join();
  EXPECT_GE(seen.size(), 3u) << "counters rising while the poll says 60";
  EXPECT_EQ(engine->CancelDiagnostic(Port(0), handle), RM_STATUS_OK);
  // Polls answer 0 from the cancel on (state 4), and the run ends in 5.
  EXPECT_TRUE(Ends(0, handle));
  EXPECT_TRUE(Eventually([&] { return StateOf(0, handle) == RM_DIAG_STATE_CANCELED; }));
}


/* Holds the first queuer between queueing and its handle. */
std::atomic<int> g_queuers{0};
std::atomic<bool> g_firstHeld{false};
std::atomic<bool> g_releaseFirst{false};

void HoldFirstQueuer() {
  if (g_queuers.fetch_add(1) != 0) return;
  g_firstHeld = true;
  while (!g_releaseFirst) std::this_thread::sleep_for(100us);
}

/* The first queuer is held while its job runs to the end and every other
 * slot of the port is taken, so the next queuer on the port reuses (and
 * frees) the first job's slot: the held queuer then never touches its
 * job. */
TEST_F(Engine, AQueuerHeldAfterQueueingNeverWritesIntoAFreedJob) {
  g_queuers = 0;
  g_firstHeld = false;
  g_releaseFirst = false;
  gDiagQueuedSeam = HoldFirstQueuer;
  Gate& first = NewGate();
  first.open = true;
  uint32_t firstHandle = 0;
  std::thread held([&] { firstHandle = QueueGate(0, first); });
  ASSERT_TRUE(Eventually([] { return g_firstHeld.load(); }));
  std::vector<Gate*> others;
  for (uint32_t i = 1; i < kDiagSlots; ++i) {
    others.push_back(&NewGate());
    others.back()->open = true;
    QueueGate(0, *others.back());
  }
  const bool allRan = Eventually([&] {
    return first.runs == 1 && !engine->AdapterDiagnosticLookup(Port(0))->IsRunningDiagnostic() &&
           !engine->AdapterDiagnosticLookup(Port(0))->DiagnosticWaiting();
  });
  Gate& reuser = NewGate();
  reuser.open = true;
  const uint32_t reused = allRan ? QueueGate(0, reuser) : 0;
  const bool firstFreed = first.destroyed;
  g_releaseFirst = true;
  held.join();
  gDiagQueuedSeam = nullptr;
  ASSERT_TRUE(allRan);
  EXPECT_TRUE(firstFreed) << "the next queuer took the first job's slot";
  EXPECT_EQ(firstHandle & 0xFFu, 0u);
  EXPECT_EQ(reused, firstHandle) << "the same slot of the same port";
}

}  // namespace
}  // namespace diag_engine
