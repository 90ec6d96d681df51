/*
 * Addresses as the simulated iSCSI firmware writes them, and the network
 * interface of an iSCSI function's initiator: its handle, IPv4 address
 * entry, DHCP and VLAN state, default gateway, and the hosts that answer a
 * ping. iscsi_tcpip_commands.cpp answers from it:
 *
 *   (2, 24) interface ids: if_count at 0 (0 when `present` is off), the
 *           handle at 4
 *   (2, 25) interface info of `handle` (request interface_hndl 0, ip_type
 *           4, which must be 1): vlan_priority 4, ip_address_count 8,
 *           dhcp_state 12, the entry (40 bytes: type 2, address 4, mask 20)
 *           from 16
 *   (2, 21) one address record: action 4 (1 add, 2 delete), interface 8,
 *           entry 12; an add replaces the entry and answers record status
 *           `add_record_status` at 52; a delete of another entry, or an
 *           add of the `refused` address, fails
 *   (2, 17) DHCP on (request interface 0, ip_type 4 = 5): the entry
 *           becomes `dhcp_offer` unless `dhcp_starts` is off;
 *   (2, 18) DHCP off: the entry goes
 *   (2, 14) vlan_priority (request interface 0, tag 4)
 *   (2, 22) the gateway (request ip_type 0 = 1) as a 24-byte address record
 *   (2, 23) gateway add (action 0 = 1; refused while there is one, and
 *           for the `refused` address) or delete (2; of the current one
 *           only); address record at 4
 *   (2, 6)  ping (address record at 0, type 1 or 16): answers ttl 0 and
 *           time 4 when `reachable` holds the address, else fails
 *
 * A request naming another interface handle fails with status 3. The
 * IPv6 requests are answered from `ipv6` (iscsi_ipv6.h).
 */
#ifndef SIM_CNA_ISCSI_INTERFACE_H
#define SIM_CNA_ISCSI_INTERFACE_H

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "iscsi_ipv6.h"

namespace sim::cna {

using Ipv4 = std::array<std::uint8_t, 4>;

struct IscsiAddressEntry {
  Ipv4 address{};
  Ipv4 mask{};
};

/* An address as the firmware writes it: type 1 IPv4 (first 4 bytes),
 * 0x10 IPv6. */
struct IscsiAddress {
  std::uint8_t type = 1;
  std::array<std::uint8_t, 16> bytes{};

  static IscsiAddress V4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    IscsiAddress x;
    x.bytes = {a, b, c, d};
    return x;
  }
};

struct IscsiInterface {
  bool present = true;
  std::uint32_t handle = 0x11;
  std::optional<IscsiAddressEntry> entry = IscsiAddressEntry{{192, 168, 10, 2}, {255, 255, 255, 0}};
  bool dhcp = false;
  /* What DHCP hands out; with `dhcp_starts` off DHCP stays off. */
  IscsiAddressEntry dhcp_offer{{192, 168, 10, 77}, {255, 255, 255, 0}};
  bool dhcp_starts = true;
  std::uint32_t vlan_priority = 0xFFFF;
  /* 0.0.0.0 is no gateway. */
  Ipv4 gateway{192, 168, 10, 1};
  /* The record status an address add answers (47: duplicate address). */
  std::uint32_t add_record_status = 0;
  /* An add of this address, as entry or gateway, fails. */
  std::optional<Ipv4> refused;
  /* The hosts a ping reaches. */
  std::vector<IscsiAddress> reachable{IscsiAddress::V4(192, 168, 10, 1), IscsiAddress::V4(192, 168, 10, 20),
                                      IscsiAddress::V4(192, 168, 10, 30), IscsiAddress::V4(192, 168, 10, 40)};
  std::uint32_t ping_ttl = 64;
  std::uint32_t ping_time = 1;
  IscsiIpv6 ipv6;
};

}  // namespace sim::cna

#endif
