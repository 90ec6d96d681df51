/* The profile manager record of an adapter read through the model access
 * layer: 32 profiles of 8 protocols each, an active and a configured
 * profile of 4 ports of 16 functions, under a group built on the default
 * converged adapter's controller. Every level is listed, then each node
 * looked up and each value read with its own look-up: 1,892 model calls by
 * the read's steps (1 for the manager; 33 for the profile list; 45 a
 * profile; 212 for the active and 204 for the configured profile; 2 for
 * RebootRequired). The counter gives the calls as the trace counts them. */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cna_sim.h"
#include "mal/model_access.h"
#include "mavrik/phy_channels.h"
#include "model_trace.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"

namespace {

// Builds a synthetic profile tree in the property model, then times MAL_GetProfileInfo over it.
// The constexpr schemas give the shape, Build makes instances of them, and Layer owns the started
// model layer and the tree for one benchmark run. The call count is taken from one traced read
// before the timed loop starts.
constexpr NodeSchema Value(const char* name, const char* value) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .value = value}};
}
// S is a reference parameter, so the group must be a named object with static storage, declared
// before the list that nests it.
template <const GroupSchema& S>
constexpr NodeSchema Sub() {
  return {.kind = SchemaKind::kGroup, .name = S.name, .desc = S.name, .group = &S};
}

constexpr NodeSchema kProtocolChildren[] = {Value("ProtocolName", "NIC+RoCE"), Value("FunctionCount", "2")};
constexpr GroupSchema kProtocol = {.name = "Protocol", .desc = "p", .max_instance = 8, .children = kProtocolChildren};
constexpr NodeSchema kProfileChildren[] = {Value("ProfileId", "1"), Value("ProfileDescription", "eight protocols")};
constexpr GroupSchema kProfile = {.name = "Profile", .desc = "p", .max_instance = 32, .children = kProfileChildren};
constexpr NodeSchema kFunctionChildren[] = {Value("Protocol", "iSCSI")};
constexpr GroupSchema kActiveFunction = {.name = "Function", .desc = "f", .max_instance = 16, .children = kFunctionChildren};
// Has the same content as kActiveFunction but is a separate object, so Build is instantiated for
// it with a bucket array of its own.
constexpr GroupSchema kConfFunction = {.name = "Function", .desc = "f", .max_instance = 16, .children = kFunctionChildren};
constexpr NodeSchema kActivePortChildren[] = {Value("MaxRoCEPFCount", "2")};
constexpr GroupSchema kActivePort = {.name = "Port", .desc = "p", .max_instance = 4, .children = kActivePortChildren};
// Has no value of its own. The look-up and read of MaxRoCEPFCount on 4 active ports are the 8
// calls by which 212 exceeds 204.
constexpr GroupSchema kConfPort = {.name = "Port", .desc = "p", .max_instance = 4};
constexpr NodeSchema kIdChildren[] = {Value("ProfileId", "3")};
constexpr GroupSchema kActive = {.name = "ActiveProfile", .desc = "a", .children = kIdChildren};
constexpr GroupSchema kConf = {.name = "ConfiguredProfile", .desc = "c", .children = kIdChildren};
// Only the groups nested here through Sub come into being with their parent. Profile, Protocol,
// Port and Function are in no child list, so Layer builds each instance explicitly.
constexpr NodeSchema kPmChildren[] = {Value("RebootRequired", "Yes"), Sub<kActive>(), Sub<kConf>()};
constexpr GroupSchema kPm = {.name = "ProfileManagement", .desc = "pm", .children = kPmChildren};
constexpr NodeSchema kHolderChildren[] = {Sub<kPm>()};
constexpr GroupSchema kHolder = {.name = "BenchProfiles", .desc = "an adapter", .max_instance = 1, .children = kHolderChildren};

template <const GroupSchema& S>
node* Build(node* parent) {
  // One array for each schema S, shared by all parents and kept for the life of the process, so it
  // outlasts any single Layer.
  static uint8_t buckets[vori_bucket_bytes(S, 64)];
  return vori_build_instance(S, buckets, parent, nullptr, nullptr, nullptr);
}

node* Child(node* parent, const char* name) { return internal_get_node(parent, name, VORI_NODE_GROUP); }

// Adds 4 ports of 16 functions, 4 + 64 = 68 groups, and stops at the first that can't be built.
template <const GroupSchema& Port, const GroupSchema& Function>
bool BuildPorts(node* profile) {
  for (int p = 0; p < 4; ++p) {
    node* port = Build<Port>(profile);
    if (port == nullptr) return false;
    for (int f = 0; f < 16; ++f)
      if (Build<Function>(port) == nullptr) return false;
  }
  return true;
}

struct Layer {
  Layer() {
    sim::cna::TheSimulator().Reset();
    vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
    vori_register_converged_backend();
    char service[MAL_VALUE_SIZE], hierarchy[MAL_VALUE_SIZE];
    uint32_t controller = 0;
    // The tag look-up runs only if the initialisation returned 0.
    ok = MAL_VORI_Init(service, hierarchy) == 0 && MAL_get_node_tag(0, "Vortigen0", &controller, MAL_NODE_GROUP) == 0;
    if (!ok) return;
    // The write hold lasts to the end of the constructor, covering every node added below.
    VoriTreeWriter hold;
    holder = Build<kHolder>(get_node(static_cast<node_tag_t>(controller)));
    ok = holder != nullptr;
    if (!ok) return;
    node* pm = Child(holder, "ProfileManagement");
    // Testing ok in both loops ends the build at the first failure; a full run makes 32 * (1 + 8)
    // = 288 groups.
    for (int i = 0; i < 32 && ok; ++i) {
      node* profile = Build<kProfile>(pm);
      ok = profile != nullptr;
      for (int j = 0; j < 8 && ok; ++j) ok = Build<kProtocol>(profile) != nullptr;
    }
    ok = ok && BuildPorts<kActivePort, kActiveFunction>(Child(pm, "ActiveProfile")) &&
         BuildPorts<kConfPort, kConfFunction>(Child(pm, "ConfiguredProfile"));
  }
  // Also runs after an early return from the constructor, when holder may still be null. The inner
  // scope drops the write hold before MAL_VORI_Exit.
  ~Layer() {
    {
      VoriTreeWriter hold;
      if (holder != nullptr) delete_node(holder);
    }
    MAL_VORI_Exit();
  }
  bool ok = false;
  node* holder = nullptr;
};

void BM_MalGetProfileInfo(benchmark::State& state) {
  Layer layer;
  if (!layer.ok) return state.SkipWithError("layer not started");
  const uint32_t tag = static_cast<uint32_t>(layer.holder->node_tag);
  auto info = std::make_unique<MAL_PROFILE_INFO>();
  double calls = 0;
  {
    // The trace lives only in this block, so it is gone before the timed loop.
    ModelTrace trace(true);
    if (MAL_GetProfileInfo(tag, info.get()) != 0 || info->ProfileCount != 32 || info->Configured.PortCount != 4)
      return state.SkipWithError("read failed");
    calls = trace.Calls();
  }
  for (auto _ : state) benchmark::DoNotOptimize(MAL_GetProfileInfo(tag, info.get()));
  state.counters["model_calls/record"] = calls;
  // Worked out by hand from the tree's shape, so it must follow any change to the counts: a 33rd
  // profile would add one list step and 45 calls, giving 1,938.
  state.counters["model_calls_by_steps"] = 1892;
}
BENCHMARK(BM_MalGetProfileInfo)->Unit(benchmark::kMillisecond);

}  // namespace
