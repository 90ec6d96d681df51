/*
 * Firmware files for tests, written byte by byte at the offsets of their
 * formats (never through the library's records, so that a layout fault in
 * the library cannot cancel out against the same fault here): GRP files
 * of both generations and UFI files of generations 2 to 4 with their flash
 * directory at a chosen offset; the Fibre Channel adapters' PRG programs
 * (48- or 100-byte header, a download-key block), AIF areas of the four
 * kinds, `.all` files with and without check words, and the option ROM of
 * a boot image.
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

/* A big-endian word at `at` of `bytes`. */
void PutFileWord(ImageBytes& bytes, std::size_t at, std::uint32_t word);

/* AIF area kind tags. */
inline constexpr std::uint32_t kAreaAwc = 0xE1A01001, kAreaDwc = 0xE1A02002, kAreaBwc = 0xE1A03003,
                               kAreaFwc = 0xE1A04004;
inline constexpr std::size_t kAifHeader = 128, kPrgHeader = 48, kKeyBlock = 264;

/* The download-key block of a signed image: the signed word, the key id
 * text at block offset 112. */
struct KeyBlockLayout {
  std::uint32_t signed_word = 1;
  std::string id;
};

/* Where a PRG program's header word 8 says its key block lies: 268 bytes
 * back from the end of its 48-byte header (a PRG, also one after a DWC
 * bitmap word), 264 back from there (checked as a large program), 264 back
 * from the header's start (an FWC). */
enum class KeyRule { kPrg, kLarge, kFwc };

struct PrgLayout {
  std::uint32_t id_word0 = 0x02810000;  // type 2, id 0x81
  std::uint32_t id_word1 = 0;
  std::uint32_t flags = 0;    // header word 3 (the signed and long-header bits are added)
  bool long_header = false;   // a 100-byte header
  std::size_t body = 64;      // bytes between the header and the check word
  ImageBytes body_start;      // the body's first bytes (an option ROM, say)
  std::optional<KeyBlockLayout> key;  // the body's last 264 bytes; sets the signed bit
  KeyRule key_rule = KeyRule::kPrg;
  std::optional<std::uint32_t> signature_word;  // header word 8 as given
  std::optional<std::uint32_t> length;          // header word 0 as given
};
/* A program whose header words 1-11 and whole image fold to 0. */
ImageBytes PrgImage(const PrgLayout& layout);

struct AifArea {
  std::uint32_t kind = kAreaDwc;  // zinit_br
  std::uint32_t version = 0;      // AVersion: the area's program id word 0
  ImageBytes data;                // the bytes after the header
  std::uint32_t compress = 0xE1A00000;
  std::optional<std::uint32_t> rosize;       // as given; unset: the data's size
  std::optional<std::uint32_t> awc_id_word;  // at data offset 496 (file offset 624 of a first area)
  std::optional<KeyBlockLayout> awc_key;     // rosize - 268 bytes into the data
  std::uint32_t area_id = 0;                 // low byte: the flash area number
  std::uint32_t imagebase = 0;               // flash load address
  std::uint32_t area_size = 0;               // bytes of flash erased for the area
  std::uint32_t rwsize = 0;
};
/* The areas one after the other; with `check_words` a word after each area
 * and one more at the end that makes the whole file fold to 0 (unless
 * `bad_fold`). */
ImageBytes AifFile(const std::vector<AifArea>& areas, bool check_words = false, bool bad_fold = false);
/* The areas each followed by the check word that makes the area (header,
 * data and word) fold to 0, then one more word that makes the whole file
 * fold to 0. */
ImageBytes SealedAifFile(const std::vector<AifArea>& areas);

/* An option ROM as a boot image stores it (each 4-byte group of the ROM's
 * bytes reversed): signature 0xAA55, the structure offset word at 24, the
 * "PCIR" structure naming `device` at the offset's low byte. */
ImageBytes OptionRom(std::uint16_t device, std::uint32_t structure_word = 0x1C);

/* A BWC area holding one boot program (`id_word0`) whose body starts with
 * the option ROM of `rom_device`. */
AifArea BootArea(std::uint32_t id_word0, std::uint16_t rom_device);

/* Writes `bytes` to `path` (replacing it); false when it cannot. */
bool WriteImage(const std::string& path, const ImageBytes& bytes);

}  // namespace testing_support

#endif
