/* The option ROM of a boot image (mgmt/firmware/signed_images.cpp): the
 * fuzzer's bytes as the file after a boot program's header, read for its
 * PCI data structure and checked for both kinds of family. */
#include <cstdio>
#include <cstring>

#include "firmware/signed_images.h"
#include "fuzz_support.h"
#include "mavrik/status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 12) return 0;
  FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (f == nullptr) return 0;
  uint8_t pci[28];
  const uint32_t status = ReadBootImagePciHeader(f, pci);
  if (status == RM_STATUS_OK && std::memcmp(pci, "PCIR", 4) != 0) fuzz_support::Fail("accepted without PCIR");
  for (uint32_t family : {0xF180u, 0xF100u}) {
    std::rewind(f);
    const uint32_t check = ValidateHolvickOrPyrrinBootProgId(f, family);
    if (std::ftell(f) != 0) fuzz_support::Fail("position moved");
    if (check == RM_STATUS_OK && status != RM_STATUS_OK) fuzz_support::Fail("passed a ROM that was refused");
  }
  std::fclose(f);
  return 0;
}
