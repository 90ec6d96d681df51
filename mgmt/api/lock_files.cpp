/* The lock-file directory, its files and the named lock files. */
#include "api/lock_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "api/log.h"
#include "api/log_line.h"
#include "api/status_codes.h"
#include "mavrik/adapter_locks.h"
#include "port/clock.h"
#include "port/shared_files.h"

namespace lock_files {
namespace {

/* The directory without its trailing "/", so that no link is followed. */
std::string DirectoryPath() {
  std::string dir = paths::kLockDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

bool EnsureDirectory() {
  const std::string dir = DirectoryPath();
  const int fd = port::OpenOwnedDirectory(dir.c_str(), kDirectoryMode);
  if (fd < 0) return false;
  const bool ok = fchmod(fd, kDirectoryMode) == 0;
  close(fd);
  return ok;
}

int Open(const char* path, mode_t mode) {
  const int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fchmod(fd, mode) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace lock_files

namespace {

constexpr int kNamedLockAttempts = 5;

/* A name that stays inside the lock-file directory. */
bool PlainFileName(const char* name) {
  if (name == nullptr) return false;
  const std::string_view n(name);
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string_view::npos;
}

}  // namespace

uint32_t RM_createSemaphore(uint32_t, const char* name, int* handle) {
  if (!lock_files::EnsureDirectory()) return rm_status::kNoLockDirectory;
  int fd = -1;
  if (PlainFileName(name) && handle != nullptr) {
    const std::string path = std::string(paths::kLockDir) + name + paths::kNamedLockSuffix;
    fd = lock_files::Open(path.c_str(), lock_files::kNamedLockMode);
  }
  if (fd < 0) {
    LogLineIf(kLogLockTrace, "RM_createSemaphore: ERROR creating semaphore: %s", name != nullptr ? name : "");
    return 0;
  }
  *handle = fd;
  return 1;
}

uint32_t RM_acquireSemaphore(int handle) {
  for (int attempt = 1; attempt <= kNamedLockAttempts; ++attempt) {
    if (flock(handle, LOCK_EX) == 0) return 1;
    if (attempt < kNamedLockAttempts) port::SleepSeconds(1);
  }
  LogLineIf(kLogErrorDetail, "RM_acquireSemaphore: timeout or error acquiring semaphore %x.",
            static_cast<unsigned>(handle));
  return 0;
}

uint32_t RM_releaseSemaphore(int handle) {
  if (flock(handle, LOCK_UN) == 0) return 1;
  LogLineIf(kLogErrorDetail, "releaseSem: FAILURE releasing security semaphore:");
  return 0;
}

uint32_t RM_closeSemaphore(int handle) {
  close(handle);
  return 1;
}
