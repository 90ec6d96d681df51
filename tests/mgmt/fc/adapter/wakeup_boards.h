/* The wakeup record of a started library's simulated boards (config
 * region 4), set and read back by the boot BIOS and load list tests. */
#ifndef TESTS_MGMT_FC_ADAPTER_WAKEUP_BOARDS_H
#define TESTS_MGMT_FC_ADAPTER_WAKEUP_BOARDS_H

#include <algorithm>
#include <cstring>
#include <vector>

#include "adapter_state.h"
#include "boot_config_state.h"
#include "config_regions.h"
#include "fc/adapter/boot_bios.h"
#include "fc_driver.h"

namespace wakeup_boards {

inline sim::fc::Board& Sim(uint32_t n) { return *sim::fc::TheDriver().FindBoard(n); }
inline sim::fc::BootConfigState& Boot(uint32_t n) { return Sim(n).Area<sim::fc::BootConfigState>(); }

inline void PutWakeup(uint32_t n, const fc::WakeupParms& r) {
  std::vector<uint8_t> bytes(sizeof r);
  std::memcpy(bytes.data(), &r, sizeof r);
  sim::fc::Regions(Sim(n)).regions[4] = bytes;
}

inline fc::WakeupParms StoredWakeup(uint32_t n) {
  fc::WakeupParms r{};
  const auto* bytes = sim::fc::StoredRegion(Sim(n), 4);
  if (bytes != nullptr) std::memcpy(&r, bytes->data(), std::min(bytes->size(), sizeof r));
  return r;
}

}  // namespace wakeup_boards

#endif
