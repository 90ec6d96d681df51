#include "base/options.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/config_repository.h"
#include "base/log.h"
#include "base/paths.h"
#include "mavrik/status.h"
#include "port/shared_files.h"

extern "C" {
RM_OPTIONS Options = {};
}

FILE* IniFp = nullptr;
char IniFnFull[256] = {};
char LogFnFull[256] = {};

namespace {

// The log may hold adapter details: owner-only.
constexpr mode_t kLogFileMode = 0600;
// One read of rm.conf takes at most 131 characters.
constexpr int kIniReadSize = 132;

/* Where each key of rm.conf is stored; null for a key that is accepted and
 * has no effect. */
struct IniKey {
  const char* name;
  uint32_t* word;
};

const IniKey kIniKeys[] = {
    {"DBG_MODE", &Options.DBG_MODE}, {"LOG_MODE", &Options.LOG_MODE}, {"PARAM01", &Options.PARAM01},
    {"PARAM02", &Options.PARAM02},   {"PARAM03", &Options.PARAM03},   {"PARAM04", &Options.PARAM04},
    {"INSIZER", &Options.INSIZER},   {"OUTSIZER", &Options.OUTSIZER}, {"INSIZEW", &Options.INSIZEW},
    {"OUTSIZEW", &Options.OUTSIZEW}, {"FILLBYTE", nullptr},           {"REMOTE_HBA_WWPN", nullptr},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool EndsToken(char c) { return IsBlank(c) || c == '\n' || c == '\0'; }

/* Decimal, or hexadecimal after "0x"/"0X". False when it holds no digit:
 * such a line is ignored. */
bool ParseNumber(std::string_view text, uint32_t& number) {
  int base = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  const std::string digits(text);
  if (digits.empty() || std::isxdigit(static_cast<unsigned char>(digits[0])) == 0) return false;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(digits.c_str(), &end, base);
  if (end == digits.c_str()) return false;
  number = static_cast<uint32_t>(value);
  return true;
}

void StoreSetting(const std::string& key, uint32_t number, int line_number) {
  for (const IniKey& k : kIniKeys) {
    if (key != k.name) continue;
    if (k.word != nullptr) *k.word = number;
    else if (key == "FILLBYTE") Options.FILLBYTE = static_cast<uint8_t>(number);
    return;
  }
  rm_printf("\nError, Unknown Token: file=%s, line=%d, token=%s", IniFnFull, line_number, key.c_str());
}

void ProcessIniLine(const char* line, int line_number) {
  const char* p = line;
  while (IsBlank(*p)) ++p;
  if (*p == '/') return;
  std::string key;
  for (; *p != '=' && !EndsToken(*p); ++p) key += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (key.empty()) return;
  while (*p == '=' || IsBlank(*p)) ++p;
  const char* value = p;
  while (!EndsToken(*p)) ++p;
  uint32_t number = 0;
  const bool has_number = ParseNumber(std::string_view(value, static_cast<size_t>(p - value)), number);
  if (key == "REMOTE_HBA_WWPN") return;
  if (!has_number) {
    // A known key without a number changes nothing.
    for (const IniKey& k : kIniKeys)
      if (key == k.name) return;
  }
  StoreSetting(key, number, line_number);
}

}  // namespace

void SetOptionsDefaults() {
  Options.INSIZER = 32;
  Options.OUTSIZER = 128;
  Options.INSIZEW = 32;
  Options.OUTSIZEW = 128;
  Options.FILLBYTE = 0;
}

uint32_t OpenIniFile() {
  IniFnFull[0] = '\0';
  getIniFilePath(IniFnFull);
  IniFp = std::fopen(IniFnFull, "re");
  if (IniFp != nullptr) return 1;
  rm_printf("\nFile Open Error:   file=%s", IniFnFull);
  return 0;
}

int ProcessIniFile() {
  if (IniFp == nullptr) return EOF;
  char line[kIniReadSize];
  int line_number = 0;
  while (std::fgets(line, sizeof line, IniFp) != nullptr) ProcessIniLine(line, ++line_number);
  const int closed = std::fclose(IniFp);
  IniFp = nullptr;
  return closed;
}

namespace {

/* The library's own log stream, once opened never closed: other threads
 * may be writing to it while a start opens the log again. */
FILE* g_logStream = nullptr;

/* Moves the log stream onto the file opened as `fresh` (closed here): the
 * descriptor under the stream is replaced in one step, under the stream's
 * lock, so a writer's line goes to the old file or the new one. */
void MoveLogStream(FILE* fresh) {
  flockfile(g_logStream);
  std::fflush(g_logStream);
  const int fd = fileno(g_logStream);
  const int flags = fcntl(fd, F_GETFD);
  dup3(fileno(fresh), fd, flags >= 0 && (flags & FD_CLOEXEC) != 0 ? O_CLOEXEC : 0);
  funlockfile(g_logStream);
  std::fclose(fresh);
}

/* LogFp becomes `stream`; unchanged, it is not written (readers load it
 * without a lock). */
void PublishLog(FILE* stream) {
  if (LogFp != stream) LogFp = stream;
}

}  // namespace

/* The stream stays the same object across starts: it is never freed under
 * a writer. */
void OpenLogFile() {
  LogFnFull[0] = '\0';
  getLogFilePath(LogFnFull);
  FILE* log = port::OpenOwnedAppend(LogFnFull, kLogFileMode);
  if (log == nullptr) {
    PublishLog(nullptr);
    rm_printf("\nFile Open Error:   file=%s", LogFnFull);
    return;
  }
  /* A stream no longer in LogFp (a failed open published none, or a
   * caller closed it) is not moved: it may have been freed. The new file
   * becomes the stream kept from here on. */
  if (g_logStream == nullptr || LogFp != g_logStream)
    g_logStream = log;
  else
    MoveLogStream(log);
  PublishLog(g_logStream);
  rm_fprintf(LogFp, "\n\nVTM VERSION:  %d.%d.%d.%d", kVersionMajor, kVersionMinor, kVersionRelease, kVersionBuild);
}

extern "C" uint32_t GetAppInstallDirA(char* buffer) {
  if (buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::memcpy(buffer, paths::kInstallDir, sizeof paths::kInstallDir);
  return RM_STATUS_OK;
}

extern "C" uint32_t GetAppInstallDirW(wchar_t*) { return RM_STATUS_ERROR_INSTALL_DIR_NOT_FOUND; }
