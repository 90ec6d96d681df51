/*
 * Lock files of the property model.
 *
 * A lock is taken by creating its file exclusively (never through a planted
 * link), and given back by removing it: the file is there exactly while a
 * call holds the lock, and it stays empty, as only its presence counts. The
 * owner keeps the file open under an advisory lock (flock) for as long as
 * it holds the lock; the system drops the advisory lock when the owner
 * dies, and its lock table (/proc/locks) names the owner for whoever looks.
 * A lock file on which no process holds the advisory lock is stale: whoever
 * gets the advisory lock on it first takes it over, so two processes
 * finding the same stale lock can never both take it. A new file is locked
 * right after it is made; a process that finds it in between may take it
 * over first, and then the maker leaves it to that process, so that one
 * lock file always has one holder. Nothing is flushed to disk. A file
 * another user placed at the path is replaced.
 */
#include "vori/linux/vorid_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "port/clock.h"
#include "port/shared_files.h"
#include "vori/vori_status.h"

namespace {

constexpr std::size_t kMaxPath = 255;

/* A lock file's path, built without allocating: this runs twice for every
 * adapter call. */
struct LockPath {
  char text[kMaxPath + 1] = {};
};

/* A lock file this process holds: its path, its open descriptor (under the
 * advisory lock) and the file it placed at the path. */
struct HeldFile {
  LockPath path;
  int fd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
};

/* Lock files this process holds (a few: one per adapter in a call, and the
 * start-up lock). The mutex is held across a whole take and a whole
 * release, so that one thread's release (file removed, then its descriptor
 * closed) never closes the descriptor another thread has just stored for
 * the same path. */
std::mutex held_mu;
std::vector<HeldFile>& Held() {
  static std::vector<HeldFile> held;
  return held;
}

/* Callers hold held_mu. */
std::vector<HeldFile>::iterator Find(const char* path) {
  auto& held = Held();
  for (auto it = held.begin(); it != held.end(); ++it)
    if (std::strcmp(it->path.text, path) == 0) return it;
  return held.end();
}

/* Callers hold held_mu. */
void Remember(const char* path, int fd, const struct stat& st) {
  HeldFile file{{}, fd, st.st_dev, st.st_ino};
  std::memcpy(file.path.text, path, std::min(std::strlen(path), kMaxPath));
  if (const auto it = Find(path); it != Held().end()) {
    close(it->fd);
    *it = file;
    return;
  }
  Held().push_back(file);
}

/* Callers hold held_mu. */
void Forget(std::vector<HeldFile>::iterator it) {
  if (it == Held().end()) return;
  close(it->fd);
  *it = Held().back();
  Held().pop_back();
}

bool SameFile(int fd, const char* path) {
  struct stat a {}, b {};
  return fstat(fd, &a) == 0 && lstat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

enum class Take { kTaken, kBusy };

/* Creates the lock file at `path` exclusively (a file or a link already
 * there makes it fail) and locks it. `exists`: the creation found a file
 * there, or another process took the new file over before it was locked
 * (it holds it, or has already released it). */
Take TryCreate(const char* path, bool* exists) {
  const int fd = open(path, O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    *exists = errno == EEXIST;
    return Take::kBusy;
  }
  struct stat st {};
  /* Still linked once locked: not taken over and removed meanwhile. */
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &st) != 0 || st.st_nlink == 0) {
    close(fd);
    *exists = true;
    return Take::kBusy;
  }
  *exists = false;
  Remember(path, fd, st);
  return Take::kTaken;
}

/* Takes over a lock file that no process holds. */
Take TryTakeOver(const char* path) {
  const int fd = open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Take::kBusy;
  struct stat st {};
  /* Only a file such as this library makes is taken over (and emptied):
   * never another user's, nor a second name of some other file. The
   * advisory lock decides: a holder keeps it, and among processes that
   * found the same stale file only one gets it. The file must still be the
   * one at the path (not released and made anew meanwhile). */
  if (fstat(fd, &st) != 0 || !port::IsOwnedFile(st) || flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, path) ||
      (st.st_size != 0 && ftruncate(fd, 0) != 0)) {
    close(fd);
    return Take::kBusy;
  }
  Remember(path, fd, st);
  return Take::kTaken;
}

