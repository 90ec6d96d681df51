/* The converged model manager's build on the default simulated adapter
 * (start of the property model, enumeration, one controller read and one
 * discovery per adapter, teardown), against one controller read and one
 * discovery of its adapter alone; the counters give the model calls each
 * makes, as the model access layer's trace names them; the entity-tag
 * lookup under the model's shared lock; and the answer lists. */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cna/model/attribute_answers.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna/port/operation_tables.h"
#include "fc/attributes/port_calls.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/converged_model.h"
#include "fc/ports/port_attributes.h"
#include "cna_sim.h"
#include "model_trace.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"
#include "vori/core/backend.h"

namespace {

/* The default host's first converged adapter (generation 3) alone. */
void UseDefaultAdapter() {
  sim::cna::TheSimulator().Reset();
  sim::cna::TheSimulator().SetAdapters({sim::cna::DefaultAdapters()[0]});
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
      auto adapter = std::make_unique<CnaAdapter>(handle, nullptr, &model, model.FeatureListOf());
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

/* CvnGetCNATags on the process's model of the default simulated adapter,
 * each call holding the model's shared lock, from 1 and 4 threads. */
void TagsSetup(const benchmark::State&) {
  UseDefaultAdapter();
  RegisterConvergedOperations();
  CvnInitCNAMgmt(1);
}

void TagsTeardown(const benchmark::State&) {
  RegisterConvergedModel(nullptr);
  CvnInitCNAMgmt(1);
  RegisterPortCalls(nullptr);
  Done();
}

void BM_EntityTagsShared(benchmark::State& state) {
  HBA_NAME name{};
  if (CCvnCNAMgmt* m = gMainFeatureList.GetCNAMgmt(); m != nullptr && !m->CnaHbaNameMap.empty())
    name = m->CnaHbaNameMap.begin()->second->HbaName;
  else
    state.SkipWithError("no converged function");
  for (auto _ : state) {
    uint32_t vt = 0, pt = 0, lt = 0, li = 0;
    benchmark::DoNotOptimize(CvnGetCNATags(name, &vt, &pt, &lt, &li));
  }
}
BENCHMARK(BM_EntityTagsShared)->Setup(TagsSetup)->Teardown(TagsTeardown)->Threads(1)->Threads(4)->UseRealTime();

/* The port attribute list of the default adapter's first NIC function as
 * the Fibre Channel list builders make it, and one feature list of 512
 * tags: the model calls of one list (its first, whose refresh reads) and
 * of one forced refresh of the same scope, which is all the list should
 * cost the model; then the time of a list while the throttle keeps the
 * refresh from reading again. */
namespace {

HBA_NAME FirstNic() {
  CCvnCNAMgmt* m = gMainFeatureList.GetCNAMgmt();
  if (m == nullptr || m->Adapters().empty() || m->Adapters()[0]->NICs.empty()) return HBA_NAME{};
  return m->Adapters()[0]->NICs[0]->HbaName;
}

uint32_t PortList(HBA_NAME name) {
  std::vector<uint8_t> records(16384);
  uint32_t count = 0;
  uint16_t used = 0;
  return buildPortAttributes(&name, records.data(), &count, &used, static_cast<uint16_t>(records.size()));
}

uint32_t FeatureList(HBA_NAME name) {
  uint8_t answers[512];
  return TheConvergedModel().feature_list(name, sizeof answers, answers);
}

/* Model calls of `run` once. */
template <typename Run>
double CallsOf(Run&& run) {
  ModelTrace trace(true);
  run();
  return trace.Calls();
}

void BM_ConvergedAnswerLists(benchmark::State& state) {
  const HBA_NAME name = FirstNic();
  if (gMainFeatureList.GetCNAMgmt() == nullptr) state.SkipWithError("no model");
  CCvnCNAMgmt& m = *gMainFeatureList.GetCNAMgmt();
  const bool portList = state.range(0) == 0;
  const auto list = [&] { return portList ? PortList(name) : FeatureList(name); };
  m.SetForcedRefresh();
  const double calls = CallsOf(list);
  m.SetForcedRefresh();
  const double refresh = CallsOf([&] { return CvnRefreshCNAAttrs(name, kRefreshAdapterAndPhysical); });
  for (auto _ : state) benchmark::DoNotOptimize(list());
  state.counters["model_calls/list"] = calls;
  state.counters["model_calls/refresh"] = refresh;
  state.SetLabel(portList ? "port attributes" : "feature list");
}
BENCHMARK(BM_ConvergedAnswerLists)->Setup(TagsSetup)->Teardown(TagsTeardown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
