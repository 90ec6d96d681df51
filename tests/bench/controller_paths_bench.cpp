/* A property read by a seven-component model path and the controller's
 * record, on a simulated adapter, through the model access layer. A path
 * costs one look-up per component (under the layer's lock each) and then
 * the read: 8 model calls for
 * /Vortigen0/iSCSIPhysicalHBA0/LogicalHBA0/Target0/TargetLoginOptions/Authentication/TargetCHAPName.
 * The controller's record is a look-up and a get for each of its 36
 * properties, and a look-up for each of its four child groups: 76 calls.
 * The counters give the look-ups and calls the layer's trace counts
 * against those figures. */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cna_sim.h"
#include "iscsi_state.h"
#include "mal/model_access.h"
#include "model_trace.h"
#include "sim_adapters.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"

namespace {

constexpr const char* kPath =
    "/Vortigen0/iSCSIPhysicalHBA0/LogicalHBA0/Target0/TargetLoginOptions/Authentication/TargetCHAPName";
constexpr double kPathLookUps = 7;
constexpr double kPathCalls = kPathLookUps + 1;
constexpr double kRecordLookUps = 36 + 4;
constexpr double kRecordCalls = 36 * 2 + 4;

int Count(ModelTrace& trace, const char* lead) {
  std::fflush(trace.stream);
  const std::string text = "\n" + std::string(trace.buffer, trace.size);
  int n = 0;
  for (size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) ++n;
  return n;
}

/* The layer started on one adapter whose iSCSI functions know one target. */
struct Started {
  Started() {
    sim::cna::Simulator& sim = sim::cna::TheSimulator();
    sim.Reset();
    std::vector<sim::cna::Adapter> adapters{sim::cna::MakeAdapter(0)};
    for (auto& f : adapters[0].functions)
      if (f.kind == sim::cna::Kind::kIscsi)
        sim::cna::IscsiOf(f).targets.push_back(
            {1, "iqn.2026-12.com.example:bench", {{1, {{sim::cna::IscsiAddress::V4(10, 0, 1, 1), 3260}}}}});
    bench::UseAdapters(std::move(adapters));
    char service[MAL_VALUE_SIZE], hierarchy[MAL_VALUE_SIZE];
    started = MAL_VORI_Init(service, hierarchy) == 0 && MAL_get_node_tag(0, "Vortigen0", &controller, MAL_NODE_GROUP) == 0;
  }
  ~Started() { MAL_VORI_Exit(); }
  bool started = false;
  uint32_t controller = 0;
};

template <class Run>
void Measure(benchmark::State& state, Run run, double lookUps, double calls) {
  Started layer;
  if (!layer.started) return state.SkipWithError("the layer did not start");
  uint32_t status = 0;
  double seenLookUps = 0, seenCalls = 0;
  {
    ModelTrace trace(true);
    status = run(layer);
    seenLookUps = Count(trace, "\nget_node_tag:");
    seenCalls = trace.Calls();
  }
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.SetJournaling(false);
  for (auto _ : state) benchmark::DoNotOptimize(run(layer));
  sim.SetJournaling(true);
  state.counters["status"] = status;
  state.counters["look_ups"] = seenLookUps;
  state.counters["walk_look_ups"] = lookUps;
  state.counters["model_calls"] = seenCalls;
  state.counters["walk_calls"] = calls;
}

void BM_MalPropValFromSevenComponentPath(benchmark::State& state) {
  Measure(
      state,
      [](Started&) {
        char value[MAL_VALUE_SIZE];
        uint32_t length = sizeof value, model = 0;
        return MAL_GetPropValFromPath(kPath, value, &length, &model);
      },
      kPathLookUps, kPathCalls);
}
BENCHMARK(BM_MalPropValFromSevenComponentPath)->Unit(benchmark::kMicrosecond);

void BM_MalGetVGProperties(benchmark::State& state) {
  auto record = std::make_unique<MAL_VG_PROPERTIES>();
  Measure(
      state, [&](Started& layer) { return MAL_GetVGProperties(layer.controller, record.get()); }, kRecordLookUps,
      kRecordCalls);
}
BENCHMARK(BM_MalGetVGProperties)->Unit(benchmark::kMicrosecond);

}  // namespace
