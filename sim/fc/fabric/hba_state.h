/*
 * Per-board state of the simulated HBA-API-shaped queries: the port's
 * statistics, its refresh stamp, pending events, RNID management data and
 * the binding list. Reached as board.Area<HbaState>().
 *
 * A port query whose header word 4 is not the board's refresh stamp answers
 * stale (PortFcId all ones); raise the stamp to model a change of the
 * fabric, which lasts until the library refreshes.
 */
#ifndef SIM_FC_HBA_STATE_H
#define SIM_FC_HBA_STATE_H

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "fc_driver.h"

namespace sim::fc {

/* One event of the driver's buffer: code and four words of data. */
struct HbaEvent {
  std::uint32_t code = 0;
  std::array<std::uint32_t, 4> data{};
};

/* One entry of the driver's binding list. */
struct Binding {
  std::uint32_t type = 2; /* 1 WWNN, 2 WWPN, 3 D_ID, 4 AL_PA */
  std::uint32_t target_id = 0;
  std::uint32_t did = 0;
  Wwn wwnn{};
  Wwn wwpn{};
  std::uint32_t flags = 0x04;
};

struct HbaState {
  /* The 15 counters in the order of the statistics record. */
  std::array<std::uint64_t, 15> statistics{};
  std::uint32_t refresh_stamp = 0;
  std::deque<HbaEvent> events;
  std::uint32_t events_missed = 0;
  /* The 44-byte RNID management record as the driver keeps it; empty until
   * set, then answered as stored. */
  std::vector<std::uint8_t> mgmt_info;
  /* The binding list; by default one entry per remote port. */
  std::optional<std::vector<Binding>> bindings;
};

/* Index of a counter in HbaState::statistics. */
enum StatisticsCounter : unsigned {
  kSecondsSinceLastReset, kTxFrames, kTxWords, kRxFrames, kRxWords, kLipCount, kNosCount,
  kErrorFrames, kDumpedFrames, kLinkFailureCount, kLossOfSyncCount, kLossOfSignalCount,
  kPrimitiveSeqProtocolErrCount, kInvalidTxWordCount, kInvalidCrcCount
};

/* The driver's 490-byte port record of the board's own port. */
void PutOwnPortRecord(std::span<std::uint8_t> record, const Board& board);

}  // namespace sim::fc

#endif
