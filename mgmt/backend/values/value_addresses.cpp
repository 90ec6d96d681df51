/* Address bytes and the validators of the back end's value helpers: IPv4
 * by kind, IPv6 with its rewriting to the full form, MAC addresses and
 * iSCSI names. */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "backend/values/value_helpers.h"
#include "vori/core/status_texts.h"
#include "vori/vori_backend_status.h"

namespace {

constexpr std::size_t kIpv4TextChars = 15;
constexpr std::size_t kIpv4Bytes = 4;
constexpr std::uint32_t kMaxByte = 255;
constexpr std::size_t kMacTextChars = 17;
constexpr std::size_t kMacCheckedChars = 18;
constexpr std::size_t kMacBytes = 6;
constexpr std::size_t kMacGroupChars = 2;
constexpr std::size_t kIpv6Groups = 8;
constexpr std::size_t kIpv6GroupDigits = 4;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

/* ---- IPv4 ---- */

/* What a kind of IPv4 address refuses, one bit per rule. */
enum Ipv4Rule : unsigned {
  kRefuseAllZero = 1u << 0,        /* 0.0.0.0 */
  kRefuseAllOnes = 1u << 1,        /* 255.255.255.255 */
  kRefuseLoopbackOrFF = 1u << 2,   /* first byte 127 or 255 */
  kRefuseZeroNetwork = 1u << 3,    /* first two bytes 0 */
  kRefuseLastZero = 1u << 4,       /* last byte 0 */
  kRefuseLastOnes = 1u << 5,       /* last byte 255 */
  kRefuseMulticast = 1u << 6,      /* first byte 224 to 247 */
  kRequireSubnetMask = 1u << 7     /* contiguous leading ones */
};

constexpr unsigned kHostRules = kRefuseAllZero | kRefuseAllOnes | kRefuseLoopbackOrFF | kRefuseZeroNetwork;

struct Ipv4Kind {
  int kind;
  unsigned rules;
};

constexpr Ipv4Kind kIpv4Kinds[] = {
    {VORI_IPV4_NONZERO, kRefuseAllZero},
    {VORI_IPV4_HOST, kHostRules},
    {VORI_IPV4_HOST_STRICT, kHostRules | kRefuseLastZero | kRefuseLastOnes},
    {VORI_IPV4_UNICAST, kHostRules | kRefuseMulticast | kRefuseLastOnes},
    {VORI_IPV4_SYNTAX, 0},
    {VORI_IPV4_SUBNET_MASK, kRefuseAllZero | kRequireSubnetMask},
};

unsigned RulesOf(int kind) {
  for (const Ipv4Kind& k : kIpv4Kinds)
    if (k.kind == kind) return k.rules;
  return 0; /* any other kind: the syntax alone */
}

/* The byte after the leading 255s of a mask is one of these; every byte
 * after it is 0. */
bool IsSubnetMask(const std::uint8_t (&b)[kIpv4Bytes]) {
  std::size_t i = 0;
  while (i < kIpv4Bytes && b[i] == kMaxByte) ++i;
  if (i == kIpv4Bytes) return true;
  constexpr std::uint8_t kEdges[] = {254, 252, 248, 240, 224, 192, 128, 0};
  if (std::find(std::begin(kEdges), std::end(kEdges), b[i]) == std::end(kEdges)) return false;
  return std::all_of(b + i + 1, b + kIpv4Bytes, [](std::uint8_t v) { return v == 0; });
}

bool Refused(unsigned rules, const std::uint8_t (&b)[kIpv4Bytes]) {
  const bool all_zero = (b[0] | b[1] | b[2] | b[3]) == 0;
  const bool all_ones = (b[0] & b[1] & b[2] & b[3]) == kMaxByte;
  return ((rules & kRefuseAllZero) && all_zero) || ((rules & kRefuseAllOnes) && all_ones) ||
         ((rules & kRefuseLoopbackOrFF) && (b[0] == 127 || b[0] == kMaxByte)) ||
         ((rules & kRefuseZeroNetwork) && b[0] == 0 && b[1] == 0) || ((rules & kRefuseLastZero) && b[3] == 0) ||
         ((rules & kRefuseLastOnes) && b[3] == kMaxByte) ||
         ((rules & kRefuseMulticast) && b[0] >= 224 && b[0] <= 247) ||
         ((rules & kRequireSubnetMask) && !IsSubnetMask(b));
}

/* The four bytes of a dotted-decimal text: parts of its leading digits and
 * dots, each 0 to 255 (an empty part is 0), exactly four of them, and
 * nothing else in the text: no other character, no dot at the end, no two
 * dots in a row. */
bool DottedBytes(std::string_view text, std::uint8_t (&b)[kIpv4Bytes]) {
  std::size_t parts = 0;
  std::uint32_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      if (parts == kIpv4Bytes - 1) return false; /* a fifth part */
      b[parts++] = static_cast<std::uint8_t>(value);
      value = 0;
      continue;
    }
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
    if (value > kMaxByte) return false;
  }
  b[parts++] = static_cast<std::uint8_t>(value);
  if (parts != kIpv4Bytes || i != text.size() || text.back() == '.') return false;
  return text.find("..") == std::string_view::npos;
}

