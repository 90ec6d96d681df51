/* The per-board map of running Fibre Channel tests. */
#include "diag/fc/in_use_map.h"

#include <mutex>

#include "fc/inventory/board_map.h"

std::atomic<uint32_t> inUse[kInUseBoards];
std::atomic<bool> DiagInitFlag{false};

namespace {

uint32_t BitOf(uint32_t test) { return 1u << (test % 32); }

}  // namespace

void Diag_Init() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (auto& word : inUse) word.store(0, std::memory_order_relaxed);
    GetNumberOfHbaAdapters();
    DiagInitFlag.store(true, std::memory_order_release);
  });
}

void SetInUse(uint32_t board, uint32_t test) {
  if (board < kInUseBoards) inUse[board].fetch_or(BitOf(test), std::memory_order_acq_rel);
}

void ClearInUse(uint32_t board, uint32_t test) {
  if (board < kInUseBoards) inUse[board].fetch_and(~BitOf(test), std::memory_order_acq_rel);
}

int IsSameTestRunning(uint32_t board, int test) {
  if (board >= kInUseBoards) return 0;
  return (inUse[board].load(std::memory_order_acquire) & BitOf(static_cast<uint32_t>(test))) != 0 ? 1 : 0;
}

bool TryStartTest(uint32_t board, uint32_t test) {
  if (board >= kInUseBoards) return true;  // the map holds no such board
  return (inUse[board].fetch_or(BitOf(test), std::memory_order_acq_rel) & BitOf(test)) == 0;
}
