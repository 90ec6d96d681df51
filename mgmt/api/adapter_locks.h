/*
 * The lock table behind mavrik/adapter_locks.h.
 */
#ifndef MGMT_API_ADAPTER_LOCKS_H
#define MGMT_API_ADAPTER_LOCKS_H

#include <pthread.h>

#include <cstdint>

#include "mavrik/adapter_locks.h"

inline constexpr uint32_t kLockTableSize = 256;

struct SemaphoreEntry {
  uint8_t PortWWN[8];
  char SerialNumber[64];
  uint32_t semaphore_count;  // always 0; shown by the table dump
  pthread_mutex_t thread_mutex;
  int semaphore_handle;      // short-task lock file
  int long_task_handle;      // long-task lock file
  bool in_use;               // the port of this board number has its lock
};

/* The table, indexed by board number. */
extern SemaphoreEntry Semaphore[kLockTableSize];
/* Number of entries in use. */
extern uint32_t hba_semaphore_count;
/* 1: wait for busy locks (client); 0: fail at once (server). */
extern uint32_t gIsClient;

#endif
