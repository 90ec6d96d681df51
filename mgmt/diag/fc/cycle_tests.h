/*
 * What the cycle tests (loopback, echo, PCI loopback) share: the cycle
 * frame with its cancel check and endless rounds, the data fill from a
 * pattern of at most 8 characters, and the two driver exchanges, which a
 * test program may replace to reach the answers this platform's driver
 * does not give (link down, driver busy).
 */
#ifndef MGMT_DIAG_CYCLE_TESTS_H
#define MGMT_DIAG_CYCLE_TESTS_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "diag/fc/result_words.h"
#include "mavrik/diagnostics.h"
#include "vrk/loopback.h"

/* The driver exchanges of the cycle tests. Contract: every entry set, the
 * table outlives its registration. */
struct CycleExchanges {
  int (*run_loopback)(int board, VRK_LOOPBACK* descriptor);
  int (*send_els)(int board, const void* destination, const void* request, uint32_t length, void* reply,
                  uint32_t* replyLength);
};
/* The table in use (libvrk's unless one is registered). */
const CycleExchanges& TheCycleExchanges();
/* Registers a table; nullptr goes back to libvrk's. */
void RegisterCycleExchanges(const CycleExchanges* table);

inline constexpr uint32_t kCyclesPerRound = 100000;
inline constexpr std::size_t kPatternMax = 8;

/* The pattern's characters: up to its NUL, never more than 8. */
std::string_view PatternOf(const char* pattern);
/* Repeats the pattern over `bytes` from the first on; false (nothing
 * written) for an empty pattern. */
bool FillWithPattern(std::span<uint8_t> bytes, std::string_view pattern);

/* The cycle counter of one test run. */
class CycleFrame {
 public:
  CycleFrame(rm_diag_results* results, uint32_t cycles, bool infinite)
      : results_(results), cycles_(cycles), infinite_(infinite) {}
  /* Another cycle is due: below the count and no cancel asked for. */
  bool More() const {
    return counter_ < cycles_ &&
           std::atomic_ref<uint32_t>(results_->DiagState).load(std::memory_order_acquire) !=
               RM_DIAG_STATE_CANCELING;
  }
  /* Counts the cycle run; true when an endless run just finished a round
   * of 100000 (the counter restarts at 0). */
  bool Advance() {
    ++counter_;
    if (!infinite_ || counter_ != kCyclesPerRound) return false;
    counter_ = 0;
    ++rounds_;
    return true;
  }
  uint32_t Rounds() const { return rounds_; }
  uint32_t Counter() const { return counter_; }

 private:
  rm_diag_results* results_;
  uint32_t cycles_;
  bool infinite_;
  uint32_t counter_ = 0;
  uint32_t rounds_ = 0;
};

/* The start every cycle test shares: the test's in-use
 * bit taken; DiagState 2, result code 0 and words 3 and 7 cleared. False
 * (nothing written) when the test runs on the board already. */
bool StartCycleTest(uint32_t board, uint32_t test, rm_diag_results* r);

/* Word 3 (cycles run) of a running test, advanced or taken back; it wraps
 * after 0xFFFFFFFF. */
inline void AddCompleted(rm_diag_results* r, int32_t n) { AddToWord(r->ComplCycles, static_cast<uint32_t>(n)); }

#endif
