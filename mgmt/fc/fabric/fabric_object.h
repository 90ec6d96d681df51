/*
 * The fabric object query's answer: a big-endian entry count after the CT
 * header, then entries whose first big-endian word holds the entry length
 * in bytes (that word included) in its upper and the tag in its lower 16
 * bits.
 *
 *   tag 2  one word: priority enable (0: priorities off)
 *   tag 3  one word: a priority value, its low 16 bits kept
 *   other  skipped by the length rounded down to a multiple of 4
 *
 * The SAN priority record it fills: the count of values at bytes 4-7 (a
 * host-order word), up to four 16-bit values from byte 16, high byte first.
 */
#ifndef MGMT_FC_FABRIC_OBJECT_H
#define MGMT_FC_FABRIC_OBJECT_H

#include <cstddef>
#include <cstdint>
#include <span>

namespace fabric_object {

inline constexpr uint16_t kQueryCode = 0x0103;
inline constexpr uint32_t kQueryKind = 6;
inline constexpr uint32_t kResponseBytes = 2048;
inline constexpr std::size_t kEntryCountAt = 16;   /* after the CT header */
inline constexpr uint16_t kTagEnable = 2, kTagPriority = 3;
inline constexpr uint32_t kMaxPriorities = 4;
/* Reject reason: the switch has no such service. */
inline constexpr uint32_t kReasonNotSupported = 11;

/* The caller's record: only these bytes are touched. */
inline constexpr std::size_t kRecordCountAt = 4;
inline constexpr std::size_t kRecordValuesAt = 16;
inline constexpr std::size_t kRecordBytes = kRecordValuesAt + 2 * kMaxPriorities;

/* Walks an accepted response (the whole buffer, header included) and fills
 * `record` (at least kRecordBytes). The walk ends at the announced count,
 * at four values, at the buffer's end, at an enable of 0 (count then 0) and
 * at an entry too short to move past (shorter than its own word). */
void ReadPriorities(std::span<const uint8_t> response, uint8_t* record);

}  // namespace fabric_object

#endif
