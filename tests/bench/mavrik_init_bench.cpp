/* Library start and stop on 2, 8 and 32 simulated boards: a first start
 * (the board map built) and a restart (the map kept, as after a stop). Each
 * reports the driver calls of one start and stop as "driver_calls". */
#include <benchmark/benchmark.h>

#include "fc/inventory/board_map.h"
#include "fc_driver.h"
#include "mavrik/library.h"
#include "sim_boards.h"

namespace {

/* Lets the next start build the board map again. */
void ForgetBoardMap() { _gBoardMapCount = 0; }

/* Driver calls of one start and stop. */
double DriverCallsOfOneStart(bool firstStart) {
  sim::fc::Driver& driver = sim::fc::TheDriver();
  ForgetBoardMap();
  if (!firstStart) {
    LRM_InitLib();
    LRM_ExitLib();
  }
  driver.SetJournaling(true);
  driver.ClearJournal();
  LRM_InitLib();
  LRM_ExitLib();
  const double calls = static_cast<double>(driver.Journal().size());
  driver.SetJournaling(false);
  return calls;
}

void StartAndStop(benchmark::State& state, bool firstStart) {
  bench::UseBoards(static_cast<std::uint32_t>(state.range(0)));
  const double calls = DriverCallsOfOneStart(firstStart);
  for (auto _ : state) {
    if (firstStart) ForgetBoardMap();
    if (LRM_InitLib() != 0) state.SkipWithError("start failed");
    LRM_ExitLib();
  }
  state.counters["driver_calls"] = calls;
  ForgetBoardMap();
}

void BM_FirstStartAndStop(benchmark::State& state) { StartAndStop(state, true); }
void BM_RestartAndStop(benchmark::State& state) { StartAndStop(state, false); }

BENCHMARK(BM_FirstStartAndStop)->Arg(2)->Arg(8)->Arg(32);
BENCHMARK(BM_RestartAndStop)->Arg(2)->Arg(8)->Arg(32);

}  // namespace
