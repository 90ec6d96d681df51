/* The iSCSI searches over two simulated adapters through the converged
 * back end and the process's converged model: the target search for the
 * last of 128 targets of one iSCSI function, and the ISID qualifier for
 * that target's name when each of the four iSCSI functions has 64
 * sessions to it (qualifiers 0 to 255, so the answer is 256). The target
 * search reads one whole record per candidate, the qualifier only each
 * session's qualifier (one adapter command a session); the counters give
 * the model calls each run makes (the layer's trace), the records it
 * reads, the calls per record, and the adapter commands the simulator's
 * journal counts. */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna/port/operation_tables.h"
#include "cna/iscsi/iscsi_services.h"
#include "cna_sim.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/converged_model.h"
#include "iscsi_state.h"
#include "mavrik/converged.h"
#include "model_trace.h"
#include "sim_adapters.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"
#include "vori/core/backend.h"

namespace {

constexpr int kTargets = 128;
constexpr int kFunctions = 4;
constexpr int kSessionsPerFunction = 64;

std::string TargetName(int i) { return "iqn.2026-12.com.example:t" + std::to_string(i); }
const std::string kLastTarget = TargetName(kTargets - 1);

/* Session `n` of a function to `target`, whose ISID ends in `qualifier`. */
sim::cna::IscsiSession SessionTo(const std::string& target, uint32_t n, uint16_t qualifier) {
  sim::cna::IscsiSession s;
  s.handle = 0x100 + n;
  s.tsih = static_cast<uint16_t>(n + 1);
  s.isid[4] = static_cast<uint8_t>(qualifier >> 8);
  s.isid[5] = static_cast<uint8_t>(qualifier & 0xFF);
  s.target_name = target;
  sim::cna::IscsiConnection c;
  c.handle = 0x1000 + n;
  c.dest = sim::cna::IscsiAddress::V4(10, 0, 1, 1);
  c.src = sim::cna::IscsiAddress::V4(10, 0, 0, 100);
  s.connections.push_back(c);
  return s;
}

/* Two adapters of two iSCSI functions each: the first function knows the
 * 128 targets, the others only the last; every function has 64 sessions
 * to it. The model is built over them as a front end builds it. */
struct Started {
  Started() {
    sim::cna::Simulator& sim = sim::cna::TheSimulator();
    sim.Reset();
    std::vector<sim::cna::Adapter> adapters{sim::cna::MakeAdapter(0), sim::cna::MakeAdapter(1)};
    int function = 0;
    for (auto& adapter : adapters)
      for (auto& f : adapter.functions) {
        if (f.kind != sim::cna::Kind::kIscsi) continue;
        sim::cna::IscsiFunction& fw = sim::cna::IscsiOf(f);
        const int first = function == 0 ? 0 : kTargets - 1;
        for (int i = first; i < kTargets; ++i)
          fw.targets.push_back({static_cast<uint32_t>(i + 1), TargetName(i),
                                {{1, {{sim::cna::IscsiAddress::V4(10, 0, 1, 1), 3260}}}}});
        for (int n = 0; n < kSessionsPerFunction; ++n)
          fw.sessions.push_back(SessionTo(kLastTarget, static_cast<uint32_t>(n),
                                          static_cast<uint16_t>(function * kSessionsPerFunction + n)));
        ++function;
      }
    bench::UseAdapters(std::move(adapters));
    RegisterConvergedOperations();
    if (CvnInitCNAMgmt(1) != 0) return;
    const CCvnCNAMgmt* model = gMainFeatureList.GetCNAMgmt();
    if (model == nullptr || model->Adapters().empty() || model->Adapters()[0]->ISCSIs.empty()) return;
    uint32_t asic = 0, physical = 0, index = 0;
    if (iSCSI_GetTags(model->Adapters()[0]->ISCSIs[0]->HbaName, &asic, &physical, &logical, &index) != 0)
      logical = 0;
    functions = 0;
    for (const CnaAdapter* a : model->Adapters()) functions += static_cast<int>(a->ISCSIs.size());
  }
  ~Started() {
    RegisterConvergedModel(nullptr);
    CvnInitCNAMgmt(1);
    vori_register_backend(nullptr);
    vori_set_device_ops(nullptr);
    sim::cna::TheSimulator().Reset();
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  uint32_t logical = 0;  // the first function's logical HBA
  int functions = 0;
};

/* One traced run of `call` for the counters, then the timed runs. */
template <class Call>
void Measure(benchmark::State& state, Call call, double records) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  double calls = 0;
  uint32_t status = 0;
  {
    ModelTrace trace(true);
    sim.ClearJournal();
    status = call();
    calls = trace.Calls();
  }
  const double commands = static_cast<double>(sim.Journal().size());
  sim.SetJournaling(false);
  for (auto _ : state) benchmark::DoNotOptimize(call());
  sim.SetJournaling(true);
  state.counters["status"] = status;
  state.counters["model_calls"] = calls;
  state.counters["records_read"] = records;
  state.counters["model_calls/record"] = calls / records;
  state.counters["adapter_commands"] = commands;
}

void BM_IscsiTargetSearchLastOf128(benchmark::State& state) {
  Started started;
  if (started.logical == 0) return state.SkipWithError("no iSCSI function with a logical HBA");
  auto record = std::make_unique<MAL_TARGET_PROPERTIES>();
  uint32_t tag = 0;
  Measure(
      state, [&] { return iSCSI_getTargetTag(started.logical, kLastTarget.c_str(), &tag, record.get()); },
      kTargets);
  if (tag == 0) state.SkipWithError("the last target was not found");
}
BENCHMARK(BM_IscsiTargetSearchLastOf128)->Unit(benchmark::kMillisecond);

/* Records read: every target of the first function and the one target of
 * each other function, and every session of each. */
void BM_IscsiQualifierFourFunctionsOf64Sessions(benchmark::State& state) {
  Started started;
  if (started.functions != kFunctions) return state.SkipWithError("not four iSCSI functions");
  uint32_t qualifier = 0;
  Measure(
      state, [&] { return iSCSI_generateISIDQualifier(kLastTarget.c_str(), &qualifier); },
      kTargets + (kFunctions - 1) + kFunctions * kSessionsPerFunction);
  state.counters["qualifier"] = qualifier;
  if (qualifier != kFunctions * kSessionsPerFunction) state.SkipWithError("not every session's qualifier was seen");
}
BENCHMARK(BM_IscsiQualifierFourFunctionsOf64Sessions)->Unit(benchmark::kMillisecond);

}  // namespace
