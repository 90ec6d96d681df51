/* libvrk over the simulated driver: one command round trip through the
 * command pattern, and a full enumeration of 32 answering instances. */
#include <benchmark/benchmark.h>

#include "fc_driver.h"
#include "sim_boards.h"
#include "vrk/port_info.h"
#include "vrk/setup.h"

namespace {

void BM_CommandRoundTrip(benchmark::State& state) {
  bench::UseBoards(4);
  static VRK_ADAPTER_INFO records[VRK_MAX_BOARDS];
  if (InitDiagEnv(records) != 4) state.SkipWithError("enumeration failed");
  VRK_LINK_INFO link;
  for (auto _ : state) benchmark::DoNotOptimize(VRK_GetLinkInfo(0, &link));
  VRK_FreeDiagEnv();
}
BENCHMARK(BM_CommandRoundTrip);

void BM_EnumerateThirtyTwoInstances(benchmark::State& state) {
  bench::UseBoards(32);
  static VRK_ADAPTER_INFO records[VRK_MAX_BOARDS];
  for (auto _ : state) {
    if (InitDiagEnv(records) != 32) state.SkipWithError("enumeration failed");
    VRK_FreeDiagEnv();
  }
}
BENCHMARK(BM_EnumerateThirtyTwoInstances);

}  // namespace
