/*
 * Per-board state of the simulated FCP priority callbacks: the global flag
 * and the rule list as the driver holds it. Reached as
 * board.Area<FcpPriorityState>().
 */
#ifndef SIM_FC_FCP_PRIORITY_STATE_H
#define SIM_FC_FCP_PRIORITY_STATE_H

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

struct FcpPriorityState {
  std::uint32_t flag = 0;
  /* The rules as last written, 36 bytes each. */
  std::vector<std::array<std::uint8_t, 36>> rules;
  /* The count word of the list answer; unset: the number of rules. */
  std::optional<std::uint32_t> reported_count;
};

}  // namespace sim::fc

#endif
