/*
 * Wire layout of the read-object command (SLI_CONFIG opcode 0xAB of the
 * common subsystem), sent embedded (sli_config_layout.h). Data offsets
 * count from the end of the 16-byte request header.
 *
 *   request   data 0 u32 bits 0-23 read_length (0: the size query)
 *             data 4 u32 read_offset
 *             data 8 object_name[104] (text, zero padded)
 *             data 112 u32 host buffer descriptor count
 *             data 116 descriptors of 12 bytes (u32 length, u32 address
 *             low, u32 address high; addresses 0)
 *   response  data 0 u32 actual_read_length (the size query: the object's
 *             size), data 4 u32 bit 31 eof; the data in the data area that
 *             follows the 256-byte mailbox
 *
 * The size query carries no descriptor and goes as a plain 64-word
 * mailbox; a read carries one 1024-byte descriptor, its buffer the
 * mailbox and the data area (1280 bytes).
 */
#ifndef MGMT_FC_FLASH_OBJECT_LAYOUT_H
#define MGMT_FC_FLASH_OBJECT_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "fc/mailbox/sli_config_layout.h"

namespace fc::read_object_layout {

using sli_config_layout::Data;

inline constexpr uint8_t kOpcode = 0xAB;
inline constexpr Field kReadLength = Data(0, 4);
inline constexpr uint32_t kReadLengthMask = 0x00FFFFFF;
inline constexpr Field kReadOffset = Data(4, 4);
inline constexpr Field kObjectName = Data(8, 104);
inline constexpr Field kDescriptorCount = Data(112, 4);
inline constexpr Field kDescriptorLength = Data(116, 4);
inline constexpr Field kDescriptorAddressLow = Data(120, 4);
inline constexpr Field kDescriptorAddressHigh = Data(124, 4);
static_assert(Adjoining({kReadLength, kReadOffset, kObjectName, kDescriptorCount, kDescriptorLength,
                         kDescriptorAddressLow, kDescriptorAddressHigh}));
static_assert(kDescriptorAddressHigh.End() <= sli_config_layout::kMailboxBytes);

/* The request length: the parameters, then 12 bytes a descriptor. */
inline constexpr uint32_t kRequestBytes = 116;
inline constexpr uint32_t kDescriptorBytes = 12;
static_assert(kDescriptorLength.offset == Data(0, 0).offset + kRequestBytes);

/* The longest object name, with room for its terminating zero. */
inline constexpr std::size_t kMaxNameLength = 103;
static_assert(kMaxNameLength + 1 == kObjectName.bytes);

/* Response. */
inline constexpr Field kActualReadLength = Data(0, 4);
inline constexpr Field kEofWord = Data(4, 4);
inline constexpr uint32_t kEofBit = 0x80000000u;

/* One read's data area after the mailbox, and the buffer of both. */
inline constexpr uint32_t kChunkBytes = 1024;
inline constexpr std::size_t kDataArea = sli_config_layout::kMailboxBytes;
inline constexpr std::size_t kReadBufferBytes = kDataArea + kChunkBytes;
inline constexpr uint32_t kReadBufferWords = kReadBufferBytes / 4;
static_assert(kReadBufferWords == 320);

/* The response status and additional status of an object that does not
 * exist. */
inline constexpr uint8_t kStatusFailed = 1;
inline constexpr uint8_t kAdditionalNoObject = 0xA0;

}  // namespace fc::read_object_layout

#endif
