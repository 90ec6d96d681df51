/* A 10,000-cycle MAC loopback test on the first NIC port of the default
 * simulated adapter, through CvnCNALoopback as a diagnostic job calls it:
 * the batches it runs, the model calls of a batch (as the model access
 * layer's trace names them) and the time of a whole test; then the time
 * from a cancel, written by another thread once the first batch has
 * finished, to the test's return. The loopback pass's one-second settling
 * pause goes to a clock that only counts it, so the times are the
 * library's and the simulator's work: on a host each batch takes that
 * second more, and a cancel waits for the batch it finds running. */
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna_sim.h"
#include "fc/attributes/port_calls.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/converged_model.h"
#include "converged_model.h"
#include "model_trace.h"
#include "port/char_devices.h"
#include "port/clock.h"
#include "backend/startup/backend_core.h"
#include "vori/core/backend.h"

namespace {

constexpr uint32_t kCycles = 10000;

/* The system's time; pauses are only added up. */
class PauseCountingClock final : public port::Clock {
 public:
  timespec Realtime() override { return Read(CLOCK_REALTIME); }
  timespec Monotonic() override { return Read(CLOCK_MONOTONIC); }
  void Sleep(std::chrono::microseconds d) override { paused_ += d.count(); }
  double PausedSeconds() const { return static_cast<double>(paused_.load()) / 1e6; }

 private:
  static timespec Read(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return t;
  }
  std::atomic<int64_t> paused_{0};
};

uint32_t Word(uint32_t& w) { return std::atomic_ref<uint32_t>(w).load(); }

uint32_t RunLoopback(const HBA_NAME& name, rm_diag_results* r) {
  char pattern[9] = "A5";
  return CvnCNALoopback(name, RM_DIAG_TEST_MAC_LOOPBACK, kCycles, 0, 0, pattern, r);
}

void BM_MacLoopbackOf10000Cycles(benchmark::State& state) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  const HBA_NAME name = bench::StartedNicOrSkip(state);
  PauseCountingClock clock;
  port::SetClock(&clock);

  double calls = 0, batches = 0;
  uint32_t status = 0;
  {
    ModelTrace trace(true);
    rm_diag_results r{};
    status = RunLoopback(name, &r);
    calls = trace.Calls();
    if (const sim::cna::Adapter* a = sim.FindAdapter(0)) batches = static_cast<double>(a->diagnostics.loopback_tests);
  }
  const double pausedPerTest = clock.PausedSeconds();

  std::chrono::nanoseconds cancelled{0};
  for (auto _ : state) {
    rm_diag_results r{};
    benchmark::DoNotOptimize(RunLoopback(name, &r));
    state.PauseTiming();
    rm_diag_results c{};
    std::atomic<bool> done{false};
    std::thread test([&] {
      RunLoopback(name, &c);
      done = true;
    });
    while (Word(c.ComplCycles) == 0 && !done) std::this_thread::yield();
    const auto asked = std::chrono::steady_clock::now();
    std::atomic_ref<uint32_t>(c.DiagState).store(RM_DIAG_STATE_CANCELING);
    test.join();
    cancelled += std::chrono::steady_clock::now() - asked;
    state.ResumeTiming();
  }
  port::SetClock(nullptr);
  bench::StopConvergedModel();

  state.counters["status"] = status;
  state.counters["batches"] = batches;
  state.counters["model_calls"] = calls;
  state.counters["model_calls_per_batch"] = batches > 0 ? calls / batches : 0;
  state.counters["settle_pause_s"] = pausedPerTest;
  state.counters["cancel_to_return_ms"] =
      std::chrono::duration<double, std::milli>(cancelled).count() / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MacLoopbackOf10000Cycles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
