/* IPv6 value texts (MAL_IPv6_StrToBin): any text. A non-zero address
 * written out in full reads back as the same address. */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mavrik/model_access.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  uint8_t address[16];
  MAL_IPv6_StrToBin(text.data(), address);
  if (isIpv6AddressAllZeros(address)) return 0;
  char full[40];
  Ipv6AddressToString(address, full);
  uint8_t again[16];
  MAL_IPv6_StrToBin(full, again);
  if (std::memcmp(address, again, sizeof address) != 0) std::abort();
  return 0;
}
