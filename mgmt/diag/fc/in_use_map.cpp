/* The per-board map of running Fibre Channel tests. */
#include "diag/fc/in_use_map.h"

#include <map>
#include <mutex>

#include "fc/inventory/board_map.h"

std::atomic<uint32_t> inUse[kInUseBoards];
std::atomic<bool> DiagInitFlag{false};

namespace {

uint32_t BitOf(uint32_t test) { return 1u << (test % 32); }

/* Boards numbered past the map (the converged functions, 256 and up) are
 * guarded the same way: their words live here while a test runs. */
std::mutex beyondMutex;
std::map<uint32_t, uint32_t> beyondMap;  // guarded by beyondMutex; no zero words

/* Applies `change` to the word of a board past the map; the word before. */
template <class Change>
uint32_t ChangeBeyond(uint32_t board, Change&& change) {
  std::lock_guard<std::mutex> hold(beyondMutex);
  const auto it = beyondMap.find(board);
  const uint32_t before = it != beyondMap.end() ? it->second : 0;
  const uint32_t after = change(before);
  if (after != 0)
    beyondMap[board] = after;
  else if (it != beyondMap.end())
    beyondMap.erase(it);
  return before;
}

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
  if (board < kInUseBoards)
    inUse[board].fetch_or(BitOf(test), std::memory_order_acq_rel);
  else
    ChangeBeyond(board, [&](uint32_t w) { return w | BitOf(test); });
}

void ClearInUse(uint32_t board, uint32_t test) {
  if (board < kInUseBoards)
    inUse[board].fetch_and(~BitOf(test), std::memory_order_acq_rel);
  else
    ChangeBeyond(board, [&](uint32_t w) { return w & ~BitOf(test); });
}

int IsSameTestRunning(uint32_t board, int test) {
  const uint32_t bit = BitOf(static_cast<uint32_t>(test));
  const uint32_t word = board < kInUseBoards ? inUse[board].load(std::memory_order_acquire)
                                             : ChangeBeyond(board, [](uint32_t w) { return w; });
  return (word & bit) != 0 ? 1 : 0;
}

bool TryStartTest(uint32_t board, uint32_t test) {
  if (board < kInUseBoards) return (inUse[board].fetch_or(BitOf(test), std::memory_order_acq_rel) & BitOf(test)) == 0;
  return (ChangeBeyond(board, [&](uint32_t w) { return w | BitOf(test); }) & BitOf(test)) == 0;
}
