#include "firmware_images.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace testing_support {
namespace {

void PutBe32(ImageBytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}
void PutLe32(ImageBytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutText(ImageBytes& b, std::size_t at, std::size_t field, const std::string& text) {
  std::copy_n(text.begin(), std::min(text.size(), field), b.begin() + static_cast<std::ptrdiff_t>(at));
}

/* Header offsets: generation 2, then generations 3 and 4. */
constexpr std::size_t kG2Vendor = 40, kG2Device = 44, kG2SubVendor = 48, kG2SubDevice = 52;
constexpr std::size_t kFileLength = 56, kBuild = 72, kBuildBytes = 24;
constexpr std::size_t kG2NumImages = 68, kG3NumImages = 68, kG3Version = 52, kAsicRevision = 96;
constexpr std::size_t kG2HeaderBytes = 96, kG3HeaderBytes = 128;
/* Directory offsets. */
constexpr std::size_t kDirSlots = 48, kSlotBytes = 16, kSlots = 8;

}  // namespace

ImageBytes GrpFile(bool g6, std::size_t size, const std::string& revision) {
  constexpr std::size_t kHeader = 140;
  ImageBytes b(std::max(size, kHeader), 0x5A);
  std::fill_n(b.begin(), kHeader, std::uint8_t{0});
  PutBe32(b, 0, static_cast<std::uint32_t>(b.size()));
  PutBe32(b, 4, g6 ? 0xFEAA0003u : 0xFEAA0001u);
  PutBe32(b, 8, g6 ? 0xF70C0000u : 0xF7A20000u);
  PutText(b, 12, 127, revision);
  b.resize(size);
  return b;
}

ImageBytes UfiDirectoryCookie() {
  ImageBytes c(32, 0);
  const char first[] = "*** BH FLAS";
  const char second[] = "H DIRECTORY *** ";
  std::memcpy(c.data(), first, 11);
  std::memcpy(c.data() + 16, second, 16);
  return c;
}

ImageBytes UfiFile(const UfiLayout& layout) {
  std::size_t size = layout.size;
  if (layout.directory_at) size = std::max(size, *layout.directory_at + kUfiDirectoryBytes);
  ImageBytes b(std::max<std::size_t>(size, kG3HeaderBytes), 0);
  const std::string build = layout.build.empty() ? std::to_string(layout.generation) + " 1.2.3" : layout.build;
  PutText(b, 0, 32, layout.generation == 2 ? "Corvane UFI G2" : "Corvane UFI G3/G4");
  PutLe32(b, kFileLength, layout.file_length.value_or(static_cast<std::uint32_t>(size)));
  PutText(b, kBuild, kBuildBytes, build);
  if (layout.generation == 2) {
    PutLe32(b, kG2Vendor, layout.vendor);
    PutLe32(b, kG2Device, layout.device);
    PutLe32(b, kG2SubVendor, layout.vendor);
    PutLe32(b, kG2SubDevice, layout.device);
    PutLe32(b, kG2NumImages, 1);
  } else {
    PutText(b, kG3Version, 4, "0300");
    PutLe32(b, kG3NumImages, 1);
    b[kAsicRevision] = layout.asic_revision;
  }
  std::fill(b.begin() + static_cast<std::ptrdiff_t>(layout.generation == 2 ? kG2HeaderBytes : kG3HeaderBytes), b.end(),
            std::uint8_t{0xC3});
  if (layout.directory_at) {
    const std::size_t at = *layout.directory_at;
    std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), kUfiDirectoryBytes, std::uint8_t{0});
    const ImageBytes cookie = UfiDirectoryCookie();
    std::copy(cookie.begin(), cookie.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = 0; i < layout.slot_devices.size() && i < kSlots; ++i) {
      PutLe32(b, at + kDirSlots + kSlotBytes * i, layout.vendor);
      PutLe32(b, at + kDirSlots + kSlotBytes * i + 4, layout.slot_devices[i]);
    }
  }
  b.resize(size);
  return b;
}

void PutFileWord(ImageBytes& bytes, std::size_t at, std::uint32_t word) { PutBe32(bytes, at, word); }

