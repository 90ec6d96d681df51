/*
 * What the dump tests need of the simulated boards: boards of the
 * families the dumps treat apart, and the journal of the dump
 * environments (VRK_SetDumpEnv) a board was brought to.
 */
#ifndef SIM_FC_DUMP_BOARDS_H
#define SIM_FC_DUMP_BOARDS_H

#include <cstdint>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

/* A board of `instance` (MakeBoard) of one family: Holvick (0xF100,
 * SLI-3, with a non-volatile event log), Bramwick (0xFE05, SLI-3, with
 * the FCoE bridge ASIC) or Tessaly (0xE200, an SLI-4 FC port). */
Board MakeHolvickBoard(std::uint32_t instance);
Board MakeBramwickBoard(std::uint32_t instance);
Board MakeTessalyBoard(std::uint32_t instance);

/* Dump environments as VRK_SetDumpEnv numbers them. */
inline constexpr std::uint32_t kEnvOnline = 1, kEnvOffline = 2, kEnvInitialised = 3;

/* The environments the board was set to, in order, as VRK_SetDumpEnv
 * numbers them (state queries left out): online 1, offline for the dump
 * 2, initialised for the dump 3; a plain offline (not a dump's) is 0. */
std::vector<std::uint32_t> DumpEnvJournal(Board& board);

/* Forgets the journal of the board's environments. */
void ClearDumpEnvJournal(Board& board);

}  // namespace sim::fc

#endif
