/*
 * Lock files of the property model.
 *
 * A lock is taken by placing its file, which never follows a planted link.
 * The owner keeps the file open under an advisory lock (flock) for as long
 * as it holds the lock, and writes its process id into it for whoever looks;
 * the system drops the advisory lock when the owner dies. A lock file on
 * which no process holds the advisory lock is stale, whatever it names
 * (nothing, or a process id since reused): whoever gets the advisory lock on
 * it first takes it over, so two processes finding the same stale lock can
 * never both take it. A new lock file is made without a name (or, where
 * the system cannot, under a name of its own), locked, and only then linked
 * into place, so that nobody ever sees it unlocked. Nothing is flushed to
 * disk: the file's presence and its advisory lock are what count. Processes that only test for the file see the same presence
 * rule as before. A file another user placed at the path is replaced.
 */
#include "vori/linux/vorid_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "port/clock.h"
#include "port/shared_files.h"
#include "vori/vori_status.h"

namespace {

constexpr std::size_t kMaxPath = 255;

/* Lock files this process holds: path to the open descriptor. The mutex is
 * held across a whole take and a whole release, so that one thread's
 * release (file removed, then its descriptor closed) never closes the
 * descriptor another thread has just stored for the same path. */
std::mutex held_mu;
std::map<std::string, int>& Held() {
  static std::map<std::string, int> held;
  return held;
}

/* Callers hold held_mu. */
void Remember(const std::string& path, int fd) {
  auto [it, inserted] = Held().emplace(path, fd);
  if (!inserted) {
    close(it->second);
    it->second = fd;
  }
}

/* Callers hold held_mu. */
void Forget(const std::string& path) {
  auto it = Held().find(path);
  if (it == Held().end()) return;
  close(it->second);
  Held().erase(it);
}

/* The owner's process id into the file, for whoever looks: only the
 * advisory lock protects, so it is not flushed to disk. A file taken over
 * (`fresh` false) is emptied first. */
bool WriteOwner(int fd, bool fresh) {
  char text[24];
  const int n = std::snprintf(text, sizeof text, "%" PRIdMAX "\n", static_cast<intmax_t>(getpid()));
  if (!fresh && ftruncate(fd, 0) != 0) return false;
  return pwrite(fd, text, static_cast<std::size_t>(n), 0) == n;
}

bool SameFile(int fd, const std::string& path) {
  struct stat a {}, b {};
  return fstat(fd, &a) == 0 && lstat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

enum class Take { kTaken, kBusy };

/* The directory part of `path` ("/" for a file there). */
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

enum class Place { kPlaced, kExists, kFailed, kUnsupported };

/* Links the locked, filled file `fd` (by `from`) to `path`, or closes it. */
Place Link(int fd, const char* from, int flags, const std::string& path, int* fd_out) {
  if (linkat(AT_FDCWD, from, AT_FDCWD, path.c_str(), flags) == 0) {
    *fd_out = fd;
    return Place::kPlaced;
  }
  const int saved = errno;
  close(fd);
  errno = saved;
  return saved == EEXIST ? Place::kExists : Place::kFailed;
}

/* A new lock file without a name in the directory of `path`, locked and
 * filled with the owner's id, then linked to `path`. kUnsupported when the
 * system makes no such file or cannot link it (no descriptors in /proc):
 * nothing is left behind. */
Place PlaceUnnamed(const std::string& path, int* fd_out) {
  const int fd = open(DirectoryOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return Place::kUnsupported;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteOwner(fd, true)) {
    close(fd);
    return Place::kFailed;
  }
  char self[32];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  const Place placed = Link(fd, self, AT_SYMLINK_FOLLOW, path, fd_out);
  return placed == Place::kFailed && errno == ENOENT ? Place::kUnsupported : placed;
}

/* The same under a unique name beside `path`, which is removed again. */
Place PlaceNamed(const std::string& path, int* fd_out) {
  std::string work = path + ".XXXXXX";
  const int fd = mkostemp(work.data(), O_CLOEXEC);
  if (fd < 0) return Place::kFailed;
  Place placed = Place::kFailed;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && WriteOwner(fd, true))
    placed = Link(fd, work.c_str(), 0, path, fd_out);
  else
    close(fd);
  unlink(work.c_str());
  return placed;
}

/* Places a new lock file at `path`: made without a name (or under a unique
 * one beside it), locked and filled with the owner's id, then linked to
 * `path`, which fails when a file (or a link) is already there. */
Take TryCreate(const std::string& path, bool* exists) {
  int fd = -1;
  Place placed = PlaceUnnamed(path, &fd);
  if (placed == Place::kUnsupported) placed = PlaceNamed(path, &fd);
  *exists = placed == Place::kExists;
  if (placed != Place::kPlaced) return Take::kBusy;
  Remember(path, fd);
  return Take::kTaken;
}

/* Takes over a lock file that no process holds. */
Take TryTakeOver(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Take::kBusy;
  struct stat st {};
  /* Only a file such as this library makes is rewritten (never another
   * user's, nor a second name of some other file). The advisory lock
   * decides: a holder keeps it, and among processes that found the same
   * stale file only one gets it. The file must still be the one at the path
   * (not released and made anew meanwhile). */
  if (fstat(fd, &st) != 0 || !port::IsOwnedFile(st) || flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, path) ||
      !WriteOwner(fd, false)) {
    close(fd);
    return Take::kBusy;
  }
  Remember(path, fd);
  return Take::kTaken;
}

