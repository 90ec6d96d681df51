/*
 * Wire layouts of the OAS rule callbacks. Each of the three also carries
 * its own callback id in header word 6.
 *   BRFC_MGMT_OAS_VERSION: header only; word 4 the driver's OAS version.
 *   BRFC_MGMT_OAS_SET_RULE: word 5 the action; a 6656-byte rule text.
 *   BRFC_MGMT_OAS_GET_LIST: the 8-byte local and target port names; a
 *   6656-byte list; word 3 the driver's number of rules.
 */
#ifndef VRK_OAS_LAYOUT_H
#define VRK_OAS_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "wire_bytes.h"

namespace vrk {

namespace oas_command {
inline constexpr unsigned kWordCallbackId = 6;
inline constexpr unsigned kWordVersion = 4;
inline constexpr unsigned kWordAction = 5;
inline constexpr unsigned kWordRuleCount = 3;
inline constexpr std::uint32_t kActionSet = 1;
inline constexpr std::uint32_t kActionClear = 2;
}  // namespace oas_command

/* The rule text: lower-case hexadecimal without separators in a
 * zero-filled buffer, the format version (00 without priority, 01 with),
 * the local and the target port name byte by byte, the 64-bit LUN, and in
 * format 01 the priority. */
namespace oas_rule_text {
inline constexpr std::size_t kBufferBytes = 6656;
inline constexpr std::size_t kLengthV0 = 50;
inline constexpr std::size_t kLengthV1 = 52;
inline constexpr std::uint32_t kFormatWithPriority = 1;
inline constexpr std::uint8_t kPriorityLimit = 128;
}  // namespace oas_rule_text

/* The driver's rule list (6656 bytes): up to 256 entries of 26 bytes:
 *   0 local port name[8]  8 target port name[8]  16 LUN[8] (four 2-byte
 *   levels, each most significant byte first)  24 u8 flags  25 u8 priority */
namespace oas_list {
inline constexpr ByteField<16> kPortNames{0};
inline constexpr ByteField<8> kLun{16};
inline constexpr LeField<std::uint8_t> kFlags{24};
inline constexpr LeField<std::uint8_t> kPriority{25};
inline constexpr std::size_t kEntryBytes = 26;
static_assert(kPriority.end() == kEntryBytes);
inline constexpr std::uint32_t kMaxEntries = 256;
inline constexpr std::size_t kBytes = 6656;
static_assert(kMaxEntries * kEntryBytes == kBytes);
inline constexpr std::uint8_t kFlagBit0 = 0x01;
inline constexpr std::uint8_t kFlagBit1 = 0x02;
}  // namespace oas_list

/* The remote ports the target is looked for among. */
inline constexpr std::uint32_t kOasTargetNodes = 64;

}  // namespace vrk

#endif
