#include "base/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "port/clock.h"

namespace safe_file {
namespace {

/* The work files' names: the file's name, ".%" and six random letters or
 * digits. */
constexpr std::string_view kWorkMark = ".%";
constexpr std::size_t kWorkRandom = 6;
/* A work file unchanged for this long, and locked by no writer, is one a
 * writer killed half-way left behind. */
constexpr std::time_t kStaleWorkSeconds = 60;

bool IsWorkFileName(std::string_view entry, std::string_view file) {
  if (entry.size() != file.size() + kWorkMark.size() + kWorkRandom || !entry.starts_with(file) ||
      entry.substr(file.size(), kWorkMark.size()) != kWorkMark)
    return false;
  for (const char c : entry.substr(file.size() + kWorkMark.size()))
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) return false;
  return true;
}

/* Removes work file `name` of directory `dir` when it is stale: a regular
 * file (a link is never followed) of this process's user, unchanged for
 * kStaleWorkSeconds and locked by no writer (a writer holds the lock on
 * its work file until it has renamed it), and still the file the name
 * names when it goes. */
void RemoveIfStale(int dir, const char* name) {
  const int fd = ::openat(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {}, named {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      port::Now() - st.st_mtime >= kStaleWorkSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
      named.st_ino == st.st_ino)
    ::unlinkat(dir, name, 0);
  ::close(fd);
}

/* Removes the stale work files beside `path` (RemoveIfStale). */
void RemoveStaleWorkFiles(const char* path) {
  const std::string_view whole(path);
  const std::size_t slash = whole.rfind('/');
  const std::string directory = slash == std::string_view::npos ? "."
                                : slash == 0                  ? "/"
                                                              : std::string(whole.substr(0, slash));
  const std::string_view file = slash == std::string_view::npos ? whole : whole.substr(slash + 1);
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  const int listed = ::dup(dir);
  DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (entries == nullptr && listed >= 0) ::close(listed);
  std::vector<std::string> stale;
  for (dirent* e; entries != nullptr && (e = ::readdir(entries)) != nullptr;)
    if (IsWorkFileName(e->d_name, file)) stale.emplace_back(e->d_name);
  if (entries != nullptr) ::closedir(entries);
  for (const std::string& name : stale) RemoveIfStale(dir, name.c_str());
  ::close(dir);
}

/* Creates a work file of this write's own beside `path`: a fresh name
 * (`path` + ".%" and six random characters), created exclusively, so two
 * writers of one file, in one process or two, never share one, and locked
 * while it lives, so no other writer takes it for a stale one. The name
 * goes to `work`; -1 when none can be made. */
int CreateWorkFile(const char* path, mode_t mode, std::string* work) {
  std::string name = std::string(path) + ".%XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  work->assign(buffer.data());
  ::flock(fd, LOCK_EX | LOCK_NB);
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
  RemoveStaleWorkFiles(path);
  bool ok = write(out);
  ok = std::fflush(out) == 0 && ok;
  ok = ::fsync(::fileno(out)) == 0 && ok;
  /* Renamed while still open, and so still locked: a stale-file sweep of
   * another writer never sees it unlocked under its work name. */
  ok = ok && ::rename(work.c_str(), path) == 0;
  if (!ok) ::unlink(work.c_str());
  std::fclose(out);
  return ok;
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
