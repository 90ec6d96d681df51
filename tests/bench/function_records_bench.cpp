/* The records of a NIC function and of a port on the default converged
 * adapter, read through the model access layer: the NIC function's own
 * properties and its five child groups (about two model calls a
 * property), then its PCI configuration space in four dump actions, each
 * with its last-status read; the port's properties and its two
 * transceiver dumps. The counters give the model calls per record as the
 * layer's trace counts them and the adapter commands per record as the
 * simulator's journal counts them. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "mal/model_access.h"
#include "model_trace.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"

namespace {

/* The layer started on the default adapter, with the tag of its first
 * group of kind `kind` (0 ports, 1 NIC functions). */
struct Started {
  explicit Started(uint32_t kind) {
    sim::cna::TheSimulator().Reset();
    vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
    vori_register_converged_backend();
    char service[MAL_VALUE_SIZE], hierarchy[MAL_VALUE_SIZE];
    uint32_t controller = 0;
    std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
    uint32_t count = MAL_TAG_LIST_SIZE;
    ok = MAL_VORI_Init(service, hierarchy) == 0 && MAL_get_node_tag(0, "Vortigen0", &controller, MAL_NODE_GROUP) == 0 &&
         MAL_EnumerateHbas(controller, kind, &count, tags.data()) == 0 && count > 0;
    if (ok) tag = tags[0];
  }
  ~Started() { MAL_VORI_Exit(); }
  bool ok = false;
  uint32_t tag = 0;
};

template <class Record, uint32_t (*Read)(uint32_t, Record*)>
void ReadRecord(benchmark::State& state, uint32_t kind) {
  Started layer(kind);
  if (!layer.ok) return state.SkipWithError("layer not started");
  auto record = std::make_unique<Record>();
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  double calls = 0;
  {
    ModelTrace trace(true);
    sim.ClearJournal();
    Read(layer.tag, record.get());
    calls = trace.Calls();
  }
  const double commands = static_cast<double>(sim.Journal().size());
  sim.SetJournaling(false);
  for (auto _ : state) benchmark::DoNotOptimize(Read(layer.tag, record.get()));
  sim.SetJournaling(true);
  state.counters["model_calls/record"] = calls;
  state.counters["adapter_commands/record"] = commands;
}

void BM_MalNicPhysicalProperties(benchmark::State& state) {
  ReadRecord<MAL_NIC_PHYS_PROPERTIES, MAL_GetNicPhysicalProperties>(state, 1);
}
BENCHMARK(BM_MalNicPhysicalProperties)->Unit(benchmark::kMicrosecond);

void BM_MalPortPhysicalProperties(benchmark::State& state) {
  ReadRecord<MAL_PORT_PROPERTIES, MAL_GetPortPhysicalProperties>(state, 0);
}
BENCHMARK(BM_MalPortPhysicalProperties)->Unit(benchmark::kMicrosecond);

}  // namespace
