/* The Fibre Channel cycle tests on a simulated SLI-3 port: 10,000 cycles of
 * the loopback, echo and PCI loopback tests each. Counters: the driver
 * calls one cycle costs (each test makes one exchange a cycle; the
 * loopback adds its configure and end once per run) and the time per
 * cycle. */
#include <benchmark/benchmark.h>

#include <cstring>

#include "diag/fc/fc_tests.h"
#include "fc_driver.h"
#include "sim_boards.h"
#include "vrk/setup.h"

namespace {

constexpr uint32_t kCycles = 10000;

enum class Test { kLoopback, kEcho, kPciLoopback };

uint32_t RunCycles(Test test, uint32_t cycles, const HBA_NAME& to) {
  rm_diag_results r{};
  switch (test) {
    case Test::kLoopback: return Diag_RunLoopbackTest(0, 1, cycles, 0, &r, 0, nullptr);
    case Test::kEcho: return Diag_RunEchoTest(0, &to, cycles, 0, &r, 0, nullptr);
    case Test::kPciLoopback: return Diag_RunPCILoopbackTest(0, cycles, 0, &r, 0, "A5");
  }
  return 1;
}

void BM_FcCycleTest(benchmark::State& state, Test test) {
  bench::UseBoards(1);
  sim::fc::Driver& driver = sim::fc::TheDriver();
  sim::fc::RemotePort remote;
  remote.port_wwn = sim::fc::WwnFromU64(0x2100001122334455);
  driver.FindBoard(0)->remote_ports.push_back(remote);
  static VRK_ADAPTER_INFO records[VRK_MAX_BOARDS];
  if (InitDiagEnv(records) != 1) state.SkipWithError("enumeration failed");
  HBA_NAME to;
  std::memcpy(to.wwn, remote.port_wwn.data(), 8);

  // Driver calls of one run of 100 cycles, from the journal.
  driver.SetJournaling(true);
  driver.ClearJournal();
  if (RunCycles(test, 100, to) != 0) state.SkipWithError("the test failed");
  const double calls = static_cast<double>(driver.Journal().size()) / 100.0;
  driver.SetJournaling(false);

  for (auto _ : state) benchmark::DoNotOptimize(RunCycles(test, kCycles, to));
  state.counters["driver_calls_per_cycle"] = calls;
  state.counters["time_per_cycle"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCycles,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  VRK_FreeDiagEnv();
}
BENCHMARK_CAPTURE(BM_FcCycleTest, loopback, Test::kLoopback)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FcCycleTest, echo, Test::kEcho)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FcCycleTest, pci_loopback, Test::kPciLoopback)->Unit(benchmark::kMillisecond);

}  // namespace
