/*
 * Per-board state of the simulated OAS callbacks: the driver's OAS version
 * and the rules it holds. Reached as board.Area<OasState>().
 *
 * Set and list name the local port: the board's own port or one of its
 * virtual ports, else the driver answers kStatusNoInitiator. A rule's
 * target need not be a remote port of the local port.
 */
#ifndef SIM_FC_OAS_STATE_H
#define SIM_FC_OAS_STATE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

struct OasRule {
  Wwn local{};
  Wwn target{};
  std::uint64_t lun = 0; /* as the rule text carries it */
  std::uint8_t flags = 1; /* bit 0 the rule is on */
  std::uint8_t priority = 0;
};

struct OasState {
  std::uint32_t version = 1;
  std::vector<OasRule> rules;
  /* Every rule text received, as text. */
  std::vector<std::string> texts;
  /* Header word 3 of the list answer; unset: the rules of the pair. */
  std::optional<std::uint32_t> reported_rules;
};

}  // namespace sim::fc

#endif
