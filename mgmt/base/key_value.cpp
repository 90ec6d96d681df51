#include "base/key_value.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/safe_file.h"
#include "mavrik/status.h"
#include "port/shared_files.h"

namespace {

constexpr mode_t kConfigFileMode = 0660;
/* Opens of a file found replaced by another writer before an append gives up. */
constexpr int kAppendAttempts = 4;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

/* Reads one line with its line break. False at end of file. A line longer
 * than the format allows comes back whole, and readers skip it. */
bool ReadLine(FILE* in, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(in)) != EOF) {
    line += static_cast<char>(c);
    if (c == '\n') break;
  }
  return !line.empty();
}

bool HoldsKey(std::string_view line, std::string_view key) {
  const size_t colon = line.find(':');
  return colon != std::string_view::npos && line.substr(0, colon) == key;
}

bool HasControlCharacter(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  return false;
}

/* The new line of `key`, or an error status when it cannot be written. A
 * line longer than the readers take is refused: written, it could never be
 * read back, nor replaced, and each store would append it again. */
uint32_t BuildLine(const char* key, const char* value, std::string& line) {
  if (HasControlCharacter(value) || HasControlCharacter(key)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  line = std::string(key) + ":" + value + "\n";
  return line.size() > kKeyValueLineMax ? RM_STATUS_ERROR_OPENING_RESOURCE : RM_STATUS_OK;
}

/* True while `path` names the file `f` has open. */
bool NamesFile(const char* path, FILE* f) {
  struct stat named{}, opened{};
  return ::lstat(path, &named) == 0 && ::fstat(fileno(f), &opened) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

bool WriteAll(FILE* out, std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

uint32_t getKeyValue(const char* path, const char* key, char* value, uint32_t size) {
  if (value == nullptr) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  if (size > 0) value[0] = '\0';
  File in(std::fopen(path, "re"));
  if (!in) return RM_STATUS_ERROR_OPENING_RESOURCE;
  std::string line;
  while (ReadLine(in.get(), line)) {
    if (line.size() > kKeyValueLineMax || !HoldsKey(line, key)) continue;
    std::string_view text = std::string_view(line).substr(line.find(':') + 1);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (size > 0) {
      const size_t n = std::min<size_t>(text.size(), size - 1);
      std::memcpy(value, text.data(), n);
      value[n] = '\0';
    }
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_READING_RESOURCE;
}

uint32_t setKeyValue(const char* path, const char* key, const char* value) {
  std::string line;
  if (const uint32_t st = BuildLine(key, value, line); st != 0) return st;
  /* A file another writer renames over the one just opened leaves that
   * one without a name (refused at the open) or takes the line with it
   * (seen after the write): the name is opened afresh. */
  for (int attempt = 0; attempt < kAppendAttempts; ++attempt) {
    File out(port::OpenOwnedAppend(path, kConfigFileMode));
    if (!out) {
      if (errno == EPERM) continue;
      return RM_STATUS_ERROR_OPENING_RESOURCE;
    }
    if (!WriteAll(out.get(), line) || std::fflush(out.get()) != 0) return RM_STATUS_ERROR_OPENING_RESOURCE;
    if (!NamesFile(path, out.get())) continue;
    return std::fclose(out.release()) == 0 ? RM_STATUS_OK : RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  return RM_STATUS_ERROR_OPENING_RESOURCE;
}

uint32_t replaceKeyValue(const char* path, const char* key, const char* value) {
  std::string new_line;
  if (const uint32_t st = BuildLine(key, value, new_line); st != 0) return st;
  if (!safe_file::CreateIfMissing(path, kConfigFileMode)) return RM_STATUS_ERROR_OPENING_RESOURCE;
  File in(std::fopen(path, "re"));
  if (!in) return RM_STATUS_ERROR_OPENING_RESOURCE;
  const bool ok = safe_file::Rewrite(path, kConfigFileMode, [&](FILE* out) {
    bool replaced = false;
    bool ended = true;  // the last line copied ends with its line break
    std::string line;
    while (ReadLine(in.get(), line)) {
      const bool ours = line.size() <= kKeyValueLineMax && HoldsKey(line, key);
      if (!WriteAll(out, ours ? new_line : line)) return false;
      replaced = replaced || ours;
      ended = ours || line.back() == '\n';
    }
    if (std::ferror(in.get()) != 0) return false;
    if (replaced) return true;
    return (ended || WriteAll(out, "\n")) && WriteAll(out, new_line);
  });
  return ok ? RM_STATUS_OK : RM_STATUS_ERROR_OPENING_RESOURCE;
}
