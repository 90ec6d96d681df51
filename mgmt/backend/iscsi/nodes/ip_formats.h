/*
 * The address records the initiator firmware's TCP/IP commands carry
 * (IPv4 and IPv6 addresses, an address with its mask, a MAC address) and
 * the IP type codes they are tagged with. Little-endian; an IPv4 address
 * fills the first 4 address bytes, first octet first.
 */
#ifndef VG_VORI_BACKEND_ISCSI_IP_FORMATS_H
#define VG_VORI_BACKEND_ISCSI_IP_FORMATS_H

#include <cstddef>
#include <cstdint>

/* IP type codes (`IPType`, `ip_type`). */
enum : std::uint8_t {
  VORI_IP_TYPE_V4 = 1,           /* an IPv4 address */
  VORI_IP_TYPE_V4_DHCP = 5,      /* IPv4 through DHCP */
  VORI_IP_TYPE_V6 = 16,          /* an IPv6 address */
  VORI_IP_TYPE_V6_ROUTABLE = 48, /* an IPv6 routable address */
  VORI_IP_TYPE_V6_LINK_LOCAL = 80,
  VORI_IP_TYPE_V6_AUTO = 144 /* IPv6 automatic assignment */
};

/* IP_ADDRESS_FORMAT, 24 bytes: the type byte at 3. */
struct IP_ADDRESS_FORMAT {
  std::uint16_t SizeOfStructure;
  std::uint8_t Reserved;
  std::uint8_t IPType;
  std::uint8_t IPAddress[16];
  std::uint32_t rsvd0;
};
static_assert(sizeof(IP_ADDRESS_FORMAT) == 24);
static_assert(offsetof(IP_ADDRESS_FORMAT, IPType) == 3);
static_assert(offsetof(IP_ADDRESS_FORMAT, IPAddress) == 4);
static_assert(offsetof(IP_ADDRESS_FORMAT, rsvd0) == 20);

/* IP_ADDRESS_SUBNET_FORMAT, 40 bytes: the type byte at 2 here. */
struct IP_ADDRESS_SUBNET_FORMAT {
  std::uint16_t SizeOfStructure;
  std::uint8_t IPType;
  std::uint8_t IPv6_Prefix_Length;
  std::uint8_t IPAddress[16];
  std::uint8_t SubNetMask[16];
  std::uint32_t rsvd0;
};
static_assert(sizeof(IP_ADDRESS_SUBNET_FORMAT) == 40);
static_assert(offsetof(IP_ADDRESS_SUBNET_FORMAT, IPType) == 2);
static_assert(offsetof(IP_ADDRESS_SUBNET_FORMAT, IPv6_Prefix_Length) == 3);
static_assert(offsetof(IP_ADDRESS_SUBNET_FORMAT, IPAddress) == 4);
static_assert(offsetof(IP_ADDRESS_SUBNET_FORMAT, SubNetMask) == 20);
static_assert(offsetof(IP_ADDRESS_SUBNET_FORMAT, rsvd0) == 36);

/* MAC_ADDRESS_FORMAT, 8 bytes (the ARP table's entries). */
struct MAC_ADDRESS_FORMAT {
  std::uint16_t SizeOfStructure;
  std::uint8_t MACAddress[6];
};
static_assert(sizeof(MAC_ADDRESS_FORMAT) == 8);
static_assert(offsetof(MAC_ADDRESS_FORMAT, MACAddress) == 2);

#endif
