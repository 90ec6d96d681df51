/*
 * The driver's link state byte of a board (byte 21 of the link
 * information), reached as board.Area<LinkInfoState>(). Unset, the byte
 * follows Board::link_up (2 up, 1 down); set, it is reported as it stands,
 * so that a test reaches every state the driver can report (0 to 8; 7 the
 * link held down). The AL_PA map (bytes 24 to 151) is empty unless
 * `alpa_map` holds its bytes as the driver reports them: a count byte,
 * then the AL_PAs (0xFF a free position); at most 128 bytes are sent.
 */
#ifndef SIM_FC_LINK_INFO_STATE_H
#define SIM_FC_LINK_INFO_STATE_H

#include <cstdint>
#include <optional>
#include <vector>

namespace sim::fc {

struct LinkInfoState {
  std::optional<std::uint8_t> state;
  std::vector<std::uint8_t> alpa_map;
};

}  // namespace sim::fc

#endif
