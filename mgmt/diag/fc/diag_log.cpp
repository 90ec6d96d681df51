#include "diag/fc/diag_log.h"

#include <cstdarg>
#include <cstdio>

void DiagLogLine(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  LogMessage(LogFp, line);
}
