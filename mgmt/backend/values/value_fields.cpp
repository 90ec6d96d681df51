/* Field splitting, hexadecimal and number conversion, and the MAC text
 * delimiter swap of the back end's value helpers. */
#include <algorithm>
#include <cstring>
#include <string_view>

#include "backend/values/value_helpers.h"
#include "vori/core/debug.h"

namespace {

constexpr std::size_t kNone = std::string_view::npos;

/* A copy of `field` from the model's allocator, its trailing newline
 * dropped; null when memory is short. */
char* CopyField(std::string_view field) {
  if (!field.empty() && field.back() == '\n') field.remove_suffix(1);
  auto* copy = static_cast<char*>(vori_dmalloc(field.size() + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, field.data(), field.size());
  copy[field.size()] = '\0';
  return copy;
}

/* The field that starts at `start` and ends at the next delimiter. */
std::string_view FieldAt(std::string_view text, std::size_t start, std::string_view delimiters) {
  const std::size_t end = text.find_first_of(delimiters, start);
  return text.substr(start, end == kNone ? kNone : end - start);
}

/* The value of digit `c` in any base up to 36, or -1. */
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return -1;
}

bool IsHexDigit(char c) {
  const int d = DigitValue(c);
  return d >= 0 && d < 16;
}

}  // namespace

void vori_field_free::operator()(char* field) const { vori_dfree(field); }

int backend_split(char* str, const char* sep) {
  if (str == nullptr || sep == nullptr) return 0;
  int replaced = 0;
  for (char* c = str; *c != '\0'; ++c) {
    if (std::strchr(sep, *c) == nullptr) continue;
    *c = '\0';
    ++replaced;
  }
  return replaced;
}

char* parse_file(const char* str, int col, const char* de_limiter) {
  if (str == nullptr || de_limiter == nullptr || col < 1) return nullptr;
  const std::string_view text(str);
  const std::string_view delimiters(de_limiter);
  if (text.find_first_of(delimiters) == kNone) return nullptr;
  std::size_t start = 0;
  for (int field = 1; field < col; ++field) {
    const std::size_t at = text.find_first_of(delimiters, start);
    if (at == kNone) return nullptr;
    start = at + 1;
  }
  return CopyField(FieldAt(text, start, delimiters));
}

char* vori_parse(const char* str, int col, const char* de_limiter) {
  if (str == nullptr || de_limiter == nullptr || col < 1) return nullptr;
  const std::string_view text(str);
  const std::string_view delimiters(de_limiter);
  if (text.find_first_of(delimiters) == kNone) return nullptr;
  std::size_t start = 0;
  for (int field = 1;; ++field) {
    start = text.find_first_not_of(delimiters, start);
    if (start == kNone) return nullptr;
    const std::string_view value = FieldAt(text, start, delimiters);
    if (field == col) return CopyField(value);
    start += value.size();
  }
}

int get_field(const char* src, char delim, char* dest, std::size_t dest_len) {
  if (dest != nullptr && dest_len > 0) std::memset(dest, 0, dest_len);
  if (src == nullptr) return 0;
  std::size_t length = 0;
  while (src[length] != '\0' && src[length] != delim) ++length;
  if (dest != nullptr && dest_len > 0) {
    const std::size_t room = dest_len - 1;
    if (length > room)
      pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "dest len is smaller %zu %zu", length, dest_len);
    std::memcpy(dest, src, std::min(length, room));
  }
  return src[0] == delim ? 1 : 0;
}

int word_count(const char* str, const char* sep) {
  if (str == nullptr || sep == nullptr || *sep == '\0') return 0;
  const std::string_view text(str);
  const std::string_view word(sep);
  int count = 0;
  for (std::size_t at = text.find(word); at != kNone; at = text.find(word, at + word.size())) ++count;
  return count;
}

int is_hex(const char* str, int len) {
  if (str == nullptr) return 0;
  for (int i = 0; i < len; ++i)
    if (!IsHexDigit(str[i])) return 0; /* the text's end stops here too */
  return 1;
}

int convert_hex_to_bin(const char* src, int src_len, std::uint8_t* dest) {
  if (src == nullptr || dest == nullptr) return -1;
  const std::size_t pairs = src_len > 0 ? static_cast<std::size_t>(src_len) / 2 : 0;
  const std::size_t have = strnlen(src, 2 * pairs);
  for (std::size_t i = 0; i < pairs; ++i) {
    std::uint8_t value = 0;
    for (std::size_t k = 2 * i; k < 2 * i + 2 && k < have && IsHexDigit(src[k]); ++k)
      value = static_cast<std::uint8_t>(value << 4 | DigitValue(src[k]));
    dest[i] = value;
  }
  return 0;
}

std::uint32_t convert(char* buf, int base) {
  if (buf == nullptr || base < 2 || base > 36) return 0;
  std::uint32_t value = 0;
  for (char* c = buf; *c != '\0'; ++c) {
    const int digit = DigitValue(*c);
    if (digit < 0 || digit >= base) break;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    *c = static_cast<char>(digit);
  }
  return value;
}

std::uint32_t ULShr(std::uint32_t n, std::uint32_t len) { return len >= 32 ? 0 : n >> len; }

std::uint32_t ULShl(std::uint32_t n, std::uint32_t len) { return len >= 32 ? 0 : n << len; }

int VORI_convert_mac_addr(const char* mac_addr, char delimiter, char* buf, char replace_delimiter) {
  const char* fn = "VORI_convert_mac_addr";
  if (mac_addr == nullptr || buf == nullptr) return 1;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:source mac = %s\n", fn, mac_addr);
  std::size_t i = 0;
  for (; mac_addr[i] != '\0'; ++i) buf[i] = mac_addr[i] == delimiter ? replace_delimiter : mac_addr[i];
  buf[i] = '\0';
  pdebug(VORI_AREA_BACKEND, VORI_LOG_DEBUG, "%s:destination mac = %s\n", fn, buf);
  return 0;
}
