/*
 * DOWN_LOAD (0x1C), the relative download of one program, in the 256-byte
 * SLI-2/3 image (fc/mailbox/mailbox_layout.h for word 0).
 *
 *   byte 4      bit 0 load_cmplt (the last piece), bit 1 method, bit 3
 *               update_flash, bit 4 erase_or_prog (1 erase, 0 program),
 *               bit 7 the program belongs to an absolute image
 *   bytes 12-15 erase: the whole image's length; program: this piece's
 *   bytes 16-19 erase: program id word 0; program: 20, where the data lies
 *   bytes 20-23 erase: program id word 1; program: the first data bytes,
 *               up to kPieceBytes from byte 20
 *
 * The adapter answers two mailbox statuses of its own: kStatusNoFlash (no
 * room for the program) and kStatusSignatureRefused (the image's digital
 * signature was refused).
 */
#ifndef MGMT_FIRMWARE_DOWNLOAD_MAILBOX_LAYOUT_H
#define MGMT_FIRMWARE_DOWNLOAD_MAILBOX_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "fc/mailbox/record_field.h"

namespace firmware::down_load {

using fc::Adjoining;
using fc::Field;

inline constexpr uint8_t kCommand = 0x1C;
inline constexpr Field kFlags{4, 1};
inline constexpr unsigned kLoadCompleteShift = 0, kMethodShift = 1, kUpdateFlashShift = 3, kEraseShift = 4,
                          kAbsoluteShift = 7;
inline constexpr uint8_t kBit = 0x1;
inline constexpr Field kReserved5{5, 7};
inline constexpr Field kLength{12, 4};
inline constexpr Field kIdWord0{16, 4};
inline constexpr Field kIdWord1{20, 4};
inline constexpr Field kDataOffset{16, 4};
inline constexpr Field kData{20, 64};
static_assert(Adjoining({kFlags, kReserved5, kLength, kIdWord0, kIdWord1}));
static_assert(Adjoining({kLength, kDataOffset, kData}) && kData.End() <= 256);

inline constexpr std::size_t kPieceBytes = kData.bytes;
inline constexpr uint32_t kDataAt = kData.offset;

/* Sizes of the exchange: words in, bytes out. */
inline constexpr uint32_t kEraseWords = 24 / 4, kEraseReplyBytes = 24;
inline constexpr uint32_t kProgramWords = 256 / 4, kProgramReplyBytes = 32;

inline constexpr uint16_t kStatusNoFlash = 0xF1;              // 241
inline constexpr uint16_t kStatusSignatureRefused = 0xF0B;    // 3851

}  // namespace firmware::down_load

#endif
