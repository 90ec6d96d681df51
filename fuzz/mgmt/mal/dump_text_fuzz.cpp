/* Dump texts of the model's last status: any bytes, read with and without
 * a terminator. No more tokens than asked for are read, and a text read
 * again from the hexadecimal form of its values gives the same values. */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mal/value_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<char> bytes(data, data + size);  // no terminator: the size bounds the read
  constexpr size_t kMost = 64;
  uint32_t values[kMost + 1] = {};
  values[kMost] = 0xA5A5A5A5u;
  const size_t n = MalHexTokens(bytes.data(), bytes.size(), values, kMost);
  if (n > kMost || values[kMost] != 0xA5A5A5A5u) std::abort();
  std::string again;
  for (size_t i = 0; i < n; ++i) {
    char token[12];
    std::snprintf(token, sizeof token, "%x ", static_cast<unsigned>(values[i]));
    again += token;
  }
  uint32_t reread[kMost] = {};
  if (MalHexTokens(again.c_str(), again.size() + 1, reread, kMost) != n) std::abort();
  for (size_t i = 0; i < n; ++i)
    if (reread[i] != values[i]) std::abort();
  return 0;
}
