/* Configuration regions: the store behind both readers and writers, and
 * the SLI-4 region update callback. */
#include "config_regions.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "adapter_state.h"
#include "board_wire.h"
#include "state_files.h"

namespace sim::fc {
namespace {

std::string BoardsDir() { return state::Dir() + "/fc"; }

/* BRFC_MGMT_HBA_ISSUE_UPD_MBX: word 4 the region, word 2 its length; the
 * 4096-byte data, the u32 output word (0 after a good write). */
int UpdateRegion(Call& call) {
  using namespace region_update;
  auto data = call.Param(1);
  const std::uint32_t length = call.Word(kWordRegionLength);
  if (length == 0 || length > data.size()) {
    call.SetStatus(kStatusBadArgument);
    return 0;
  }
  StoreRegion(*call.board, call.Word(kWordRegion), data.first(length));
  PutU32LE(call.Param(2), kResult, 0);
  return 0;
}

const HandlerRegistration kUpdateRegion(cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX, UpdateRegion);

}  // namespace

std::string BoardStateDir(const Board& board) {
  /* By serial number and instance: stable across processes of one
   * topology, apart for the ports of one adapter, and unchanged by a
   * volatile name change. */
  const std::string serial = board.serial_number.empty() ? "board" : board.serial_number;
  return BoardsDir() + "/" + serial + "-" + std::to_string(board.instance);
}

std::string RegionFile(const Board& board, std::uint32_t region) {
  return BoardStateDir(board) + "/region-" + std::to_string(region);
}

bool ReadsNotInitialised(std::uint32_t region) {
  constexpr std::uint32_t kVportNameRegion = 18;
  return region == kVportNameRegion;
}

bool RegionUnreadable(Board& board, std::uint32_t region) {
  if (Regions(board).unreadable.count(region) != 0) return true;
  return ReadsNotInitialised(region) && StoredRegion(board, region) == nullptr;
}

const std::vector<std::uint8_t>* StoredRegion(Board& board, std::uint32_t region) {
  auto& regions = Regions(board).regions;
  if (auto it = regions.find(region); it != regions.end()) return &it->second;
  auto bytes = state::ReadWhole(RegionFile(board, region));
  if (!bytes) bytes = FactoryRegion(board, region);
  if (!bytes) return nullptr;
  return &(regions[region] = std::move(*bytes));
}

void StoreRegion(Board& board, std::uint32_t region, std::span<const std::uint8_t> bytes) {
  Regions(board).regions[region].assign(bytes.begin(), bytes.end());
  if (!state::WriteWhole(RegionFile(board, region), bytes))
    std::fprintf(stderr, "simulated FC driver: cannot keep region %" PRIu32 " of instance %" PRIu32 " in %s\n",
                 region, board.instance, BoardsDir().c_str());
}

void EraseStoredRegions() {
  std::error_code ec;
  std::filesystem::remove_all(BoardsDir(), ec);
}

}  // namespace sim::fc
