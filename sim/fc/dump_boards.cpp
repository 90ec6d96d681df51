/*
 * Builds boards with preset device ids and SLI modes on top of what MakeBoard returns, and turns
 * the set-diag codes recorded in a board's BoardEnvState into the environment values they stand
 * for. Reading leaves the record in place, so a caller that wants only later codes clears it
 * first.
 */
#include "dump_boards.h"

#include "adapter_state.h"
#include "board_wire.h"

namespace sim::fc {

Board MakeHolvickBoard(std::uint32_t instance) {
  Board b = MakeBoard(instance);
  b.device_id = 0xF100;
  b.subsystem_id = 0xF100;
  b.sli_mode = 3;
  return b;
}

Board MakeBramwickBoard(std::uint32_t instance) {
  Board b = MakeBoard(instance);
  b.device_id = 0xFE05;
  b.subsystem_id = 0xFE05;
  b.sli_mode = 3;
  b.model = "CNA-2P10";
  return b;
}

Board MakeTessalyBoard(std::uint32_t instance) {
  Board b = MakeBoard(instance);
  b.device_id = 0xE200;
  b.subsystem_id = 0xE200;
  b.sli_mode = 4;
  b.link_speed_gb = 32;
  b.model = "FC-2P32";
  return b;
}

std::vector<std::uint32_t> DumpEnvJournal(Board& board) {
  std::vector<std::uint32_t> envs;
  for (const std::uint32_t code : board.Area<BoardEnvState>().codes) {
    switch (code) {
      // A query adds no entry, so the result can be shorter than the record, while an unlisted
      // code still shows up as 0.
      case set_diag::kQuery: break;
      case set_diag::kOnline: envs.push_back(kEnvOnline); break;
      case set_diag::kDumpOffline: envs.push_back(kEnvOffline); break;
      case set_diag::kWarmStart: envs.push_back(kEnvInitialised); break;
      default: envs.push_back(0); break;
    }
  }
  return envs;
}

void ClearDumpEnvJournal(Board& board) { board.Area<BoardEnvState>().codes.clear(); }

}  // namespace sim::fc
