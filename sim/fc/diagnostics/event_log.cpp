/* The Holvick boards' non-volatile event log (event_log_state.h). */
#include <algorithm>

#include "event_log_state.h"
#include "mailbox.h"

namespace sim::fc {
namespace {

bool IsHolvick(const Board& board) { return board.device_id == 0xF100 || board.device_id == 0xFC40; }

std::uint16_t ReadStatus(MailboxCall& m) {
  if (!IsHolvick(m.board)) return kMbxRefused;
  const auto& log = m.board.Area<EventLogState>().log;
  if (!log) return event_log_wire::kNotSupported;
  PutU32LE(m.image, event_log_wire::kSizeOrOffset, static_cast<std::uint32_t>(log->size()));
  return kMbxSuccess;
}

std::uint16_t Read(MailboxCall& m) {
  using namespace event_log_wire;
  if (!IsHolvick(m.board)) return kMbxRefused;
  EventLogState& state = m.board.Area<EventLogState>();
  if (!state.log || m.image[kFlags] != kReadFlags) return kMbxCommandError;
  const std::uint32_t offset = GetU32LE(m.image, kSizeOrOffset);
  const std::uint32_t count = GetU32LE(m.image, kCount) & kCountMask;
  state.reads.emplace_back(offset, count);
  if (state.read_limit && count > *state.read_limit) return kMbxCommandError;
  const std::vector<std::uint8_t>& log = *state.log;
  if (offset > log.size() || count > log.size() - offset || count > m.data.size()) return kMbxCommandError;
  std::copy_n(log.begin() + offset, count, m.data.begin());
  return kMbxSuccess;
}

const MailboxRegistration kReadStatusCommand(event_log_wire::kReadStatus, ReadStatus, SliClass::kSli3);
const MailboxRegistration kReadCommand(event_log_wire::kRead, Read, SliClass::kSli3);

}  // namespace
}  // namespace sim::fc
