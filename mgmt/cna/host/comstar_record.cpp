/*
 * The converters of the COMSTAR port statistics record: the driver-side
 * copy, and the caller-side copy in the caller's byte order.
 */
#include <cstring>

#include "mavrik/comstar.h"
#include "mavrik/host.h"

namespace {

constexpr size_t kCounters = sizeof(RM_COMSTAR_PORT_STATISTICS::counters) / sizeof(uint64_t);
constexpr size_t kMoreCounters = sizeof(RM_COMSTAR_PORT_STATISTICS::moreCounters) / sizeof(uint64_t);
constexpr size_t kValues = sizeof(RM_COMSTAR_PORT_STATISTICS::values) / sizeof(uint32_t);

/* Every field but the reserved bytes, each through `word` or `counter`;
 * nothing when either record is missing. */
template <class Convert32, class Convert64>
void CopyFields(RM_COMSTAR_PORT_STATISTICS* to, const RM_COMSTAR_PORT_STATISTICS* from, Convert32 word,
                Convert64 counter) {
  if (to == nullptr || from == nullptr) return;
  to->first = word(from->first);
  for (size_t i = 0; i < kCounters; ++i) to->counters[i] = counter(from->counters[i]);
  for (size_t i = 0; i < kMoreCounters; ++i) to->moreCounters[i] = counter(from->moreCounters[i]);
  for (size_t i = 0; i < kValues; ++i) to->values[i] = word(from->values[i]);
}

}  // namespace

extern "C" {

RM_COMSTAR_PORT_STATISTICS* CRM_XfrVrkComstarPortStatistics(RM_COMSTAR_PORT_STATISTICS* to,
                                                            const RM_COMSTAR_PORT_STATISTICS* from) {
  CopyFields(to, from, [](uint32_t v) { return v; }, [](uint64_t v) { return v; });
  return to;
}

RM_COMSTAR_PORT_STATISTICS* CRM_XfrRMComstarPortStatistics(RM_COMSTAR_PORT_STATISTICS* to,
                                                           const RM_COMSTAR_PORT_STATISTICS* from) {
  if (gHostEndian != 1)
    CopyFields(to, from, [](uint32_t v) { return __builtin_bswap32(v); },
               [](uint64_t v) { return __builtin_bswap64(v); });
  else if (to != nullptr && from != nullptr)
    std::memcpy(to, from, sizeof *to);
  return to;
}

}  // extern "C"
