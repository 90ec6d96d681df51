/* A change of one driver parameter on every adapter, over 8 and 32
 * simulated boards: each change reads the given port's table for the name
 * check and then each board's 8,448-byte table once. The counters give the
 * table reads of one change as the journal counts them ("getcfg_calls")
 * against that count ("getcfg_expected": boards + 1), and the time of a
 * change per board ("per_board"). */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "callback_ids.h"
#include "fc/inventory/board_map.h"
#include "fc_driver.h"
#include "mavrik/driver_param_records.h"
#include "mavrik/entry_points.h"
#include "mavrik/library.h"
#include "sim_boards.h"

namespace {

constexpr const char* kChange = "topology=2";

double TableReadsOfOneChange(HBA_NAME port) {
  sim::fc::Driver& driver = sim::fc::TheDriver();
  driver.SetJournaling(true);
  driver.ClearJournal();
  LRM_SetDriverParam(port, kChange, DP_SET_ALL_ADAPTERS);
  const auto journal = driver.Journal();
  driver.SetJournaling(false);
  return static_cast<double>(std::count_if(journal.begin(), journal.end(), [](const auto& e) {
    return e.callback_id == sim::fc::cb::BRFC_MGMT_GETCFG;
  }));
}

void BM_ChangeOnAllAdapters(benchmark::State& state) {
  const auto boards = static_cast<std::uint32_t>(state.range(0));
  bench::UseBoards(boards);
  _gBoardMapCount = 0;  // the map built again for these boards
  if (LRM_InitLib() != 0) state.SkipWithError("start failed");
  HBA_NAME port;
  const sim::fc::Board board = *sim::fc::TheDriver().BoardCopy(0);
  std::memcpy(port.wwn, board.port_wwn.data(), sizeof port.wwn);
  const double reads = TableReadsOfOneChange(port);
  for (auto _ : state) {
    if (LRM_SetDriverParam(port, kChange, DP_SET_ALL_ADAPTERS) != 0) state.SkipWithError("change failed");
  }
  state.counters["getcfg_calls"] = reads;
  state.counters["getcfg_expected"] = boards + 1;
  state.counters["per_board"] =
      benchmark::Counter(boards, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  LRM_ExitLib();
  _gBoardMapCount = 0;
}

BENCHMARK(BM_ChangeOnAllAdapters)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
