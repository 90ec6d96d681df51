/*
 * DISCOVERY_PARAMS, the firmware's discovery parameters (888 bytes, read
 * with get discovery parameters, 28, and written whole with set discovery
 * parameters, 29, of mailbox subsystem 2): the SLP settings, then the iSNS
 * settings with the initiator name as iSNS entity and a table of four
 * servers. Little-endian, packed as the firmware lays it out.
 */
#ifndef VG_VORI_BACKEND_ISCSI_DISCOVERY_RECORDS_H
#define VG_VORI_BACKEND_ISCSI_DISCOVERY_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "backend/iscsi/nodes/ip_formats.h"
#include "backend/iscsi/nodes/iscsi_records.h"

/* MGMT_SLP_PARAMS, 544 bytes; carried along as read. */
struct MGMT_SLP_PARAMS {
  std::uint16_t flags;
  std::uint16_t rsvd0;
  char scopes[256];
  char querylist[256];
  std::uint32_t multicast_maxwait;
  std::uint32_t multicast_timeout[5];
  std::uint32_t multicast_ttl;
};
static_assert(sizeof(MGMT_SLP_PARAMS) == 544);
static_assert(offsetof(MGMT_SLP_PARAMS, querylist) == 260);
static_assert(offsetof(MGMT_SLP_PARAMS, multicast_maxwait) == 516);
static_assert(offsetof(MGMT_SLP_PARAMS, multicast_ttl) == 540);

/* MGMT_ISNS_SERVER, 28 bytes. */
struct MGMT_ISNS_SERVER {
  IP_ADDRESS_FORMAT ipaddr;
  std::uint16_t tcp_port;
  std::uint16_t udp_port;
};
static_assert(sizeof(MGMT_ISNS_SERVER) == 28);
static_assert(offsetof(MGMT_ISNS_SERVER, tcp_port) == 24);

inline constexpr std::uint32_t VORI_ISNS_SERVERS = 4;

/* isns_param.flags: discovery on, a server given by hand (ConfigureiSNSServer
 * and DeleteiSNSServer), servers learnt through DHCP. */
enum : std::uint16_t {
  VORI_ISNS_FLAG_ENABLED = 0x01,
  VORI_ISNS_FLAG_MANUAL = 0x10,
  VORI_ISNS_FLAG_DHCP = 0x40
};

struct MGMT_ISNS_PARAMS {
  std::uint16_t flags;
  std::uint16_t rsvd0;
  char entity[VORI_ISCSI_NAME_FIELD];
  std::uint32_t srv_count;
  MGMT_ISNS_SERVER srv_list[VORI_ISNS_SERVERS];
};

struct DISCOVERY_PARAMS {
  MGMT_SLP_PARAMS slp_param;
  MGMT_ISNS_PARAMS isns_param;
};
static_assert(sizeof(DISCOVERY_PARAMS) == VORI_DISCOVERY_PARAMS_SIZE);
static_assert(offsetof(DISCOVERY_PARAMS, isns_param.flags) == 544);
static_assert(offsetof(DISCOVERY_PARAMS, isns_param.entity) == VORI_DISCOVERY_ISNS_ENTITY_AT);
static_assert(offsetof(DISCOVERY_PARAMS, isns_param.srv_count) == 772);
static_assert(offsetof(DISCOVERY_PARAMS, isns_param.srv_list) == 776);

#endif
