/* Firmware files of the bridge ASIC (mgmt/config): the fuzzer's bytes as
 * a file, checked through the file and, in a heap block of exactly the
 * file's size, from memory, on either host order. Both checks must agree
 * and a file that passes must carry a type of 1 or 2. */
#include <cstring>
#include <memory>

#include "config/obrenne_firmware.h"
#include "fuzz_support.h"
#include "mavrik/host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const char* path = "/tmp/obrenne.bin";
  fuzz_support::WriteInput(path, data, size);
  const auto file = std::make_unique<uint8_t[]>(size);
  if (size > 0) std::memcpy(file.get(), data, size);
  for (uint32_t endian : {0u, 1u}) {
    gHostEndian = endian;
    uint32_t type = 0, fileSize = 0;
    const uint32_t fromFile = VerifyObrenneFirmwareFile(path, &type, &fileSize);
    if (fileSize != size) fuzz_support::Fail("file size %u for %zu bytes", fileSize, size);
    if (fromFile == OBRENNE_FILE_OK && type != 1 && type != 2) fuzz_support::Fail("type %u passed", type);
    if (size % 4 != 0) {
      if (fromFile != OBRENNE_FILE_SIZE_NOT_MOD4) fuzz_support::Fail("odd size gave %u", fromFile);
      continue;
    }
    uint32_t memoryType = 0;
    const uint32_t fromMemory = CheckObrenneImage(file.get(), static_cast<uint32_t>(size), &memoryType);
    if (fromMemory != fromFile) fuzz_support::Fail("file %u, memory %u", fromFile, fromMemory);
  }
  gHostEndian = 0;
  return 0;
}
