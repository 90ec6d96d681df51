/* The download-key block of a signed image (mgmt/firmware/signed_images.cpp):
 * read at an offset taken from the fuzzer's first four bytes, the rest
 * being the file; the key id stays within its buffer and the validation
 * puts the position back. */
#include <cstdio>
#include <cstring>

#include "firmware/signed_images.h"
#include "fuzz_support.h"
#include "mavrik/status.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5 || size > 1 << 12) return 0;
  int32_t offset = 0;
  std::memcpy(&offset, data, sizeof offset);
  FILE* f = fmemopen(const_cast<uint8_t*>(data + 4), size - 4, "rb");
  if (f == nullptr) return 0;
  char id[152];
  uint32_t length = sizeof id;
  uint8_t signedFlag = 0;
  const uint32_t status = ReadKekIdFromImage(f, id, &length, offset, &signedFlag);
  if (status == RM_STATUS_OK && length > sizeof id) fuzz_support::Fail("id length %u", length);
  std::rewind(f);
  ValidateKekIdFromImage(f, offset, &signedFlag);
  if (std::ftell(f) != 0) fuzz_support::Fail("position moved");
  std::fclose(f);
  return 0;
}
