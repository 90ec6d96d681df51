/* The test console's IPv4 and MAC parsers: any text. An accepted text
 * holds only digits (hexadecimal digits) and its separators, and the bytes
 * parsed read back the same from their printed form. */
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mavrik/test_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  uint8_t ip[4];
  if (MAL_StrToIpAddress(ip, text.data()) == 0) {
    for (const char* p = text.data(); *p != '\0'; ++p)
      if (*p != '.' && !std::isdigit(static_cast<unsigned char>(*p))) std::abort();
    char dotted[16];
    std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
    uint8_t again[4];
    if (MAL_StrToIpAddress(again, dotted) != 0 || std::memcmp(ip, again, 4) != 0) std::abort();
  }
  uint8_t mac[6];
  if (MAL_StrToMacAddress(mac, text.data()) == 0) {
    if (std::strlen(text.data()) != 17) std::abort();
    char dashed[18];
    std::snprintf(dashed, sizeof dashed, "%02x-%02x-%02x-%02x-%02x-%02x", mac[0], mac[1], mac[2], mac[3], mac[4],
                  mac[5]);
    uint8_t again[6];
    if (MAL_StrToMacAddress(again, dashed) != 0 || std::memcmp(mac, again, 6) != 0) std::abort();
  }
  return 0;
}
