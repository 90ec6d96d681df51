/*
 * Writers of the library log and of console dumps, and the shared timer of
 * timing traces. Which messages are written is decided by the callers from
 * the LOG_MODE bits of the options block (base/options.h).
 */
#ifndef MGMT_BASE_LOG_H
#define MGMT_BASE_LOG_H

#include <cstdint>
#include <cstdio>
#include <ctime>

#include "mavrik/log.h"

/* printf into `stream` and flush; nothing when `stream` is null. */
void rm_fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
/* printf to standard output (no flush); the number of characters written. */
int rm_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
/* A line break, then `text` as it stands, then flush. */
void LogMessage(FILE* stream, const char* text);
/* A line break, the date, time, pid and thread, then the formatted text. */
void LogMessage2(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
/* A labelled hex and character dump of `length` bytes, 32 bytes a line. */
void LogWords(FILE* stream, const void* buffer, uint32_t length, const char* label);

/* Hex dumps to standard output; `count` in bytes, in words for DumpWords. */
void DumpBytes(const uint8_t* buffer, uint32_t count);
void DumpWords(const uint32_t* buffer, uint32_t count);
void DumpBytesAscii(const void* buffer, uint32_t count);

/* Stamp the shared start or end time: clock_gettime's result, 0 stored,
 * -1 when the clock cannot be read (nothing stored). */
int cvn_start_timer();
int cvn_stop_timer();
/* Interval from start to end: whole seconds and nanoseconds / 1024. */
void diff_timer(uint32_t* seconds, uint32_t* fraction);

/* LOG_MODE bits (Options.LOG_MODE): each switches on one kind of message
 * at the call sites. */
inline constexpr uint32_t kLogEntryTrace = 0x1;           // "<operation>:" at entry points
inline constexpr uint32_t kLogErrorDetail = 0x2;          // error and detail traces
inline constexpr uint32_t kLogCtBuffers = 0x8;            // CT pass-through buffers
inline constexpr uint32_t kLogCtDumpShort = 0x20;         // CT dumps, 256 bytes at most
inline constexpr uint32_t kLogCtDumpFull = 0x40;          // CT dumps at full length
inline constexpr uint32_t kLogCtCall = 0x100;             // around the CT pass-through call
inline constexpr uint32_t kLogObrenneCommands = 0x400;    // on standard output
inline constexpr uint32_t kLogConvergedSettings = 0x800;  // iSCSI and NIC settings dumps
inline constexpr uint32_t kLogLockTrace = 0x1000;         // adapter lock, attribute building
inline constexpr uint32_t kLogDumpCollection = 0x2000;
inline constexpr uint32_t kLogAuthentication = 0x4000;
inline constexpr uint32_t kLogFirmwareWwnDiag = 0x8000;
inline constexpr uint32_t kLogLockFileTrace = 0x10000;
inline constexpr uint32_t kLogModelEnumeration = 0x80000;
inline constexpr uint32_t kLogEncryptionClient = 0x100000;
inline constexpr uint32_t kLogTiming = 0x200000;          // elapsed time of driver calls
inline constexpr uint32_t kLog10GBaseT = 0x400000;        // on standard output
inline constexpr uint32_t kLogVersionQuery = 0x1000000;

#endif
