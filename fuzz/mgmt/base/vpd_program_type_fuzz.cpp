/* VPD program-type texts (checkVPDProgType, mgmt/base/shared_services.cpp):
 * the adapter's text, such as "T2:0X18,1A,". The first two input bytes are
 * the type and id looked for; the rest is the text, which the reader looks
 * at no further than 256 characters, terminated or not. */
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/shared_services.h"
#include "fuzz_support.h"

namespace {
constexpr std::size_t kVpdText = 256;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t type = data[0], id = data[1];
  const std::size_t length = size - 2;
  if (length >= kVpdText) {
    /* A full field without a terminator: exactly 256 bytes. */
    std::vector<char> field(data + 2, data + 2 + kVpdText);
    checkVPDProgType(field.data(), type, id);
  } else {
    const std::vector<char> text = fuzz_support::Terminated(data + 2, length);
    checkVPDProgType(text.data(), type, id);
  }
  return 0;
}
