/* Words of a job's result records that its worker writes while other
 * threads poll them: each read and written atomically. */
#ifndef MGMT_DIAG_RESULT_WORDS_H
#define MGMT_DIAG_RESULT_WORDS_H

#include <atomic>
#include <cstdint>

#include "mavrik/diagnostics.h"

inline std::atomic_ref<uint32_t> ResultWord(uint32_t& word) { return std::atomic_ref<uint32_t>(word); }
inline uint32_t LoadState(rm_diag_results& r) { return ResultWord(r.DiagState).load(); }
inline void StoreState(rm_diag_results& r, uint32_t state) { ResultWord(r.DiagState).store(state); }
inline void StoreWord(uint32_t& word, uint32_t value) { ResultWord(word).store(value, std::memory_order_relaxed); }
/* A result byte a poll reads within its word. */
inline void StoreByte(uint8_t& byte, uint8_t value) {
  std::atomic_ref<uint8_t>(byte).store(value, std::memory_order_relaxed);
}
inline void AddToWord(uint32_t& word, uint32_t n) { ResultWord(word).fetch_add(n, std::memory_order_relaxed); }

/* State 2 as a test body begins, unless a cancel (4) came first. */
inline void MarkRunning(rm_diag_results& r) {
  uint32_t state = LoadState(r);
  while (state != RM_DIAG_STATE_CANCELING && !ResultWord(r.DiagState).compare_exchange_weak(state, RM_DIAG_STATE_RUNNING)) {
  }
}

#endif
