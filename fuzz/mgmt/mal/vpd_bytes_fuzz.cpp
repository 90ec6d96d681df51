/* The VPD texts of a function into one byte area (MalVpdBytes): the first
 * two bytes give the capacity, the rest up to nine texts split at line
 * ends, each cut to a value text's 255 characters. The bytes go to an area
 * of exactly that capacity; a text that would not fit ends the walk. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mal/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const uint32_t capacity = (static_cast<uint32_t>(data[0]) << 8 | data[1]) % (MAL_BYTE_ARRAY_SIZE + 2);
  constexpr size_t kMost = 9;
  char texts[kMost][MAL_VALUE_SIZE] = {};
  size_t count = 1;
  size_t used = 0;
  for (size_t i = 2; i < size; ++i) {
    if (data[i] == '\n') {
      if (count == kMost) break;
      ++count;
      used = 0;
    } else if (used < MAL_VALUE_SIZE - 1) {
      texts[count - 1][used++] = static_cast<char>(data[i]);
    }
  }
  uint32_t total = 0;
  size_t fitting = 0;
  for (; fitting < count; ++fitting) {
    const uint32_t need = static_cast<uint32_t>((std::strlen(texts[fitting]) + 1) / 2);
    if (total + need > capacity) break;
    total += need;
  }
  const auto bytes = std::make_unique<uint8_t[]>(capacity == 0 ? 1 : capacity);
  uint32_t length = 12345;
  const uint32_t st = MalVpdBytes(texts, count, bytes.get(), capacity, &length);
  if (capacity > MAL_BYTE_ARRAY_SIZE) {
    if (st != RM_STATUS_ERROR_INVALID_ARGUMENT || length != 0) std::abort();
  } else if (fitting < count) {
    if (st != RM_STATUS_ERROR_MORE_DATA || length != 0) std::abort();
  } else if (st != RM_STATUS_OK || length != total) {
    std::abort();
  }
  return 0;
}
