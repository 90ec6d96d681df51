/*
 * Reading and writing wire records at explicit byte offsets.
 *
 * The simulated driver builds every reply with these, at the offsets of the
 * reply's layout, never through the client library's own structs: a layout
 * fault on either side then shows instead of cancelling out. A write or read
 * outside the buffer is a fault of the simulator and stops the process.
 */
#ifndef SIM_FC_WIRE_H
#define SIM_FC_WIRE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace sim::fc {

void CheckRange(std::span<const std::uint8_t> buf, std::size_t off, std::size_t len);

inline void PutU8(std::span<std::uint8_t> buf, std::size_t off, std::uint8_t v) {
  CheckRange(buf, off, 1);
  buf[off] = v;
}
inline void PutU16LE(std::span<std::uint8_t> buf, std::size_t off, std::uint16_t v) {
  CheckRange(buf, off, 2);
  for (int i = 0; i < 2; ++i) buf[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU32LE(std::span<std::uint8_t> buf, std::size_t off, std::uint32_t v) {
  CheckRange(buf, off, 4);
  for (int i = 0; i < 4; ++i) buf[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU64LE(std::span<std::uint8_t> buf, std::size_t off, std::uint64_t v) {
  CheckRange(buf, off, 8);
  for (int i = 0; i < 8; ++i) buf[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU32BE(std::span<std::uint8_t> buf, std::size_t off, std::uint32_t v) {
  CheckRange(buf, off, 4);
  for (int i = 0; i < 4; ++i) buf[off + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
inline void PutBytes(std::span<std::uint8_t> buf, std::size_t off, std::span<const std::uint8_t> bytes) {
  CheckRange(buf, off, bytes.size());
  if (!bytes.empty()) std::memcpy(buf.data() + off, bytes.data(), bytes.size());
}
/* Text in a fixed field of `width` bytes: cut to the field, zero-padded.
 * Copied whole, not byte by byte: the attribute replies put several
 * 256-byte fields on every driver-information read. */
inline void PutText(std::span<std::uint8_t> buf, std::size_t off, std::size_t width, std::string_view text) {
  CheckRange(buf, off, width);
  const std::size_t n = std::min(width, text.size());
  if (n != 0) std::memcpy(buf.data() + off, text.data(), n);
  if (width > n) std::memset(buf.data() + off + n, 0, width - n);
}

inline std::uint16_t GetU16LE(std::span<const std::uint8_t> buf, std::size_t off) {
  CheckRange(buf, off, 2);
  return static_cast<std::uint16_t>(buf[off] | buf[off + 1] << 8);
}
inline std::uint32_t GetU32LE(std::span<const std::uint8_t> buf, std::size_t off) {
  CheckRange(buf, off, 4);
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | buf[off + i];
  return v;
}
inline std::uint64_t GetU64LE(std::span<const std::uint8_t> buf, std::size_t off) {
  CheckRange(buf, off, 8);
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | buf[off + i];
  return v;
}

}  // namespace sim::fc

#endif