/* ---- IPv6 ---- */

/* The groups of an IPv6 text split at ":", a "::" at the end counted as one
 * empty group; false for a colon at the start or a single one at the end. */
bool Ipv6Groups(std::string_view text, std::vector<std::string_view>* groups) {
  if (text.front() == ':') return false;
  if (text.back() == ':') {
    if (text.size() < 2 || text[text.size() - 2] != ':') return false;
    text.remove_suffix(1);
  }
  for (;;) {
    const std::size_t at = text.find(':');
    groups->push_back(text.substr(0, at));
    if (at == std::string_view::npos) return true;
    text.remove_prefix(at + 1);
  }
}

/* ---- MAC ---- */

bool IsMacSeparator(char c) { return c == '-' || c == ':'; }

}  // namespace

void copy_U8IP(std::uint8_t* dest_ip, const std::uint8_t* src_ip) {
  if (dest_ip != nullptr && src_ip != nullptr) std::memcpy(dest_ip, src_ip, VORI_IPV6_BYTES);
}

void copy_U32IP(std::uint32_t* dest_ip, const std::uint8_t* src_ip) {
  if (dest_ip == nullptr || src_ip == nullptr) return;
  for (std::size_t i = 0; i < VORI_IPV6_BYTES; ++i) dest_ip[i] = src_ip[i];
}

