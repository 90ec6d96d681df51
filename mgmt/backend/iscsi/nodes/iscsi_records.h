/*
 * The iSCSI initiator firmware's records that the node refreshes read and
 * write: addresses, sessions and connections, the target and session id
 * lists, one target with its portal groups, a parsed send-targets answer,
 * the discovery parameters and a session's configuration. Little-endian,
 * byte offsets as the firmware lays them out.
 *
 * Lists whose entries follow a count are read only as far as the reply
 * that holds them reaches: the count is the firmware's claim, the length
 * received is what there is.
 */
#ifndef VG_VORI_BACKEND_ISCSI_ISCSI_RECORDS_H
#define VG_VORI_BACKEND_ISCSI_ISCSI_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "backend/iscsi/nodes/ip_formats.h"

/* The session part of the firmware's login-option record, 20 bytes. */
struct MGMT_SESSION_LOGIN_OPTIONS {
  std::uint8_t flags; /* bit 0 InitialR2T, 1 ImmediateData, 2 DataPDUInOrder, 3 DataSequenceInOrder */
  std::uint8_t error_recovery_level;
  std::uint16_t rsvd0;
  std::uint32_t first_burst_length;
  std::uint32_t max_burst_length;
  std::uint16_t max_connections;
  std::uint16_t max_outstanding_r2t;
  std::uint16_t default_time2wait;
  std::uint16_t default_time2retain;
};
static_assert(sizeof(MGMT_SESSION_LOGIN_OPTIONS) == 20);
static_assert(offsetof(MGMT_SESSION_LOGIN_OPTIONS, first_burst_length) == 4);
static_assert(offsetof(MGMT_SESSION_LOGIN_OPTIONS, default_time2retain) == 18);

enum : std::uint8_t {
  VORI_SESSION_OPT_INITIAL_R2T = 0x1,
  VORI_SESSION_OPT_IMMEDIATE_DATA = 0x2,
  VORI_SESSION_OPT_DATA_PDU_IN_ORDER = 0x4,
  VORI_SESSION_OPT_DATA_SEQUENCE_IN_ORDER = 0x8
};

/* The connection part of the login-option record, 580 bytes. The secrets
 * are text, or binary for a hexadecimal secret, and need no NUL. */
struct MGMT_CONN_LOGIN_OPTIONS {
  std::uint8_t flags;
  std::uint8_t header_digest; /* 1 CRC32C */
  std::uint8_t data_digest;   /* 1 CRC32C */
  std::uint8_t rsvd0;
  std::uint32_t max_recv_datasegment_len_ini;
  std::uint32_t max_recv_datasegment_len_tgt;
  std::uint32_t tcp_mss;
  std::uint32_t tcp_window_size;
  std::uint8_t auth_method_type; /* 0 none, 1 CHAP */
  std::uint8_t padding[3];
  std::uint32_t chap_flags; /* 1 mutual */
  char intr_chap_name[256];
  std::uint8_t intr_secret[16];
  char target_chap_name[256];
  std::uint8_t target_secret[16];
  std::uint16_t intr_chap_name_length;
  std::uint16_t intr_secret_length;
  std::uint16_t target_chap_name_length;
  std::uint16_t target_secret_length;
};
static_assert(sizeof(MGMT_CONN_LOGIN_OPTIONS) == 580);
static_assert(offsetof(MGMT_CONN_LOGIN_OPTIONS, tcp_mss) == 12);
static_assert(offsetof(MGMT_CONN_LOGIN_OPTIONS, auth_method_type) == 20);
static_assert(offsetof(MGMT_CONN_LOGIN_OPTIONS, chap_flags) == 24);
static_assert(offsetof(MGMT_CONN_LOGIN_OPTIONS, intr_secret) == 284);
static_assert(offsetof(MGMT_CONN_LOGIN_OPTIONS, target_chap_name) == 300);
static_assert(offsetof(MGMT_CONN_LOGIN_OPTIONS, target_secret) == 556);

/* MGMT_CONN_INFO, 672 bytes. */
struct MGMT_CONN_INFO {
  std::uint32_t connection_handle;
  std::uint32_t connection_status; /* bit 0 logged in, bit 2 redirected */
  std::uint16_t src_port;
  std::uint16_t dest_port;
  std::uint16_t dest_port_redirected;
  std::uint16_t cid;
  std::uint32_t estimated_throughput;
  IP_ADDRESS_FORMAT src_ipaddr;
  IP_ADDRESS_FORMAT dest_ipaddr;
  IP_ADDRESS_FORMAT dest_ipaddr_redirected;
  MGMT_CONN_LOGIN_OPTIONS negotiated_login_options;
};
static_assert(sizeof(MGMT_CONN_INFO) == 672);
static_assert(offsetof(MGMT_CONN_INFO, cid) == 14);
static_assert(offsetof(MGMT_CONN_INFO, src_ipaddr) == 20);
static_assert(offsetof(MGMT_CONN_INFO, dest_ipaddr) == 44);
static_assert(offsetof(MGMT_CONN_INFO, dest_ipaddr_redirected) == 68);
static_assert(offsetof(MGMT_CONN_INFO, negotiated_login_options) == 92);

