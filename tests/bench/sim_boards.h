/* Simulated boards for the benchmarks. */
#ifndef TESTS_BENCH_SIM_BOARDS_H
#define TESTS_BENCH_SIM_BOARDS_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fc/inventory/board_map.h"
#include "fc_driver.h"
#include "vrk/setup.h"

namespace bench {

/* The driver reset to `count` default boards (instances 0 to count-1),
 * without its journal. */
inline void UseBoards(std::uint32_t count) {
  sim::fc::Driver& driver = sim::fc::TheDriver();
  driver.Reset();
  std::vector<sim::fc::Board> boards;
  for (std::uint32_t n = 0; n < count; ++n) boards.push_back(sim::fc::MakeBoard(n));
  driver.SetBoards(boards);
  driver.SetJournaling(false);
}

/* One SLI-2/3 Fibre Channel port of this device id on instance 0, without
 * a VPD program-type list, enumerated into the driver board records and
 * the library's board map (its family the device id), without the
 * journal. */
inline void UseFcPort(std::uint32_t deviceId) {
  sim::fc::Driver& driver = sim::fc::TheDriver();
  driver.Reset();
  driver.SetJournaling(false);
  sim::fc::Board board = sim::fc::MakeBoard(0);
  board.device_id = deviceId;
  board.program_type.clear();
  driver.SetBoards({board});
  static VRK_ADAPTER_INFO records[VRK_MAX_BOARDS];
  InitDiagEnv(records);
  _gBoardMapCount = 1;
  std::copy(board.port_wwn.begin(), board.port_wwn.end(), _gBoardNumberMap[0].wwpn);
  _gBoardNumberMap[0].adapter_family = deviceId;
}

/* One Tessaly SLI-4 port on instance 0, enumerated into the driver board
 * records, without the journal. */
inline void UseSli4Port() {
  sim::fc::Driver& driver = sim::fc::TheDriver();
  driver.Reset();
  sim::fc::Board board = sim::fc::MakeBoard(0);
  board.device_id = 0xE200;
  board.sli_mode = 4;
  driver.SetBoards({board});
  driver.SetJournaling(false);
  static VRK_ADAPTER_INFO records[VRK_MAX_BOARDS];
  InitDiagEnv(records);
}

}  // namespace bench

#endif
