/*
 * Reads flash configuration regions and picks the road for each request. DumpConfigurationData
 * sends kPiecedRegion to three joined mailbox requests, boards of SLI mode 4 or more to the
 * driver's region command, and the rest to a single dump mailbox. Both mailbox roads end in
 * DumpRegionRequest, which clamps the delivered length before it copies. ReadConfigRegionInPieces
 * loops over DumpConfigurationData to fill a larger buffer. Counts are in words of four bytes,
 * while offsets and delivered lengths are in bytes.
 */
#include "fc/mailbox/region_reads.h"

#include <algorithm>

#include "fc/mailbox/adapter_mailbox.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/mailbox_layout.h"
#include "fc/mailbox/port_facts.h"
#include "mavrik/status.h"

namespace {

namespace mbx = fc::mailbox;
namespace region_cmd = fc::mailbox::region_command;
constexpr uint32_t kMaxDumpWords = 4096 / 4;  // the driver's region buffer

/* Region kPiecedRegion: three requests of this count, each answered in
 * the reply's data field, with the reply size of a region dump. */
constexpr uint32_t kPieces = 3, kPieceCount = 27, kPieceReplyBytes = 120;

/* Region bytes through the dump-memory mailbox of SLI-2/3 boards. */
uint32_t DumpRegionRequest(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                           uint32_t replyBytes, uint32_t* length) {
  *length = 0;
  fc::Sli3Mailbox mb;
  mb.SetCommand(mbx::dump_memory::kCode);
  mb.Set<region_cmd::kType>(region_cmd::kTypeConfigRegion);
  mb.Set<region_cmd::kRegion>(static_cast<uint16_t>(region));
  mb.Set<region_cmd::kU16At10>(static_cast<uint16_t>(offset));
  mb.Set<region_cmd::kCount>(count);
  // The reply comes back in the same record as the request, so the failure branch and the copy
  // below both read their values from mb.
  uint32_t status = IssueMboxWithRetry(board, mb.Record(), VRK_MBOX_WORDS_SLI3, replyBytes);
  if (status != 0) {
    gErrorData = {mb.Command(), mb.Status()};
    return status;
  }
  *length = std::min({mb.Get<mbx::dump_memory::kReplyDelivered>(), count * 4, static_cast<uint32_t>(region_cmd::kData.bytes)});
  // The length is the smallest of what the reply claims, what was asked for and what the data
  // field holds, so a reply that claims too much overruns neither the caller's buffer nor the
  // record.
  mb.CopyOut<region_cmd::kData>(buffer, *length);
  return RM_STATUS_OK;
}

uint32_t DumpRegionMailbox(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                           uint32_t* length) {
  *length = 0;
  // This limit is tighter than the kMaxDumpWords check of the callers, since one mailbox reply has
  // to hold all the words.
  if (count > mbx::dump_memory::kMaxWords) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return DumpRegionRequest(board, buffer, region, count, offset, (count + mbx::dump_memory::kReplyExtraWords) * 4,
                           length);
}

/* Region kPiecedRegion: three pieces, each asked from the bytes gathered
 * so far (the first from the caller's offset), joined into at most
 * `capacity` bytes. */
uint32_t DumpPiecedRegion(uint32_t board, uint8_t* out, uint32_t capacity, uint32_t offset, uint32_t* length) {
  uint32_t gathered = 0;
  for (uint32_t piece = 0; piece < kPieces; ++piece) {
    uint8_t bytes[region_cmd::kData.bytes];
    uint32_t delivered = 0;
    const uint32_t status = DumpRegionRequest(board, bytes, kPiecedRegion, kPieceCount, piece == 0 ? offset : gathered,
                                              kPieceReplyBytes, &delivered);
    if (status != RM_STATUS_OK) return status;
    // Bounding each piece by the room left keeps the subtraction from wrapping. With a capacity of
    // 200 and requests that deliver 108 bytes (27 words) each, the pieces keep 108, 92 and 0
    // bytes.
    const uint32_t kept = std::min(delivered, capacity - gathered);
    std::copy_n(bytes, kept, out + gathered);
    gathered += kept;
  }
  *length = gathered;
  return RM_STATUS_OK;
}

}  // namespace

uint32_t DumpConfigurationData4(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                                uint32_t* length) {
  if (buffer == nullptr || length == nullptr || count > kMaxDumpWords) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *length = count * 4;
  // The length word goes in as the buffer size in bytes and is zeroed again on failure, so callers
  // never see the requested size as delivered.
  int result =
      VRK_IssueDumpMBox(static_cast<int>(board), region_cmd::kTypeConfigRegion, 0, region, offset, buffer, length);
  if (result != 0) {
    *length = 0;
    gErrorData = {mbx::dump_memory::kCode, static_cast<uint16_t>(result)};
  }
  return static_cast<uint32_t>(result);
}

uint32_t DumpConfigurationData(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                               uint32_t* length) {
  if (buffer == nullptr || length == nullptr || count > kMaxDumpWords) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // Tested before the SLI mode, so this region takes the mailbox road on SLI-4 boards too.
  if (region == kPiecedRegion) {
    *length = 0;
    return DumpPiecedRegion(board, static_cast<uint8_t*>(buffer), count * 4, offset, length);
  }
  uint32_t mode = 0;
  // When the mode cannot be read, the request falls through to the dump mailbox.
  if (BoardAttributeInt32(board, kAttrSliMode, &mode) == 0 && mode >= 4)
    return DumpConfigurationData4(board, buffer, region, count, offset, length);
  return DumpRegionMailbox(board, buffer, region, count, offset, length);
}

uint32_t ReadConfigRegionInPieces(uint32_t board, uint32_t region, void* buffer, uint32_t capacity,
                                  uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto* out = static_cast<uint8_t*>(buffer);
  *length = 0;
  // Whole words are read, so a capacity of 10 yields at most 8 bytes and leaves the last 2
  // untouched.
  while (*length + 4 <= capacity) {
    const uint32_t words = std::min<uint32_t>((capacity - *length) / 4, fc::mailbox::dump_memory::kMaxWords);
    uint32_t delivered = 0;
    const uint32_t status = DumpConfigurationData(board, out + *length, region, words, *length, &delivered);
    // The length keeps the bytes of the earlier pieces when a later one fails.
    if (status != RM_STATUS_OK) return status;
    *length += std::min(delivered, words * 4);
    if (delivered < words * 4) break;
  }
  return RM_STATUS_OK;
}
