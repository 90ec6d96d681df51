#include "base/safe_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace safe_file {
namespace {

/* Creates a work file of this write's own beside `path`: a fresh name
 * (`path` + ".%" and six random characters), created exclusively, so two
 * writers of one file, in one process or two, never share one. The name
 * goes to `work`; -1 when none can be made. */
int CreateWorkFile(const char* path, mode_t mode, std::string* work) {
  std::string name = std::string(path) + ".%XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  work->assign(buffer.data());
  /* mkostemp makes it owner-only; the file's own mode is set on it. */
  if (::fchmod(fd, mode) != 0) {
    ::close(fd);
    ::unlink(work->c_str());
    return -1;
  }
  return fd;
}

}  // namespace

bool CreateIfMissing(const char* path, mode_t mode) {
  /* Non-blocking: a FIFO in the file's place does not hold the caller. */
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool Rewrite(const char* path, mode_t mode, const std::function<bool(FILE*)>& write) {
  std::string work;
  const int fd = CreateWorkFile(path, mode, &work);
  if (fd < 0) return false;
  FILE* out = ::fdopen(fd, "w");
  if (out == nullptr) {
    ::close(fd);
    ::unlink(work.c_str());
    return false;
  }
  bool ok = write(out);
  ok = std::fflush(out) == 0 && ok;
  ok = ::fsync(::fileno(out)) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (ok && ::rename(work.c_str(), path) == 0) return true;
  ::unlink(work.c_str());
  return false;
}

int OpenPrivate(const char* path, off_t max_size) {
  const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 || (st.st_mode & 077) != 0 ||
      st.st_size > max_size) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int OpenRegular(const char* path) {
  if (path == nullptr) return -1;
  /* Non-blocking, so that opening a FIFO returns at once; only a regular
   * file is kept, where the flag changes nothing. */
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

FILE* OpenRegularStream(const char* path) {
  const int fd = OpenRegular(path);
  if (fd < 0) return nullptr;
  FILE* in = ::fdopen(fd, "r");
  if (in == nullptr) ::close(fd);
  return in;
}

}  // namespace safe_file
