/*
 * The lines libvrk writes into its own log: every line starts with the time
 * stamp, the function right-aligned in 24 columns and the source line, and is
 * written by one formatted write and flushed at once.
 */
#ifndef VRK_TRACE_H
#define VRK_TRACE_H

#include <cstdint>
#include <cstdio>

namespace vrk {

/* Level bits. */
inline constexpr std::uint32_t kLogSetup = 0x1;
inline constexpr std::uint32_t kLogOk = 0x2;
inline constexpr std::uint32_t kLogErr = 0x4;
inline constexpr std::uint32_t kLogCall = 0x8;

/* Process-wide level and log stream; a null fLogger writes nothing. */
extern std::uint32_t LogLevel;
extern std::FILE* fLogger;

/* True when the log is open and `bit` is set in the level. */
bool LogEnabled(std::uint32_t bit);

/* Writes "<stamp>  <function>:<line> " and the formatted message (which
 * carries its own line end), when the log is open. */
void LogLine(const char* function, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

/* The caller's process id and kernel thread id, as command lines show them. */
int TraceProcessId();
long TraceThreadId();

}  // namespace vrk

#endif
