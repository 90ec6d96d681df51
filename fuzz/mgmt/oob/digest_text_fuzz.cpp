/* The anti-replay digest's text (mgmt/oob/secure_crypto.cpp): a caller's
 * text is measured up to 97 characters and never past. Byte 0 gives the
 * length argument; the rest is the text in a heap block of exactly its
 * size, terminated when shorter than 97 characters and not terminated
 * otherwise, so a read past the 97th character is caught. */
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "mavrik/secure_management.h"
#include "mavrik/status.h"
#include "sandbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::EnterSandbox();
  sim::sandbox::WriteFile("/etc/cim/corvane/corvaneRMKeys",
                          "AntiReplayStaticKey:000102030405060708090a0b0c0d0e0f1011121314151617\n");
  ::chmod("/etc/cim/corvane/corvaneRMKeys", 0600);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint32_t length = data[0];
  const size_t textSize = size - 1 < 97 ? size - 1 : 97;
  const bool terminated = textSize < 97;
  auto text = std::make_unique<char[]>(textSize + (terminated ? 1 : 0));
  std::memcpy(text.get(), data + 1, textSize);
  if (terminated) text[textSize] = '\0';
  const uint8_t key[4] = {1, 2, 3, 4};
  uint8_t digest[20];
  const uint32_t st = generateAntiReplayHash(text.get(), length, key, digest);
  const size_t measured = strnlen(text.get(), textSize);
  if (st == RM_STATUS_OK && (measured != length || measured > 96)) std::abort();
  return 0;
}
