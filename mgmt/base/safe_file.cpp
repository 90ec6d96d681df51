#include "base/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace safe_file {

bool CreateIfMissing(const char* path, mode_t mode) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool Rewrite(const char* path, mode_t mode, const std::function<bool(FILE*)>& write) {
  const std::string work = std::string(path) + ".%";
  ::unlink(work.c_str());  // a work file left by a crash, or a planted link
  const int fd = ::open(work.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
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

}  // namespace safe_file
