/* A caller's IPv4 portal and list records of the iSCSI operations, as a
 * front end builds them. */
#ifndef TESTS_MGMT_CNA_ISCSI_LISTS_H
#define TESTS_MGMT_CNA_ISCSI_LISTS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "mavrik/iscsi.h"

namespace iscsi_lists {

inline _RM_IP_INFO Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port) {
  _RM_IP_INFO ip{};
  ip.address[0] = a;
  ip.address[1] = b;
  ip.address[2] = c;
  ip.address[3] = d;
  ip.port = port;
  return ip;
}

/* A caller's list of `capacity` entries (room for one at least). */
template <class List, class Entry>
std::unique_ptr<uint8_t[]> ListOf(uint32_t capacity, List** list) {
  auto bytes = std::make_unique<uint8_t[]>(offsetof(List, Entries) + sizeof(Entry) * std::max<uint32_t>(capacity, 1));
  *list = reinterpret_cast<List*>(bytes.get());
  (*list)->Count = capacity;
  return bytes;
}

}  // namespace iscsi_lists

#endif
