/* Per-adapter locks: the lock table, acquire and release by board number,
 * by port name and for all ports of one adapter. */
#include "fc/inventory/adapter_locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

#include "base/lock_files.h"
#include "base/log.h"
#include "base/log_line.h"
#include "fc/inventory/board_map.h"
#include "mavrik/status.h"
#include "mavrik/options.h"
#include "port/clock.h"

SemaphoreEntry Semaphore[kLockTableSize];
uint32_t hba_semaphore_count = 0;
uint32_t gIsClient = 1;

namespace {

constexpr uint32_t kLockBits = kLogLockTrace;
constexpr uint32_t kLockOrFileBits = kLogLockTrace | kLogLockFileTrace;
constexpr uint32_t kClientLongTaskPauseMs = 5;

/* The entry answers acquires (the library is started and lists the port). */
bool HasEntry(uint32_t board) { return board < kLockTableSize && Semaphore[board].armed.load(); }

/* The entry was made, armed or not: its holder may release it. */
bool KeptEntry(uint32_t board) { return board < kLockTableSize && Semaphore[board].in_use.load(); }

std::string WwnText(const uint8_t* w) {
  char text[24];
  std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X:%02X:%02X", w[0], w[1], w[2], w[3], w[4], w[5],
                w[6], w[7]);
  return text;
}

