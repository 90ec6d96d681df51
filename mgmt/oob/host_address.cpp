/* Host names and numeric texts to the addresses the transport connects to. */
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <memory>

#include "mavrik/oob.h"

namespace {

struct FreeAddresses {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using Addresses = std::unique_ptr<addrinfo, FreeAddresses>;

/* The system's answers for `name` of `family` (AF_UNSPEC for either). */
Addresses Resolve(const char* name, int family, int flags) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags;
  addrinfo* list = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &list) != 0) return Addresses();
  return Addresses(list);
}

}  // namespace

extern "C" {

uint32_t CvnOBHostStr2Net(const char* name, uint8_t address[4]) {
  if (name == nullptr || address == nullptr) return CVN_OB_STATUS_UNRESOLVED;
  const Addresses found = Resolve(name, AF_INET, 0);
  if (!found || found->ai_family != AF_INET || found->ai_addr == nullptr) return CVN_OB_STATUS_UNRESOLVED;
  const auto* in4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  std::memcpy(address, &in4->sin_addr, 4);
  return CVN_OB_STATUS_OK;
}

uint32_t CvnOBHostStr2Net6(const char* name, _RM_IP_INFO* host) {
  if (name == nullptr || host == nullptr) return CVN_OB_STATUS_UNRESOLVED;
  std::memset(host->address, 0, 4);
  const Addresses found = Resolve(name, AF_UNSPEC, AI_ALL | AI_ADDRCONFIG);
  if (!found || found->ai_addr == nullptr) return CVN_OB_STATUS_UNRESOLVED;
  if (found->ai_family == AF_INET) {
    host->flags &= static_cast<uint8_t>(~RM_IP_FLAG_IPV6);
    std::memcpy(host->address, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, 4);
    return CVN_OB_STATUS_OK;
  }
  if (found->ai_family == AF_INET6) {
    host->flags |= RM_IP_FLAG_IPV6;
    std::memcpy(host->address, &reinterpret_cast<const sockaddr_in6*>(found->ai_addr)->sin6_addr, 16);
    return CVN_OB_STATUS_OK;
  }
  return CVN_OB_STATUS_UNRESOLVED;
}

}  // extern "C"
