/* The text of an IP address record (CRM_IPtoStrA, mgmt/fc/periphery/host_addresses.cpp):
 * any 20 bytes. The text fits the callers' 40 bytes and reads back, through
 * the C library, as the address it was made from. */
#include <arpa/inet.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mavrik/fc_periphery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  _RM_IP_INFO ip{};
  std::memcpy(&ip, data, size < sizeof ip ? size : sizeof ip);
  const auto text = std::make_unique<char[]>(40);  // exactly what callers give
  CRM_IPtoStrA(&ip, text.get());
  uint8_t back[16] = {};
  const bool v6 = (ip.flags & RM_IP_FLAG_IPV6) != 0;
  if (inet_pton(v6 ? AF_INET6 : AF_INET, text.get(), back) != 1) std::abort();
  if (std::memcmp(back, ip.address, v6 ? 16 : 4) != 0) std::abort();
  return 0;
}
