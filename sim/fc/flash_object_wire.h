/*
 * Byte offsets of the simulated firmware's read-object command (SLI_CONFIG
 * opcode 0xAB of the common subsystem), embedded in the image: data
 * offsets from the end of the request header (sli_config_common::kData).
 * The simulator's own transcription of the layout.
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

#endif
