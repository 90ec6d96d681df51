/*
 * Supplies the cycle tests with their driver exchanges, pattern fill and shared start, where the
 * in-use bit is taken before the result record is touched.
 */
#include "diag/fc/cycle_tests.h"

#include <cstring>

#include "diag/fc/fc_tests.h"
#include "vrk/passthru.h"

namespace {

constexpr CycleExchanges kLibvrk = {VRK_RunLoopbackTest, VRK_SendELSCmd};
// Holds the caller's pointer, not a copy; the release store and acquire load make a table's
// contents visible to threads that see it.
std::atomic<const CycleExchanges*> registered{nullptr};

}  // namespace

const CycleExchanges& TheCycleExchanges() {
  const CycleExchanges* t = registered.load(std::memory_order_acquire);
  return t != nullptr ? *t : kLibvrk;
}

void RegisterCycleExchanges(const CycleExchanges* table) { registered.store(table, std::memory_order_release); }

std::string_view PatternOf(const char* pattern) {
  if (pattern == nullptr) return {};
  return std::string_view(pattern, strnlen(pattern, kPatternMax));
}

bool FillWithPattern(std::span<uint8_t> bytes, std::string_view pattern) {
  if (pattern.empty()) return false;
  // "abc" over 7 bytes gives "abcabca".
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(pattern[i % pattern.size()]);
  return true;
}

bool StartCycleTest(uint32_t board, uint32_t test, rm_diag_results* r) {
  if (!TryStartTest(board, test)) return false;
  MarkRunning(*r);
  StoreWord(r->DiagStatus, 0);
  StoreWord(r->ComplCycles, 0);
  StoreWord(r->CycleErrors, 0);
  return true;
}
