/*
 * Byte offsets and header words of the simulated driver's OAS callbacks.
 * The simulator's own transcription of the layouts.
 */
#ifndef SIM_FC_OAS_WIRE_H
#define SIM_FC_OAS_WIRE_H

#include <cstddef>
#include <cstdint>

namespace sim::fc {

namespace oas {
/* Header words: 6 the callback's own id, 4 the OAS version (4119), 5 the
 * action (4118: 1 set, 2 clear), 3 the number of rules (4117). */
inline constexpr unsigned kWordCallbackId = 6, kWordVersion = 4, kWordAction = 5, kWordRules = 3;
inline constexpr std::uint32_t kActionSet = 1, kActionClear = 2;

/* The rule text of 4118: lower-case hex digits, "vv" the format (00, or 01
 * with the priority), 16 digits each of the local and target port names
 * and of the LUN, in format 01 then 2 digits of priority. */
inline constexpr std::size_t kTextVersion = 0, kTextLocal = 2, kTextTarget = 18, kTextLun = 34,
                             kTextPriority = 50;
inline constexpr std::size_t kTextLengthV0 = 50, kTextLengthV1 = 52;

/* The list of 4117 (6656 bytes): entries of 26 bytes, at most 256:
 *   0 local port name[8]  8 target port name[8]  16 LUN[8] (four 2-byte
 *   levels, most significant byte first)  24 u8 flags  25 u8 priority */
inline constexpr std::size_t kEntryLocal = 0, kEntryTarget = 8, kEntryLun = 16, kEntryFlags = 24,
                             kEntryPriority = 25;
inline constexpr std::size_t kEntryBytes = 26;
inline constexpr std::size_t kMaxEntries = 256;
inline constexpr std::size_t kListBytes = 6656;
static_assert(kEntryPriority + 1 == kEntryBytes && kMaxEntries * kEntryBytes == kListBytes);
}  // namespace oas

}  // namespace sim::fc

#endif
