/* Profiles: the start-up builds of the ActiveProfile and ConfiguredProfile
 * trees of a 4-port adapter with 32 functions (each port costs two further
 * profile configuration reads besides the one that lists the ports), and
 * one pending Protocol set in a configured-profile file of 256 records, and
 * SaveProfile on a 4-port adapter with 32 functions of which 16 are the
 * ports' channels (it reads the census and the active configuration,
 * rebuilds the configured tree and gives every port its channels back).
 * The counters give the mailbox commands per run as the simulator's
 * journal counts them. */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "cna_sim.h"
#include "backend/startup/backend_core.h"
#include "backend/command/node_context.h"
#include "backend/port/profiles/config_prof_file.h"
#include "backend/port/profiles/profiles.h"
#include "port/char_devices.h"
#include "vori/vori_api.h"

namespace {

constexpr unsigned kPorts = 4;
constexpr unsigned kFunctionsPerPort = 8;

/* A generation-5 adapter of 4 ports, 8 NIC functions on each. */
sim::cna::Adapter FourPortAdapter() {
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 5, kPorts);
  sim::cna::DescriptorList list;
  for (unsigned p = 0; p < kPorts; ++p) list.Port(p, 5, kFunctionsPerPort, kFunctionsPerPort);
  for (unsigned f = 0; f < kPorts * kFunctionsPerPort; ++f)
    list.Pcie(f, 1, 1, 1, 0, false, true).Protocol(sim::cna::RESC_NIC, f, f % kPorts);
  a.profiles.saved = a.profiles.active = a.profiles.census = list.Bytes();
  return a;
}

node* StartedAdapter() {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  sim.SetAdapters({FourPortAdapter()});
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
  if (VORI_init() != 0) return nullptr;
  return get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
}

node* Tree(node* vg, const char* name) {
  return internal_get_node(internal_get_node(vg, "ProfileManagement", VORI_NODE_GROUP), name, VORI_NODE_GROUP);
}

double ConfigReads() {
  double n = 0;
  for (const auto& e : sim::cna::TheSimulator().Journal()) {
    const auto h = e.MailboxHeader();
    n += !h.empty() && h[0] == sim::cna::MB_OPCODE_GET_PROFILE_CONFIG ? 1 : 0;
  }
  return n;
}

void BuildBothTrees(node* vg) {
  purge_nodes_within(Tree(vg, "ActiveProfile"), "Port");
  purge_nodes_within(Tree(vg, "ConfiguredProfile"), "Port");
  VORI_get_active_profiles(vg);
  VORI_get_configured_profiles(vg);
}

void BM_ProfileTreesFourPorts32Functions(benchmark::State& state) {
  node* vg = StartedAdapter();
  if (vg == nullptr) return state.SkipWithError("VORI_init failed");
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.ClearJournal();
  BuildBothTrees(vg);
  state.counters["config_reads/build"] = ConfigReads();
  sim.SetJournaling(false);
  for (auto _ : state) BuildBothTrees(vg);
  sim.SetJournaling(true);
  VORI_exit();
}
BENCHMARK(BM_ProfileTreesFourPorts32Functions)->Unit(benchmark::kMillisecond);

/* As FourPortAdapter, NPAR on every port, and only functions 0 to 15
 * switched on: four channels a port. */
sim::cna::Adapter SixteenChannelAdapter() {
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 5, kPorts);
  sim::cna::DescriptorList list;
  for (unsigned p = 0; p < kPorts; ++p) list.Port(p, 5, kFunctionsPerPort, kFunctionsPerPort);
  for (unsigned f = 0; f < kPorts * kFunctionsPerPort; ++f)
    list.Pcie(f, f < 16 ? 1 : 0, 1, 1, 0, false, true).Protocol(sim::cna::RESC_NIC, f, f % kPorts);
  a.profiles.saved = a.profiles.active = a.profiles.census = list.Bytes();
  a.mc_capabilities = 0x1 | 0x8 | 0x10 | 0x40 | 0x200;
  return a;
}

VORI_status_t SaveProfile(node* vg) {
  node* pm = internal_get_node(vg, "ProfileManagement", VORI_NODE_GROUP);
  node* action = pm != nullptr ? internal_get_node(pm, "SaveProfile", VORI_NODE_ACTION) : nullptr;
  if (action == nullptr) return VORI_STATUS_FAILURE;
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  for (auto& p : params) p[0] = static_cast<char>(VORI_PARAM_ABSENT);
  return VORI_do_action(pm->node_tag, action->node_tag, params, nullptr);
}

double Commands(std::uint8_t opcode = 0) {
  double n = 0;
  for (const auto& e : sim::cna::TheSimulator().Journal()) {
    const auto h = e.MailboxHeader();
    n += !h.empty() && (opcode == 0 || h[0] == opcode) ? 1 : 0;
  }
  return n;
}

void BM_SaveProfileFourPorts32Functions16Channels(benchmark::State& state) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  sim.SetAdapters({SixteenChannelAdapter()});
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
  if (VORI_init() != 0) return state.SkipWithError("VORI_init failed");
  node* vg = get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
  sim.ClearJournal();
  if (SaveProfile(vg) != VORI_STATUS_SUCCESS) {
    VORI_exit();
    return state.SkipWithError("SaveProfile failed");
  }
  state.counters["commands/save"] = Commands();
  state.counters["config_reads/save"] = Commands(sim::cna::MB_OPCODE_GET_PROFILE_CONFIG);
  state.counters["config_sets/save"] = Commands(sim::cna::MB_OPCODE_SET_PROFILE_CONFIG);
  sim.SetJournaling(false);
  for (auto _ : state) benchmark::DoNotOptimize(SaveProfile(vg));
  sim.SetJournaling(true);
  VORI_exit();
}
BENCHMARK(BM_SaveProfileFourPorts32Functions16Channels)->Unit(benchmark::kMillisecond);

void BM_ProtocolSetIn256RecordFile(benchmark::State& state) {
  node* vg = StartedAdapter();
  cprof::AdapterKeys keys;
  if (vg == nullptr || !cprof::ReadAdapterKeys(vg, &keys)) return state.SkipWithError("VORI_init failed");
  /* The adapter's 32 records (from its tree build) and 224 of other adapters. */
  {
    cprof::Rewrite file;
    for (unsigned i = 0; file.Lines().size() < 256; ++i)
      file.Lines().push_back("OTHER" + std::to_string(i / 32) + ",9," + "3,NPAR,0x" + std::to_string(i % 32) +
                             ",NIC,Enabled");
    if (!file.Commit()) return state.SkipWithError("cannot write the file");
  }
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    benchmark::DoNotOptimize(VORI_set_config_prof_prop(vg, "0x1", flip ? "FCoE" : "NIC", 1, cprof::kProtocol));
  }
  VORI_exit();
}
BENCHMARK(BM_ProtocolSetIn256RecordFile)->Unit(benchmark::kMicrosecond);

}  // namespace
