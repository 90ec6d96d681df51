#include "fc/periphery/host_addresses.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mavrik/status.h"

namespace {

constexpr unsigned kIpv6Words = 8;
constexpr char kBlanks[] = " \t";

enum class ZeroRun { kNotYet, kInside, kEnded };

std::string Ipv4Text(const uint8_t* a) {
  char text[kAddressTextSize];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
  return text;
}

/* Words in hexadecimal; the first run of zero words is compressed to "::"
 * (a run that reaches the last word ends in "::0"), later zero words are
 * written as "0". */
std::string Ipv6Text(const uint8_t* a) {
  std::string text;
  ZeroRun run = ZeroRun::kNotYet;
  for (unsigned i = 0; i < kIpv6Words; ++i) {
    const uint8_t high = a[2 * i];
    const uint8_t low = a[2 * i + 1];
    const bool last = i + 1 == kIpv6Words;
    if (high != 0 || low != 0) {
      if (run == ZeroRun::kInside) run = ZeroRun::kEnded;
      if (i > 0) text += ':';
      text += lcrm_IPv6WordToStrA(high, low);
    } else if (run == ZeroRun::kNotYet && !last) {
      run = ZeroRun::kInside;
      text += ':';  // the next word's separator completes the "::"
    } else if (run == ZeroRun::kInside) {
      if (last) text += ":0";
    } else {
      // A zero after the compressed run, or a zero last word with no run
      // before it: written out, so the text stays a valid address.
      text += ":0";
    }
  }
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char* SkipBlanks(char* p) { return p + std::strspn(p, kBlanks); }

/* The host of a line at `p` (past leading blanks). Sets `host`, and moves
 * `p` past what ended it. 4 when the line is not an entry; `done` when the
 * parse ends here with 0 (an IPv4 host without three dots). `colon` is set
 * when a ":" ended the host. */
uint32_t ParseHost(char* line, char*& p, char** host, bool& done, bool& colon) {
  if (*p == '[') {
    char* close = std::strchr(p + 1, ']');
    if (close == nullptr || close == p + 1) return RM_STATUS_ERROR_INVALID_ARGUMENT;
    *host = p + 1;
    *close = '\0';
    p = close + 1;
    return RM_STATUS_OK;
  }
  char* first = std::strchr(p, ':');
  if (first != nullptr) {
    if (char* second = std::strchr(first + 1, ':'); second != nullptr) {
      // A bare IPv6 address, to the first blank after the second ":".
      *host = p;
      char* end = second + std::strcspn(second, kBlanks);
      p = end;
      if (*end != '\0') {
        *end = '\0';
        ++p;
      }
      return RM_STATUS_OK;
    }
  }
  constexpr size_t kShortestIpv4Line = 7;
  if (std::strlen(line) < kShortestIpv4Line) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  char* end = p + std::strcspn(p, " \t:#");
  unsigned dots = 0;
  for (const char* c = p; c < end; ++c) {
    if (*c == '.')
      ++dots;
    else if (*c < '0' || *c > '9')
      return RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
  *host = p;
  if (dots != 3) {
    // Not a whole address (a comment line, say): the rest of the line is
    // the host, with no port and no name.
    done = true;
    return RM_STATUS_OK;
  }
  colon = *end == ':';
  p = end;
  if (*end != '\0') {
    *end = '\0';
    ++p;
  }
  return RM_STATUS_OK;
}

}  // namespace

const char* lcrm_IPv6WordToStrA(uint8_t high, uint8_t low) {
  thread_local char text[8];
  if (high != 0)
    std::snprintf(text, sizeof text, "%x%02x", high, low);
  else
    std::snprintf(text, sizeof text, "%x", low);
  return text;
}

std::string AddressText(const _RM_IP_INFO& address) {
  return (address.flags & RM_IP_FLAG_IPV6) != 0 ? Ipv6Text(address.address) : Ipv4Text(address.address);
}

char* CRM_IPtoStrA(const _RM_IP_INFO* address, char* text) {
  if (text == nullptr) return text;
  std::snprintf(text, kAddressTextSize, "%s", address != nullptr ? AddressText(*address).c_str() : "");
  return text;
}

uint16_t* CRM_IPtoStrW(const _RM_IP_INFO*, uint16_t* text) {
  if (text != nullptr) text[0] = 0;
  return text;
}

uint32_t CRM_ParseHostFileEntry(char* line, char** name, char** host, uint32_t* port) {
  if (line == nullptr || name == nullptr || host == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  size_t n = std::strlen(line);
  if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
  *name = line + n;  // the empty text
  char* p = SkipBlanks(line);
  if (*p == '\0') return RM_STATUS_ERROR_INVALID_ARGUMENT;
  bool done = false;
  bool colon = false;
  if (const uint32_t st = ParseHost(line, p, host, done, colon); st != RM_STATUS_OK || done) return st;

  p = SkipBlanks(p);
  if (colon || *p == ':') {
    if (!colon) ++p;
    p = SkipBlanks(p);
    char* end = p + std::strcspn(p, " \t#");
    if (end != p && port != nullptr) {
      const char kept = *end;
      *end = '\0';
      *port = static_cast<uint32_t>(std::strtoul(p, nullptr, 0));
      *end = kept;
    }
    p = end;
  }
  if (*p == '\0') return RM_STATUS_OK;
  char* mark = std::strchr(p, '#');
  if (mark == nullptr) return RM_STATUS_OK;
  char* start = SkipBlanks(mark + 1);
  char* end = start;
  while (*end != '\0' && !IsBlank(*end)) ++end;
  *end = '\0';
  *name = start;
  return RM_STATUS_OK;
}
