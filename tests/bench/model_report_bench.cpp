/* The property model report of the default simulated converged adapter,
 * its whole tree with every value read through the back end. Counted: the
 * nodes and properties reported, the calls into the model and the takes of
 * the model access layer's lock (one take a call, so that the lock is
 * held for one call at a time), and the time per node reported. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "cna_sim.h"
#include "diag/dumps/model_report.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"
#include "vori/core/backend.h"
#include "vori/vori_api.h"

namespace {

void BM_ModelReportOfTheDefaultAdapter(benchmark::State& state) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
  if (VORI_init() != 0) {
    state.SkipWithError("VORI_init failed");
    return;
  }
  sim.SetJournaling(false);
  FILE* out = std::fopen("/dev/null", "w");
  ModelReportCounters& c = TheModelReportCounters();
  const uint64_t calls = c.modelCalls, takes = c.lockTakes;
  uint64_t nodes = 0, runs = 0;
  std::chrono::duration<double, std::micro> spent{0};
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    nodes += Dmp_VoriReport(0, out);
    spent += std::chrono::steady_clock::now() - start;
    ++runs;
  }
  std::fclose(out);
  sim.SetJournaling(true);
  VORI_exit();
  const double perRun = static_cast<double>(runs);
  state.counters["reported"] = static_cast<double>(nodes) / perRun;
  state.counters["model_calls"] = static_cast<double>(c.modelCalls - calls) / perRun;
  state.counters["lock_takes"] = static_cast<double>(c.lockTakes - takes) / perRun;
  state.counters["us_per_node"] =
      benchmark::Counter(static_cast<double>(nodes) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ModelReportOfTheDefaultAdapter)->Unit(benchmark::kMillisecond);

}  // namespace
