/*
 * The polling pattern of the transport's threads, shared by the client and
 * the server: a pass every 10 ms over the slots of a connection table, each
 * slot's record visited under that slot's lock; and starting a thread
 * without exceptions escaping.
 */
#ifndef MGMT_OOB_SLOT_PASSES_H
#define MGMT_OOB_SLOT_PASSES_H

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <system_error>
#include <thread>

#include "base/shared_services.h"
#include "oob/connection.h"

inline constexpr uint32_t kCvnOBPassMicroseconds = 10000;

/* While `run` is set, every 10 ms: for each slot (stopping early once `run`
 * is clear) takes the slot's lock and, when the slot holds a record, runs
 * work(record, slot). The work may release and retake the slot lock (it is
 * held again when the work returns). */
template <uint32_t Slots, typename Work>
void CvnOBPassOverSlots(const std::atomic<bool>& run, CvnOBConnection* (&table)[Slots],
                        pthread_mutex_t (&locks)[Slots], Work work) {
  while (run.load()) {
    cvn_usleep(kCvnOBPassMicroseconds);
    for (uint32_t slot = 0; slot < Slots && run.load(); ++slot) {
      CvnOBLockHolder hold(&locks[slot]);
      if (table[slot] != nullptr) work(table[slot], slot);
    }
  }
}

/* Starts `body` on `handle`: false when no thread could be made. */
inline bool CvnOBStartThread(std::thread& handle, void (*body)()) {
  try {
    handle = std::thread(body);
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

#endif
