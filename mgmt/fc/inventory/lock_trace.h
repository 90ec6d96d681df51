/*
 * Port lock traces of the list builders and readers: written into the
 * library log as they stand (no line break), the calls and releases only
 * when LOG_MODE has kLogLockTrace.
 */
#ifndef MGMT_FC_LOCK_TRACE_H
#define MGMT_FC_LOCK_TRACE_H

#include <ctime>  // hbaapi.h uses struct tm

#include <hbaapi.h>

#include "base/log.h"
#include "mavrik/log.h"
#include "mavrik/options.h"

/* True when LOG_MODE asks for lock traces. */
inline bool LockTraceOn() { return (Options.LOG_MODE & kLogLockTrace) != 0; }

/* `text` into the library log when lock traces are on. */
inline void TraceLock(const char* text) {
  if (LockTraceOn()) rm_fprintf(LogFp, "%s", text);
}

/* "<function>: ERROR: could not acquire semaphore: handle=<hex>" into the
 * library log, whatever LOG_MODE says. */
inline void WriteLockBusy(const char* function, HBA_HANDLE handle) {
  rm_fprintf(LogFp, "%s: ERROR: could not acquire semaphore: ", function);
  rm_fprintf(LogFp, "handle=%x", static_cast<unsigned>(handle));
}

/* The same, only when lock traces are on. */
inline void TraceLockBusy(const char* function, HBA_HANDLE handle) {
  if (LockTraceOn()) WriteLockBusy(function, handle);
}

#endif
