/* Fuzz target: the validators of the address and name texts users type,
 * and the IPv6 text and byte conversions. Each text gets a buffer of its
 * exact size (at least the 40 bytes an IPv6 text is given), so that a write
 * past it shows. */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "backend/values/value_helpers.h"

namespace {

std::unique_ptr<char[]> Text(const std::string& text, std::size_t size) {
  auto buffer = std::make_unique<char[]>(size);
  std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();

  std::uint8_t ipv4[4];
  for (int kind = VORI_IPV4_NONZERO; kind <= VORI_IPV4_SUBNET_MASK + 1; ++kind)
    validateIPAddress(text.c_str(), ipv4, kind);
  std::uint8_t mac[6];
  validateMACAddress(text.c_str(), mac);
  auto name = std::make_unique<char[]>(VORI_ISCSI_NAME_SIZE);
  validateISCSIName(text.c_str(), name.get());

  const auto ipv6 = Text(text, std::max(VORI_IPV6_TEXT_SIZE, text.size() + 1));
  validateIPv6Address(ipv6.get());
  std::uint8_t bytes[VORI_IPV6_BYTES];
  StrToU8IPv6(ipv6.get(), bytes);
  const auto exact = Text(text, text.size() + 1);
  StrToU8IPv6(exact.get(), bytes);

  if (size >= VORI_IPV6_BYTES) {
    auto printed = std::make_unique<char[]>(VORI_IPV6_TEXT_SIZE);
    U8IPv6ToStr(data, printed.get());
  }
  return 0;
}
