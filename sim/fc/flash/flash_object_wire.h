/*
 * Byte offsets of the simulated firmware's object commands (SLI_CONFIG
 * opcodes 0xAB read, 0xAC write, 0xAD list, 0xAE delete of the common
 * subsystem), embedded in the image: data offsets from the end of the
 * request header (sli_config_common::kData). The simulator's own
 * transcription of the layout.
 */
#ifndef SIM_FC_FLASH_OBJECT_WIRE_H
#define SIM_FC_FLASH_OBJECT_WIRE_H

#include <cstddef>
#include <cstdint>

#include "mailbox_wire.h"

namespace sim::fc::read_object {
inline constexpr std::uint8_t kOpcode = 0xAB;
/* Request: u32 read length (low 24 bits; 0 the size query), u32 offset,
 * the object name (104 bytes), u32 descriptor count. */
inline constexpr std::size_t kReadLength = sli_config_common::kData + 0;
inline constexpr std::size_t kReadOffset = sli_config_common::kData + 4;
inline constexpr std::size_t kName = sli_config_common::kData + 8;
inline constexpr std::size_t kNameBytes = 104;
inline constexpr std::uint32_t kReadLengthMask = 0x00FFFFFF;
/* Response: u32 bytes read (the size query: the object's size), u32 whose
 * bit 31 is the end of the object; the data after the image. */
inline constexpr std::size_t kActualLength = sli_config_common::kData + 0;
inline constexpr std::size_t kEofWord = sli_config_common::kData + 4;
inline constexpr std::uint32_t kEof = 0x80000000u;
inline constexpr std::uint32_t kResponseBytes = 8;
/* Response status and additional status of a missing object. */
inline constexpr std::uint8_t kStatusFailed = 1, kAdditionalNoObject = 0xA0;
}  // namespace sim::fc::read_object

namespace sim::fc::write_object {
inline constexpr std::uint8_t kOpcode = 0xAC;
/* Request: u32 length (low 24 bits) with bit 30 "no commit" and bit 31 the
 * last chunk, u32 offset, the name as the read's. */
inline constexpr std::size_t kWriteLength = sli_config_common::kData + 0;
inline constexpr std::size_t kWriteOffset = sli_config_common::kData + 4;
inline constexpr std::uint32_t kLengthMask = 0x00FFFFFF;
inline constexpr std::uint32_t kNoc = 0x40000000u, kEof = 0x80000000u;
/* Response: u32 bytes taken, change status in the low byte of the next. */
inline constexpr std::size_t kActualLength = sli_config_common::kData + 0;
inline constexpr std::size_t kChangeStatus = sli_config_common::kData + 4;
inline constexpr std::uint32_t kResponseBytes = 8;
/* Response status and additional status of a chunk that would end past the
 * room flash has for the object. */
inline constexpr std::uint8_t kStatusFailed = 1, kAdditionalNoRoom = 0xA1;
}  // namespace sim::fc::write_object

namespace sim::fc::list_objects {
inline constexpr std::uint8_t kOpcode = 0xAD;
/* Request: u16 entries wanted (0: the count query), u16 first index, the
 * directory's name as the read's. Response: u16 entries returned (the
 * count query: the directory's object count), the entries after the image. */
inline constexpr std::size_t kWanted = sli_config_common::kData + 0;
inline constexpr std::size_t kFirstIndex = sli_config_common::kData + 2;
inline constexpr std::size_t kReturned = sli_config_common::kData + 0;
inline constexpr std::uint32_t kResponseBytes = 4;
/* One 160-byte entry: type in bits 5-7 of byte 3, a word at 4 (size,
 * element count), name at 8 (24 bytes), revision name at 32 (128). */
inline constexpr std::size_t kEntryBytes = 160;
inline constexpr std::size_t kEntryType = 3;
inline constexpr unsigned kEntryTypeShift = 5;
inline constexpr std::size_t kEntryWord = 4;
inline constexpr std::size_t kEntryName = 8, kEntryNameBytes = 24;
inline constexpr std::size_t kEntryRevision = 32, kEntryRevisionBytes = 128;
inline constexpr std::uint8_t kTypeFile = 0, kTypeDirectory = 1;
}  // namespace sim::fc::list_objects

namespace sim::fc::delete_object {
inline constexpr std::uint8_t kOpcode = 0xAE;
inline constexpr std::uint32_t kResponseBytes = 0;
}  // namespace sim::fc::delete_object

#endif
