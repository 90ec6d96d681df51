/* The counter texts of the converged port tests: any bytes, without a
 * terminator. The value is that of the leading decimal digits, held at
 * the largest u32, and printing it and reading it again gives it back. */
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "diag/model_tests/model_tests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<char> bytes(data, data + size);  // the view's size bounds the read
  const uint32_t value = DiagCounterValue(std::string_view(bytes.data(), bytes.size()));
  uint64_t digits = 0;
  for (const char c : bytes) {
    if (c < '0' || c > '9') break;
    digits = digits * 10 + static_cast<uint64_t>(c - '0');
    if (digits > UINT32_MAX) break;
  }
  if (value != (digits > UINT32_MAX ? UINT32_MAX : digits)) std::abort();
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%" PRIu32, value);
  if (DiagCounterValue(std::string_view(text, static_cast<size_t>(n))) != value) std::abort();
  return 0;
}