namespace {

constexpr std::uint32_t kFoldStart = 0xAAAAAAAA;
constexpr std::size_t kLongHeader = 100, kKeyIdAt = 112;
constexpr std::uint32_t kFlagLongHeader = 0x8, kFlagSigned = 0x10;

std::uint32_t Rotate(std::uint32_t v) { return v << 1 | v >> 31; }
std::uint32_t GetBe32(const ImageBytes& b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

/* The word that, put at `last` (a multiple of 4 from `first`), makes the
 * words from `first` to it fold to 0: the fold ends with one rotation of
 * (rotated running value ^ word), which is 0 only when word equals the
 * rotated running value. */
void SealFold(ImageBytes& b, std::size_t first, std::size_t last) {
  std::uint32_t fold = kFoldStart;
  for (std::size_t at = first; at < last; at += 4) fold = Rotate(fold) ^ GetBe32(b, at);
  PutBe32(b, last, Rotate(fold));
}

void PutKeyBlock(ImageBytes& b, std::size_t at, const KeyBlockLayout& key) {
  PutBe32(b, at, key.signed_word);
  PutText(b, at + kKeyIdAt, 151, key.id);
}

}  // namespace

ImageBytes PrgImage(const PrgLayout& layout) {
  const std::size_t header = layout.long_header ? kLongHeader : kPrgHeader;
  const std::size_t body = std::max(layout.body, layout.body_start.size() + (layout.key ? kKeyBlock : 0));
  ImageBytes b(header + body + 4, 0);
  std::copy(layout.body_start.begin(), layout.body_start.end(), b.begin() + static_cast<std::ptrdiff_t>(header));
  std::uint32_t flags = layout.flags | (layout.long_header ? kFlagLongHeader : 0);
  std::uint32_t signature = 0;
  if (layout.key) {
    const std::size_t block = header + body - kKeyBlock;
    PutKeyBlock(b, block, *layout.key);
    flags |= kFlagSigned;
    switch (layout.key_rule) {
      case KeyRule::kPrg: signature = static_cast<std::uint32_t>(block - kPrgHeader + 268); break;
      case KeyRule::kLarge: signature = static_cast<std::uint32_t>(block - kPrgHeader + 264); break;
      case KeyRule::kFwc: signature = static_cast<std::uint32_t>(block + 264); break;
    }
  }
  PutBe32(b, 0, layout.length.value_or(static_cast<std::uint32_t>(b.size())));
  PutBe32(b, 4, layout.id_word0);
  PutBe32(b, 8, layout.id_word1);
  PutBe32(b, 12, flags);
  PutBe32(b, 32, layout.signature_word.value_or(signature));
  SealFold(b, 4, 44);
  SealFold(b, 0, b.size() - 4);
  return b;
}

ImageBytes AifFile(const std::vector<AifArea>& areas, bool check_words, bool bad_fold) {
  ImageBytes b;
  for (const AifArea& area : areas) {
    const std::size_t at = b.size();
    b.resize(at + kAifHeader, 0);
    b.insert(b.end(), area.data.begin(), area.data.end());
    PutBe32(b, at, area.compress);
    PutBe32(b, at + 8, area.kind);
    const std::uint32_t rosize = area.rosize.value_or(static_cast<std::uint32_t>(area.data.size()));
    PutBe32(b, at + 20, rosize);
    PutBe32(b, at + 16, area.area_id);
    PutBe32(b, at + 24, area.rwsize);
    PutBe32(b, at + 40, area.imagebase);
    PutBe32(b, at + 44, area.area_size);
    PutBe32(b, at + 56, area.version);
    if (area.awc_id_word) PutBe32(b, at + kAifHeader + 496, *area.awc_id_word);
    if (area.awc_key) PutKeyBlock(b, at + kAifHeader + rosize - 268, *area.awc_key);
    if (check_words) b.resize(b.size() + 4, 0);
  }
  if (check_words) {
    b.resize(b.size() + 4, 0);
    SealFold(b, 0, b.size() - 4);
    if (bad_fold) b[b.size() - 1] ^= 1;
  }
  return b;
}

ImageBytes SealedAifFile(const std::vector<AifArea>& areas) {
  ImageBytes b;
  for (const AifArea& area : areas) {
    const std::size_t at = b.size();
    ImageBytes one = AifFile({area});
    b.insert(b.end(), one.begin(), one.end());
    b.resize(b.size() + 4, 0);
    SealFold(b, at, b.size() - 4);
  }
  b.resize(b.size() + 4, 0);
  SealFold(b, 0, b.size() - 4);
  return b;
}

ImageBytes OptionRom(std::uint16_t device, std::uint32_t structure_word) {
  ImageBytes rom(64, 0);
  rom[0] = 0x55;
  rom[1] = 0xAA;
  PutLe32(rom, 24, structure_word);
  const std::size_t at = structure_word % 256;
  if (at + 28 <= rom.size()) {
    std::memcpy(rom.data() + at, "PCIR", 4);
    rom[at + 4] = 0xDF;
    rom[at + 5] = 0x10;
    rom[at + 6] = static_cast<std::uint8_t>(device);
    rom[at + 7] = static_cast<std::uint8_t>(device >> 8);
  }
  for (std::size_t i = 0; i < rom.size(); i += 4) {
    std::swap(rom[i], rom[i + 3]);
    std::swap(rom[i + 1], rom[i + 2]);
  }
  return rom;
}

AifArea BootArea(std::uint32_t id_word0, std::uint16_t rom_device) {
  PrgLayout program;
  program.id_word0 = id_word0;
  program.body_start = OptionRom(rom_device);
  AifArea area;
  area.kind = kAreaBwc;
  area.version = id_word0;
  area.data = PrgImage(program);
  return area;
}

bool WriteImage(const std::string& path, const ImageBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace testing_support
