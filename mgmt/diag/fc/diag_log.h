/* Log lines of the Fibre Channel test bodies: into the library log with
 * LogMessage when LOG_MODE has kLogFirmwareWwnDiag (0x8000). */
#ifndef MGMT_DIAG_DIAG_LOG_H
#define MGMT_DIAG_DIAG_LOG_H

#include "base/log.h"
#include "mavrik/options.h"

inline bool DiagLogOn() { return (Options.LOG_MODE & kLogFirmwareWwnDiag) != 0; }

/* Formats the line and writes it with LogMessage (cut at 1,023 bytes). */
void DiagLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* A macro, so that the arguments are only worked out when the log is on. */
#define DIAG_LOG(...)                   \
  do {                                  \
    if (DiagLogOn()) DiagLogLine(__VA_ARGS__); \
  } while (0)

#endif
