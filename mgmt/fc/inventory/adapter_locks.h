/*
 * The lock table behind mavrik/adapter_locks.h.
 */
#ifndef MGMT_FC_ADAPTER_LOCKS_H
#define MGMT_FC_ADAPTER_LOCKS_H

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "fc/inventory/board_map.h"
#include "mavrik/adapter_locks.h"

/* One entry for every board number the board map can give: Fibre Channel
 * ports below 256, converged functions from 256. */
inline constexpr uint32_t kLockTableSize = kLastBoardNumber + 1;

/* The port name and adapter serial number an entry answers to. Once an
 * entry points at them they never change, and they are kept for the life
 * of the process: a start that finds the port under a new name gives the
 * entry new ones, while another thread may still read the old. */
struct LockEntryNames {
  uint8_t port_wwn[8];
  char serial_number[64];
};
inline constexpr LockEntryNames kNoLockEntryNames{};

struct SemaphoreEntry {
  std::atomic<const LockEntryNames*> names{&kNoLockEntryNames};
  const uint8_t* PortWWN() const { return names.load(std::memory_order_acquire)->port_wwn; }
  const char* SerialNumber() const { return names.load(std::memory_order_acquire)->serial_number; }
  uint32_t semaphore_count;  // always 0; shown by the table dump
  pthread_mutex_t thread_mutex;
  int semaphore_handle;      // short-task lock file
  int long_task_handle;      // long-task lock file
  /* The port of this board number has its lock. Once made, an entry (its
   * descriptors and mutex) is kept for the life of the process: a thread
   * may hold or await it across a stop and a start. */
  std::atomic<bool> in_use;
  /* The entry answers acquires: set by each start that lists the port,
   * cleared by the stop. A disarmed entry acts as no entry, except that
   * its holder can still release it. */
  std::atomic<bool> armed;
  /* The thread holding thread_mutex (a token of that thread), null when
   * none; written by the holder only, read by any thread. */
  std::atomic<const void*> holder;
};

/* The table, indexed by board number. */
extern SemaphoreEntry Semaphore[kLockTableSize];
/* Number of armed entries (0 while the library is stopped). */
extern uint32_t hba_semaphore_count;
/* 1: wait for busy locks (client); 0: fail at once (server). */
extern uint32_t gIsClient;

/* Makes the entry of `board` for the port `portWwn` of the adapter with
 * `serialNumber` (64 bytes), opening both of its lock files; the count is
 * not updated. An entry a former start made and the stop disarmed is armed
 * again, under the new name and lock files when the port's name changed
 * and no thread holds the entry (a held one stays disarmed for its holder
 * to release). False when a lock file cannot be opened, the board number
 * lies beyond the table, its entry is armed, or it is held under another
 * name. */
bool AddLockEntry(uint32_t board, const uint8_t portWwn[8], const char serialNumber[64]);

#endif
