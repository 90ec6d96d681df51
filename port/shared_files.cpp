#include "port/shared_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace port {
namespace {

/* Keeps `fd` when `accept` holds for what it refers to; otherwise closes it
 * and gives -1 (errno EPERM for a refused file). */
template <typename Accept>
int KeepIf(int fd, Accept accept) {
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && accept(st)) return fd;
  ::close(fd);
  errno = EPERM;
  return -1;
}

/* Creates directory `path` when missing and opens it without following a
 * link, kept under the same test as KeepIf. */
template <typename Accept>
int OpenDirectoryIf(const char* path, mode_t mode, Accept accept) {
  if (::mkdir(path, mode) != 0 && errno != EEXIST) return -1;
  return KeepIf(::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), accept);
}

}  // namespace

bool IsOwnedFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

bool IsOwnedFileToRead(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink <= 1;
}

int OpenOwnedFile(const char* path, int flags, mode_t mode) {
  const int fd = ::open(path, flags | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
  return KeepIf(fd, IsOwnedFile);
}

std::FILE* OpenOwnedAppend(const char* path, mode_t mode) {
  const int fd = OpenOwnedFile(path, O_RDWR | O_APPEND, mode);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "a+");
  if (stream == nullptr) ::close(fd);
  return stream;
}

int OpenInOwnDirectory(const char* path, int flags, mode_t mode) {
  const std::string full(path != nullptr ? path : "");
  const std::size_t slash = full.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : full.substr(0, slash);
  const std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  if (name.empty()) {
    errno = ENOENT;
    return -1;
  }
  const int dir_fd = KeepIf(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), [](const struct stat& st) {
    return S_ISDIR(st.st_mode) && ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0);
  });
  if (dir_fd < 0) return -1;
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  const int fd = KeepIf(::openat(dir_fd, name.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_CLOEXEC, mode),
                        reading ? IsOwnedFileToRead : IsOwnedFile);
  const int error = errno;
  ::close(dir_fd);
  if (fd >= 0 && (flags & O_TRUNC) != 0 && ::ftruncate(fd, 0) != 0) {
    const int truncate_error = errno;
    ::close(fd);
    errno = truncate_error;
    return -1;
  }
  if (fd < 0) errno = error;
  return fd;
}

int OpenOwnedDirectory(const char* path, mode_t mode) {
  return OpenDirectoryIf(path, mode, [](const struct stat& st) { return S_ISDIR(st.st_mode); });
}

bool MakePrivateDirectory(const char* path, mode_t mode) {
  const int fd = OpenDirectoryIf(path, mode, [](const struct stat& st) {
    return S_ISDIR(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  });
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

int SetModeNoFollow(const char* path, mode_t mode) {
  std::string name(path != nullptr ? path : "");
  /* A trailing '/' would make the last link be followed. */
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (name.empty()) {
    errno = ENOENT;
    return -1;
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const int rc = ::fchmod(fd, mode);
  const int error = errno;
  ::close(fd);
  errno = error;
  return rc;
}

}  // namespace port
