/* The model access layer on the default converged adapter: thirteen value
 * texts of a group under the controller read through the string reader
 * (each entry a look-up and a get, each under the mutex on its own, each get
 * taking the adapter's lock file), and 1,024 instances enumerated (one
 * listing, then one look-up per instance); logging off and on. The counters
 * give the model calls per entry as the trace counts them, and the cost of
 * an entry over the cost of one simulated adapter command timed in the same
 * run (call/command): what the layer adds around the commands it sends. */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "mal/model_access.h"
#include "model_trace.h"
#include "port/char_devices.h"
#include "backend/command/ioctl_path.h"
#include "backend/command/mailbox_status.h"
#include "backend/drivers/vori_glob.h"
#include "backend/startup/backend_core.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"

namespace {

constexpr const char* kNames[] = {"Text0", "Text1", "Text2", "Text3", "Text4",  "Text5", "Text6",
                                  "Text7", "Text8", "Text9", "Text10", "Text11", "Text12"};
constexpr NodeSchema Text(const char* name) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 64, .value = "value"}};
}
constexpr NodeSchema kTextChildren[] = {Text(kNames[0]), Text(kNames[1]), Text(kNames[2]),  Text(kNames[3]),
                                        Text(kNames[4]), Text(kNames[5]), Text(kNames[6]),  Text(kNames[7]),
                                        Text(kNames[8]), Text(kNames[9]), Text(kNames[10]), Text(kNames[11]),
                                        Text(kNames[12])};
constexpr GroupSchema kTexts = {.name = "BenchTexts", .desc = "texts", .max_instance = 1, .children = kTextChildren};
constexpr GroupSchema kItem = {.name = "Target", .desc = "a target", .max_instance = 1024};

/* The layer started on the default adapter, with the benchmark's groups
 * under its controller. */
struct Layer {
  Layer() {
    sim::cna::TheSimulator().Reset();
    vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
    vori_register_converged_backend();
    char service[MAL_VALUE_SIZE], hierarchy[MAL_VALUE_SIZE];
    ok = MAL_VORI_Init(service, hierarchy) == 0 && MAL_get_node_tag(0, "Vortigen0", &controller, MAL_NODE_GROUP) == 0;
    if (!ok) return;
    static uint8_t textBuckets[vori_bucket_bytes(kTexts, 16)];
    static uint8_t itemBuckets[vori_bucket_bytes(kItem, 16)];
    VoriTreeWriter hold;
    node* parent = get_node(static_cast<node_tag_t>(controller));
    texts = vori_build_instance(kTexts, textBuckets, parent, nullptr, nullptr, nullptr);
    for (int i = 0; i < 1024; ++i)
      items.push_back(vori_build_instance(kItem, itemBuckets, parent, nullptr, nullptr, nullptr));
    ok = texts != nullptr && items.back() != nullptr;
  }
  ~Layer() {
    {
      VoriTreeWriter hold;
      for (node* n : items)
        if (n != nullptr) delete_node(n);
      if (texts != nullptr) delete_node(texts);
    }
    MAL_VORI_Exit();
  }
  bool ok = false;
  uint32_t controller = 0;
  node* texts = nullptr;
  std::vector<node*> items;
};

using Seconds = std::chrono::duration<double>;

/* Seconds of one simulated adapter command, the mean of a few sent in this
 * process: the beacon state read (a 4-byte read of the common subsystem),
 * the smallest command a property read of the converged model sends, on
 * the iSCSI management callback, without the simulator's journal. 0 when a
 * command fails. */
double SecondsPerSimulatedCommand() {
  constexpr int kCommands = 8;
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.SetJournaling(false);
  bool sent = true;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCommands && sent; ++i) {
    std::uint8_t beacon[4] = {};
    sent = VORI_prepare_mailbox_cmd(1, MB_OPCODE_BEACON_GET, MB_SUBSYSTEM_COMMON, sizeof beacon, sizeof beacon + 16,
                                    beacon, 1, 0, 0, VORI_DRIVER_ISCSI) == 0;
  }
  const Seconds spent = std::chrono::steady_clock::now() - start;
  sim.SetJournaling(true);
  return sent ? spent.count() / kCommands : 0;
}

void BM_MalReadThirteenTexts(benchmark::State& state) {
  Layer layer;
  if (!layer.ok) return state.SkipWithError("layer not started");
  const uint32_t group = static_cast<uint32_t>(layer.texts->node_tag);
  char fields[13][64];
  MAL_PROP_ENTRY entries[13];
  for (int i = 0; i < 13; ++i) entries[i] = {kNames[i], fields[i], sizeof fields[i]};
  double calls = 0;
  {
    ModelTrace trace(true);
    if (MAL_GetStringProperties(group, 13, entries) != 0) return state.SkipWithError("read failed");
    calls = trace.Calls() / 13.0;
  }
  const double command = SecondsPerSimulatedCommand();
  if (command <= 0) return state.SkipWithError("simulated command failed");
  ModelTrace trace(state.range(0) != 0);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(MAL_GetStringProperties(group, 13, entries));
  const Seconds spent = std::chrono::steady_clock::now() - start;
  const double entry = spent.count() / (13.0 * static_cast<double>(state.iterations()));
  state.counters["model_calls/entry"] = calls;
  state.counters["s/command"] = command;
  state.counters["call/command"] = entry / command;
  state.counters["s/entry"] =
      benchmark::Counter(13, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(state.range(0) != 0 ? "logging on" : "logging off");
}
BENCHMARK(BM_MalReadThirteenTexts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MalEnumerate1024(benchmark::State& state) {
  Layer layer;
  if (!layer.ok) return state.SkipWithError("layer not started");
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  uint32_t count = MAL_TAG_LIST_SIZE;
  double calls = 0;
  {
    ModelTrace trace(true);
    if (MAL_EnumerateTargets(layer.controller, &count, tags.data()) != 0 || count != 1024)
      return state.SkipWithError("enumeration failed");
    calls = trace.Calls() / 1024.0;
  }
  ModelTrace trace(state.range(0) != 0);
  for (auto _ : state) {
    count = MAL_TAG_LIST_SIZE;
    benchmark::DoNotOptimize(MAL_EnumerateTargets(layer.controller, &count, tags.data()));
  }
  state.counters["model_calls/instance"] = calls;
  state.counters["s/instance"] =
      benchmark::Counter(1024, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(state.range(0) != 0 ? "logging on" : "logging off");
}
BENCHMARK(BM_MalEnumerate1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
