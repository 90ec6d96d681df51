/*
 * Configuration regions of the simulated boards, as the adapter keeps them
 * in flash: the board's ConfigRegionState (adapter_state.h) holds them in
 * this process, and every write also goes to the state directory
 * (state_files.h), one file per board and region, where a region
 * not yet in memory is looked for. Both region reads (the SLI-4 region
 * command and the dump mailbox) and both writes (the SLI-4 update callback
 * and the update-configuration mailbox) go through here.
 *
 * A test may also set ConfigRegionState::regions directly: such a region
 * stands for this process only, until a write replaces it.
 */
#ifndef SIM_FC_CONFIG_REGIONS_H
#define SIM_FC_CONFIG_REGIONS_H

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

/* The firmware's status for a read of a region never written. */
inline constexpr std::uint32_t kRegionNotInitialised = 0xFFF7;

/* Regions without factory contents that read as not initialised
 * (kRegionNotInitialised) on every road until written: region 18, the
 * virtual-port name generator's record. */
bool ReadsNotInitialised(std::uint32_t region);

/* True when a read of the region answers kRegionNotInitialised: one of the
 * above not yet written, or one the board's state marks unreadable. */
bool RegionUnreadable(Board& board, std::uint32_t region);

/* The region's bytes, or nullptr when the board has none. */
const std::vector<std::uint8_t>* StoredRegion(Board& board, std::uint32_t region);

/* Replaces the region, in memory and in the state directory. */
void StoreRegion(Board& board, std::uint32_t region, std::span<const std::uint8_t> bytes);

/* The board's folder in the state directory, and the file of one of its
 * regions there. */
std::string BoardStateDir(const Board& board);
std::string RegionFile(const Board& board, std::uint32_t region);

/* Removes every board's region files (a test's fresh flash). */
void EraseStoredRegions();

}  // namespace sim::fc

#endif
