/* Address and byte-string texts of the model access layer. */
#include "mal/value_texts.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "mal/model_access.h"

namespace {

constexpr int kIpv6Groups = 8;
constexpr int kMostColons = 7;
constexpr size_t kGroupDigits = 4;

bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

unsigned HexValue(char c) {
  return IsDigit(c) ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(std::tolower(c) - 'a' + 10);
}

/* The leading hex digits of `text` (at most `most`) as a number. */
unsigned LeadingHex(std::string_view text, size_t most) {
  unsigned value = 0;
  for (size_t i = 0; i < text.size() && i < most && IsHex(text[i]); ++i) value = value * 16 + HexValue(text[i]);
  return value;
}

bool AllBytes(const uint8_t* bytes, size_t size, uint8_t value) {
  for (size_t i = 0; i < size; ++i)
    if (bytes[i] != value) return false;
  return true;
}

uint32_t IsNew(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr) return 0;
  return AllBytes(bytes, size, 0) || AllBytes(bytes, size, 0xFF) ? 0 : 1;
}

/* Splits `part` at colons into hex groups from `first` on: false when a
 * group has more than four digits. */
bool StoreGroups(std::string_view part, int first, uint16_t (&groups)[kIpv6Groups]) {
  int index = first;
  while (!part.empty()) {
    const size_t colon = part.find(':');
    const std::string_view group = part.substr(0, colon);
    if (group.size() > kGroupDigits) return false;
    if (index >= 0 && index < kIpv6Groups) groups[index] = static_cast<uint16_t>(LeadingHex(group, kGroupDigits));
    ++index;
    if (colon == std::string_view::npos) break;
    part.remove_prefix(colon + 1);
  }
  return true;
}

int GroupCount(std::string_view part) {
  if (part.empty()) return 0;
  int count = 1;
  for (const char c : part) count += c == ':' ? 1 : 0;
  return count;
}

/* The groups of an IPv6 text already cut to hex digits and colons. */
bool ParseIpv6(std::string_view text, uint16_t (&groups)[kIpv6Groups]) {
  int colons = 0;
  for (const char c : text) colons += c == ':' ? 1 : 0;
  const size_t gap = text.find("::");
  if (gap != std::string_view::npos && text.find("::", gap + 2) != std::string_view::npos) return false;
  if (colons > kMostColons) return false;
  if (gap == std::string_view::npos) return colons == kMostColons && StoreGroups(text, 0, groups);
  const std::string_view head = text.substr(0, gap);
  const std::string_view tail = text.substr(gap + 2);
  return StoreGroups(head, 0, groups) && StoreGroups(tail, kIpv6Groups - GroupCount(tail), groups);
}

}  // namespace

void MalIpv4FromText(const char* text, uint8_t (&address)[4]) {
  std::memset(address, 0, sizeof address);
  if (text == nullptr || !IsDigit(text[0]) || strcasecmp(text, "n/a") == 0) return;
  uint8_t parts[4] = {};
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    unsigned value = 0;
    for (; IsDigit(*p); ++p) {
      value = value * 10 + static_cast<unsigned>(*p - '0');
      if (value > 255) return;  // not an octet: no usable address
    }
    parts[i] = static_cast<uint8_t>(value);
    if (i == 3) break;
    p = std::strchr(p, '.');
    if (p == nullptr) return;  // fewer than four parts
    ++p;
  }
  std::memcpy(address, parts, sizeof parts);
}

bool MalMacFromText(const char* text, uint8_t (&mac)[6]) {
  std::string_view rest = text == nullptr ? std::string_view() : std::string_view(text);
  for (int i = 0; i < 6; ++i) {
    const size_t cut = rest.find_first_of("-:");
    if (cut == std::string_view::npos && i < 5) {
      mac[i] = static_cast<uint8_t>(LeadingHex(rest, 2));
      return false;
    }
    mac[i] = static_cast<uint8_t>(LeadingHex(rest.substr(0, cut), 2));
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return true;
}

size_t MalHexTokens(const char* text, size_t size, uint32_t* values, size_t most) {
  if (text == nullptr || values == nullptr) return 0;
  std::string_view rest(text, strnlen(text, size));
  constexpr const char* kBlanks = " \t\r\n";
  size_t n = 0;
  while (n < most) {
    const size_t start = rest.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::string_view token = rest.substr(0, rest.find_first_of(kBlanks));
    char digits[24] = {};  // a token longer than any 64-bit number is read from its first digits
    std::memcpy(digits, token.data(), std::min(token.size(), sizeof digits - 1));
    values[n++] = static_cast<uint32_t>(std::strtoull(digits, nullptr, 16));
    rest.remove_prefix(token.size());
  }
  return n;
}

extern "C" {

uint32_t IsIpv4(const char* text) {
  if (text == nullptr) return 0;
  int dots = 0;
  int digits = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '.') {
      digits = 0;
      if (++dots == 4) break;
    } else if (IsDigit(*p)) {
      if (++digits == 4) break;
    } else {
      return 0;
    }
  }
  return dots == 3 ? 1 : 0;
}

uint32_t isIpAddressAllZeros(const uint8_t* address) { return address == nullptr || AllBytes(address, 4, 0) ? 1 : 0; }

uint32_t isIpv6AddressAllZeros(const uint8_t* address) {
  return address == nullptr || AllBytes(address, 16, 0) ? 1 : 0;
}

uint32_t isNewIpAddress(const uint8_t* address) { return IsNew(address, 4); }
uint32_t isNewIpv6Address(const uint8_t* address) { return IsNew(address, 16); }
uint32_t isNewMacAddress(const uint8_t* address) { return IsNew(address, 6); }

void Ipv6AddressToString(const uint8_t* a, char* text) {
  if (a == nullptr || text == nullptr) return;
  std::snprintf(text, 40, "%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x", a[0], a[1], a[2],
                a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15]);
}

void MAL_IPv6_StrToBin(char* text, uint8_t* address) {
  if (address == nullptr) return;
  std::memset(address, 0, 16);
  if (text == nullptr || std::strlen(text) < 3) return;
  char* end = text;
  while (IsHex(*end) || *end == ':') ++end;
  *end = '\0';  // drops a zone suffix or a dotted IPv4 tail
  uint16_t groups[kIpv6Groups] = {};
  if (!ParseIpv6(std::string_view(text, static_cast<size_t>(end - text)), groups)) return;
  for (int i = 0; i < kIpv6Groups; ++i) {
    address[2 * i] = static_cast<uint8_t>(groups[i] >> 8);
    address[2 * i + 1] = static_cast<uint8_t>(groups[i] & 0xFF);
  }
}

uint32_t MAL_StrToByteArray(uint8_t* bytes, const char* text, uint32_t* length) {
  if (bytes == nullptr || text == nullptr || length == nullptr || *length > MAL_BYTE_ARRAY_SIZE)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const size_t size = std::strlen(text);
  const size_t count = (size + 1) / 2;
  if (count > *length) {
    *length = static_cast<uint32_t>(count > UINT32_MAX ? UINT32_MAX : count);
    return RM_STATUS_ERROR_MORE_DATA;
  }
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(LeadingHex(std::string_view(text + 2 * i, std::min<size_t>(2, size - 2 * i)), 2));
  *length = static_cast<uint32_t>(count);
  return RM_STATUS_OK;
}

}  // extern "C"
