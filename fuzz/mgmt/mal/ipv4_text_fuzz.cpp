/* IPv4 and MAC value texts of the readers, and IsIpv4: any text. An IPv4
 * address read from a text reads back from its dotted form; a text IsIpv4
 * accepts holds at least three dots. */
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mal/value_texts.h"
#include "mavrik/model_access.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  if (IsIpv4(text.data()) == 1) {
    int dots = 0;
    for (const char* p = text.data(); *p != '\0'; ++p) dots += *p == '.' ? 1 : 0;
    if (dots < 3) std::abort();
  }
  uint8_t ip[4];
  MalIpv4FromText(text.data(), ip);
  char dotted[16];
  std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
  uint8_t again[4];
  MalIpv4FromText(dotted, again);
  if (std::memcmp(ip, again, sizeof ip) != 0) std::abort();
  uint8_t mac[6];
  MalMacFromText(text.data(), mac);
  return 0;
}
