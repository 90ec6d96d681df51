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

std::string RegionsDir() { return state::Dir() + "/fc-regions"; }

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

std::string RegionFile(const Board& board, std::uint32_t region) {
  char name[64];
  std::snprintf(name, sizeof name, "/%02x%02x%02x%02x%02x%02x%02x%02x/region-%" PRIu32, board.port_wwn[0],
                board.port_wwn[1], board.port_wwn[2], board.port_wwn[3], board.port_wwn[4], board.port_wwn[5],
                board.port_wwn[6], board.port_wwn[7], region);
  return RegionsDir() + name;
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
                 region, board.instance, RegionsDir().c_str());
}

void EraseStoredRegions() {
  std::error_code ec;
  std::filesystem::remove_all(RegionsDir(), ec);
}

}  // namespace sim::fc
