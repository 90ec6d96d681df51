/*
 * The payloads of the initiator firmware's TCP/IP commands (mailbox
 * subsystem 2): interface ids (24) and interface info (25), the address
 * entry (21), stateless addressing (17, 18), the VLAN tag (14), the
 * default gateway (22, 23) and the ping (6). Little-endian, offsets from
 * the start of the payload.
 */
#ifndef VG_VORI_BACKEND_ISCSI_TCPIP_RECORDS_H
#define VG_VORI_BACKEND_ISCSI_TCPIP_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "backend/iscsi/nodes/ip_formats.h"

/* Room for interface handles and address entries in the replies. */
inline constexpr std::size_t VORI_MAX_INTERFACES = 32;
inline constexpr std::size_t VORI_MAX_IF_ADDRESSES = 32;

/* `action` of the address entry and default gateway commands. */
enum : std::uint32_t { VORI_IP_ACTION_ADD = 1, VORI_IP_ACTION_DELETE = 2 };

/* The 802.1Q tag control information: VLAN id in bits 0-11, priority in
 * bits 13-15; 0xFFFF is no VLAN. */
inline constexpr std::uint32_t VORI_VLAN_ID_MASK = 0x0FFF;
inline constexpr unsigned VORI_VLAN_PRIORITY_SHIFT = 13;
inline constexpr std::uint32_t VORI_VLAN_PRIORITY_MASK = 0x7;
inline constexpr std::uint32_t VORI_VLAN_NONE = 0xFFFF;

/* Record status of an address change: a duplicate address detected. */
inline constexpr std::uint32_t VORI_IP_RECORD_DUPLICATE = 47;

/* Get all interface ids (24), 132 bytes; request rsvd0 at 0. */
struct GET_ALL_IF_ID_PARAMS {
  std::uint32_t if_count;
  std::uint32_t if_hndl_list[VORI_MAX_INTERFACES];
};
static_assert(sizeof(GET_ALL_IF_ID_PARAMS) == 132);
static_assert(offsetof(GET_ALL_IF_ID_PARAMS, if_hndl_list) == 4);

/* Get interface info (25), 1,296 bytes. The request is interface_hndl at 0
 * and ip_type at 4 (over vlan_priority). */
struct GET_IF_INFO_PARAMS {
  std::uint32_t interface_hndl;
  std::uint32_t vlan_priority;
  std::uint32_t ip_address_count;
  std::uint32_t dhcp_state;
  IP_ADDRESS_SUBNET_FORMAT ip_address[VORI_MAX_IF_ADDRESSES];
};
static_assert(sizeof(GET_IF_INFO_PARAMS) == 1296);
static_assert(offsetof(GET_IF_INFO_PARAMS, vlan_priority) == 4);
static_assert(offsetof(GET_IF_INFO_PARAMS, ip_address_count) == 8);
static_assert(offsetof(GET_IF_INFO_PARAMS, dhcp_state) == 12);
static_assert(offsetof(GET_IF_INFO_PARAMS, ip_address) == 16);
/* The request's ip_type shares the word of the reply's vlan_priority. */
inline constexpr std::size_t VORI_IF_INFO_IP_TYPE = offsetof(GET_IF_INFO_PARAMS, vlan_priority);

/* Modify IP address entry (21), 56 bytes, one record; `status` is the
 * firmware's answer. */
struct ISCSI_IP_ADDR_RECORD {
  std::uint32_t action;
  std::uint32_t interface_hndl;
  IP_ADDRESS_SUBNET_FORMAT ip_address;
  std::uint32_t status;
};
struct ISCSI_IP_ADDR_RECORD_PARAMS {
  std::uint32_t record_entry_count;
  ISCSI_IP_ADDR_RECORD record;
};
static_assert(sizeof(ISCSI_IP_ADDR_RECORD) == 52);
static_assert(sizeof(ISCSI_IP_ADDR_RECORD_PARAMS) == 56);
static_assert(offsetof(ISCSI_IP_ADDR_RECORD_PARAMS, record.action) == 4);
static_assert(offsetof(ISCSI_IP_ADDR_RECORD_PARAMS, record.interface_hndl) == 8);
static_assert(offsetof(ISCSI_IP_ADDR_RECORD_PARAMS, record.ip_address) == 12);
static_assert(offsetof(ISCSI_IP_ADDR_RECORD_PARAMS, record.status) == 52);

/* Configure stateless address (17), 16 bytes. */
struct CONFIGURE_STATELESS_IP_ADDR_PARAMS_IN {
  std::uint32_t interface_hndl;
  std::uint32_t ip_type;
  std::uint32_t flags;
  std::uint32_t retry_count;
};
static_assert(sizeof(CONFIGURE_STATELESS_IP_ADDR_PARAMS_IN) == 16);
static_assert(offsetof(CONFIGURE_STATELESS_IP_ADDR_PARAMS_IN, retry_count) == 12);

/* Release stateless address (18), 8 bytes. */
struct RELEASE_STATELESS_IP_ADDR_PARAMS_IN {
  std::uint32_t interface_hndl;
  std::uint32_t ip_type;
};
static_assert(sizeof(RELEASE_STATELESS_IP_ADDR_PARAMS_IN) == 8);

/* Set VLAN (14), 8 bytes. */
struct VLAN_SET_PARAMS_IN {
  std::uint32_t interface_hndl;
  std::uint32_t vlan_priority;
};
static_assert(sizeof(VLAN_SET_PARAMS_IN) == 8);
static_assert(offsetof(VLAN_SET_PARAMS_IN, vlan_priority) == 4);

/* Get default gateway (22), 24 bytes: request ip_type, reply gateway. */
union GET_DEFAULT_ROUTE_PARAMS {
  std::uint32_t ip_type;
  IP_ADDRESS_FORMAT gateway;
};
static_assert(sizeof(GET_DEFAULT_ROUTE_PARAMS) == 24);

/* Modify default gateway (23), 28 bytes. */
struct MODIFY_DEFAULT_ROUTE_PARAMS_IN {
  std::uint32_t action;
  IP_ADDRESS_FORMAT gateway;
};
static_assert(sizeof(MODIFY_DEFAULT_ROUTE_PARAMS_IN) == 28);
static_assert(offsetof(MODIFY_DEFAULT_ROUTE_PARAMS_IN, gateway) == 4);

/* Ping (6), 24 bytes: request the address, reply ttl and time. */
struct PING_REPLY {
  std::uint32_t ttl;
  std::uint32_t ping_response_time;
};
union PING_PARAMS {
  IP_ADDRESS_FORMAT ip_address;
  PING_REPLY reply;
};
static_assert(sizeof(PING_PARAMS) == 24);
static_assert(offsetof(PING_REPLY, ping_response_time) == 4);

#endif
