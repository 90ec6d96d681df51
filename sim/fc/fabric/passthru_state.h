/* Per-board state of the simulated management command and response pair,
 * for tests to read what the library sent. */
#ifndef SIM_FC_PASSTHRU_STATE_H
#define SIM_FC_PASSTHRU_STATE_H

#include <cstdint>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

struct ManagementExchange {
  Wwn last_address{};
  std::vector<std::uint8_t> last_command;
  std::vector<std::uint8_t> last_response;
  std::uint32_t last_value = 0;
};

}  // namespace sim::fc

#endif
