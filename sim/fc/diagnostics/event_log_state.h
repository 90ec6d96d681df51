/*
 * The non-volatile event log of the simulated Holvick boards (device ids
 * 0xF100 and 0xFC40), read with READ_EVENT_LOG_STATUS (0x37: the log's
 * size in bytes at image byte 8) and READ_EVENT_LOG (0x38: byte 7 0x80,
 * the offset at byte 8, a 24-bit count at byte 12; the bytes travel in
 * the mailbox's data). Other boards refuse both (kMbxRefused). Reached as
 * board.Area<EventLogState>(); busy answers and other completion
 * statuses are armed with ArmMailboxStatus (mailbox.h).
 */
#ifndef SIM_FC_EVENT_LOG_STATE_H
#define SIM_FC_EVENT_LOG_STATE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace sim::fc {

namespace event_log_wire {
inline constexpr std::uint8_t kReadStatus = 0x37, kRead = 0x38;
inline constexpr std::size_t kFlags = 7, kSizeOrOffset = 8, kCount = 12;
inline constexpr std::uint8_t kReadFlags = 0x80;
inline constexpr std::uint32_t kCountMask = 0x00FFFFFF;
/* The status query's answer when the board keeps no log. */
inline constexpr std::uint16_t kNotSupported = 0x12;
}  // namespace event_log_wire

struct EventLogState {
  /* The log; unset: the board keeps none (the status query answers 0x12). */
  std::optional<std::vector<std::uint8_t>> log;
  /* Reads of more bytes than this fail with kMbxCommandError; unset: any. */
  std::optional<std::uint32_t> read_limit;
  /* Every read as (offset, count), in order. */
  std::vector<std::pair<std::uint32_t, std::uint32_t>> reads;
};

}  // namespace sim::fc

#endif
