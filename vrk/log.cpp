/* libvrk's log: its configuration file, its stream and its line writer. */
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <cstdio>
#include <string>

#include "callbacks.h"
#include "driver_command.h"
#include "port/clock.h"
#include "port/shared_files.h"
#include "trace.h"
#include "vrk/driver_info.h"
#include "vrk/log.h"
#include "vrk/vrk_status.h"

namespace vrk {

std::uint32_t LogLevel = 0;
std::FILE* fLogger = nullptr;

namespace {

constexpr const char* kConfigPath = "/scratch/libvrk.conf";
constexpr const char* kLogPath = "/scratch/log/libvrk.log";
constexpr int kStampSize = 24;

std::FILE* config_stream = nullptr;
long config_start = 0;

struct Stamp {
  char text[kStampSize];
  Stamp() {
    const timespec now = port::Realtime();
    const timeval tv{now.tv_sec, static_cast<suseconds_t>(now.tv_nsec / 1000)};
    brfc_GetTimeOfDay(&tv, text, sizeof text);
  }
};

/* Opens the log for appending and reading; a planted link, or a log that
 * another user made first, is refused. A new log is its owner's only. */
std::FILE* OpenLogFile() { return port::OpenOwnedAppend(kLogPath, 0600); }

/* Reads "<name> <hex level>" from the start of the configuration; a
 * configuration with fewer than two tokens gives level 0. */
std::uint32_t ReadLevel(std::string* name) {
  std::fseek(config_stream, config_start, SEEK_SET);
  char first[32] = "", second[32] = "";
  if (std::fscanf(config_stream, "%31s %31s", first, second) != 2) {
    *name = first;
    return 0;
  }
  *name = first;
  unsigned level = 0;
  if (std::sscanf(second, "%x", &level) != 1) return 0;
  return level;
}

}  // namespace

bool LogEnabled(std::uint32_t bit) { return fLogger != nullptr && (LogLevel & bit) != 0; }

void LogLine(const char* function, int line, const char* format, ...) {
  if (fLogger == nullptr) return;
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  /* One write per line, so lines of several threads do not interleave. */
  std::fprintf(fLogger, "%s  %24s:%5d %s", Stamp().text, function, line, message);
  std::fflush(fLogger);
}

int TraceProcessId() { return static_cast<int>(::getpid()); }
long TraceThreadId() { return static_cast<long>(::syscall(SYS_gettid)); }

}  // namespace vrk

using namespace vrk;

extern "C" int OpenLogger(void) {
  char version[32];
  VRK_GetLibVer(version);
  if (config_stream == nullptr) {
    config_stream = std::fopen(kConfigPath, "re");
    if (config_stream == nullptr) {
      LogLevel = 0;
      LogLine("OpenLogger", __LINE__, "\t**Stop %s x%x\n", "", LogLevel);
      return VRK_SUCCESS;
    }
    /* Unbuffered, so that each set-up reads what the file holds now. */
    std::setvbuf(config_stream, nullptr, _IONBF, 0);
    config_start = std::ftell(config_stream);
  }
  std::string name;
  LogLevel = ReadLevel(&name);
  if (fLogger == nullptr) fLogger = OpenLogFile();
  if (fLogger == nullptr) return VRK_SUCCESS;
  LogLine("OpenLogger", __LINE__, "**Start log conf[%s x%x]\n", name.c_str(), LogLevel);
  LogLine("OpenLogger", __LINE__, "Lib[%s] Vendor[%s:%s] Version[%d.%d.%d-%d] Callbacks[%d]\n", version,
          kVendorName, kChannelName, static_cast<int>(kSignatureVersion >> 24 & 0xFF),
          static_cast<int>(kSignatureVersion >> 16 & 0xFF), static_cast<int>(kSignatureVersion >> 8 & 0xFF),
          static_cast<int>(kSignatureVersion & 0xFF), static_cast<int>(kCallbackCount));
  return VRK_SUCCESS;
}

extern "C" int LogMsg(const char* text) {
  if (text == nullptr) return VRK_ERR_BAD_ARGUMENT;
  /* The driver takes 64 bytes; a shorter text is padded with zeros. */
  constexpr std::size_t kDriverLogBytes = 64;
  char message[kDriverLogBytes] = {};
  std::strncpy(message, text, sizeof message);
  DriverCommand cmd(BRFC_MGMT_LOG_MSG, "LogMsg");
  cmd.Send(message);
  return cmd.RawResult();
}
