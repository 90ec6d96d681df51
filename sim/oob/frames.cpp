/*
 * Builds frames byte by byte: a 28-byte header, then the payload.
 */
#include "peer.h"

namespace sim::oob {

namespace {
void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}
}  // namespace

std::string FrameHeader(uint32_t length, uint32_t tag) {
  std::string header = "!!!CVNOBSTART!!!";
  // The explicit length is needed because the literal starts with a zero byte, which would
  // otherwise end it.
  header.append("\x00\x01\x00\x00", 4);
  PutBigEndian(header, length);
  PutBigEndian(header, tag);
  return header;
}

std::string Frame(uint32_t tag, const std::string& payload) {
  return FrameHeader(static_cast<uint32_t>(payload.size()), tag) + payload;
}

}  // namespace sim::oob
