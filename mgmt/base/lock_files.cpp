/* The lock-file directory, its files and the named lock files. */
#include "base/lock_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "base/log.h"
#include "base/log_line.h"
#include "mavrik/lock_files.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "port/shared_files.h"

namespace lock_files {
namespace {

/* A file made and replaced at the same moment by another process is looked
 * at again this many times. */
constexpr int kOpenAttempts = 4;

/* The directory without its trailing "/", so that no link is followed. */
std::string DirectoryPath() {
  std::string dir = paths::kLockDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

/* Closes `fd` and gives -1. */
int Drop(int fd) {
  close(fd);
  return -1;
}

/* `fd` with `mode` set, or -1. */
int WithMode(int fd, mode_t mode) { return fchmod(fd, mode) == 0 ? fd : Drop(fd); }

/* True while `name` in directory `dir` is the file `st`. */
bool HasName(int dir, const char* name, const struct stat& st) {
  struct stat now;
  return fstatat(dir, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(now, st);
}

}  // namespace

Directory::Directory() : fd_(port::OpenOwnedDirectory(DirectoryPath().c_str(), kDirectoryMode)) {
  if (fd_ >= 0 && fchmod(fd_, kDirectoryMode) != 0) fd_ = Drop(fd_);
}

Directory::~Directory() {
  if (fd_ >= 0) close(fd_);
}

int Directory::OpenFile(const char* name, mode_t mode) const {
  if (fd_ < 0) return -1;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    const int fd = openat(fd_, name, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat found;
    if (fstat(fd, &found) != 0 || !S_ISREG(found.st_mode)) return Drop(fd);
    /* Every process must lock the file that has the name now. */
    if (port::IsOwnedFile(found) && HasName(fd_, name, found)) return WithMode(fd, mode);
    close(fd);
    if (port::IsOwnedFile(found)) continue;
    /* Another user's file: unlink the name only while it is still theirs
     * (another root process may have replaced it already), then make it
     * afresh; when someone made it first, look at theirs. */
    if (HasName(fd_, name, found) && unlinkat(fd_, name, 0) != 0) return -1;
    const int fresh = openat(fd_, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fresh >= 0) return WithMode(fresh, mode);
    if (errno != EEXIST) return -1;
  }
  return -1;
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
  const lock_files::Directory dir;
  if (!dir.Ok()) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
  int fd = -1;
  if (PlainFileName(name) && handle != nullptr)
    fd = dir.OpenFile((std::string(name) + paths::kNamedLockSuffix).c_str(), lock_files::kNamedLockMode);
  if (fd < 0) {
    LogLineIf(kLogLockTrace, "RM_createSemaphore: ERROR creating semaphore: %s", name != nullptr ? name : "");
    return RM_SEMAPHORE_FAILED;
  }
  *handle = fd;
  return RM_SEMAPHORE_DONE;
}

uint32_t RM_acquireSemaphore(int handle) {
  for (int attempt = 1; attempt <= kNamedLockAttempts; ++attempt) {
    if (flock(handle, LOCK_EX) == 0) return RM_SEMAPHORE_DONE;
    if (attempt < kNamedLockAttempts) port::SleepSeconds(1);
  }
  LogLineIf(kLogErrorDetail, "RM_acquireSemaphore: timeout or error acquiring semaphore %x.",
            static_cast<unsigned>(handle));
  return RM_SEMAPHORE_FAILED;
}

uint32_t RM_releaseSemaphore(int handle) {
  if (flock(handle, LOCK_UN) == 0) return RM_SEMAPHORE_DONE;
  LogLineIf(kLogErrorDetail, "releaseSem: FAILURE releasing security semaphore:");
  return RM_SEMAPHORE_FAILED;
}

uint32_t RM_closeSemaphore(int handle) {
  close(handle);
  return RM_SEMAPHORE_DONE;
}

namespace lock_files {

NamedLock::NamedLock(const char* name) {
  if (RM_createSemaphore(0, name, &handle_) != RM_SEMAPHORE_DONE) {
    handle_ = -1;
    return;
  }
  held_ = RM_acquireSemaphore(handle_) == RM_SEMAPHORE_DONE;
}

NamedLock::~NamedLock() {
  if (held_) RM_releaseSemaphore(handle_);
  if (handle_ >= 0) RM_closeSemaphore(handle_);
}

}  // namespace lock_files
