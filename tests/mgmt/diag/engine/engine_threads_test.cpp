/* The engine's workers: the pool's growth and polls of running jobs. */
#include <thread>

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

}  // namespace
}  // namespace diag_engine
