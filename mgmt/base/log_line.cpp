#include "base/log_line.h"

#include <cstdarg>

#include "base/log.h"
#include "mavrik/options.h"

namespace {

void LogFormatted(FILE* stream, const char* format, va_list args) {
  if (stream == nullptr) return;
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  LogMessage(stream, text);
}

}  // namespace

void LogLine(FILE* stream, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogFormatted(stream, format, args);
  va_end(args);
}

void LogLineIf(uint32_t bits, const char* format, ...) {
  if ((Options.LOG_MODE & bits) == 0) return;
  va_list args;
  va_start(args, format);
  LogFormatted(LogFp, format, args);
  va_end(args);
}
