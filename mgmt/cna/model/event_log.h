/*
 * The event log an ASIC's firmware keeps, as the property model shows it:
 * the "EventLog" group of the controller with one "EventLogEntry<n>" group
 * per entry. Each CnaAdapter owns one. The entries are read afresh for each
 * hand-out and the list is emptied again before the call returns.
 *
 * Threads: the log's own mutex is held from the read to the hand-out, so
 * two callers of one adapter's log never fill one list together.
 */
#ifndef MGMT_CNA_EVENT_LOG_H
#define MGMT_CNA_EVENT_LOG_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "mavrik/converged.h"

/* One entry, laid out as the caller's record holds it. */
struct EventLog_Entry {
  uint32_t SequenceNumber = 0;
  uint32_t TimeStamp = 0;
  char Severity[RM_CNA_EVENT_TEXT_SIZE] = {};
  char Description[RM_CNA_EVENT_TEXT_SIZE] = {};
  uint32_t ErrorCode = 0;
};
static_assert(sizeof(EventLog_Entry) == sizeof(RM_CNA_EVENT_LOG_ENTRY));
static_assert(offsetof(EventLog_Entry, Severity) == 8);
static_assert(offsetof(EventLog_Entry, Description) == 264);
static_assert(offsetof(EventLog_Entry, ErrorCode) == 520);

/* The most entries one read takes. */
inline constexpr uint32_t kMaxEventLogEntries = 1024;

class EventLog {
 public:
  explicit EventLog(uint32_t controllerTag) : Tag(controllerTag) {}
  virtual ~EventLog() { Entries.clear(); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  /* Appends the entries from 0 up to the first read that fails.
   * Return: RM_STATUS_OK (0); the failure of the read of entry 0. */
  virtual uint32_t GetEventLogEntries();
  /* Empties the list. Return: RM_STATUS_ERROR_NOT_SUPPORTED (2). */
  virtual uint32_t RefreshEventLogs();
  /* Clears the firmware's log and empties the list.
   * Return: the model's status (0; 64 busy; 114). */
  virtual uint32_t ClearEventLogs();
  virtual size_t GetSize() const { return Entries.size(); }

  /* Reads the log and hands it to `record` under the log's mutex.
   * Return: RM_STATUS_OK (0) copied; RM_STATUS_ERROR_MORE_DATA (7) the
   * caller's Count is too small (it is set, nothing copied). */
  uint32_t HandOut(_RM_CNA_EVENT_LOG* record);

 private:
  uint32_t Tag;
  std::vector<EventLog_Entry> Entries;
  std::mutex Lock;  // held from the read to the hand-out
};

#endif
