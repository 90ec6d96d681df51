/* The one simulated SLI-2/3 board of the download fuzz targets: instance
 * 0 of this device id, without a VPD program-type list, in the driver
 * board records and the library's board map. */
#ifndef FUZZ_MGMT_FIRMWARE_FC_FUZZ_BOARD_H
#define FUZZ_MGMT_FIRMWARE_FC_FUZZ_BOARD_H

#include <algorithm>
#include <cstdint>

#include "fc/inventory/board_map.h"
#include "fc_driver.h"
#include "mailbox.h"
#include "vrk/setup.h"

namespace fuzz_support {

inline void UseFcBoard(uint32_t deviceId) {
  sim::fc::Board b = sim::fc::MakeBoard(0);
  b.device_id = deviceId;
  b.program_type.clear();
  sim::fc::TheDriver().SetBoards({b});
  /* The journal would keep a copy of every command of every input. */
  sim::fc::TheDriver().SetJournaling(false);
  static VRK_ADAPTER_INFO records[VRK_MAX_BOARDS];
  InitDiagEnv(records);
  _gBoardMapCount = 1;
  std::copy(b.port_wwn.begin(), b.port_wwn.end(), _gBoardNumberMap[0].wwpn);
}

/* Frees the mailbox images the board recorded for one input: what an input
 * leaves allocated makes libFuzzer run it again under the leak checker. */
inline void ReleaseMailboxImages(sim::fc::Board& board) { board.Area<sim::fc::MailboxState>().images = {}; }

}  // namespace fuzz_support

#endif
