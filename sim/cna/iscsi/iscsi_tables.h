/*
 * The route and ARP tables of an iSCSI function's initiator.
 * iscsi_table_commands.cpp answers from them:
 *
 *   (2, 10) the route table into a 64,000-byte buffer: count at 0,
 *           64-byte entries from 8 (destination at +4, mask at +20, next
 *           hop at +44), as many as fit
 *   (2, 11) an edit of 72 bytes: type at 0 (1 add, 2 delete), destination
 *           at 12, mask at 28, gateway at 52. An add appends a manual
 *           route; it fails with additional status 22 (route table full)
 *           when `manual_route_limit` manual routes are there. A delete
 *           of a route not in the table fails.
 *   (2, 8)  the ARP table into 2,568 bytes: count at 0, 40-byte entries
 *           from 8 (address at +4, MAC at +26), as many as fit
 *   (2, 9)  an edit of 48 bytes: type at 0, address at 12, MAC at 34; an
 *           add replaces the entry of the same address or appends, a
 *           delete of an entry not in the table fails
 *
 * The counts reported can be set past what the buffers hold (a fault a
 * test asks for); the lists are cut at the buffer.
 */
#ifndef SIM_CNA_ISCSI_TABLES_H
#define SIM_CNA_ISCSI_TABLES_H

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "iscsi_interface.h"

namespace sim::cna {

struct IscsiRoute {
  Ipv4 destination{};
  Ipv4 mask{};
  Ipv4 gateway{};
  /* Added through (2, 11); counted against the manual route limit. */
  bool manual = false;
  bool operator==(const IscsiRoute& o) const {
    return destination == o.destination && mask == o.mask && gateway == o.gateway;
  }
};

struct IscsiArpEntry {
  Ipv4 address{};
  std::array<std::uint8_t, 6> mac{};
  bool operator==(const IscsiArpEntry&) const = default;
};

struct IscsiTables {
  std::vector<IscsiRoute> routes{{{192, 168, 20, 0}, {255, 255, 255, 0}, {192, 168, 10, 1}, false}};
  std::vector<IscsiArpEntry> arp{{{192, 168, 10, 1}, {0x00, 0x90, 0xfa, 0x10, 0x20, 0x01}}};
  std::size_t manual_route_limit = 8;
  /* Counts reported instead of the tables' sizes. */
  std::optional<std::uint32_t> reported_routes;
  std::optional<std::uint32_t> reported_arp;
};

}  // namespace sim::cna

#endif
