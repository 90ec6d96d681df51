/* Value checks by datatype. */
#include "vori/core/validate.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "vori/core/hm.h"

namespace {

constexpr std::size_t kMaxDottedQuad = 15;
constexpr int kIpv6Groups = 8;
constexpr std::size_t kIpv6GroupDigits = 4;

std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(sep);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

/* Reads one decimal field of a dotted address as strtol does; `*next`
 * points after it. False for a value outside 0 to 255, and for a field
 * without digits (strtol reads it as 0): "1..2.3" or "1.2.3." ends before
 * its fourth field. */
bool ReadOctet(const char* at, const char** next, long* value) {
  char* end = nullptr;
  errno = 0;
  *value = std::strtol(at, &end, 10);
  *next = end;
  return end != at && errno == 0 && *value >= 0 && *value <= 255;
}

}  // namespace

VORI_status_t vori_validate_val_string(const char* val, int32_t min, int32_t max) {
  if (val == nullptr) return VORI_STATUS_INVALID_VALUE;
  const long long len = static_cast<long long>(std::strlen(val));
  return len >= min && len <= max ? VORI_STATUS_SUCCESS : VORI_STATUS_INVALID_SIZE;
}

VORI_status_t vori_parse_val_integer(const char* val, int32_t* number) {
  if (val == nullptr || val[0] == '\0') return VORI_STATUS_INVALID_VALUE;
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(val, &end, 0);
  if (end == val || *end != '\0') return VORI_STATUS_INVALID_VALUE;
  /* A number beyond the 32-bit range is out of range whatever the width of long. */
  if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return VORI_STATUS_VALUE_OUT_OF_RANGE;
  if (number != nullptr) *number = static_cast<int32_t>(parsed);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t vori_validate_val_integer(const char* val, int32_t min, int32_t max) {
  int32_t number = 0;
  if (const VORI_status_t st = vori_parse_val_integer(val, &number); st != VORI_STATUS_SUCCESS) return st;
  return number >= min && number <= max ? VORI_STATUS_SUCCESS : VORI_STATUS_VALUE_OUT_OF_RANGE;
}

VORI_status_t vori_validate_ip(char* val) {
  if (val == nullptr) return VORI_STATUS_INVALID_VALUE;
  if (std::strchr(val, ':') != nullptr && std::strlen(val) >= 3) return vori_validate_ipv6(val);
  if (std::strlen(val) > kMaxDottedQuad) return VORI_STATUS_INVALID_VALUE;
  long field[4] = {};
  const char* at = val;
  for (int i = 0; i < 4; ++i) {
    const char* next = nullptr;
    if (!ReadOctet(at, &next, &field[i])) return VORI_STATUS_INVALID_VALUE;
    const bool last = i == 3;
    if (last ? *next != '\0' : *next != '.') return VORI_STATUS_INVALID_VALUE;
    at = next + 1;
  }
  const bool all_zero = field[0] == 0 && field[1] == 0 && field[2] == 0 && field[3] == 0;
  const bool all_ones = field[0] == 255 && field[1] == 255 && field[2] == 255 && field[3] == 255;
  if (all_zero || all_ones || field[0] == 127 || field[0] == 255) return VORI_STATUS_INVALID_VALUE;
  return VORI_STATUS_SUCCESS;
}

VORI_status_t vori_validate_ipv6(char* IPAddress) {
  if (IPAddress == nullptr || IPAddress[0] == '\0') return VORI_STATUS_INVALID_VALUE;
  for (char* p = IPAddress; *p != '\0'; ++p) {
    *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (!std::isxdigit(static_cast<unsigned char>(*p)) && *p != ':') return VORI_STATUS_INVALID_VALUE;
  }
  /* A leading ':' starts a double colon that stands before every group. */
  if (IPAddress[0] == ':') return VORI_STATUS_INVALID_VALUE;
  const std::vector<std::string_view> parts = Split(IPAddress, ':');
  int compressed_at = -1;
  std::vector<std::string> groups;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string_view g = parts[i];
    if (g.size() > kIpv6GroupDigits) return VORI_STATUS_INVALID_VALUE;
    const bool last = i + 1 == parts.size();
    if (g.empty() && !last) {
      if (compressed_at >= 0) return VORI_STATUS_INVALID_VALUE;
      compressed_at = static_cast<int>(groups.size());
      continue;
    }
    groups.push_back(std::string(kIpv6GroupDigits - g.size(), '0') + std::string(g));
  }
  const int have = static_cast<int>(groups.size());
  if (compressed_at >= 0) {
    /* The double colon stands for as many groups of zeros as make eight in
     * all, none when the other groups are eight already. */
    if (have > kIpv6Groups) return VORI_STATUS_INVALID_VALUE;
    groups.insert(groups.begin() + compressed_at, static_cast<std::size_t>(kIpv6Groups - have), "0000");
  }
  if (groups.size() != kIpv6Groups) return VORI_STATUS_INVALID_VALUE;
  std::string full;
  for (const std::string& g : groups) full += (full.empty() ? "" : ":") + g;
  std::memcpy(IPAddress, full.c_str(), full.size() + 1);
  return VORI_STATUS_SUCCESS;
}

