#include "base/log.h"

#include <pthread.h>
#include <unistd.h>

#include <cctype>
#include <cinttypes>
#include <cstdarg>
#include <mutex>
#include <string>

#include "port/clock.h"

extern "C" {
FILE* LogFp = nullptr;
}

namespace {

// One pair of stamps for the whole process. Two threads timing at once get
// each other's stamps; the lock only keeps the reads and writes whole.
std::mutex g_timer_mutex;
timespec g_start_time{};
timespec g_end_time{};

bool Printable(uint8_t c) { return std::isprint(c) != 0; }
bool Graphic(uint8_t c) { return std::isgraph(c) != 0; }

/* One line of LogWords: offset, groups of four hex bytes, characters. */
void WriteWordsLine(FILE* stream, const uint8_t* bytes, uint32_t offset, uint32_t length) {
  std::string hex(8 + 72, '\0');
  hex.resize(static_cast<size_t>(std::snprintf(hex.data(), hex.size(), "\n  %04" PRIx32 ":", offset)));
  std::string chars;
  for (uint32_t i = 0; i < 32; ++i) {
    if (i % 4 == 0) hex += ' ';
    if (offset + i < length) {
      const uint8_t c = bytes[offset + i];
      char two[3];
      std::snprintf(two, sizeof two, "%02x", c);
      hex += two;
      chars += Printable(c) ? static_cast<char>(c) : '.';
    } else {
      hex += "  ";
    }
  }
  std::fprintf(stream, "%s %s", hex.c_str(), chars.c_str());
}

/* The character column of DumpBytesAscii for bytes [first, end). */
void WriteAsciiColumn(const uint8_t* bytes, uint32_t first, uint32_t end) {
  for (uint32_t missing = 16 - (end - first); missing > 0; --missing) std::fputs("   ", stdout);
  std::fputc(' ', stdout);
  for (uint32_t i = first; i < end; ++i) std::fputc(Graphic(bytes[i]) ? bytes[i] : '.', stdout);
}

/* Stores the wall-clock time into `into`; the clock read's result (a
 * failed read stores nothing). */
int Stamp(timespec& into) {
  timespec now{};
  const int result = port::ReadRealtime(&now);
  if (result != 0) return result;
  std::lock_guard<std::mutex> lock(g_timer_mutex);
  into = now;
  return result;
}

}  // namespace

void rm_fprintf(FILE* stream, const char* format, ...) {
  if (stream == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stream, format, args);
  va_end(args);
  std::fflush(stream);
}

int rm_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int written = std::vprintf(format, args);
  va_end(args);
  return written;
}

void LogMessage(FILE* stream, const char* text) {
  if (stream == nullptr) return;
  std::fputc('\n', stream);
  std::fputs(text, stream);
  std::fflush(stream);
}

void LogMessage2(FILE* stream, const char* format, ...) {
  if (stream == nullptr) return;
  const std::time_t now = port::Now();
  std::tm local{};
  std::fputc('\n', stream);
  if (localtime_r(&now, &local) != nullptr) {
    std::fprintf(stream, "(%02d-%02d-%04d %02d:%02d:%02d) pid=%d, th=%ld, ", local.tm_mon + 1, local.tm_mday,
                 local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(getpid()),
                 static_cast<long>(pthread_self()));
  } else {
    std::fputs("(                   ) ", stream);
  }
  va_list args;
  va_start(args, format);
  std::vfprintf(stream, format, args);
  va_end(args);
  std::fflush(stream);
}

void LogWords(FILE* stream, const void* buffer, uint32_t length, const char* label) {
  if (stream == nullptr) return;
  std::fprintf(stream, "\n%s (%08" PRIxPTR ")", label, reinterpret_cast<uintptr_t>(buffer));
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  for (uint32_t offset = 0; offset < length; offset += 32) WriteWordsLine(stream, bytes, offset, length);
  std::fflush(stream);
}

void DumpBytes(const uint8_t* buffer, uint32_t count) {
  std::fputs("\nByte Dump", stdout);
  for (uint32_t i = 0; i < count; ++i) {
    if (i % 16 == 0) std::printf("\n%04" PRIx32 ":", i);
    std::printf(" %02x", buffer[i]);
  }
}

void DumpWords(const uint32_t* buffer, uint32_t count) {
  std::fputs("\nWord Dump", stdout);
  for (uint32_t i = 0; i < count; ++i) {
    if (i % 4 == 0) std::printf("\n%04" PRIx32 ":", i * 4);
    std::printf(" %08" PRIx32, buffer[i]);
  }
}

void DumpBytesAscii(const void* buffer, uint32_t count) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  std::fputs("\nByte Dump", stdout);
  for (uint32_t i = 0; i < count; ++i) {
    if (i % 16 == 0) std::printf("\n%04" PRIx32 ":", i);
    std::printf(" %02x", bytes[i]);
    if (i % 16 == 15 || i + 1 == count) WriteAsciiColumn(bytes, i - i % 16, i + 1);
  }
}

int cvn_start_timer() { return Stamp(g_start_time); }
int cvn_stop_timer() { return Stamp(g_end_time); }

void diff_timer(uint32_t* seconds, uint32_t* fraction) {
  timespec start, end;
  {
    std::lock_guard<std::mutex> lock(g_timer_mutex);
    start = g_start_time;
    end = g_end_time;
  }
  long long secs = static_cast<long long>(end.tv_sec) - start.tv_sec;
  long long nanos = static_cast<long long>(end.tv_nsec) - start.tv_nsec;
  if (end.tv_nsec < start.tv_nsec) {
    secs -= 1;
    nanos += 1000000000LL;
  }
  *seconds = static_cast<uint32_t>(secs);
  *fraction = static_cast<uint32_t>(nanos >> 10);
}
