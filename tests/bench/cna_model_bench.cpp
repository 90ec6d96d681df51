/* The converged model manager's build on the default simulated adapter
 * (start of the property model, enumeration, one controller read and one
 * discovery per adapter, teardown), against one controller read and one
 * discovery of its adapter alone; the counters give the model calls each
 * makes, as the model access layer's trace names them. */
#include <benchmark/benchmark.h>

#include <memory>

#include "cna/cna_mgmt.h"
#include "cna_sim.h"
#include "model_trace.h"
#include "port/char_devices.h"
#include "vg/vori-backend/backend_core.h"
#include "vori/core/backend.h"

namespace {

void UseDefaultAdapter() {
  sim::cna::TheSimulator().Reset();
  sim::cna::TheSimulator().SetJournaling(false);
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
}

void Done() {
  sim::cna::TheSimulator().SetJournaling(true);
  vori_register_backend(nullptr);
  vori_set_device_ops(nullptr);
}

void BM_ModelBuildDefaultAdapter(benchmark::State& state) {
  UseDefaultAdapter();
  double calls = 0;
  {
    ModelTrace trace(true);
    CCvnCNAMgmt model(nullptr, nullptr);
    if (model.GetCnaCount() != 1) state.SkipWithError("no adapter");
    calls = trace.Calls();
  }
  for (auto _ : state) {
    CCvnCNAMgmt model(nullptr, nullptr);
    benchmark::DoNotOptimize(model.NextBoardNumber());
  }
  state.counters["model_calls/build"] = calls;
  Done();
}
BENCHMARK(BM_ModelBuildDefaultAdapter)->Unit(benchmark::kMillisecond);

/* One step (0: controller read, 1: discovery) of a fresh adapter of a built model. */
void BM_AdapterStep(benchmark::State& state) {
  UseDefaultAdapter();
  {
    CCvnCNAMgmt model(nullptr, nullptr);
    if (model.GetCnaCount() != 1) state.SkipWithError("no adapter");
    const int handle = static_cast<int>(model.Adapters()[0]->GetHandle());
    auto step = [&] {
      auto adapter = std::make_unique<CnaAdapter>(handle, nullptr, &model);
      if (state.range(0) == 0) return adapter->GetProps();
      int next = 256;
      adapter->Init(&next);
      return static_cast<uint32_t>(next);
    };
    double calls = 0;
    {
      ModelTrace trace(true);
      step();
      calls = trace.Calls();
    }
    for (auto _ : state) benchmark::DoNotOptimize(step());
    state.counters["model_calls"] = calls;
    state.SetLabel(state.range(0) == 0 ? "GetProps" : "Init");
  }
  Done();
}
BENCHMARK(BM_AdapterStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
