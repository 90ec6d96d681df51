/* The model's log writer, log file and counted allocations. */
#include "vori/core/debug.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "port/clock.h"
#include "port/shared_files.h"

std::atomic<int32_t> vori_debug_level{0};
std::atomic<int32_t> vori_debug_subsystem{3};
FILE* vori_log_fp = nullptr;
std::atomic<int32_t> vori_counter{0};

namespace {

const char* LevelTag(int32_t level) {
  switch (level) {
    case VORI_LOG_FATAL: return "FATAL:";
    case VORI_LOG_CRITICAL: return "CRITICAL:";
    case VORI_LOG_ERROR: return "ERROR:";
    case VORI_LOG_WARNING: return "Warning:";
    case VORI_LOG_INFO: return "INFO:";
    default: return "";
  }
}

/* The time as ctime gives it, without its line end. */
void TimeText(char (&out)[32]) {
  const std::time_t now = port::Now();
  if (ctime_r(&now, out) == nullptr) {
    out[0] = '\0';
    return;
  }
  out[strcspn(out, "\n")] = '\0';
}

}  // namespace

void pdebug(int32_t debug_mask, int32_t level, const char* format, ...) {
  if ((debug_mask & vori_debug_subsystem) == 0 || level > vori_debug_level || vori_log_fp == nullptr) return;
  char when[32];
  TimeText(when);
  std::fprintf(vori_log_fp, "%s,%d,   %s", when, static_cast<int>(getpid()), LevelTag(level));
  va_list ap;
  va_start(ap, format);
  std::vfprintf(vori_log_fp, format, ap);
  va_end(ap);
  std::fflush(vori_log_fp);
}

void vori_open_log() {
  if (vori_log_fp != nullptr) return;
  /* A log that another user made or linked first is left alone. */
  vori_log_fp = port::OpenOwnedAppend(VORI_LOG_PATH, 0600);
  if (vori_log_fp == nullptr) return;
  /* A log left readable by others from an older run is narrowed to its owner. */
  struct stat st {};
  if (fstat(fileno(vori_log_fp), &st) == 0 && (st.st_mode & 077) != 0) fchmod(fileno(vori_log_fp), 0600);
}

void vori_close_log() {
  if (vori_log_fp == nullptr) return;
  std::fclose(vori_log_fp);
  vori_log_fp = nullptr;
}

void* vori_dmalloc(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p != nullptr) ++vori_counter;
  return p;
}

void* vori_dcalloc(std::size_t size) {
  void* p = std::calloc(1, size == 0 ? 1 : size);
  if (p != nullptr) ++vori_counter;
  return p;
}

void vori_dfree(void* ptr) {
  if (ptr == nullptr) return;
  std::free(ptr);
  --vori_counter;
}
