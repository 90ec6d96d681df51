/* UFI firmware files (mgmt/firmware/ufi_files.cpp): the fuzzer's bytes as
 * a file, read as both header forms, as a build text and searched for the
 * flash directory from an offset the input's first bytes give, then put
 * through the checks of every generation. A directory found must begin
 * with its cookie, and a decoded build text stays within its field. */
#include <cstring>

#include "firmware/ufi_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  const char* path = "/tmp/fuzz.ufi";
  uint32_t start = 0;
  if (size >= 2) std::memcpy(&start, data, 2);
  fuzz_support::WriteInput(path, data, size);

  UfiFileHeader g2{};
  UfiFileHeaderVG3 g3{};
  ReadUFIHeaderVG2(path, &g2);
  ReadUFIHeaderVG3(path, &g3);
  char raw[24];
  std::memset(raw, 0x7F, sizeof raw);
  if (GetRawUFIBuildString(path, raw) == 0) {
    if (strnlen(raw, sizeof raw) == sizeof raw) fuzz_support::Fail("build text without its NUL");
    uint8_t generation = 0;
    char text[24];
    if (DecodeRawBuildString(raw, &generation, text) == 0 && (generation < 2 || generation > 4))
      fuzz_support::Fail("generation %u", generation);
  }
  UfiFlashDirectory directory{};
  if (ReadUFIFlashDir(path, &directory, start) == 0 &&
      std::memcmp(directory.cookie, kUfiFlashDirCookie, sizeof directory.cookie) != 0)
    fuzz_support::Fail("a directory without its cookie");
  isUFIFlashDirVG2(&directory);
  isUFIFlashDirVG3(&directory);
  VerifyUFIFileSize(path);
  for (uint32_t device : {0x0700u, 0x0710u, 0x0720u}) {
    for (uint32_t revision : {0u, 16u, 17u}) {
      const CnaImageRequest request{0, path, device, 0x10DF, 0, 0, revision};
      VerifyCNAImage(&request);
    }
  }
  return 0;
}
