/* The boot BIOS switch of the config-region layer: the wake-up parameters
 * through the port's boot BIOS state, or the boot configuration byte of a
 * Tessaly FC port. */
#include <cstdint>

#include "fc/adapter/config_region_routes.h"
#include "fc/inventory/board_map.h"
#include "fc/params/driver_settings.h"
#include "mavrik/config_regions.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"

extern "C" uint32_t BFS_UpdateWakeupParams(uint32_t board, uint32_t enable) {
  const fc::RegionRoute& route = fc::RegionRouteOf(board);
  if (!route.updatesWakeup) return RM_STATUS_OK;
  if (route.wakeupByBootConfig) {
    const auto wanted = static_cast<uint8_t>(enable);
    uint8_t current = 0;
    const uint32_t status = SC_PerformCommonGetBootConfig(board, &current);
    if (status != RM_STATUS_OK || current == wanted) return status;
    return SC_PerformCommonSetBootConfig(board, wanted);
  }
  HBA_NAME name{};
  if (const uint32_t status = CvnGetWwpn(board, &name); status != RM_STATUS_OK) return status;
  return SetBootBiosState(name, enable);
}
