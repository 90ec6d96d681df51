#include "cna/model/event_log.h"

#include <cstring>

#include "mavrik/model_access.h"
#include "mavrik/status.h"

namespace {

template <size_t N, size_t M>
void CopyText(char (&to)[N], const char (&from)[M]) {
  static_assert(N <= M);
  std::memcpy(to, from, N - 1);
  to[N - 1] = '\0';
}

}  // namespace

uint32_t EventLog::GetEventLogEntries() {
  for (uint32_t n = 0; n < kMaxEventLogEntries; ++n) {
    MAL_EVENT_LOG_ENTRY read{};
    if (const uint32_t st = MAL_GetEventLogEntry(Tag, n, &read); st != RM_STATUS_OK)
      return n == 0 ? st : uint32_t{RM_STATUS_OK};
    EventLog_Entry entry;
    entry.SequenceNumber = static_cast<uint32_t>(read.sequence_number);
    entry.TimeStamp = static_cast<uint32_t>(read.time_stamp);
    CopyText(entry.Severity, read.severity);
    CopyText(entry.Description, read.description);
    entry.ErrorCode = static_cast<uint32_t>(read.error_code);
    Entries.push_back(entry);
  }
  return RM_STATUS_OK;
}

uint32_t EventLog::RefreshEventLogs() {
  Entries.clear();
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t EventLog::ClearEventLogs() {
  std::lock_guard<std::mutex> hold(Lock);
  const uint32_t st = MAL_ClearEventLog(Tag);
  Entries.clear();
  return st;
}

uint32_t EventLog::HandOut(_RM_CNA_EVENT_LOG* record) {
  std::lock_guard<std::mutex> hold(Lock);
  GetEventLogEntries();  // a log that cannot be read hands out no entry
  const auto count = static_cast<uint32_t>(Entries.size());
  const uint32_t room = record->Count;
  record->Count = count;
  if (room < count) {
    Entries.clear();
    return RM_STATUS_ERROR_MORE_DATA;
  }
  auto* slots = reinterpret_cast<RM_CNA_EVENT_LOG_ENTRY*>(reinterpret_cast<char*>(record) +
                                                         offsetof(_RM_CNA_EVENT_LOG, Entries));
  for (uint32_t i = 0; i < count; ++i) {
    RM_CNA_EVENT_LOG_ENTRY& out = slots[i];
    const EventLog_Entry& in = Entries[i];
    out.SequenceNumber = in.SequenceNumber;
    out.TimeStamp = in.TimeStamp;
    std::memcpy(out.Severity, in.Severity, sizeof out.Severity);
    std::memcpy(out.Description, in.Description, sizeof out.Description);
    out.ErrorCode = in.ErrorCode;
  }
  Entries.clear();
  return RM_STATUS_OK;
}
