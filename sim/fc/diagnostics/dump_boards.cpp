#include "dump_boards.h"

#include "adapter_state.h"
#include "board_wire.h"

namespace sim::fc {

namespace {

/* A board of a family: its device (and subsystem) id, SLI mode and model. */
Board FamilyBoard(std::uint32_t instance, std::uint16_t device, std::uint32_t sli, const char* model) {
  Board b = MakeBoard(instance);
  b.device_id = b.subsystem_id = device;
  b.sli_mode = sli;
  b.model = model;
  return b;
}

}  // namespace

Board MakeHolvickBoard(std::uint32_t instance) { return FamilyBoard(instance, 0xF100, 3, "FC-2P16"); }
Board MakeBramwickBoard(std::uint32_t instance) { return FamilyBoard(instance, 0xFE05, 3, "CNA-2P10"); }
Board MakeTessalyBoard(std::uint32_t instance) { return FamilyBoard(instance, 0xE200, 4, "FC-2P32"); }

std::vector<std::uint32_t> DumpEnvJournal(Board& board) {
  std::vector<std::uint32_t> envs;
  for (const std::uint32_t code : board.Area<BoardEnvState>().codes) {
    switch (code) {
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