/* A lock-file name of the port `w` within the lock-file directory. */
std::string LockFileName(std::string_view pathFormat, const uint8_t* w) {
  const std::string format(pathFormat.substr(std::string_view(paths::kLockDir).size()));
  char name[64];
  std::snprintf(name, sizeof name, format.c_str(), w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
  return name;
}
static_assert(std::string_view(paths::kShortTaskLockFile).starts_with(paths::kLockDir));
static_assert(std::string_view(paths::kLongTaskLockFile).starts_with(paths::kLockDir));

/* The entry holding `name` that passes `usable` (HasEntry or KeptEntry),
 * or -1. */
int FindEntry(const HBA_NAME* name, bool (*usable)(uint32_t)) {
  if (name == nullptr) return -1;
  for (uint32_t b = 0; b < kLockTableSize; ++b)
    if (usable(b) && std::memcmp(Semaphore[b].PortWWN(), name->wwn, 8) == 0) return static_cast<int>(b);
  return -1;
}

bool Unlock(int fd) { return flock(fd, LOCK_UN) == 0; }

/* The attributes of HBA API adapter `j` and the board number of its port;
 * false when it cannot be opened, its port cannot be read or the port has
 * no board number. */
bool ReadAdapter(uint32_t j, HBA_PORTATTRIBUTES* port, HBA_ADAPTERATTRIBUTES* adapter, int32_t* board) {
  if (ReadAdapterAttributes(j, AdapterOpening::kUnderMutex, StaleRetry::kMustSucceed, port, adapter) != HBA_STATUS_OK) return false;
  HBA_NAME name;
  std::memcpy(name.wwn, port->PortWWN.wwn, 8);
  *board = CvnGetBoardNumber(&name);
  return *board >= 0;
}

/* A token of the calling thread: the address of a variable of its own. */
const void* ThisThread() {
  static thread_local const char token = 0;
  return &token;
}

bool HeldByThisThread(const SemaphoreEntry& e) { return e.holder.load() == ThisThread(); }

/* Takes the entry's mutex, waiting or not; the pthread result. */
int LockMutex(SemaphoreEntry& e, bool wait) {
  const int rc = wait ? pthread_mutex_lock(&e.thread_mutex) : pthread_mutex_trylock(&e.thread_mutex);
  if (rc == 0) e.holder.store(ThisThread());
  return rc;
}

/* Gives the entry's mutex back; only its holder may. */
void UnlockMutex(SemaphoreEntry& e) {
  e.holder.store(nullptr);
  pthread_mutex_unlock(&e.thread_mutex);
}

/* Puts the open file of `fresh` in place of descriptor `fd`, which keeps
 * its number (and its close-on-exec flag); `fresh` stays open. */
bool MoveOnto(int fresh, int fd) {
  const int flags = fcntl(fd, F_GETFD);
  return dup3(fresh, fd, flags >= 0 && (flags & FD_CLOEXEC) != 0 ? O_CLOEXEC : 0) == fd;
}

/* Puts a fresh open of the file `name` in place of descriptor `fd`, which
 * keeps its number (and its close-on-exec flag); false when it cannot be
 * opened (`fd` is then left as it is). */
bool Reopen(const lock_files::Directory& dir, const std::string& name, int fd) {
  const int fresh = dir.OpenFile(name.c_str(), lock_files::kPortLockMode);
  if (fresh < 0) return false;
  const bool moved = MoveOnto(fresh, fd);
  close(fresh);
  return moved;
}

/* Names for an entry, kept for the life of the process (never destroyed:
 * a thread may read them while the process exits). */
const LockEntryNames* KeepNames(const uint8_t* w, const char* serial) {
  static std::mutex lock;
  static auto* const kept = new std::deque<LockEntryNames>;
  std::lock_guard hold(lock);
  LockEntryNames& names = kept->emplace_back();
  std::memcpy(names.port_wwn, w, sizeof names.port_wwn);
  std::memcpy(names.serial_number, serial, sizeof names.serial_number);
  return &names;
}

bool SameNames(const LockEntryNames& names, const uint8_t* w, const char* serial) {
  return std::memcmp(names.port_wwn, w, sizeof names.port_wwn) == 0 &&
         std::memcmp(names.serial_number, serial, sizeof names.serial_number) == 0;
}

/* Arms the entry a former start made for the port, without initialising
 * its mutex again (it may be held or awaited). When no thread holds it,
 * the lock files are opened afresh, as a new build would: in a process
 * forked from a user of the library the lock is then its own. */
void Rearm(const lock_files::Directory& dir, SemaphoreEntry& e) {
  if (LockMutex(e, false) == 0) {
    Reopen(dir, LockFileName(paths::kShortTaskLockFile, e.PortWWN()), e.semaphore_handle);
    Reopen(dir, LockFileName(paths::kLongTaskLockFile, e.PortWWN()), e.long_task_handle);
    UnlockMutex(e);
  }
  e.armed.store(true);
}

/* Arms the entry a former start made under another port name (or serial
 * number) under the new ones, with the lock files of the new name in place
 * of the old. Only when no thread holds it: a holder keeps the port it
 * took, and the entry stays disarmed for it to release. False then, or
 * when a new lock file cannot be opened (the entry is left as it was). */
bool RearmRenamed(const lock_files::Directory& dir, SemaphoreEntry& e, const uint8_t* w, const char* serial) {
  if (LockMutex(e, false) != 0) return false;
  const int s = dir.OpenFile(LockFileName(paths::kShortTaskLockFile, w).c_str(), lock_files::kPortLockMode);
  const int l = dir.OpenFile(LockFileName(paths::kLongTaskLockFile, w).c_str(), lock_files::kPortLockMode);
  const bool opened = s >= 0 && l >= 0 && MoveOnto(s, e.semaphore_handle) && MoveOnto(l, e.long_task_handle);
  if (opened) e.names.store(KeepNames(w, serial), std::memory_order_release);
  if (s >= 0) close(s);
  if (l >= 0) close(l);
  UnlockMutex(e);
  if (opened) e.armed.store(true);
  return opened;
}

/* Fills the entry of `board` when both lock files open, and arms it; an
 * entry made before is armed again, under the new names when they
 * changed. */
bool MakeEntry(const lock_files::Directory& dir, uint32_t board, const uint8_t* w, const char* serial) {
  if (board < kLockTableSize && Semaphore[board].in_use && !Semaphore[board].armed) {
    SemaphoreEntry& e = Semaphore[board];
    if (SameNames(*e.names.load(std::memory_order_acquire), w, serial)) {
      Rearm(dir, e);
      return true;
    }
    if (RearmRenamed(dir, e, w, serial)) return true;
    LogLineIf(kLockBits, "createHbaSemaphore: board=%u is held under its former name; not armed", board);
    return false;
  }
  if (board >= kLockTableSize || Semaphore[board].in_use) {
    LogLineIf(kLockBits, "createHbaSemaphore: ERROR creating semaphores: board=%u", board);
    return false;
  }
  const int s = dir.OpenFile(LockFileName(paths::kShortTaskLockFile, w).c_str(), lock_files::kPortLockMode);
  const int l = dir.OpenFile(LockFileName(paths::kLongTaskLockFile, w).c_str(), lock_files::kPortLockMode);
  if (s < 0 || l < 0) {
    if (s >= 0) close(s);
    if (l >= 0) close(l);
    LogLineIf(kLockBits, "createHbaSemaphore: ERROR creating semaphores: board=%u", board);
    return false;
  }
  SemaphoreEntry& e = Semaphore[board];
  e.names.store(KeepNames(w, serial), std::memory_order_release);
  e.semaphore_count = 0;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  /* Not recursive; a second lock by the holder or an unlock by another
   * thread is refused instead of undefined. */
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
  pthread_mutex_init(&e.thread_mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  e.semaphore_handle = s;
  e.long_task_handle = l;
  e.holder.store(nullptr);
  e.in_use.store(true);
  e.armed.store(true);
  return true;
}

void CountEntries() {
  uint32_t count = 0;
  for (const auto& e : Semaphore) count += e.armed ? 1 : 0;
  hba_semaphore_count = count;
}

uint32_t ClientFlock(uint32_t board, bool longTask) {
  if (longTask) {
    if (acquireFlockSemaphore(board, 1, 1) != 0) {
      LogLineIf(kLockBits, "ERROR: client long task blocking attempt failed for long task flock: board=%u", board);
      return RM_STATUS_ERROR;
    }
    port::SleepMs(kClientLongTaskPauseMs);
    if (acquireFlockSemaphore(board, 1, 0) != 0) {
      LogLineIf(kLockBits, "ERROR: client long task blocking FLOCK semaphore acquistion attempt failed for board=%u",
                board);
      Unlock(Semaphore[board].long_task_handle);
      return RM_STATUS_ERROR;
    }
  } else if (acquireFlockSemaphore(board, 1, 0) != 0) {
    return RM_STATUS_ERROR;
  }
  LogLineIf(kLockBits, "acquireSem: client: HBA semaphore aquired for board %u", board);
  return RM_STATUS_OK;
}

uint32_t ServerFlock(uint32_t board, bool longTask) {
  if (acquireFlockSemaphore(board, 0, 1) != 0) {
    LogLineIf(kLockBits, "RMSERVER: long task in progress for board=%u; fail this call", board);
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  LogLineIf(kLockBits, "RMSERVER: long task not in progress, wait forever for HBA semaphore, board=%u", board);
  const SemaphoreEntry& e = Semaphore[board];
  if (acquireFlockSemaphore(board, 1, 0) != 0) {
    LogLineIf(kLockBits, "RMSERVER: ERROR: failed wait forever acquisition of HBA semaphore; board=%u", board);
    if (!Unlock(e.long_task_handle))
      LogLineIf(kLockBits, "ERROR: RMSERVER: unlocking LONG TASK flock semaphore: board=%u", board);
    return RM_STATUS_ERROR;
  }
  if (!longTask && !Unlock(e.long_task_handle)) {
    LogLineIf(kLockBits, "BAD ERROR: RMSERVER: unlocking LONG TASK flock semaphore: board=%u", board);
    Unlock(e.semaphore_handle);
    LogLineIf(kLockBits, "BAD ERROR: RMSERVER: fail semaphore acquire request: board=%u", board);
    return RM_STATUS_ERROR;
  }
  return RM_STATUS_OK;
}

/* The whole acquire of one kind; `failure` is its busy result. */
uint32_t Acquire(uint32_t board, bool longTask, uint32_t failure) {
  const char* kind = longTask ? "Long" : "Short";
  if (acquireHbaPthreadMutex(board) != 0) {
    LogLineIf(kLockBits, longTask ? "Getting thread mutex: Long task ATTEMPT FAILED, board=%u"
                                  : "FAILED Getting thread mutex: short task ATTEMPT FAILED, board=%u",
              board);
    return failure;
  }
  /* A thread that waited across a stop finds the entry disarmed: it gives
   * the mutex back and answers as for a missing entry. */
  if (!HasEntry(board)) {
    UnlockMutex(Semaphore[board]);
    return RM_STATUS_ERROR_INVALID_HANDLE;
  }
  LogLineIf(kLockBits, "Got mutex, now get flock: board=%u", board);
  LogLineIf(kLockBits, "Getting flock: attempt: board=%u, task type = %u", board, longTask ? 1u : 0u);
  if (acquireHbaFlock(board, longTask ? 1 : 0) != 0) {
    LogLineIf(kLockBits, "Getting flock: %s task ATTEMPT FAILED, board=%u", kind, board);
    UnlockMutex(Semaphore[board]);
    return failure;
  }
  LogLineIf(kLockOrFileBits, "%s task %s Got flock: board=%u", kind, gIsClient ? "Client" : "RMServer", board);
  return RM_STATUS_OK;
}

/* Releases the task of the calling thread: for a long task the long-task
 * file first, so that no other thread of this process can take the port
 * (and with it the same open long-task file) before that unlock; then the
 * short-task file and the mutex. A thread that does not hold the port
 * releases nothing and gets 1. */
uint32_t Release(uint32_t board, bool longTask) {
  SemaphoreEntry& e = Semaphore[board];
  LogLineIf(kLockBits, "EPT: releaseHbaSemaphoreByBoardNumber: handle=%x, board=%u",
            static_cast<unsigned>(e.semaphore_handle), board);
  if (!HeldByThisThread(e)) {
    LogLine(LogFp, "releaseSem: FAILURE releasing semaphore: cvn_sem_signal failedfor board %x", board);
    return RM_STATUS_ERROR;
  }
  bool longFailed = false;
  if (longTask) {
    LogLineIf(kLockBits, "Releasing LONG TASK flock: board=%u", board);
    if (!Unlock(e.long_task_handle)) {
      LogLine(LogFp, "releaseSem: FAILURE releasing LONG TASK FLOCK semaphore: for board %x", board);
      longFailed = true;
    }
  }
  LogLineIf(kLockBits, "Releasing flock: board=%u", board);
  uint32_t result = RM_STATUS_OK;
  if (!Unlock(e.semaphore_handle)) {
    LogLine(LogFp, "releaseSem: FAILURE releasing semaphore: cvn_sem_signal failedfor board %x", board);
    result = RM_STATUS_ERROR;
  }
  UnlockMutex(e);
  if (result == RM_STATUS_OK) LogLineIf(kLockOrFileBits, "HbaSemaphore released: board=%u", board);
  return longFailed ? uint32_t{RM_STATUS_ERROR} : result;
}

/* By-name operations: the entry of `name`, or 1 with the unknown-board line. */
template <class Operation>
uint32_t ByName(const HBA_NAME* name, const char* caller, Operation operation, bool (*usable)(uint32_t) = HasEntry) {
  const int board = FindEntry(name, usable);
  if (board < 0) {
    if (name != nullptr)
      LogLineIf(kLockBits, "%s: Error: Unknown board %s\n", caller, WwnText(name->wwn).c_str());
    return RM_STATUS_ERROR;
  }
  return operation(static_cast<uint32_t>(board));
}

}  // namespace

uint32_t createHbaSemaphore(uint32_t isClient) {
  LogLineIf(kLockBits, "EPT: createHbaSemaphore:");
  /* Every build decides the side, also one that finds its entries made. */
  if (gIsClient != isClient) gIsClient = isClient;  // unchanged: no write under readers
  const int adapters = GetNumberOfHbaAdapters();
  for (int j = 0; j < adapters; ++j) {
    HBA_PORTATTRIBUTES port = {};
    HBA_ADAPTERATTRIBUTES adapter = {};
    int32_t board = -1;
    if (!ReadAdapter(static_cast<uint32_t>(j), &port, &adapter, &board)) continue;
    const lock_files::Directory dir;
    if (!dir.Ok()) return RM_STATUS_ERROR_CREATE_DIR_OR_FILE;
    MakeEntry(dir, static_cast<uint32_t>(board), port.PortWWN.wwn, adapter.SerialNumber);
  }
  CountEntries();
  LogLineIf(kLockBits, "createHbaSemaphore exit: total Adapter count = %u", hba_semaphore_count);
  return RM_STATUS_OK;
}

bool AddLockEntry(uint32_t board, const uint8_t portWwn[8], const char serialNumber[64]) {
  const lock_files::Directory dir;
  const bool made = dir.Ok() && MakeEntry(dir, board, portWwn, serialNumber);
  CountEntries();
  return made;
}

/* The table empties for the callers: every entry is disarmed, so acquires
 * answer as for a missing entry. The descriptors stay open and the mutexes
 * live on, since threads may hold or await them; a holder still releases
 * its port, and the next start arms the entries of the ports it lists. */
uint32_t closeHbaSemaphore() {
  for (auto& e : Semaphore) e.armed.store(false);
  hba_semaphore_count = 0;
  return RM_STATUS_OK;
}

void printSemaphoreTable() {
  std::printf("Semaphore Table:\n");
  std::printf("Entry\tPortWWN\t\t\tSerialNumber\tsemaphore_handle\tsemaphore_count\n");
  for (uint32_t b = 0; b < kLockTableSize; ++b) {
    const SemaphoreEntry& e = Semaphore[b];
    if (!HasEntry(b)) continue;
    std::printf("%u\t%s\t%.64s\t%08X\t\t%u\n", b, WwnText(e.PortWWN()).c_str(), e.SerialNumber(),
                static_cast<unsigned>(e.semaphore_handle), e.semaphore_count);
  }
}

uint32_t acquireHbaPthreadMutex(uint32_t board) {
  if (!HasEntry(board)) return RM_STATUS_ERROR_INVALID_HANDLE;
  LogLineIf(kLockBits, "Getting mutex: board=%u", board);
  SemaphoreEntry& e = Semaphore[board];
  if (gIsClient == 0) return LockMutex(e, false) == 0 ? RM_STATUS_OK : RM_STATUS_ERROR_ADAPTER_BUSY;
  if (LockMutex(e, true) != 0) {
    LogLineIf(kLockBits, "Client: ERROR on return from 'wait forever on pthread mutex: board=%u", board);
    return RM_STATUS_ERROR;
  }
  return RM_STATUS_OK;
}

uint32_t acquireFlockSemaphore(uint32_t board, uint32_t wait, uint32_t longFile) {
  if (!HasEntry(board)) return RM_STATUS_ERROR;
  const int fd = longFile == 1 ? Semaphore[board].long_task_handle : Semaphore[board].semaphore_handle;
  const int operation = LOCK_EX | (wait == 1 ? 0 : LOCK_NB);
  int rc;
  do rc = flock(fd, operation);
  while (rc != 0 && errno == EINTR);
  return rc == 0 ? RM_STATUS_OK : RM_STATUS_ERROR;
}

uint32_t acquireHbaFlock(uint32_t board, uint32_t longTask) {
  if (!HasEntry(board)) return RM_STATUS_ERROR_INVALID_HANDLE;
  return gIsClient != 0 ? ClientFlock(board, longTask != 0) : ServerFlock(board, longTask != 0);
}

uint32_t acquireHbaSemaphoreByBoardNumber(uint32_t board) {
  if (!HasEntry(board)) {
    LogLine(LogFp, "Illegal boardNumber; board=%u", board);
    return RM_STATUS_ERROR_INVALID_HANDLE;
  }
  LogLineIf(kLockBits, "EPT: acquireHbaSemaphoreByBoardNumber: handle=%x, board=%u",
            static_cast<unsigned>(Semaphore[board].semaphore_handle), board);
  return Acquire(board, false, RM_STATUS_ERROR);
}

uint32_t acquireHbaSemaphoreByBoardNumberLong(uint32_t board) {
  if (!HasEntry(board)) return RM_STATUS_ERROR_INVALID_HANDLE;
  return Acquire(board, true, RM_STATUS_ERROR_ADAPTER_BUSY);
}

uint32_t releaseHbaSemaphoreByBoardNumber(uint32_t board) {
  if (board >= kLockTableSize) return RM_STATUS_ERROR_INVALID_HANDLE;
  if (!KeptEntry(board)) {
    LogLine(LogFp, "releaseSem: illegal board %u", board);
    return RM_STATUS_ERROR;
  }
  return Release(board, false);
}

uint32_t releaseHbaSemaphoreByBoardNumberLong(uint32_t board) {
  if (!KeptEntry(board)) return RM_STATUS_ERROR_INVALID_HANDLE;
  return Release(board, true);
}

uint32_t acquireHbaSemaphore(const HBA_NAME* name) {
  return ByName(name, "acquireHbaSemaphore", acquireHbaSemaphoreByBoardNumber);
}
uint32_t acquireHbaSemaphoreLong(const HBA_NAME* name) {
  return ByName(name, "acquireHbaSemaphoreLong", acquireHbaSemaphoreByBoardNumberLong);
}
uint32_t releaseHbaSemaphore(const HBA_NAME* name) {
  return ByName(name, "releaseHbaSemaphore", releaseHbaSemaphoreByBoardNumber, KeptEntry);
}
uint32_t releaseHbaSemaphoreLong(const HBA_NAME* name) {
  return ByName(name, "releaseHbaSemaphore", releaseHbaSemaphoreByBoardNumberLong, KeptEntry);
}

uint32_t acquireAllAdapterSemaphores(const HBA_NAME* name) {
  return ByName(name, "acquireAllAdapterSemaphores", [](uint32_t owner) {
    const char* serial = Semaphore[owner].SerialNumber();
    LogLineIf(kLockBits, "acquireAllAdapterSemaphores: Acquiring semaphores for all ports on adapter with serial number %.64s\n",
              serial);
    uint32_t taken[kLockTableSize];
    uint32_t count = 0;
    for (uint32_t b = 0; b < kLockTableSize; ++b) {
      if (!HasEntry(b) || std::memcmp(Semaphore[b].SerialNumber(), serial, 64) != 0) continue;
      HBA_NAME port;
      std::memcpy(port.wwn, Semaphore[b].PortWWN(), 8);
      if (const uint32_t result = acquireHbaSemaphore(&port); result != 0) {
        LogLineIf(kLockBits,
                  "acquireAllAdapterSemaphores: Error: Unable to acquire semaphore for %s.  Releasing semaphores for "
                  "all ports on this adapter.\n",
                  WwnText(port.wwn).c_str());
        while (count > 0) releaseHbaSemaphoreByBoardNumber(taken[--count]);
        return result;
      }
      taken[count++] = b;
    }
    return uint32_t{RM_STATUS_OK};
  });
}

uint32_t releaseAllAdapterSemaphores(const HBA_NAME* name) {
  return ByName(name, "releaseAllAdapterSemaphores", [](uint32_t owner) {
    char serial[64];
    std::memcpy(serial, Semaphore[owner].SerialNumber(), sizeof serial);
    LogLineIf(kLockBits, "releaseAllAdapterSemaphores: Releasing semaphores for all ports on adapter with serial number %.64s\n",
              serial);
    uint32_t last = RM_STATUS_OK;
    for (uint32_t b = kLockTableSize; b-- > 0;) {
      if (!KeptEntry(b) || std::memcmp(Semaphore[b].SerialNumber(), serial, 64) != 0) continue;
      HBA_NAME port;
      std::memcpy(port.wwn, Semaphore[b].PortWWN(), 8);
      if (const uint32_t result = releaseHbaSemaphore(&port); result != 0) {
        LogLineIf(kLockBits,
                  "releaseAllAdapterSemaphores: Error: Unable to release semaphore for %s.  Continuing to release "
                  "semaphores for all ports on this adapter.\n",
                  WwnText(port.wwn).c_str());
        last = result;
      }
    }
    return last;
  });
}
