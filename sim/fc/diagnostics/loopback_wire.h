/*
 * Byte offsets of the simulated driver's parameter table entry and the
 * header words of the loopback, event-test and parameter callbacks. The
 * simulator's own transcription of the layouts.
 */
#ifndef SIM_FC_LOOPBACK_WIRE_H
#define SIM_FC_LOOPBACK_WIRE_H

#include <cstddef>

namespace sim::fc {

/* One 132-byte entry of BRFC_MGMT_GETCFG. */
namespace cfg_entry {
inline constexpr std::size_t kName = 0; /* char[32] */
inline constexpr std::size_t kLow = 32, kHigh = 36, kDefault = 40, kCurrent = 44;
inline constexpr std::size_t kFlags = 48, kMode = 50; /* u16 */
inline constexpr std::size_t kHelp = 52;              /* char[80] */
inline constexpr std::size_t kNameBytes = 32, kHelpBytes = 80;
inline constexpr std::size_t kBytes = 132;
static_assert(kHelp + kHelpBytes == kBytes);
}  // namespace cfg_entry

namespace set_cfg {
inline constexpr unsigned kWordIndex = 1, kWordValue = 4;
}  // namespace set_cfg

namespace loopback_mode {
inline constexpr unsigned kWordMode = 5, kWordValue = 7;
}  // namespace loopback_mode

/* BRFC_MGMT_DIAG_MODE_END: header word 7 must be 15. */
namespace diag_mode_end {
inline constexpr unsigned kWordValue = 7;
}  // namespace diag_mode_end

namespace event_test {
inline constexpr unsigned kWordA = 6, kWordB = 4;
}  // namespace event_test

}  // namespace sim::fc

#endif
