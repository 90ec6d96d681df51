/*
 * The 16-byte header in front of every mailbox command. The request and the
 * response share the bytes; the firmware overwrites the request header with
 * the response header and the payload with its reply. All multi-byte fields
 * are little-endian; the two layouts below are the byte images:
 *
 *   request                               response
 *   0  opcode                              0  opcode (echo)
 *   1  subsystem                           1  subsystem (echo)
 *   2  port_number                         2  reserved
 *   3  domain                              3  domain (echo)
 *   4  timeout (u32, seconds)              4  status
 *                                          5  additional_status (u16, unaligned)
 *                                          7  reserved
 *   8  request_length (u32)                8  response_length (u32)
 *   12 version                             12 actual_response_length (u32)
 *   13 reserved
 *   14 pfnumber: bits 0-9 of the u16 at 14 (byte 14 and bits 0-1 of byte 15)
 *   15 vhnumber: bits 2-7 of byte 15, never written here
 */
#ifndef VG_VORI_BACKEND_MAILBOX_HEADER_H
#define VG_VORI_BACKEND_MAILBOX_HEADER_H

#include <cstddef>
#include <cstdint>

struct IOCTL_REQUEST_HEADER {
  std::uint8_t opcode;
  std::uint8_t subsystem;
  std::uint8_t port_number;
  std::uint8_t domain;
  std::uint8_t timeout[4];
  std::uint8_t request_length[4];
  std::uint8_t version;
  std::uint8_t rsvd0;
  std::uint8_t pfnumber_vhnumber[2];
};

struct IOCTL_RESPONSE_HEADER {
  std::uint8_t opcode;
  std::uint8_t subsystem;
  std::uint8_t rsvd0;
  std::uint8_t domain;
  std::uint8_t status;
  std::uint8_t additional_status[2];
  std::uint8_t rsvd1;
  std::uint8_t response_length[4];
  std::uint8_t actual_response_length[4];
};

union IOCTL_HEADER {
  IOCTL_REQUEST_HEADER request;
  IOCTL_RESPONSE_HEADER response;
};

inline constexpr std::size_t VORI_MAILBOX_HEADER_SIZE = 16;
/* The largest command buffer: the drivers' transfer buffers are 64 KB. */
inline constexpr std::size_t VORI_MAILBOX_MAX_BUFFER = 65536;
/* The largest payload a 16-bit buffer size can carry with its header. */
inline constexpr std::size_t VORI_MAILBOX_MAX_PAYLOAD = 65535 - VORI_MAILBOX_HEADER_SIZE;

/* pfnumber: 10 bits from bit 0 of the u16 at byte 14. */
inline constexpr std::uint16_t VORI_PFNUMBER_MASK = 0x3FF;

static_assert(sizeof(IOCTL_REQUEST_HEADER) == VORI_MAILBOX_HEADER_SIZE);
static_assert(sizeof(IOCTL_RESPONSE_HEADER) == VORI_MAILBOX_HEADER_SIZE);
static_assert(sizeof(IOCTL_HEADER) == VORI_MAILBOX_HEADER_SIZE);
static_assert(offsetof(IOCTL_REQUEST_HEADER, timeout) == 4);
static_assert(offsetof(IOCTL_REQUEST_HEADER, request_length) == 8);
static_assert(offsetof(IOCTL_REQUEST_HEADER, version) == 12);
static_assert(offsetof(IOCTL_REQUEST_HEADER, rsvd0) == 13);
static_assert(offsetof(IOCTL_REQUEST_HEADER, pfnumber_vhnumber) == 14);
static_assert(offsetof(IOCTL_RESPONSE_HEADER, status) == 4);
static_assert(offsetof(IOCTL_RESPONSE_HEADER, additional_status) == 5);
static_assert(offsetof(IOCTL_RESPONSE_HEADER, response_length) == 8);
static_assert(offsetof(IOCTL_RESPONSE_HEADER, actual_response_length) == 12);

/* Little-endian fields of the header. */
inline std::uint32_t vori_le32(const std::uint8_t (&b)[4]) {
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}
inline std::uint16_t vori_le16(const std::uint8_t (&b)[2]) {
  return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}
inline void vori_put_le32(std::uint8_t (&b)[4], std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

/* Writes pfnumber over bytes 14-15, keeping vhnumber (bits 2-7 of byte 15). */
inline void vori_put_pfnumber(IOCTL_REQUEST_HEADER& h, std::uint16_t pfnumber) {
  const std::uint16_t v = pfnumber & VORI_PFNUMBER_MASK;
  h.pfnumber_vhnumber[0] = static_cast<std::uint8_t>(v);
  h.pfnumber_vhnumber[1] = static_cast<std::uint8_t>((h.pfnumber_vhnumber[1] & ~0x03u) | (v >> 8));
}
inline std::uint16_t vori_pfnumber(const IOCTL_REQUEST_HEADER& h) {
  return static_cast<std::uint16_t>(vori_le16(h.pfnumber_vhnumber) & VORI_PFNUMBER_MASK);
}
inline std::uint8_t vori_vhnumber(const IOCTL_REQUEST_HEADER& h) {
  return static_cast<std::uint8_t>(h.pfnumber_vhnumber[1] >> 2);
}

#endif
