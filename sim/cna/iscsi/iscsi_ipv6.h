/*
 * The IPv6 side of an iSCSI function's network interface: its address
 * entries (routable 48, link-local 80, or any other type a test gives),
 * the configuration states, automatic assignment and the IPv6 gateway.
 * iscsi_ipv6_commands.cpp answers from it:
 *
 *   (2, 25) interface info with ip_type 16, 48 or 80 (header version 0),
 *           or 16 (version 1, `config_states` at 12; status 1 with
 *           additional status 75, the request not supported, when
 *           `state_unsupported`): every entry, 40 bytes from 16 with the
 *           type at +2 and the address at +4, cut at the 32 the reply
 *           holds; ip_address_count at 8 is `reported_count` when set
 *   (2, 21) entries of type 48 or 80: an add keeps the entry, except of
 *           the `refused` address, which fails, or with a non-zero
 *           `add_record_status` answers that at 52 and keeps nothing; a
 *           delete removes the entry of its type and address, failing
 *           when there is none
 *   (2, 22) the gateway (ip_type 16) as a 24-byte address record
 *   (2, 23) gateway add (type 16; refused while there is one, and for the
 *           `refused` address) or delete (of the current one only)
 *   (2, 17), (2, 18) with ip_type 144: automatic assignment on and off;
 *           config_states follows (0x400 on; off: 0x100 again unless 0x200,
 *           DHCP, is set)
 */
#ifndef SIM_CNA_ISCSI_IPV6_H
#define SIM_CNA_ISCSI_IPV6_H

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace sim::cna {

struct Command;

using Ipv6 = std::array<std::uint8_t, 16>;

struct IscsiIpv6Entry {
  std::uint8_t type = 48;
  Ipv6 address{};
  bool operator==(const IscsiIpv6Entry&) const = default;
};

struct IscsiIpv6 {
  std::vector<IscsiIpv6Entry> entries;
  std::optional<std::uint32_t> reported_count;
  std::uint16_t config_states = 0x100;
  bool state_unsupported = false;
  bool auto_assign = false;
  /* All zero: no gateway. */
  Ipv6 gateway{};
  std::uint32_t add_record_status = 0;
  std::optional<Ipv6> refused;
};

/* The IPv6 requests of the interface commands; each answers one whose
 * type is an IPv6 one and returns true, else returns false untouched. */
bool ServeIpv6InterfaceInfo(Command& cmd, std::span<std::uint8_t> p);
bool ServeIpv6AddressChange(Command& cmd, std::span<std::uint8_t> p);
bool ServeIpv6Gateway(Command& cmd, std::span<std::uint8_t> p);
bool ServeIpv6GatewayChange(Command& cmd, std::span<std::uint8_t> p);
bool ServeIpv6AutoAssign(Command& cmd, std::span<std::uint8_t> p, bool on);

}  // namespace sim::cna

#endif
