/* Hexadecimal byte texts (MAL_StrToByteArray): the first two bytes give the
 * capacity, the rest the text. The bytes go to an area of exactly that
 * capacity; the count is half the text's length, rounded up. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "mavrik/model_access.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const uint32_t capacity = (static_cast<uint32_t>(data[0]) << 8 | data[1]) % (MAL_BYTE_ARRAY_SIZE + 2);
  std::vector<char> text(data + 2, data + size);
  text.push_back('\0');
  const size_t count = (std::strlen(text.data()) + 1) / 2;
  const auto bytes = std::make_unique<uint8_t[]>(capacity == 0 ? 1 : capacity);
  uint32_t length = capacity;
  const uint32_t st = MAL_StrToByteArray(bytes.get(), text.data(), &length);
  if (capacity > MAL_BYTE_ARRAY_SIZE) {
    if (st != RM_STATUS_ERROR_INVALID_ARGUMENT) std::abort();
  } else if (st != (count > capacity ? RM_STATUS_ERROR_MORE_DATA : RM_STATUS_OK) || length != count) {
    std::abort();
  }
  return 0;
}
