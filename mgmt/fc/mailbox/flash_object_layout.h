/*
 * Wire layouts of the object commands of the flash file system (SLI_CONFIG
 * opcodes 0xAB read, 0xAC write, 0xAD list, 0xAE delete of the common
 * subsystem), sent embedded (sli_config_layout.h). Data offsets count
 * from the end of the 16-byte request header.
 *
 *   read      data 0 u32 bits 0-23 read_length (0: the size query)
 *             data 4 u32 read_offset
 *             data 8 object_name[104] (text, zero padded)
 *             data 112 u32 host buffer descriptor count
 *             data 116 descriptors of 12 bytes (u32 length, u32 address
 *             low, u32 address high; addresses 0)
 *   response  data 0 u32 actual_read_length (the size query: the object's
 *             size), data 4 u32 bit 31 eof; the data in the data area that
 *             follows the 256-byte mailbox
 *   write     data 0 u32 bits 0-23 write_length, bit 30 noc, bit 31 eof;
 *             data 4 write_offset; name, count and descriptors as read
 *   response  data 0 u32 actual_write_length, data 4 bits 0-7
 *             change_status
 *   list      data 0 u16 entries wanted (0: the count query), data 2 u16
 *             first index; name, count and descriptors as read
 *   response  data 0 u16 entries returned (the count query: the
 *             directory's object count); the entries in the data area
 *   delete    data 8 object_name[104]; request length 112
 *
 * The size, count and delete commands carry no descriptor and go as plain
 * 64-word mailboxes; a read or write carries one 1024-byte descriptor, its
 * buffer the mailbox and the data area (1280 bytes); a list one 160-byte
 * descriptor (416 bytes).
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

namespace fc::write_object_layout {

using sli_config_layout::Data;
namespace read = read_object_layout;

inline constexpr uint8_t kOpcode = 0xAC;
inline constexpr Field kWriteLength = Data(0, 4);
inline constexpr uint32_t kWriteLengthMask = 0x00FFFFFF;
inline constexpr uint32_t kNocBit = 0x40000000u;
inline constexpr uint32_t kEofBit = 0x80000000u;
inline constexpr Field kWriteOffset = Data(4, 4);
static_assert(kWriteLength.offset == read::kReadLength.offset && kWriteOffset.offset == read::kReadOffset.offset);

/* Response. */
inline constexpr Field kActualWriteLength = Data(0, 4);
inline constexpr Field kChangeStatus = Data(4, 1);

/* The response status and additional statuses of a refused firmware
 * signature. */
inline constexpr uint8_t kStatusSignature = 0x17;
inline constexpr uint8_t kAdditionalSignatureInvalid = 0x56;
inline constexpr uint8_t kAdditionalSignatureMissing = 0x57;

}  // namespace fc::write_object_layout

namespace fc::list_objects_layout {

using sli_config_layout::Data;
namespace read = read_object_layout;

inline constexpr uint8_t kOpcode = 0xAD;
inline constexpr Field kEntriesWanted = Data(0, 2);
inline constexpr Field kFirstIndex = Data(2, 2);
static_assert(Adjoining({kEntriesWanted, kFirstIndex}));

/* Response. */
inline constexpr Field kEntriesReturned = Data(0, 2);

/* The longest directory name the count and list take. */
inline constexpr std::size_t kMaxDirectoryLength = 102;

/* One directory entry (160 bytes), the data area of a list command. */
inline constexpr uint32_t kEntryBytes = 160;
inline constexpr Field kEntryTypeByte{3, 1};
inline constexpr unsigned kEntryTypeShift = 5;
inline constexpr Field kEntryWord{4, 4};
inline constexpr Field kEntryName{8, 24};
inline constexpr Field kEntryRevision{32, 128};
static_assert(Adjoining({kEntryTypeByte, kEntryWord, kEntryName, kEntryRevision}));
static_assert(kEntryRevision.End() == kEntryBytes);

inline constexpr std::size_t kListBufferBytes = read::kDataArea + kEntryBytes;
inline constexpr uint32_t kListBufferWords = kListBufferBytes / 4;
static_assert(kListBufferWords == 104);

}  // namespace fc::list_objects_layout

namespace fc::delete_object_layout {

inline constexpr uint8_t kOpcode = 0xAE;
inline constexpr uint32_t kRequestBytes = 112;
static_assert(read_object_layout::kObjectName.End() ==
              sli_config_layout::Data(0, 0).offset + kRequestBytes);

}  // namespace fc::delete_object_layout

#endif
