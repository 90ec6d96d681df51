/*
 * The driver's link state byte of a board (byte 21 of the link
 * information), reached as board.Area<LinkInfoState>(). Unset, the byte
 * follows Board::link_up (2 up, 1 down); set, it is reported as it stands,
 * so that a test reaches every state the driver can report (0 to 8; 7 the
 * link held down).
 */
#ifndef SIM_FC_LINK_INFO_STATE_H
#define SIM_FC_LINK_INFO_STATE_H

#include <cstdint>
#include <optional>

namespace sim::fc {

struct LinkInfoState {
  std::optional<std::uint8_t> state;
};

}  // namespace sim::fc

#endif
