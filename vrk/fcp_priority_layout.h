/*
 * Wire layouts of the FCP priority and logical link speed callbacks.
 *   BRFC_MGMT_SET_FCP_PRIORITY_FLAG, _GET_FCP_PRIORITY_FLAG: header only,
 *   word 5 the flag.
 *   BRFC_MGMT_GET_FCP_PRIORITY, _SET_FCP_PRIORITY: word 2 the capacity or
 *   the count; the 35932-byte list.
 *   BRFC_MGMT_GET_LOGICAL_LINK_SPEED: header only, word 4 the speed.
 * The list, the same in the caller's record and the driver's buffer:
 *   0 u32 count  4 entries of 36 bytes (at most 998):
 *   0 match field 1[8]  8 field 2[8]  16 field 3[8]  24 field 4[8]
 *   32 u32 value
 */
#ifndef VRK_FCP_PRIORITY_LAYOUT_H
#define VRK_FCP_PRIORITY_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "wire_bytes.h"

namespace vrk {

namespace fcp_priority {
inline constexpr unsigned kWordFlag = 5;
inline constexpr unsigned kWordCount = 2;
inline constexpr LeField<std::uint32_t> kCount{0};
inline constexpr std::size_t kEntriesAt = 4;
inline constexpr std::size_t kEntryBytes = 36;
inline constexpr ByteField<8> kMatchFields[4] = {{0}, {8}, {16}, {24}};
inline constexpr LeField<std::uint32_t> kValue{32};
static_assert(kMatchFields[3].end() == kValue.at && kValue.end() == kEntryBytes);
inline constexpr std::uint32_t kMaxEntries = 998;
inline constexpr std::size_t kBytes = 35932;
static_assert(kEntriesAt + kMaxEntries * kEntryBytes == kBytes);
/* The capacity a read may ask (more than the buffer holds). */
inline constexpr std::uint32_t kMaxCapacity = 1000;
/* A match field of eight of these is a wildcard. */
inline constexpr std::uint8_t kWildcardByte = 0xFF;
}  // namespace fcp_priority

namespace logical_link_speed {
inline constexpr unsigned kWordSpeed = 4;
inline constexpr std::uint32_t kSpeedMask = 0xFFFF;
/* The driver's unit per unit of the speed reported. */
inline constexpr std::uint32_t kDivisor = 10;
}  // namespace logical_link_speed

}  // namespace vrk

#endif