void StrToU8IPv6(const char* str, std::uint8_t* ip) {
  if (ip == nullptr) return;
  std::memset(ip, 0, VORI_IPV6_BYTES);
  if (str == nullptr) return;
  std::size_t nibble = 0;
  for (const char* c = str; *c != '\0' && nibble < 2 * VORI_IPV6_BYTES; ++c) {
    if (!IsHex(*c)) continue;
    char digit[2] = {*c, '\0'};
    const auto value = static_cast<std::uint8_t>(convert(digit, 16));
    ip[nibble / 2] = static_cast<std::uint8_t>(ip[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
    ++nibble;
  }
}

void U8IPv6ToStr(const std::uint8_t* ip, char* str_ip) {
  if (str_ip == nullptr) return;
  std::memset(str_ip, 0, VORI_IPV6_TEXT_SIZE);
  if (ip == nullptr) return;
  const auto group_text = [&](std::size_t g) {
    char text[8];
    if (ip[2 * g] != 0)
      std::snprintf(text, sizeof text, "%x%02x", ip[2 * g], ip[2 * g + 1]);
    else
      std::snprintf(text, sizeof text, "%01x", ip[2 * g + 1]);
    return std::string(text);
  };
  enum class Run { kNotYet, kOpen, kClosed } run = Run::kNotYet;
  std::string text = group_text(0);
  for (std::size_t g = 1; g < kIpv6Groups; ++g) {
    const bool zero = ip[2 * g] == 0 && ip[2 * g + 1] == 0;
    const bool last = g == kIpv6Groups - 1;
    if (zero && run != Run::kClosed) {
      if (run == Run::kNotYet && text.back() != ':') text += ':';
      run = Run::kOpen;
      if (last) text += ':';
      continue;
    }
    if (run == Run::kOpen) run = Run::kClosed;
    text += ':' + group_text(g);
  }
  if (text == "0::") text.clear();
  std::memcpy(str_ip, text.data(), std::min(text.size(), VORI_IPV6_TEXT_SIZE - 1));
}

int validateIPAddress(const char* IPAddress, std::uint8_t* ipaddress, int addrType) {
  if (IPAddress == nullptr) return 0;
  const std::string_view text(IPAddress, strnlen(IPAddress, kIpv4TextChars));
  std::uint8_t b[kIpv4Bytes] = {};
  if (text.empty() || !DottedBytes(text, b) || Refused(RulesOf(addrType), b)) return 0;
  if (ipaddress != nullptr) std::memcpy(ipaddress, b, kIpv4Bytes);
  return 1;
}

VORI_status_t validateIPv6Address(char* IPAddress) {
  if (IPAddress == nullptr || *IPAddress == '\0') return VORI_STATUS_INVALID_VALUE;
  const std::string_view text(IPAddress);
  if (!std::all_of(text.begin(), text.end(), [](char c) { return IsHex(c) || c == ':'; }))
    return VORI_STATUS_INVALID_VALUE;
  std::vector<std::string_view> groups;
  if (!Ipv6Groups(text, &groups)) return VORI_STATUS_INVALID_VALUE;
  const auto compressions = std::count_if(groups.begin(), groups.end(), [](std::string_view g) { return g.empty(); });
  const auto written = groups.size() - static_cast<std::size_t>(compressions);
  /* More than eight groups would not fit the 40-byte text: refused before
   * anything is written. */
  if (compressions > 1 || written > kIpv6Groups ||
      std::any_of(groups.begin(), groups.end(), [](std::string_view g) { return g.size() > kIpv6GroupDigits; }))
    return VORI_STATUS_INVALID_VALUE;
  std::string full;
  const auto append = [&](std::string_view digits) {
    if (!full.empty()) full += ':';
    full.append(kIpv6GroupDigits - digits.size(), '0');
    for (const char c : digits) full += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  for (const std::string_view g : groups) {
    if (!g.empty()) {
      append(g);
      continue;
    }
    for (std::size_t i = written; i < kIpv6Groups; ++i) append("");
  }
  std::memcpy(IPAddress, full.c_str(), full.size() + 1); /* at most 39 characters and the NUL */
  return full.size() == VORI_IPV6_FULL_TEXT ? VORI_STATUS_SUCCESS : VORI_STATUS_INVALID_VALUE;
}

int validateMACAddress(const char* MACAddress, std::uint8_t* macaddress) {
  if (MACAddress == nullptr) return 0;
  /* The groups are read from the first 17 characters; the characters are
   * checked again over the first 18, so that a separator or another
   * character just after the sixth group is refused. */
  const std::string_view text(MACAddress, strnlen(MACAddress, kMacTextChars));
  const std::string_view checked(MACAddress, strnlen(MACAddress, kMacCheckedChars));
  std::uint8_t b[kMacBytes] = {};
  std::size_t groups = 0;
  std::string group;
  /* A group is one or two hexadecimal digits: "zz" or an empty group is
   * no byte. */
  const auto end_group = [&] {
    if (groups == kMacBytes || group.empty() || group.size() > kMacGroupChars) return false;
    if (!std::all_of(group.begin(), group.end(), IsHex)) return false;
    b[groups++] = static_cast<std::uint8_t>(convert(group.data(), 16));
    group.clear();
    return true;
  };
  std::size_t i = 0;
  for (; i < text.size() && (IsAlnum(text[i]) || IsMacSeparator(text[i])); ++i) {
    if (!IsMacSeparator(text[i])) {
      group += text[i];
      continue;
    }
    if (!end_group()) return 0;
  }
  if (!end_group() || groups != kMacBytes || i != text.size()) return 0;
  for (std::size_t k = 0; k < checked.size(); ++k) {
    if (!IsAlnum(checked[k]) && !IsMacSeparator(checked[k])) return 0;
    if (IsMacSeparator(checked[k]) && (k + 1 == checked.size() || IsMacSeparator(checked[k + 1]))) return 0;
  }
  if (macaddress != nullptr) std::memcpy(macaddress, b, kMacBytes);
  return 1;
}

int validateISCSIName(const char* intr_name, char* iscsi_name) {
  const auto refuse = [] {
    vori_set_backend_status(VORI_STATUS_INVALID_ISCSI_NAME);
    return 1;
  };
  if (intr_name == nullptr || iscsi_name == nullptr) return refuse();
  /* A name of 224 characters or more would not fit the copy with its NUL. */
  const std::size_t length = strnlen(intr_name, VORI_ISCSI_NAME_SIZE);
  if (length == 0 || length >= VORI_ISCSI_NAME_SIZE) return refuse();
  for (std::size_t i = 0; i <= length; ++i) {
    const char c = intr_name[i];
    if (c == '\0') {
      iscsi_name[i] = '\0';
      break;
    }
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-' || c == '.' ||
                         c == ':';
    if (!allowed) return refuse();
    iscsi_name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return 0;
}
