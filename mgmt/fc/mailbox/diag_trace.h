/*
 * Diagnostic traces of the firmware, flash, WWN and adapter identification
 * code: printf-style into the library log as they stand (no line break),
 * only when LOG_MODE has kLogFirmwareWwnDiag.
 */
#ifndef MGMT_FC_DIAG_TRACE_H
#define MGMT_FC_DIAG_TRACE_H

#include "base/log.h"
#include "mavrik/log.h"
#include "mavrik/options.h"

/* True when LOG_MODE asks for firmware and WWN diagnostics. */
inline bool FirmwareDiagOn() { return (Options.LOG_MODE & kLogFirmwareWwnDiag) != 0; }

/* A macro, so that the arguments are only worked out when the trace is on. */
#define LOG_FIRMWARE_DIAG(...)                             \
  do {                                                     \
    if (FirmwareDiagOn()) rm_fprintf(LogFp, __VA_ARGS__);  \
  } while (0)

#endif
