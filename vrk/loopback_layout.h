/*
 * Header words of the loopback, event-test and driver-parameter commands.
 * The parameter table's 132-byte entries reach the caller as the driver
 * lays them out (VRK_CFG_PARAM, vrk/loopback.h).
 */
#ifndef VRK_LOOPBACK_LAYOUT_H
#define VRK_LOOPBACK_LAYOUT_H

#include <cstdint>

namespace vrk {

/* BRFC_MGMT_SETCFG: word 1 the parameter's index, word 4 its value. */
namespace set_cfg {
inline constexpr unsigned kWordIndex = 1;
inline constexpr unsigned kWordValue = 4;
}  // namespace set_cfg

/* BRFC_MGMT_LOOPBACK_MODE: word 5 the mode (type 1 as mode 1, type 2 as
 * mode 4), word 7 the caller's value. */
namespace loopback_mode {
inline constexpr unsigned kWordMode = 5;
inline constexpr unsigned kWordValue = 7;
inline constexpr std::uint32_t kType1 = 1, kMode1 = 1;
inline constexpr std::uint32_t kType2 = 2, kMode2 = 4;
}  // namespace loopback_mode

/* BRFC_MGMT_DIAG_MODE_END (SLI-4): word 7 = 15. */
namespace diag_mode_end {
inline constexpr unsigned kWordValue = 7;
inline constexpr std::uint32_t kValue = 15;
}  // namespace diag_mode_end

/* BRFC_MGMT_EVENT_TEST: word 6 the first value, word 4 the second. */
namespace event_test {
inline constexpr unsigned kWordA = 6;
inline constexpr unsigned kWordB = 4;
}  // namespace event_test

}  // namespace vrk

#endif
