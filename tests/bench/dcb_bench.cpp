/* CVN_CNA_GetCEEParams on the simulator's default converged adapter, as a
 * front end calls it: its eight reads (DCBX, LLDP, PFC, priority groups
 * and application TLVs, administrator and operational), each dumped to the
 * library log when LOG_MODE bit 0x2 is on. The counters give the model
 * calls of one read, as the model access layer's trace names them, and the
 * log bytes the dumps add; the time is taken with the dumps off (argument
 * 0) and on (1), the log written to memory. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "converged_model.h"
#include "mavrik/dcb.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "model_trace.h"

namespace {

constexpr uint32_t kDcbDumps = 0x2;

void BM_GetCEEParams(benchmark::State& state) {
  const bool dumps = state.range(0) != 0;
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  const HBA_NAME name = bench::StartedNicOrSkip(state);

  auto params = std::make_unique<RM_CNA_CEE_PARAMS>();
  double calls = 0;
  uint32_t status = 0;
  {
    ModelTrace trace(true);
    status = CVN_CNA_GetCEEParams(name, params.get());
    calls = trace.Calls();
  }
  if (status != 0) state.SkipWithError("read failed");
  double bytes = 0;
  {
    ModelTrace log(false);  // the log in memory, the model's trace off
    if (dumps) Options.LOG_MODE = kDcbDumps;
    *params = {};
    CVN_CNA_GetCEEParams(name, params.get());
    std::fflush(log.stream);
    bytes = static_cast<double>(log.size);
    for (auto _ : state) {
      *params = {};
      benchmark::DoNotOptimize(CVN_CNA_GetCEEParams(name, params.get()));
    }
  }

  bench::StopConvergedModel();
  sim.Reset();
  state.counters["model_calls/read"] = calls;
  state.counters["log_bytes/read"] = bytes;
  state.SetLabel(dumps ? "dumps on" : "dumps off");
}
BENCHMARK(BM_GetCEEParams)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
