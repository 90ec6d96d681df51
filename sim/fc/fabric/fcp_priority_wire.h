/*
 * Byte offsets and header words of the simulated driver's FCP priority
 * callbacks. The simulator's own transcription of the layouts.
 */
#ifndef SIM_FC_FCP_PRIORITY_WIRE_H
#define SIM_FC_FCP_PRIORITY_WIRE_H

#include <cstddef>
#include <cstdint>

namespace sim::fc {

/* Flag callbacks (174, 175): header word 5 the flag. List callbacks (172,
 * 173): header word 2 the capacity or the count; the 35932-byte list, a
 * u32 count then up to 998 rules of 36 bytes. */
namespace fcp_priority {
inline constexpr unsigned kWordFlag = 5, kWordCount = 2;
inline constexpr std::size_t kCount = 0, kEntries = 4;
inline constexpr std::size_t kEntryBytes = 36;
inline constexpr std::size_t kMaxEntries = 998;
inline constexpr std::size_t kListBytes = 35932;
static_assert(kEntries + kMaxEntries * kEntryBytes == kListBytes);
}  // namespace fcp_priority

}  // namespace sim::fc

#endif
