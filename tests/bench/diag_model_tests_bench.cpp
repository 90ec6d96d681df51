/* A host-to-DDR DMA run of 40,960 loops (ten passes of 4,096) on the
 * default simulated adapter, through the model access layer. A pass is
 * two look-ups, the action, then five look-ups and five reads: 13 model
 * calls, each taking the layer's lock. The counters give the model calls
 * per pass as the trace counts them against those 13, and the time of a
 * pass in microseconds. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "cna_sim.h"
#include "diag/model_tests/model_tests.h"
#include "mal/model_access.h"
#include "model_trace.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"

namespace {

constexpr uint32_t kLoops = 40960;
constexpr double kPasses = 10;
constexpr double kCallsPerPass = 2 + 1 + 5 + 5;

CNA_DIAG_RUN_PARAMS DmaBlock() {
  CNA_DIAG_RUN_PARAMS p{};
  p.RunTest = 1;
  std::memcpy(p.TestPattern, "A5A5A5A5", 9);
  p.ByteCount = 4096;
  p.Cycles = kLoops;
  return p;
}

void BM_DiagDmaRunOfTenPasses(benchmark::State& state) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
  char service[MAL_VALUE_SIZE], hierarchy[MAL_VALUE_SIZE];
  uint32_t controller = 0;
  if (MAL_VORI_Init(service, hierarchy) != 0 || MAL_get_node_tag(0, "Vortigen0", &controller, MAL_NODE_GROUP) != 0)
    return state.SkipWithError("the layer did not start");
  sim.SetJournaling(false);  // a DMA command carries 8 KiB each way
  uint32_t status = 0;
  double calls = 0;
  {
    ModelTrace trace(true);
    CNA_DIAG_RUN_PARAMS p = DmaBlock();
    status = RunVORIDmaTest(controller, &p);
    calls = trace.Calls();
  }
  std::chrono::nanoseconds spent{0};
  for (auto _ : state) {
    CNA_DIAG_RUN_PARAMS p = DmaBlock();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(RunVORIDmaTest(controller, &p));
    spent += std::chrono::steady_clock::now() - start;
  }
  sim.SetJournaling(true);
  MAL_VORI_Exit();
  state.counters["status"] = status;
  state.counters["model_calls_per_pass"] = calls / kPasses;
  state.counters["calls_per_pass_expected"] = kCallsPerPass;
  state.counters["us_per_pass"] =
      std::chrono::duration<double, std::micro>(spent).count() / (kPasses * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DiagDmaRunOfTenPasses)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
