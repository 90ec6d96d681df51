/* CRM_GetAdapterPortConfig on a simulated converged adapter of 4 ports of
 * 16 NIC functions each (generation 5, both profiles alike), as a front
 * end calls it: the model calls of one read, as the model access layer's
 * trace names them, and its time, with the stored-value firmware
 * answering the back end. The read takes each property by itself (a tag
 * look-up and a read): by its steps, 16 calls for the texts, the reboot
 * flag and the port groups (steps 2 to 4); per profile 11 for its group,
 * id and port list, per port 3 for its MCType and function list and 16
 * function tags, per function 8 for the four properties of the active
 * profile (steps 5 and 6, with 10 for the first port's maxima) and 12 for
 * the six of the configured one (step 7), which also reads each port
 * group whole (31 calls); 7 for the function counts (step 8): 1,611. */
#include <benchmark/benchmark.h>

#include <memory>

#include "converged_model.h"
#include "mavrik/cna_config.h"
#include "model_trace.h"
#include "profile_lists.h"
#include "stored_profiles.h"

namespace {

constexpr unsigned kPorts = 4, kFunctions = 16;

/* The model calls of one read by its steps (see the top). */
constexpr unsigned kPerPort = 3 + kFunctions;
constexpr double kCallsBySteps = 16 + (11 + kPorts * (kPerPort + 8 * kFunctions) + 10) +
                                 (11 + kPorts * (kPerPort + 12 * kFunctions) + kPorts * 31) + 7;

sim::cna::Adapter FourPortsOfSixteen() {
  sim::cna::Adapter a = sim::cna::MakeAdapter(0, 6, kPorts);
  sim::cna::AddStoredProfiles(a);
  sim::cna::DescriptorList list;
  for (unsigned p = 0; p < kPorts; ++p) list.Port(p, sim::cna::MC_TYPE_NONE, kFunctions, kFunctions);
  for (unsigned p = 0; p < kPorts; ++p)
    for (unsigned f = 0; f < kFunctions; ++f) {
      const unsigned pf = p + kPorts * f;
      list.Pcie(pf, 1, 1, 1).Protocol(sim::cna::RESC_NIC, pf, p, {0x02, 0, 0, 0, static_cast<std::uint8_t>(pf), 0});
    }
  a.profiles.saved = a.profiles.active = a.profiles.census = list.Bytes();
  /* Every function is active: the active maximum function number 63. */
  a.profiles.ari_word = (a.profiles.ari_word & ~(0xFFu << 16)) | 63u << 16;
  return a;
}

void BM_GetAdapterPortConfig4x16(benchmark::State& state) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  sim.SetAdapters({FourPortsOfSixteen()});
  const HBA_NAME name = bench::StartedNicOrSkip(state);

  auto config = std::make_unique<RM_ADAPTER_PORT_CONFIG>();
  double calls = 0;
  uint32_t status = 0;
  {
    ModelTrace trace(true);
    status = CRM_GetAdapterPortConfig(name, config.get());
    calls = trace.Calls();
  }
  if (status != 0 || config->Active.PortCount != kPorts || config->Active.Ports[0].FunctionCount != kFunctions)
    state.SkipWithError("read failed");
  for (auto _ : state) benchmark::DoNotOptimize(CRM_GetAdapterPortConfig(name, config.get()));

  bench::StopConvergedModel();
  sim.Reset();
  state.counters["model_calls/read"] = calls;
  state.counters["model_calls_by_steps"] = kCallsBySteps;
}
BENCHMARK(BM_GetAdapterPortConfig4x16)->Unit(benchmark::kMillisecond);

}  // namespace
