/*
 * The firmware event log: its records copied into the EventLogEntry
 * instances of an adapter's EventLog group, at start-up, on refresh and
 * after a clear.
 *
 * Payloads (little-endian), by named offset:
 *   read event log (opcode 63, iSCSI network subsystem), 65,480 bytes:
 *     request 0 seq_number u32, 4 table_type u32; reply 0 seq_number u32,
 *     4 event_entry_count u32, 8 the records, 64 bytes each (1,023 fit)
 *   clear event log (opcode 62), 16 bytes of zeros
 *   a record, 64 bytes: 0 error_code u16, 4 time_stamp u32, 8 seq_number
 *     u32, 12 severity_level u16, 16 the event: five u32 parameters p1..p5,
 *     or (codes without a format) a text of 48 characters
 */
#ifndef VG_VORI_BACKEND_EVENT_LOG_H
#define VG_VORI_BACKEND_EVENT_LOG_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "vori/core/hm.h"

inline constexpr std::size_t VORI_EVENT_LOG_SIZE = 65480;
inline constexpr std::size_t VORI_EVENT_LOG_SEQ = 0;
inline constexpr std::size_t VORI_EVENT_LOG_TABLE_TYPE = 4;
inline constexpr std::size_t VORI_EVENT_LOG_COUNT = 4;
inline constexpr std::size_t VORI_EVENT_LOG_RECORDS = 8;
inline constexpr std::size_t VORI_EVENT_RECORD_SIZE = 64;
inline constexpr std::size_t VORI_EVENT_MAX_RECORDS =
    (VORI_EVENT_LOG_SIZE - VORI_EVENT_LOG_RECORDS) / VORI_EVENT_RECORD_SIZE;
inline constexpr std::size_t VORI_EVENT_ERROR_CODE = 0;
inline constexpr std::size_t VORI_EVENT_TIME_STAMP = 4;
inline constexpr std::size_t VORI_EVENT_SEQ_NUMBER = 8;
inline constexpr std::size_t VORI_EVENT_SEVERITY = 12;
inline constexpr std::size_t VORI_EVENT_DATA = 16;
inline constexpr std::size_t VORI_EVENT_TEXT_SIZE = 48;
inline constexpr std::size_t VORI_EVENT_PARAMS = 5;
/* Codes 0 to 94 have a format; 95 is the count, 96 marks a record that
 * carries its own text. */
inline constexpr std::uint32_t VG_MAX_EVENTS = 95;
inline constexpr std::uint32_t EVT_LOG_CUSTOM_FMT_STRING = 96;
static_assert(VORI_EVENT_MAX_RECORDS == 1023);
static_assert(VORI_EVENT_DATA + VORI_EVENT_TEXT_SIZE == VORI_EVENT_RECORD_SIZE);
static_assert(VORI_EVENT_DATA + 4 * VORI_EVENT_PARAMS <= VORI_EVENT_RECORD_SIZE);

/* The description format of event `code` (0 to 94); nullptr for another. */
const char* vori_event_format(std::uint32_t code);

/* The texts of one 64-byte record: "Informational", "Warning", "Error" or
 * "Fatal" for severities 0 to 3 with the code's format applied to p1..p5
 * (or the record's own text, up to its first NUL, for a code without a
 * format); "INVALID SEVERITY LEVEL!" and "INVALID Description!!" for any
 * other severity. */
struct vori_event_texts {
  std::string severity;
  std::string description;
};
vori_event_texts vori_event_record_texts(const std::uint8_t* record);

/* Replaces the EventLogEntry instances of `adapter` with the firmware's
 * log, read through the adapter's first function (`vg_port_number` is not
 * used). A reply the firmware cut short (mapped status 31) still fills.
 * Return: 0; 1 for a missing EventLog group or function, or a read that
 *   failed otherwise (status 112, VORI_STATUS_GET_EVENTLOG_FAILED), or
 *   an instance that could not be made; 1 with status 16 when memory is
 *   short; the model's status when the old entries cannot be deleted. */
int get_eventlog_entries(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                         node* adapter);

/* One EventLogEntry instance per record of `reply` (a whole read reply,
 * 65,480 bytes), at most 1,023, in reply order.
 * Return: 0; 1 when an instance cannot be made (those made stay). */
int Fill_EventLog_Entries(const std::uint8_t* reply, node* event_log_group);

/* The start-up read of adapter `adapter`'s log: skipped on generation 4;
 * a failed read is logged and start-up goes on.
 * Return: 0; 1 when the generation cannot be read. */
int VORI_get_all_eventlog(node* adapter);

#endif
