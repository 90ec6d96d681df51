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

bool WriteImage(const std::string& path, const ImageBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace testing_support
