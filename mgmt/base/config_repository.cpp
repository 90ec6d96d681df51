#include "base/config_repository.h"

#include <sys/statvfs.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/key_value.h"
#include "base/log.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "mavrik/status.h"
#include "port/shared_files.h"

extern "C" {
char clientRepository[256] = {};
}

namespace {

constexpr mode_t kConfigFileMode = 0660;
// The repository keeps root's data in a shared place: its owner's only, so
// that no one else can add, swap or remove files in it.
constexpr mode_t kRepositoryDirMode = 0700;
constexpr uint16_t kDefaultTcpPort = 23333;
/* The named lock of the main configuration file's writers. */
constexpr char kMainConfigLockName[] = "corvaneRMConfig_lock";

/* The messages one read-with-default prints on failure. */
struct DefaultedKey {
  const char* key;
  const char* read_failed;
  const char* append_failed;
};

void CopyBounded(char* out, const char* text, size_t size) {
  std::snprintf(out, size, "%s", text);
}

bool EnsureMainConfig() { return safe_file::CreateIfMissing(paths::kMainConfigFile, kConfigFileMode); }

/* Reads `k` of the main configuration file into `value` (256 bytes),
 * appending and answering `fallback` when the key is absent or empty. */
uint32_t ReadWithDefault(const DefaultedKey& k, const char* fallback, char* value) {
  const MainConfigHold hold;
  EnsureMainConfig();
  const uint32_t st = getKeyValue(paths::kMainConfigFile, k.key, value, kPathBufferSize);
  if (st != 0 && st != RM_STATUS_ERROR_READING_RESOURCE) {
    rm_printf("%s", k.read_failed);
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  if (st == 0 && value[0] != '\0') return RM_STATUS_OK;
  const std::string fallback_copy = fallback;  // `fallback` may be `value`
  /* Without the lock the default is answered but not stored: the start
   * goes on, and the next call that can take the lock stores it. */
  if (hold.MayWrite() && setKeyValue(paths::kMainConfigFile, k.key, fallback_copy.c_str()) != 0) {
    rm_printf("%s", k.append_failed);
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  CopyBounded(value, fallback_copy.c_str(), kPathBufferSize);
  return RM_STATUS_OK;
}

/* Reads a flag: 1 when the value equals `match`, `otherwise` when not. */
uint32_t ReadFlag(const DefaultedKey& k, const char* fallback, const char* match, uint32_t when_match,
                  uint32_t* flag) {
  *flag = 0;
  char value[kPathBufferSize];
  if (ReadWithDefault(k, fallback, value) != 0) return RM_STATUS_ERROR_OPENING_RESOURCE;
  *flag = std::strcmp(value, match) == 0 ? when_match : 1 - when_match;
  return RM_STATUS_OK;
}

/* The messages one store prints on failure. */
struct StoredKey {
  const char* key;
  const char* read_failed;
  const char* replace_failed;
  const char* append_failed;
};

/* Appends the key when absent or empty, else replaces every line of it. */
uint32_t StoreValue(const StoredKey& k, const char* value) {
  const MainConfigHold hold;
  EnsureMainConfig();
  char current[kPathBufferSize];
  const uint32_t st = getKeyValue(paths::kMainConfigFile, k.key, current, sizeof current);
  if (st != 0 && st != RM_STATUS_ERROR_READING_RESOURCE) {
    rm_printf("%s", k.read_failed);
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  const bool present = st == 0 && current[0] != '\0';
  if (!hold.MayWrite()) {
    rm_printf("%s", present ? k.replace_failed : k.append_failed);
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  const uint32_t written = present ? replaceKeyValue(paths::kMainConfigFile, k.key, value)
                                   : setKeyValue(paths::kMainConfigFile, k.key, value);
  if (written == 0) return RM_STATUS_OK;
  rm_printf("%s", present ? k.replace_failed : k.append_failed);
  return written == RM_STATUS_ERROR_INVALID_ARGUMENT ? RM_STATUS_ERROR_INVALID_ARGUMENT
                                                     : RM_STATUS_ERROR_OPENING_RESOURCE;
}

/* Why a repository directory was not taken, from the errno of its check. */
const char* RefusalReason(int error) {
  switch (error) {
    case EPERM: return "is not root's own, or group or others may write to it";
    case ELOOP:
    case ENOTDIR: return "is a symbolic link or not a directory";
    case ENAMETOOLONG: return "is too long a name";
    default: return std::strerror(error);
  }
}

std::atomic<bool> g_root_examined{false};
std::atomic<bool> g_root_read_only{false};

}  // namespace

std::mutex& MainConfigLock() {
  static std::mutex lock;
  return lock;
}

MainConfigHold::MainConfigHold() : inProcess_(MainConfigLock()), acrossProcesses_(kMainConfigLockName) {}

bool MainConfigHold::MayWrite() const {
  if (acrossProcesses_.Held()) return true;
  rm_printf("%s: the lock %s cannot be taken; the file is not written\n", paths::kMainConfigFile,
            kMainConfigLockName);
  return false;
}

uint32_t getRepository(char* directory) {
  if (IsReadOnlyFS()) return RM_STATUS_OK;
  char dir[kPathBufferSize];
  if (ReadWithDefault({"RepositoryDir", "getRepository: call to getKeyValue failed\n",
                       "getRepository: call to setKeyValue failed\n"},
                      paths::kDefaultRepositoryDir, dir) != 0)
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  char last_fw[kPathBufferSize];
  if (ReadWithDefault({"LastFWDir", "getRepository: 2nd call to getKeyValue failed\n",
                       "getRepository: 2nd call to setKeyValue failed\n"},
                      dir, last_fw) != 0)
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  // Room is needed for the trailing "/" and the terminator.
  const bool fits = std::strlen(dir) + 2 <= kPathBufferSize;
  if (!fits) errno = ENAMETOOLONG;
  if (!fits || !port::MakePrivateDirectory(dir, kRepositoryDirMode)) {
    const int why = errno;
    rm_printf("getRepository: call to mkdir failed. repository is <%s>\n", dir);
    rm_printf("getRepository: <%s> %s\n", dir, RefusalReason(why));
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  const size_t n = std::strlen(dir);
  std::memcpy(directory, dir, n);
  directory[n] = '/';
  directory[n + 1] = '\0';
  return RM_STATUS_OK;
}

uint32_t getLogFilePath(char* path) {
  return ReadWithDefault({"LogFilePath", "getLogFilePath: call to getKeyValue failed\n",
                          "getLogFileName: call to setKeyValue failed\n"},
                         paths::kDefaultLogFile, path);
}

uint32_t getIniFilePath(char* path) {
  return ReadWithDefault({"ConfFilePath", "getIniFilePath: call to getKeyValue failed\n",
                          "getIniFileName: call to setKeyValue failed\n"},
                         paths::kDefaultIniFile, path);
}

uint32_t getServerOperatingMode(uint32_t* enabled) {
  return ReadFlag({"ServerRemoteOperation", "getServerOperatingMode: call to getKeyValue failed\n",
                   "getServerOperatingMode: call to setKeyValue failed\n"},
                  "disabled", "enabled", 1, enabled);
}

uint32_t getManagementHostMode(uint32_t* isManagementHost) {
  return ReadFlag({"ManagementHost",
                   "getManagementHostMode: call to getKeyValue failed for 'management_host' key\n",
                   "getManagementHostMode: call to setKeyValue failed\n"},
                  "false", "false", 0, isManagementHost);
}

uint32_t getExclusiveHostMgmnt(uint32_t* exclusive) {
  return ReadFlag({"ExclusiveHostMgmnt", "getExclusiveHostMgmnt: call to getKeyValue failed for 'exclusive' key\n",
                   "getExclusiveHostMgmnt: call to setKeyValue failed\n"},
                  "false", "true", 1, exclusive);
}

uint32_t getMgmntHostIpAddress(char* address) {
  address[0] = '\0';
  EnsureMainConfig();
  const uint32_t st = getKeyValue(paths::kMainConfigFile, "MngmtHostIpAddress", address, kPathBufferSize);
  if (st == 0 || st == RM_STATUS_ERROR_READING_RESOURCE) return RM_STATUS_OK;
  rm_printf("getMgmntHostIpAddress: call to getKeyValue failed for MngmtHostIpAddress key\n");
  return RM_STATUS_ERROR_OPENING_RESOURCE;
}

uint32_t setManagementHostMode(const uint32_t* isManagementHost) {
  return StoreValue({"ManagementHost", "setManagementHostMode: call to getKeyValue failed for 'management host' key\n",
                     "setManagementHostMode: call to replaceKeyValue failed\n",
                     "setManagementHostMode: call to setKeyValue failed\n"},
                    *isManagementHost != 0 ? "true" : "false");
}

uint32_t setExclusiveHostMgmnt(const uint32_t* exclusive) {
  return StoreValue({"ExclusiveHostMgmnt", "setExclusiveHostMgmnt: call to getKeyValue failed for 'exclusive' key\n",
                     "setExclusiveHostMgmnt: call to replaceKeyValue failed\n",
                     "setExclusiveHostMgmnt: call to setKeyValue failed\n"},
                    *exclusive != 0 ? "true" : "false");
}

uint32_t setMgmntHostIpAddress(const char* address) {
  if (std::strlen(address) >= 257) {
    rm_printf("setMgmntHostIpAddress: ip address passed in = %s is too long.\n", address);
    return RM_STATUS_ERROR_OPENING_RESOURCE;
  }
  return StoreValue({"MngmtHostIpAddress",
                     "setMgmntHostIpAddress: call to getKeyValue failed for MngmtHostIpAddress key\n",
                     "setMgmntHostIpAddress: call to replaceKeyValue failed\n",
                     "setMgmntHostIpAddress: call to setKeyValue failed\n"},
                    address);
}

uint32_t getTcpPortNumber(uint16_t* port) {
  *port = kDefaultTcpPort;
  uint32_t result = RM_STATUS_ERROR_READING_RESOURCE;
  FILE* in = std::fopen(paths::kDiscoveryFile, "re");
  if (in == nullptr) {
    rm_printf("\ngetTcpPortNumber: error on OPEN of %s file.\n", paths::kDiscoveryFile);
    return RM_STATUS_ERROR_FILE_NOT_FOUND;
  }
  char line[256];
  while (std::fgets(line, sizeof line, in) != nullptr) {
    if (std::strstr(line, "TcpSocketPortNumber") == nullptr) continue;
    result = RM_STATUS_OK;
    char* save = nullptr;
    if (strtok_r(line, ":", &save) == nullptr) continue;
    const char* second = strtok_r(nullptr, ":", &save);
    if (second == nullptr) continue;
    const long number = std::strtol(second, nullptr, 0);
    if (number != 0 && (number < 1024 || number > 65535)) {
      rm_printf("Port number must be greater than 1023 and less than 65536.\n");
      std::fclose(in);
      return RM_STATUS_ERROR_EXCEEDS_MAXIMUM;
    }
    *port = static_cast<uint16_t>(number);
  }
  std::fclose(in);
  return result;
}

bool IsReadOnlyFS() {
  if (!g_root_examined.load()) {
    struct statvfs st{};
    if (::statvfs(paths::kRootFileSystem, &st) != 0) return false;
    g_root_read_only.store((st.f_flag & ST_RDONLY) != 0);
    g_root_examined.store(true);
  }
  return g_root_read_only.load();
}

void splitpath(const char* path, char* directory, char* fileName, char* extension) {
  const std::string_view whole(path);
  const size_t slash = whole.rfind('/');
  const size_t name_at = slash == std::string_view::npos ? 0 : slash + 1;
  const std::string_view rest = whole.substr(name_at);
  const size_t dot = rest.rfind('.');
  const std::string dir(whole.substr(0, name_at));
  const std::string name(rest.substr(0, dot));
  const std::string ext(dot == std::string_view::npos ? std::string_view{} : rest.substr(dot));
  CopyBounded(directory, dir.c_str(), kPathBufferSize);
  CopyBounded(fileName, name.c_str(), kPathBufferSize);
  CopyBounded(extension, ext.c_str(), kPathBufferSize);
}

char* GenerateRepositoryNameUNIX(const char* name, char* out) {
  if (IsReadOnlyFS()) {
    CopyBounded(out, name, kPathBufferSize);
    return out;
  }
  char directory[kPathBufferSize], file[kPathBufferSize], extension[kPathBufferSize];
  splitpath(name, directory, file, extension);
  for (char* c = file; *c != '\0'; ++c)
    if (*c == ' ') *c = '_';
  const std::string composed = std::string(clientRepository) + file + extension;
  // A cut name could name another file: one that does not fit is refused.
  CopyBounded(out, composed.size() < kPathBufferSize ? composed.c_str() : "", kPathBufferSize);
  return out;
}

char* GenerateRepositoryNameA(const char* name, char* out) { return GenerateRepositoryNameUNIX(name, out); }

wchar_t* GenerateRepositoryNameW(const wchar_t*, wchar_t*) { return nullptr; }
