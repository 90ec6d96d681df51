/*
 * Firmware files for tests, written byte by byte at the offsets of their
 * formats (never through the library's records, so that a layout fault in
 * the library cannot cancel out against the same fault here): GRP files
 * of both generations and UFI files of generations 2 to 4 with their flash
 * directory at a chosen offset.
 */
#ifndef TESTS_SUPPORT_FIRMWARE_IMAGES_H
#define TESTS_SUPPORT_FIRMWARE_IMAGES_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

using ImageBytes = std::vector<std::uint8_t>;

/* A GRP file of `size` bytes (at least its 140-byte header, else cut to
 * `size`): the big-endian words of the header (size, magic, type and id)
 * of the first generation or of G6, the revision name, then a filler. */
ImageBytes GrpFile(bool g6, std::size_t size = 512, const std::string& revision = "GRP-TEST");

inline constexpr std::uint32_t kUfiVendor = 0x10DF;
inline constexpr std::size_t kUfiDirectoryBytes = 2256;

/* What a UFI file holds. */
struct UfiLayout {
  int generation = 2;  // 2: the 96-byte header form; 3, 4: the 128-byte form
  std::string build;   // empty: "<generation> 1.2.3"
  std::uint32_t vendor = kUfiVendor;
  std::uint32_t device = 0x0700;
  std::uint8_t asic_revision = 0;
  std::size_t size = 8192;                 // the file's length (grown to hold the directory)
  std::optional<std::uint32_t> file_length;  // the header's; unset: size
  std::optional<std::size_t> directory_at;   // unset: no directory
  std::vector<std::uint32_t> slot_devices;   // device ids of the directory's slots
};
ImageBytes UfiFile(const UfiLayout& layout);

/* The 32-byte cookie that marks the flash directory. */
ImageBytes UfiDirectoryCookie();

/* Writes `bytes` to `path` (replacing it); false when it cannot. */
bool WriteImage(const std::string& path, const ImageBytes& bytes);

}  // namespace testing_support

#endif