/* Anyone may make files in /tmp, so a file of another user at `path` is no
 * lock of this library, held or not: as the port locks do with other
 * users' files, its name is removed (while it still names that file) and
 * the lock made afresh. A link is neither followed nor removed. */
void RemoveOtherUsersFile(const char* path) {
  const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid != geteuid() && SameFile(fd, path))
    unlink(path);
  close(fd);
}

Take TryOnce(const char* path) {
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

int Acquire(const char* path) {
  if (TryOnce(path) == Take::kTaken) return VORI_STATUS_SUCCESS;
  port::SleepSeconds(VORI_LOCK_WAIT_SECONDS);
  return TryOnce(path) == Take::kTaken ? VORI_STATUS_SUCCESS : VORI_STATUS_FAILURE;
}

/* Whether `path` names the file this process placed there: its own
 * regular file, which it can read. */
bool NamesHeldFile(const char* path, const HeldFile& held) {
  struct stat st {};
  return lstat(path, &st) == 0 && st.st_dev == held.dev && st.st_ino == held.ino;
}

/* The file is removed while its advisory lock is still held, so that no
 * process finds it unheld; then the descriptor is closed. */
int Release(const char* path) {
  const std::lock_guard<std::mutex> lock(held_mu);
  const auto held = Find(path);
  if (held == Held().end() || !NamesHeldFile(path, *held)) {
    /* Not the file this process placed: removed when it can be read. */
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      Forget(held);
      return VORI_STATUS_FAILURE;
    }
    close(fd);
  }
  unlink(path);
  Forget(held);
  return VORI_STATUS_SUCCESS;
}

/* The adapter lock path of `serial_number` (see vori_adapter_lock_path);
 * empty for an empty serial number. */
LockPath AdapterLockPath(const char* serial_number) {
  constexpr char kPrefix[] = "/tmp/VORI_ASIC_";
  constexpr char kSuffix[] = ".txt";
  constexpr std::size_t kMaxSerial = kMaxPath - (sizeof kPrefix - 1) - (sizeof kSuffix - 1);
  LockPath path;
  if (serial_number == nullptr || serial_number[0] == '\0') return path;
  char* out = path.text;
  std::memcpy(out, kPrefix, sizeof kPrefix - 1);
  out += sizeof kPrefix - 1;
  for (std::size_t i = 0; serial_number[i] != '\0' && i < kMaxSerial; ++i) {
    const unsigned char c = static_cast<unsigned char>(serial_number[i]);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
    *out++ = plain ? static_cast<char>(c) : '_';
  }
  std::memcpy(out, kSuffix, sizeof kSuffix);
  return path;
}

}  // namespace

std::string vori_adapter_lock_path(const char* serial_number) { return AdapterLockPath(serial_number).text; }

int vori_init_acquire_lock() { return Acquire(VORI_INIT_LOCK_PATH); }

int vori_init_release_lock() { return Release(VORI_INIT_LOCK_PATH); }

int vori_acquire_lock(const char* serial_number) {
  const LockPath path = AdapterLockPath(serial_number);
  return path.text[0] == '\0' ? VORI_STATUS_FAILURE : Acquire(path.text);
}

int vori_release_lock(const char* serial_number) {
  const LockPath path = AdapterLockPath(serial_number);
  return path.text[0] == '\0' ? VORI_STATUS_FAILURE : Release(path.text);
}

int vori_lock_init(int /*adapter_count*/, char /*serial_numbers*/[][256]) { return VORI_STATUS_SUCCESS; }

int vori_lock_free(int /*adapter_count*/) { return VORI_STATUS_SUCCESS; }