enum : std::uint32_t { VORI_CONN_LOGGED_IN = 0x1, VORI_CONN_REDIRECTED = 0x4 };

inline constexpr std::size_t VORI_ISCSI_NAME_FIELD = 224;

/* MGMT_SESSION_INFO (GET_A_SESSION_PARAMS), 1,164 bytes: the request is
 * the session handle at 0. The record holds one connection, whatever
 * conn_count says. */
struct MGMT_SESSION_INFO {
  std::uint32_t session_handle;
  std::uint32_t status;
  std::uint8_t isid[6]; /* bytes 4 and 5: the qualifier */
  std::uint16_t tsih;
  std::uint32_t session_flags; /* bit 0 not persistent, bit 8 boot session */
  std::uint16_t conn_count;
  std::uint16_t pad;
  char target_name[VORI_ISCSI_NAME_FIELD];
  char initiator_iscsiname[VORI_ISCSI_NAME_FIELD];
  MGMT_SESSION_LOGIN_OPTIONS negotiated_login_options;
  MGMT_CONN_INFO conn_list[1];
};
static_assert(sizeof(MGMT_SESSION_INFO) == 1164);
static_assert(offsetof(MGMT_SESSION_INFO, tsih) == 14);
static_assert(offsetof(MGMT_SESSION_INFO, session_flags) == 16);
static_assert(offsetof(MGMT_SESSION_INFO, conn_count) == 20);
static_assert(offsetof(MGMT_SESSION_INFO, target_name) == 24);
static_assert(offsetof(MGMT_SESSION_INFO, initiator_iscsiname) == 248);
static_assert(offsetof(MGMT_SESSION_INFO, negotiated_login_options) == 472);
static_assert(offsetof(MGMT_SESSION_INFO, conn_list) == 492);

enum : std::uint32_t { VORI_SESSION_NOT_PERSISTENT = 0x1, VORI_SESSION_BOOT = 0x100 };
/* Request flags of the active session id list. */
inline constexpr std::uint32_t VORI_SESSION_ID_FLAGS = 0xC0;

/* GET_ALL_SESSION_ID_PARAMS: request session_flags at 0; reply count at 0,
 * handles from 8. */
inline constexpr std::size_t VORI_SESSION_IDS_HEADER = 8;
inline constexpr std::size_t VORI_SESSION_IDS_QUERY = 12;
inline constexpr std::size_t VORI_ID_LIST_BUFFER = 64000;

/* GET_ALL_DISCOVERED_TARGET_ID_PARAMS (in a 64,000-byte buffer): request
 * perform_discovery at 0, target_flags at 4; reply target_count at 0, entry
 * i (target_id, portal_count) at 4 + 8 i. */
inline constexpr std::size_t VORI_TARGET_IDS_ENTRIES = 4;
inline constexpr std::size_t VORI_TARGET_ID_ENTRY = 8;
inline constexpr std::size_t VORI_TARGET_FLAGS_AT = 4;
inline constexpr std::uint32_t VORI_TARGET_ID_FLAGS = 14;

/* REPORT_A_TARGET_PARAMS: request target_id at 0 in 816 bytes; reply
 * MGMT_TARGET_INFO of the queried length: target_id 0, target_name 4,
 * target_alias 228, pg_count 260, portal groups of 552 bytes from 264.
 * Group j: pg_tag u16 at 0, portal_count u16 at 2, portal entries of 548
 * bytes from 4 (entry k of group j at 264 + 552 j + 4 + 548 k). A portal
 * entry begins with MGMT_PORTAL: the address at 0, port_number u16 at 24,
 * flags u16 at 26. */
inline constexpr std::size_t VORI_TARGET_REQUEST = 816;
inline constexpr std::size_t VORI_TARGET_NAME_AT = 4;
inline constexpr std::size_t VORI_TARGET_PG_COUNT_AT = 260;
inline constexpr std::size_t VORI_TARGET_GROUPS_AT = 264;
inline constexpr std::size_t VORI_PORTAL_GROUP_SIZE = 552;
inline constexpr std::size_t VORI_PORTAL_GROUP_TAG_AT = 0;
inline constexpr std::size_t VORI_PORTAL_GROUP_COUNT_AT = 2;
inline constexpr std::size_t VORI_PORTAL_GROUP_ENTRIES_AT = 4;
inline constexpr std::size_t VORI_PORTAL_ENTRY_SIZE = 548;

