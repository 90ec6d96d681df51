/* The personalities text of a controller: any bytes up to the first NUL
 * (the value is a text), with no terminator.
 * At most 48 pieces are stored, each terminated within its field, none
 * empty and none holding a "/" (but the one "N/A"); the slots after the
 * count are left alone. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "mal/personality_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MAL_PERSONALITY_INFO info;
  std::memset(&info, 0xA5, sizeof info);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  text = text.substr(0, text.find('\0'));
  MalSplitPersonalities(text, info);
  if (info.count > MAL_PERSONALITY_MAX) std::abort();
  if (info.current_personality[0] != static_cast<char>(0xA5)) std::abort();
  for (uint32_t i = 0; i < info.count; ++i) {
    const char* piece = info.available_personalities[i];
    const void* end = std::memchr(piece, '\0', MAL_PERSONALITY_TEXT_SIZE);
    if (end == nullptr || end == piece) std::abort();
    if (std::memchr(piece, '/', static_cast<const char*>(end) - piece) != nullptr && std::strcmp(piece, "N/A") != 0)
      std::abort();
  }
  for (uint32_t i = info.count; i < MAL_PERSONALITY_MAX; ++i)
    if (info.available_personalities[i][0] != static_cast<char>(0xA5)) std::abort();
  return 0;
}
