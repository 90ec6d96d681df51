/*
 * Serves a board's Solaris driver identity from its SolarisDriverState area, so a test that
 * changes the type, name or fail flag there alters the next record read; the parameter table is
 * built afresh on each call and depends on no board.
 */
#include "solaris_host.h"

#include <algorithm>
#include <cstring>

namespace sim::fc {

int SolarisDriverInfo(std::uint32_t instance, void* record) {
  Board* board = TheDriver().FindBoard(instance);
  if (board == nullptr || record == nullptr) return 2;
  const SolarisDriverState& state = board->Area<SolarisDriverState>();
  if (state.fails) return 2;
  auto* bytes = static_cast<std::uint8_t*>(record);
  bytes[solaris_record::kType] = state.type;
  std::memset(bytes + solaris_record::kName, 0, solaris_record::kNameBytes);
  // The zeros written just before supply the padding: the default "brfc" copies 4 bytes and leaves
  // 12 zeros. A name of 16 or more characters fills the field and leaves no terminator.
  std::memcpy(bytes + solaris_record::kName, state.name.data(),
              std::min(state.name.size(), solaris_record::kNameBytes));
  return 0;
}

std::vector<CfgParam> SolarisCfgParams() {
  const std::uint16_t global = kCfgVisible | kCfgGlobal;
  return {
      {"log", 0, 0xFF, 0, 4, global, 1, "A name inside others"},
      {"xlog", 0, 0xFF, 1, 4, global, 1, "A name holding another"},
      {"fixed-knob", 0, 9, 2, 2, global | kCfgAdapter, 0, "Read at driver load only"},
      {"hex-knob", 0, 0xFFFF, 0x10, 0x10, global | kCfgAdapter, 2, "Changed while running"},
      {"adapter-knob", 0, 9, 1, 3, kCfgVisible | kCfgAdapter, 1, "Adapter scope only"},
      {"hidden-knob", 0, 9, 1, 1, kCfgGlobal | kCfgAdapter, 1, "Not for users"},
      {"both-knob", 0, 9, 5, 6, global | kCfgAdapter, 3, "Both scopes"},
  };
}

}  // namespace sim::fc
