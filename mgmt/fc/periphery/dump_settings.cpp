#include "fc/periphery/dump_settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/config_repository.h"
#include "base/key_value.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/status.h"

namespace {

constexpr mode_t kPreferenceReadMode = 0660;   // made by the reader
constexpr mode_t kPreferenceWriteMode = 0600;  // made by the writer
constexpr mode_t kConfigFileMode = 0660;
constexpr uint32_t kValueSize = 256;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

/* Serialises the reading and writing of the preference file. */
std::mutex& PreferenceLock() {
  static std::mutex lock;
  return lock;
}

/* 0 when the file exists, ENOENT when it does not, another errno when it
 * cannot be examined. */
int Examine(const char* path, struct stat* st) { return ::stat(path, st) == 0 ? 0 : errno; }

std::string DefaultRetentionText() { return std::to_string(kDefaultRetentionCount); }

}  // namespace

std::optional<std::string> DumpDirectoryOfLine(std::string_view line) {
  if (line.find(kDumpDirKey) == std::string_view::npos) return std::nullopt;
  const size_t colon = line.find(':');
  if (colon + 1 >= line.size()) return std::nullopt;
  std::string_view text = line.substr(colon + 1);
  if (text.back() == '\n') text.remove_suffix(1);
  return std::string(text);
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\r\n") == std::string_view::npos;
}

uint32_t CRM_GetDumpRetentionCount(uint32_t* count) {
  if (count == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const std::lock_guard<std::mutex> hold(PreferenceLock());
  const char* path = paths::kPreferencesFile;
  struct stat st{};
  const int why = Examine(path, &st);
  if (why == ENOENT) {
    if (!safe_file::CreateIfMissing(path, kPreferenceReadMode) ||
        setKeyValue(path, kRetentionKey, DefaultRetentionText().c_str()) != RM_STATUS_OK)
      return RM_STATUS_ERROR_OPENING_RESOURCE;
  } else if (why != 0) {
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  char value[kValueSize];
  uint32_t read = getKeyValue(path, kRetentionKey, value, sizeof value);
  if (read == RM_STATUS_ERROR_READING_RESOURCE) {
    if (setKeyValue(path, kRetentionKey, DefaultRetentionText().c_str()) != RM_STATUS_OK)
      return RM_STATUS_ERROR_OPENING_RESOURCE;
    read = getKeyValue(path, kRetentionKey, value, sizeof value);
  }
  // A file that exists but cannot be read gives no count.
  if (read != RM_STATUS_OK) return RM_STATUS_ERROR_OPENING_RESOURCE;
  *count = static_cast<uint32_t>(std::strtoul(value, nullptr, 10));
  return RM_STATUS_OK;
}

uint32_t CRM_SetDumpRetentionCount(int count) {
  const std::lock_guard<std::mutex> hold(PreferenceLock());
  const char* path = paths::kPreferencesFile;
  struct stat st{};
  const int why = Examine(path, &st);
  if (why != 0 && why != ENOENT) return RM_STATUS_ERROR_OPENING_RESOURCE;
  const mode_t mode = why == 0 ? (st.st_mode & 07777) : kPreferenceWriteMode;
  // The file is written whole and renamed into place: a failed store
  // leaves the old count, and is reported.
  const std::string line = std::string(kRetentionKey) + ":" + std::to_string(count) + "\n";
  const bool ok = safe_file::Rewrite(path, mode, [&](FILE* out) {
    return std::fwrite(line.data(), 1, line.size(), out) == line.size();
  });
  return ok ? RM_STATUS_OK : RM_STATUS_ERROR_OPENING_RESOURCE;
}

uint32_t CRM_GetDumpDirectoryA(char* directory, uint32_t size) {
  // A size of 0 leaves no room for the terminator.
  if (directory == nullptr || size == 0) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  directory[0] = '\0';
  File in(std::fopen(paths::kMainConfigFile, "re"));
  if (!in) return RM_STATUS_OK;
  char line[kDumpDirLineMax + 1];
  while (std::fgets(line, sizeof line, in.get()) != nullptr) {
    const std::optional<std::string> dir = DumpDirectoryOfLine(line);
    if (!dir) continue;
    std::snprintf(directory, size, "%s", dir->c_str());
    return RM_STATUS_OK;
  }
  return kNoDumpDirectory;
}

uint32_t CRM_GetDumpDirectoryW(wchar_t*, uint32_t) { return RM_STATUS_ERROR; }

uint32_t CRM_SetDumpDirectory(const char* datastore) {
  if (datastore == nullptr || !IsPlainName(datastore)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const std::string folder = std::string(kDatastoreRoot) + datastore;
  struct stat st{};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return RM_STATUS_ERROR_TARGET_NOT_FOUND;
  const std::string new_line = std::string(kDumpDirKey) + folder + "\n";

  const MainConfigHold hold;
  if (!hold.MayWrite()) return RM_STATUS_ERROR_FILE_NOT_FOUND;
  File in(std::fopen(paths::kMainConfigFile, "re"));
  if (!in) return RM_STATUS_ERROR_DRVPARAM_CONF_OPEN;
  // The new file is written beside the old one and renamed over it, so the
  // path always holds a whole file, old or new.
  const bool ok = safe_file::Rewrite(paths::kMainConfigFile, kConfigFileMode, [&](FILE* out) {
    bool replaced = false;
    bool ended = true;  // what was copied ends with a line feed
    char line[kDumpDirLineMax + 1];
    while (std::fgets(line, sizeof line, in.get()) != nullptr) {
      const bool ours = std::strstr(line, kDumpDirKey) != nullptr;
      if (std::fputs(ours ? new_line.c_str() : line, out) == EOF) return false;
      replaced = replaced || ours;
      const size_t n = std::strlen(line);
      if (ours || n > 0) ended = ours || line[n - 1] == '\n';
    }
    if (std::ferror(in.get()) != 0) return false;
    if (replaced) return true;
    // An added line never runs on from another key's last line.
    return (ended || std::fputc('\n', out) != EOF) && std::fputs(new_line.c_str(), out) != EOF;
  });
  return ok ? RM_STATUS_OK : RM_STATUS_ERROR_FILE_NOT_FOUND;
}
