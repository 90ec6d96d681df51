/*
 * The frame of the out-of-band transport: a 28-byte header, then the
 * payload. Frames follow one another on the TCP stream without padding.
 *
 *   offset  size  field
 *        0    16  start marker "!!!CVNOBSTART!!!" (no NUL)
 *       16     4  version: cvnOB_msg_ver as the host stores it (on a
 *                 little-endian host 00 01 00 00; not converted)
 *       20     4  payload length, big-endian
 *       24     4  tag, big-endian
 *       28     -  payload, unchanged
 *
 * Receivers find frames by the marker and read length and tag; they do not
 * look at the version.
 */
#ifndef MGMT_OOB_FRAME_H
#define MGMT_OOB_FRAME_H

#include <cstddef>
#include <cstdint>

#include "mavrik/oob.h"

struct CvnOBMsgHeader {
  char start[16];
  uint8_t version[4];
  uint8_t length[4];  // big-endian
  uint8_t tag[4];     // big-endian
};
static_assert(sizeof(CvnOBMsgHeader) == 28);
static_assert(offsetof(CvnOBMsgHeader, version) == 16);
static_assert(offsetof(CvnOBMsgHeader, length) == 20);
static_assert(offsetof(CvnOBMsgHeader, tag) == 24);

inline constexpr uint32_t kCvnOBMarkerSize = sizeof(CvnOBMsgHeader::start);
inline constexpr uint32_t kCvnOBHeaderSize = sizeof(CvnOBMsgHeader);
/* The longest payload whose frame size still fits in 32 bits. */
inline constexpr uint32_t kCvnOBMaxPayload = UINT32_MAX - kCvnOBHeaderSize;

inline uint32_t CvnOBLoadBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
inline void CvnOBStoreBigEndian(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value >> 24);
  p[1] = static_cast<uint8_t>(value >> 16);
  p[2] = static_cast<uint8_t>(value >> 8);
  p[3] = static_cast<uint8_t>(value);
}

/* Writes the 28 header bytes of a frame with this payload length and tag
 * to `out`. */
void CvnOBEncodeHeader(uint8_t* out, uint32_t length, uint32_t tag);

#endif
