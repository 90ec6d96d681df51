/* Firmware files of the bridge ASIC for the tests: header, image data and
 * trailer with a matching XOR checksum, any field made wrong, the words
 * stored little-endian or (for a test playing a big-endian host) in the
 * other order. */
#ifndef TESTS_MGMT_CONFIG_OBRENNE_FILE_FIXTURE_H
#define TESTS_MGMT_CONFIG_OBRENNE_FILE_FIXTURE_H

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace obrenne_test {

struct ObrenneFile {
  uint32_t dataBytes = 64; /* between header and trailer */
  uint32_t padded = 0;
  uint32_t type = 1;
  uint32_t version = 0x01020304;
  bool swapped = false;
  /* Fields made wrong; unset: the right value. */
  std::optional<uint32_t> fileLength, imageLength, checksumOffset, trailerVersion, checksum;

  uint32_t Size() const { return 32 + dataBytes + 16; }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b(Size());
    for (uint32_t i = 32; i < 32 + dataBytes; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
    const uint32_t size = Size();
    Put(b, 0, 0xA5A5A5A5), Put(b, 4, 0x5A5A5A5A), Put(b, 20, 0x11111111), Put(b, 24, 0x22222222);
    Stored(b, 8, version);
    Put(b, 12, fileLength.value_or(size));
    Put(b, 16, imageLength.value_or(padded == 1 ? size - 20 : size - 16));
    Put(b, 28, checksumOffset.value_or(size - 4));
    const uint32_t t = size - 16;
    Put(b, t, padded), Put(b, t + 4, type), Stored(b, t + 8, trailerVersion.value_or(version));
    uint32_t x = 0;
    for (uint32_t at = 0; at < t; at += 4) x ^= Word(b, at);
    Stored(b, t + 12, checksum.value_or(x));
    return b;
  }

  /* A number as the file holds it. */
  void Put(std::vector<uint8_t>& b, uint32_t at, uint32_t v) const { Stored(b, at, swapped ? __builtin_bswap32(v) : v); }
  static void Stored(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  static uint32_t Word(const std::vector<uint8_t>& b, uint32_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
  }
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace obrenne_test

#endif