/* MGMT_PORTAL, 28 bytes. */
struct MGMT_PORTAL {
  IP_ADDRESS_FORMAT ip_address;
  std::uint16_t port_number;
  std::uint16_t flags;
};
static_assert(sizeof(MGMT_PORTAL) == 28);
static_assert(offsetof(MGMT_PORTAL, port_number) == 24);

/* SEND_TARGETS_PARSED_DATA: target_count u32 at 0, then per target
 * num_addr_entries u32, target_name (224 bytes) and that many 32-byte
 * entries (MGMT_PORTAL at 0, pg_tag u32 at 28); a record without entries
 * still takes the room of one. */
struct MGMT_ISCSI_DISCOVERED_PORTAL_ENTRY {
  MGMT_PORTAL portal;
  std::uint32_t pg_tag;
};
static_assert(sizeof(MGMT_ISCSI_DISCOVERED_PORTAL_ENTRY) == 32);
static_assert(offsetof(MGMT_ISCSI_DISCOVERED_PORTAL_ENTRY, pg_tag) == 28);
inline constexpr std::size_t VORI_SEND_TARGETS_RECORDS_AT = 4;
inline constexpr std::size_t VORI_SEND_TARGET_HEADER = 4 + VORI_ISCSI_NAME_FIELD;

/* DISCOVERY_PARAMS, 888 bytes: slp_param (544), then isns_param: flags
 * u16 at 544 (bit 0 used here), entity (the initiator name) at 548,
 * srv_count at 772, four servers of 28 bytes at 776. */
inline constexpr std::size_t VORI_DISCOVERY_PARAMS_SIZE = 888;
inline constexpr std::size_t VORI_DISCOVERY_ISNS_ENTITY_AT = 548;

/* GET_SESSION_CONFIGURATION_PARAMS, 276 bytes; the set request
 * SET_SESSION_CONFIGURATION_PARAMS_IN, 280 bytes. */
struct MGMT_BTL_MAPPING {
  std::uint32_t session_handle;
  std::uint32_t session_status;
  std::uint32_t session_flags;
  std::uint8_t dev_addr_mode;
  std::uint8_t flags;
  std::uint16_t os_bus;
  std::uint16_t os_target;
  std::uint16_t lun_count;
  std::uint8_t lun[8];
  std::uint16_t os_lun;
  std::uint8_t boot_order;
  std::uint8_t pad1;
  std::uint32_t pad2;
};
static_assert(sizeof(MGMT_BTL_MAPPING) == 36);
static_assert(offsetof(MGMT_BTL_MAPPING, lun) == 20);

struct GET_SESSION_CONFIGURATION_PARAMS {
  std::uint32_t session_handle;
  std::uint32_t extended_timeout;
  std::uint8_t tmf_method;
  std::uint8_t rsvd0[3];
  char target_name[VORI_ISCSI_NAME_FIELD];
  std::uint32_t rsvd1;
  MGMT_BTL_MAPPING btl_mapping;
};
static_assert(sizeof(GET_SESSION_CONFIGURATION_PARAMS) == 276);
static_assert(offsetof(GET_SESSION_CONFIGURATION_PARAMS, target_name) == 12);
static_assert(offsetof(GET_SESSION_CONFIGURATION_PARAMS, btl_mapping) == 240);

struct SET_SESSION_CONFIGURATION_PARAMS_IN {
  std::uint32_t session_handle;
  std::uint32_t param_flags; /* 1: apply extended_timeout */
  std::uint32_t extended_timeout;
  std::uint8_t tmf_method;
  std::uint8_t rsvd0[3];
  char target_name[VORI_ISCSI_NAME_FIELD];
  std::uint32_t rsvd1;
  MGMT_BTL_MAPPING btl_mapping;
};
static_assert(sizeof(SET_SESSION_CONFIGURATION_PARAMS_IN) == 280);
static_assert(offsetof(SET_SESSION_CONFIGURATION_PARAMS_IN, extended_timeout) == 8);
static_assert(offsetof(SET_SESSION_CONFIGURATION_PARAMS_IN, target_name) == 16);
static_assert(offsetof(SET_SESSION_CONFIGURATION_PARAMS_IN, btl_mapping) == 244);

inline constexpr std::uint32_t VORI_SESSION_CONF_ETO = 1;

#endif