/* Anyone may make files in /tmp, so a file of another user at `path` is no
 * lock of this library, held or not: as the port locks do with other
 * users' files, its name is removed (while it still names that file) and
 * the lock made afresh. A link is neither followed nor removed. */
void RemoveOtherUsersFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != geteuid() && SameFile(fd, path))
    unlink(path.c_str());
  close(fd);
}

Take TryOnce(const std::string& path) {
  const std::lock_guard<std::mutex> lock(held_mu);
  bool exists = false;
  if (TryCreate(path, &exists) == Take::kTaken) return Take::kTaken;
  if (!exists) return Take::kBusy;
  if (TryTakeOver(path) == Take::kTaken) return Take::kTaken;
  /* Released between the two steps, or another user's file: the exclusive
   * creation decides. */
  RemoveOtherUsersFile(path);
  return TryCreate(path, &exists);
}

int Acquire(const std::string& path) {
  if (TryOnce(path) == Take::kTaken) return VORI_STATUS_SUCCESS;
  port::SleepSeconds(VORI_LOCK_WAIT_SECONDS);
  return TryOnce(path) == Take::kTaken ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}

int Release(const std::string& path) {
  const std::lock_guard<std::mutex> lock(held_mu);
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    Forget(path);
    return VORI_STATUS_FAILURE;
  }
  close(fd);
  unlink(path.c_str());
  Forget(path);
  return VORI_STATUS_SUCCESS;
}

}  // namespace

std::string vori_adapter_lock_path(const char* serial_number) {
  if (serial_number == nullptr || serial_number[0] == '\0') return {};
  /* Built in place: this runs for every adapter call. */
  std::string safe(serial_number);
  for (char* p = safe.data(); *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    if (!plain) *p = '_';
  }
  std::string path = "/tmp/VORI_ASIC_" + safe + ".txt";
  if (path.size() > kMaxPath) path = "/tmp/VORI_ASIC_" + safe.substr(0, kMaxPath - 19) + ".txt";
  return path;
}

int vori_init_acquire_lock() { return Acquire(VORI_INIT_LOCK_PATH); }

int vori_init_release_lock() { return Release(VORI_INIT_LOCK_PATH); }

int vori_acquire_lock(const char* serial_number) {
  const std::string path = vori_adapter_lock_path(serial_number);
  return path.empty() ? VORI_STATUS_FAILURE : Acquire(path);
}

int vori_release_lock(const char* serial_number) {
  const std::string path = vori_adapter_lock_path(serial_number);
  return path.empty() ? VORI_STATUS_FAILURE : Release(path);
}

int vori_lock_init(int /*adapter_count*/, char /*serial_numbers*/[][256]) { return VORI_STATUS_SUCCESS; }

int vori_lock_free(int /*adapter_count*/) { return VORI_STATUS_SUCCESS; }
