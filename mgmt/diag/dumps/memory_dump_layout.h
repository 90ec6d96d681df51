/*
 * The words of adapter memory the memory dump reads, and the dump table
 * the firmware keeps there.
 *
 * DUMP_MEMORY of adapter memory (256-byte mailbox, cleared before every
 * command; the reply asked for is 120 bytes, so at most 24 words):
 *
 *   byte 1      command 0x17
 *   bytes 2-3   completion status (0 success)
 *   byte 4      dump type in bits 0-3 (1, adapter memory), bits 4-7 zero
 *   bytes 12-15 adapter address to read
 *   bytes 16-19 32-bit words to read
 *   bytes 20-   the words read
 *
 * Dump table: adapter address 0x654 holds its address (0: no table). Each
 * entry starts with a descriptor word w0 whose bits 24-31 are its type:
 * 1 a marker (one word), 2, 3 or 4 the end (one word), any other a data
 * area (w0 and its address word w1). A data area's address with bit 31
 * set is indirect: the word at (w1 & 0x1FFFFFF) holds the real one. Type
 * bit 0x20 clear: a block of w0 bits 0-23 bytes; set: a structure array
 * of (w0 bits 0-15, 0 meaning 256) elements of w0 bits 16-23 bytes.
 */
#ifndef MGMT_DIAG_MEMORY_DUMP_LAYOUT_H
#define MGMT_DIAG_MEMORY_DUMP_LAYOUT_H

#include <cstdint>

#include "fc/mailbox/record_field.h"

namespace dump_memory {

inline constexpr uint8_t kCode = 0x17;
inline constexpr fc::Field kCommand{1, 1};
inline constexpr fc::Field kStatus{2, 2};
inline constexpr fc::Field kType{4, 1};
inline constexpr fc::Field kReserved{5, 7};
inline constexpr fc::Field kAddress{12, 4};
inline constexpr fc::Field kWords{16, 4};
/* Words a reply carries, and the reply asked for: the data and what is
 * before it, rounded to the 120 bytes the command is issued with. */
inline constexpr uint32_t kMaxWords = 24;
inline constexpr fc::Field kData{20, 4 * kMaxWords};
inline constexpr uint32_t kReplyBytes = 120;
inline constexpr uint32_t kMailboxBytes = 256;
static_assert(fc::Adjoining({kType, kReserved, kAddress, kWords, kData}));
static_assert(kData.End() <= kReplyBytes && kReplyBytes - kData.End() < 4 * 2 && kReplyBytes <= kMailboxBytes);
inline constexpr uint8_t kTypeAdapterMemory = 1;

}  // namespace dump_memory

namespace dump_table {

/* Adapter address of the word that holds the table's address. */
inline constexpr uint32_t kPointerAddress = 0x654;
inline constexpr unsigned kTypeShift = 24;
inline constexpr uint8_t kTypeMarker = 1;
inline constexpr uint8_t kTypeEndFirst = 2, kTypeEndLast = 4;
/* Type bit of a structure array. */
inline constexpr uint8_t kTypeStructure = 0x20;
inline constexpr uint32_t kBlockLengthMask = 0xFFFFFF;
inline constexpr unsigned kElementLengthShift = 16;
inline constexpr uint32_t kElementLengthMask = 0xFF, kElementCountMask = 0xFFFF;
/* An element count of 0 stands for this many. */
inline constexpr uint32_t kElementCountOfZero = 256;
inline constexpr uint32_t kIndirect = 0x80000000u;
inline constexpr uint32_t kIndirectAddressMask = 0x1FFFFFF;
/* The address of an area that is never read. */
inline constexpr uint32_t kSkippedAddress = 0x3E0000;

/* Words the library walks in one table at most. The adapter ends its
 * table with an end entry; a table without one (corrupt memory) stops
 * here and counts as no table. */
inline constexpr uint32_t kMaxTableWords = 4096;
/* Characters of the table's text at most; the rest is dropped. */
inline constexpr uint32_t kMaxTableText = 32767;

}  // namespace dump_table

#endif
