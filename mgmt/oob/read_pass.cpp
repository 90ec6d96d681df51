#include "oob/read_pass.h"

#include <algorithm>
#include <cstring>

#include "mavrik/oob.h"
#include "oob/frame.h"
#include "oob/socket_helpers.h"

namespace {

/* Keeps the held bytes from `from` on, moved to the buffer's start. */
void KeepFrom(CvnOBConnection* connection, uint32_t from) {
  const uint32_t rest = connection->receivedCount - from;
  std::memmove(connection->receiveBuffer, connection->receiveBuffer + from, rest);
  connection->receivedCount = rest;
}

/* Receive state kCvnOBSkipping: drops what is held of the bytes to skip. */
void DropSkipped(CvnOBConnection* connection) {
  const uint32_t dropped = std::min(connection->discard, connection->receivedCount);
  KeepFrom(connection, dropped);
  connection->discard -= dropped;
  if (connection->discard == 0) connection->receiveState = kCvnOBSeekingHeader;
}

}  // namespace

std::optional<CvnOBFrameStart> CvnOBScanFrame(CvnOBConnection* connection) {
  const uint32_t held = connection->receivedCount;
  const uint8_t* bytes = connection->receiveBuffer;
  if (held < kCvnOBHeaderSize) return std::nullopt;
  for (uint32_t at = 0; at < held; ++at) {
    if (bytes[at] != '!') continue;
    if (held - at < kCvnOBHeaderSize) {
      KeepFrom(connection, at);
      return std::nullopt;
    }
    if (std::memcmp(bytes + at, cvnOB_msg_start, kCvnOBMarkerSize) != 0) continue;
    const auto* header = reinterpret_cast<const CvnOBMsgHeader*>(bytes + at);
    const CvnOBFrameStart frame{CvnOBLoadBigEndian(header->length), CvnOBLoadBigEndian(header->tag)};
    KeepFrom(connection, at + kCvnOBHeaderSize);
    return frame;
  }
  connection->receivedCount = 0;
  return std::nullopt;
}

void CvnOBSkipBytes(CvnOBConnection* connection, uint64_t count) {
  if (count <= connection->receivedCount) {
    KeepFrom(connection, static_cast<uint32_t>(count));
    connection->receiveState = kCvnOBSeekingHeader;
    return;
  }
  /* A frame is at most 2^32 - 1 + 28 bytes; what is beyond the held bytes
   * fits in 32 bits once the header is consumed. */
  const uint64_t left = count - connection->receivedCount;
  connection->discard = static_cast<uint32_t>(std::min<uint64_t>(left, UINT32_MAX));
  connection->receivedCount = 0;
  connection->receiveState = kCvnOBSkipping;
}

void CvnOBReadStep(CvnOBConnection* connection, CvnOBReadSide& side) {
  switch (connection->receiveState) {
    case kCvnOBSeekingHeader:
      if (const auto frame = CvnOBScanFrame(connection)) side.HeaderStep(connection, frame->length, frame->tag);
      break;
    case kCvnOBInPayload:
      side.PayloadStep(connection);
      break;
    case kCvnOBSkipping:
      DropSkipped(connection);
      break;
    default:
      connection->receiveState = kCvnOBSeekingHeader;
      break;
  }
}

void CvnOBReadPass(CvnOBConnection* connection, CvnOBReadMode mode, CvnOBReadSide& side) {
  uint32_t status = CVN_OB_STATUS_OK;
  uint64_t readThisPass = 0;
  while (status == CVN_OB_STATUS_OK) {
    if (!side.Running()) return;
    if (mode == CvnOBReadMode::kRead) {
      const uint32_t heldBefore = connection->receivedCount;
      status = CvnSockRead(connection);
      if (status == CVN_OB_STATUS_OK) readThisPass += connection->receivedCount - heldBefore;
      side.ReadEvent(connection, status);
    }
    if (status == CVN_OB_STATUS_OK || status == CVN_OB_STATUS_IN_PROGRESS) {
      if (connection->receivedCount == 0) return;
      CvnOBReadStep(connection, side);
    }
    /* A drain pass takes one step; a read pass goes on while reads bring
     * bytes, up to its budget (the rest waits for the next pass). */
    if (mode == CvnOBReadMode::kDrain || readThisPass >= kCvnOBReadBytesPerPass) status = CVN_OB_STATUS_FAILURE;
  }
}
