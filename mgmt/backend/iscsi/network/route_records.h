/*
 * The payloads of the initiator firmware's route and ARP table commands
 * (mailbox subsystem 2): fetch ARP table (8), edit ARP table (9), fetch
 * route table (10) and edit route table (11). Little-endian, offsets from
 * the start of the payload. Entries are IPv4: only the first 4 address
 * bytes are used.
 */
#ifndef VG_VORI_BACKEND_ISCSI_ROUTE_RECORDS_H
#define VG_VORI_BACKEND_ISCSI_ROUTE_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "backend/iscsi/nodes/ip_formats.h"

/* `route_entry_type` and `arp_entry_type` of the edits. */
enum : std::uint32_t { VORI_TABLE_ENTRY_ADD = 1, VORI_TABLE_ENTRY_DELETE = 2 };

/* ROUTE_TABLE_ENTRY, 64 bytes: destination and mask, then the next hop. */
struct ROUTE_TABLE_ENTRY {
  IP_ADDRESS_SUBNET_FORMAT ip_address_subnet;
  IP_ADDRESS_FORMAT next_hop;
};
static_assert(sizeof(ROUTE_TABLE_ENTRY) == 64);
static_assert(offsetof(ROUTE_TABLE_ENTRY, ip_address_subnet.IPAddress) == 4);
static_assert(offsetof(ROUTE_TABLE_ENTRY, ip_address_subnet.SubNetMask) == 20);
static_assert(offsetof(ROUTE_TABLE_ENTRY, next_hop) == 40);
static_assert(offsetof(ROUTE_TABLE_ENTRY, next_hop.IPAddress) == 44);

/* Fetch route table (10): a 64,000-byte buffer, the count and as many
 * entries as fit (999). */
inline constexpr std::size_t VORI_ROUTE_TABLE_BUFFER = 64000;
inline constexpr std::size_t VORI_ROUTE_TABLE_ENTRIES_AT = 8;
inline constexpr std::uint32_t VORI_ROUTE_TABLE_MOST =
    (VORI_ROUTE_TABLE_BUFFER - VORI_ROUTE_TABLE_ENTRIES_AT) / sizeof(ROUTE_TABLE_ENTRY);
struct GET_ROUTE_TABLE_PARAMS {
  std::uint32_t route_entry_count;
  std::uint32_t rsvd0;
  ROUTE_TABLE_ENTRY route_entry[VORI_ROUTE_TABLE_MOST];
};
static_assert(VORI_ROUTE_TABLE_MOST == 999);
static_assert(offsetof(GET_ROUTE_TABLE_PARAMS, route_entry) == VORI_ROUTE_TABLE_ENTRIES_AT);
static_assert(sizeof(GET_ROUTE_TABLE_PARAMS) <= VORI_ROUTE_TABLE_BUFFER);

/* Edit route table (11), 72 bytes. */
struct EDIT_ROUTE_TABLE_PARAMS {
  std::uint32_t route_entry_type;
  std::uint32_t rsvd0;
  ROUTE_TABLE_ENTRY route_entry;
};
static_assert(sizeof(EDIT_ROUTE_TABLE_PARAMS) == 72);
static_assert(offsetof(EDIT_ROUTE_TABLE_PARAMS, route_entry.ip_address_subnet.IPAddress) == 12);
static_assert(offsetof(EDIT_ROUTE_TABLE_PARAMS, route_entry.ip_address_subnet.SubNetMask) == 28);
static_assert(offsetof(EDIT_ROUTE_TABLE_PARAMS, route_entry.next_hop.IPAddress) == 52);

/* ARP_TABLE_ENTRY, 40 bytes. */
struct ARP_TABLE_ENTRY {
  IP_ADDRESS_FORMAT ip_address;
  MAC_ADDRESS_FORMAT mac_address;
  std::uint32_t arp_flags;
  std::uint32_t rsvd0;
};
static_assert(sizeof(ARP_TABLE_ENTRY) == 40);
static_assert(offsetof(ARP_TABLE_ENTRY, ip_address.IPAddress) == 4);
static_assert(offsetof(ARP_TABLE_ENTRY, mac_address) == 24);
static_assert(offsetof(ARP_TABLE_ENTRY, mac_address.MACAddress) == 26);
static_assert(offsetof(ARP_TABLE_ENTRY, arp_flags) == 32);

/* Fetch ARP table (8), 2,568 bytes: the count and 64 entries. */
inline constexpr std::uint32_t VORI_ARP_TABLE_MOST = 64;
struct GET_ARP_TABLE_PARAMS {
  std::uint32_t arp_entry_count;
  std::uint32_t rsvd0;
  ARP_TABLE_ENTRY arp_entry[VORI_ARP_TABLE_MOST];
};
static_assert(sizeof(GET_ARP_TABLE_PARAMS) == 2568);
static_assert(offsetof(GET_ARP_TABLE_PARAMS, arp_entry) == 8);

/* Edit ARP table (9), 48 bytes. */
struct EDIT_ARP_TABLE_PARAMS {
  std::uint32_t arp_entry_type;
  std::uint32_t rsvd0;
  ARP_TABLE_ENTRY arp_entry;
};
static_assert(sizeof(EDIT_ARP_TABLE_PARAMS) == 48);
static_assert(offsetof(EDIT_ARP_TABLE_PARAMS, arp_entry.ip_address.IPAddress) == 12);
static_assert(offsetof(EDIT_ARP_TABLE_PARAMS, arp_entry.mac_address.MACAddress) == 34);

#endif
