/* The loop map from the 168 bytes of link information the driver returns:
 * whatever the count byte and the AL_PAs, the map holds at most 127
 * entries, none of them a free position, each of kind 1 or 2, and kind 2
 * only for the port's own AL_PA. */
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "diag/engine/loop_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VRK_LINK_INFO info{};
  std::memcpy(&info, data, size < sizeof info ? size : sizeof info);
  _RM_LOOPMAP map;
  std::memset(&map, 0xA5, sizeof map);
  BuildLoopMap(info, &map);
  if (map.count > RM_LOOPMAP_MAX_ENTRIES || map.count > info.a_alpaMap[0]) std::abort();
  const std::uint8_t own = static_cast<std::uint8_t>(info.a_DID & 0xFF);
  for (std::uint32_t i = 0; i < map.count; ++i) {
    const RM_LOOPMAP_ENTRY& e = map.entries[i];
    if (e.alpa == 0xFF || e.reserved != 0) std::abort();
    if (e.kind != (e.alpa == own ? RM_LOOPMAP_OWN_PORT : RM_LOOPMAP_OTHER_PORT)) std::abort();
  }
  return 0;
}
