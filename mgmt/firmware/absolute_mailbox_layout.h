/*
 * The two mailboxes of the absolute download, in the 256-byte SLI-2/3
 * image (fc/mailbox/mailbox_layout.h for word 0).
 *
 * LOAD_SM (0x01), one image into fixed flash addresses:
 *   byte 4      bit 0 load_cmplt (the last piece), bit 1 method, bit 3
 *               update_flash, bit 4 erase_or_prog (1 erase, 0 program)
 *   bytes 8-11  erase: the 64 KB block's flash address; program: the piece's
 *   bytes 12-15 erase: kEraseBlockBytes; program: the piece's length
 *   bytes 16-19 erase: 0; program: 20, where the data lies
 *   bytes 20-83 program: the piece, whole words in host order
 *
 * LOAD_AREA (0x81), one area of a 2 MB layout, driven by the adapter:
 *   byte 4      flags: erase update_flash and erase_or_prog; download method
 *               and update_flash, load_cmplt on the last piece
 *   byte 5      progress: 0 in requests, the adapter's answer
 *   byte 6      step (kStartFlashErase .. kCmdEndDownload)
 *   byte 7      the area number
 *   bytes 8-11  address: the load address first, then the answer's
 *   bytes 12-15 erase: the area's flash size; download: the piece's length
 *   bytes 16-19 download: 20, where the data lies
 *   bytes 20-83 download: the piece, whole words in host order
 */
#ifndef MGMT_FIRMWARE_ABSOLUTE_MAILBOX_LAYOUT_H
#define MGMT_FIRMWARE_ABSOLUTE_MAILBOX_LAYOUT_H

#include <cstddef>
#include <cstdint>

#include "fc/mailbox/record_field.h"

namespace firmware::load_sm {

using fc::Adjoining;
using fc::Field;

inline constexpr uint8_t kCommand = 0x01;
inline constexpr Field kFlags{4, 1};
inline constexpr Field kReserved5{5, 3};
inline constexpr Field kAddress{8, 4};
inline constexpr Field kLength{12, 4};
inline constexpr Field kDataOffset{16, 4};
inline constexpr Field kData{20, 64};
static_assert(Adjoining({kFlags, kReserved5, kAddress, kLength, kDataOffset, kData}) && kData.End() <= 256);

inline constexpr uint32_t kEraseBlockBytes = 0x10000;
inline constexpr uint32_t kEraseWords = 24 / 4, kEraseReplyBytes = 24;
inline constexpr uint32_t kProgramWords = 256 / 4, kProgramReplyBytes = 32;

}  // namespace firmware::load_sm

namespace firmware::load_area {

using fc::Adjoining;
using fc::Field;

inline constexpr uint8_t kCommand = 0x81;
inline constexpr Field kFlags{4, 1};
inline constexpr Field kProgress{5, 1};
inline constexpr Field kStep{6, 1};
inline constexpr Field kArea{7, 1};
inline constexpr Field kAddress{8, 4};
inline constexpr Field kLength{12, 4};
inline constexpr Field kDataOffset{16, 4};
inline constexpr Field kData{20, 64};
static_assert(Adjoining({kFlags, kProgress, kStep, kArea, kAddress, kLength, kDataOffset, kData}) &&
              kData.End() <= 256);

inline constexpr uint8_t kStartFlashErase = 1, kContinueFlashErase = 2, kCmdDownload = 3, kCmdEndDownload = 4;
/* Answer progress values. */
inline constexpr uint8_t kEraseDone = 2, kNextPiece = 3, kDownloadDone = 4;

inline constexpr uint32_t kEraseWords = 24 / 4, kEraseReplyBytes = 24;
inline constexpr uint32_t kDownloadWords = 256 / 4, kDownloadReplyBytes = 32;

}  // namespace firmware::load_area

#endif
