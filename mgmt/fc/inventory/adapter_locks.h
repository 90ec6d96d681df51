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

struct SemaphoreEntry {
  uint8_t PortWWN[8];
  char SerialNumber[64];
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
 * not updated. False when a lock file cannot be opened, the board number
 * lies beyond the table or its entry is already made. */
bool AddLockEntry(uint32_t board, const uint8_t portWwn[8], const char serialNumber[64]);

#endif