VORI_status_t vori_validate_subnetmask(const char* val) {
  if (val == nullptr || std::strlen(val) > kMaxDottedQuad) return VORI_STATUS_INVALID_VALUE;
  const std::vector<std::string_view> parts = Split(val, '.');
  if (parts.size() != 4) return VORI_STATUS_INVALID_VALUE;
  uint32_t mask = 0;
  for (std::string_view part : parts) {
    /* Each field reads as atoi reads it: blanks and a sign, then digits. */
    const std::string field(part);
    const long v = std::strtol(field.c_str(), nullptr, 10);
    if (v < 0 || v > 255) return VORI_STATUS_INVALID_VALUE;
    mask = (mask << 8) | static_cast<uint32_t>(v);
  }
  const uint32_t host = ~mask;
  if (mask == 0 || (host & (host + 1)) != 0) return VORI_STATUS_INVALID_VALUE;
  return VORI_STATUS_SUCCESS;
}

VORI_status_t vori_validate_list(const char* val, const char* list) {
  if (val == nullptr || list == nullptr) return VORI_STATUS_INVALID_VALUE;
  char items[VORI_VALUE_SIZE];
  std::snprintf(items, sizeof items, "%s", list);
  return vori_internal_list_search(items, val, 1) != nullptr ? VORI_STATUS_SUCCESS : VORI_STATUS_INVALID_VALUE;
}

VORI_status_t vori_validate(char* val, const char* list, int datatype, int32_t min, int32_t max) {
  switch (datatype) {
    case VORI_DATATYPE_STRING: return vori_validate_val_string(val, min, max);
    case VORI_DATATYPE_INTEGER: return vori_validate_val_integer(val, min, max);
    case VORI_DATATYPE_IPADDRESS: return vori_validate_ip(val);
    case VORI_DATATYPE_SUBNETMASK: return vori_validate_subnetmask(val);
    case VORI_DATATYPE_LIST: return vori_validate_list(val, list);
    default: return VORI_STATUS_SUCCESS;
  }
}

VoriIpv6Kind vori_ipv6_kind(const std::uint8_t* bytes) {
  bool zero_but_last = true;
  for (int i = 0; i < 15; ++i) zero_but_last = zero_but_last && bytes[i] == 0;
  if (zero_but_last && bytes[15] == 0) return VoriIpv6Kind::kUnspecified;
  if (zero_but_last && bytes[15] == 1) return VoriIpv6Kind::kLoopback;
  if (bytes[0] == 0xFF) return VoriIpv6Kind::kMulticast;
  if (bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80) return VoriIpv6Kind::kLinkLocal;
  return VoriIpv6Kind::kRoutable;
}
