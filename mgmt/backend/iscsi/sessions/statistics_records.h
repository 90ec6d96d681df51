/*
 * The initiator firmware's management counters: node and portal
 * attributes (mailbox subsystem 2, opcode 30), the initiator instance and
 * login statistics (subsystem 6, opcodes 46 and 47) and the per-session
 * attributes (subsystem 6, opcode 48). Little-endian, offsets from the
 * start of the payload.
 */
#ifndef VG_VORI_BACKEND_ISCSI_STATISTICS_RECORDS_H
#define VG_VORI_BACKEND_ISCSI_STATISTICS_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "backend/iscsi/nodes/ip_formats.h"
#include "backend/iscsi/nodes/iscsi_records.h"

inline constexpr std::size_t VORI_MIB_ALIAS_SIZE = 32;
inline constexpr std::size_t VORI_MIB_TRANSPORT_SIZE = 256;

struct MIB_NODE_PORTAL_ATTRIB {
  std::uint32_t node_portal_id;
  std::uint32_t node_portal_status;
  std::uint8_t node_portal_role;
  std::uint8_t node_portal_protocol;
  std::int8_t node_portal_address_type;
  std::uint8_t node_port;
  std::uint16_t node_portal_tag;
  std::uint16_t rsvd0;
  IP_ADDRESS_FORMAT node_portal_address;
};
static_assert(sizeof(MIB_NODE_PORTAL_ATTRIB) == 40);

struct MIB_NODE_ATTRIB {
  std::uint32_t node_id;
  std::int16_t node_roles;
  std::int16_t node_portal_count;
  char node_name[VORI_ISCSI_NAME_FIELD];
  char node_alias[VORI_ISCSI_NAME_FIELD];
  char node_transport_type[VORI_MIB_TRANSPORT_SIZE];
  MIB_NODE_PORTAL_ATTRIB portal;
};

/* Get node attributes (2, 30), 760 bytes; the request is all zero. */
struct GET_ISCSI_NODE_ATTRIB_PARAMS {
  std::uint32_t node_count;
  std::uint32_t rsvd0;
  MIB_NODE_ATTRIB node;
};
static_assert(sizeof(GET_ISCSI_NODE_ATTRIB_PARAMS) == 760);
static_assert(offsetof(GET_ISCSI_NODE_ATTRIB_PARAMS, node.node_roles) == 12);
static_assert(offsetof(GET_ISCSI_NODE_ATTRIB_PARAMS, node.node_portal_count) == 14);
static_assert(offsetof(GET_ISCSI_NODE_ATTRIB_PARAMS, node.node_name) == 16);
static_assert(offsetof(GET_ISCSI_NODE_ATTRIB_PARAMS, node.node_alias) == 240);
static_assert(offsetof(GET_ISCSI_NODE_ATTRIB_PARAMS, node.node_transport_type) == 464);
static_assert(offsetof(GET_ISCSI_NODE_ATTRIB_PARAMS, node.portal.node_portal_status) == 724);
static_assert(offsetof(GET_ISCSI_NODE_ATTRIB_PARAMS, node.portal.node_portal_role) == 728);
static_assert(offsetof(GET_ISCSI_NODE_ATTRIB_PARAMS, node.portal.node_portal_tag) == 732);
static_assert(offsetof(GET_ISCSI_NODE_ATTRIB_PARAMS, node.portal.node_portal_address) == 736);

/* Initiator instance statistics (6, 46), 264 bytes. */
struct MIB_INITIATOR_INSTANCE_STATISTICS {
  std::uint32_t iscsi_ctl_portal_count;
  std::uint32_t iscsi_ctl_node_count;
  std::uint32_t iscsi_ctl_session_count;
  std::uint32_t iscsi_ctl_ssn_failure_count;
  std::uint32_t iscsi_ctl_last_ssn_failure_type;
  char iscsi_ctl_last_ssn_rmt_node_name[VORI_ISCSI_NAME_FIELD];
  std::uint32_t iscsi_ctl_ssn_digest_errors;
  std::uint32_t iscsi_ctl_ssn_cxn_timeout_errors;
  std::uint32_t iscsi_ctl_ssn_format_errors;
  std::uint32_t iscsi_session_handle;
  std::uint32_t rsvd0;
};
static_assert(sizeof(MIB_INITIATOR_INSTANCE_STATISTICS) == 264);
static_assert(offsetof(MIB_INITIATOR_INSTANCE_STATISTICS, iscsi_ctl_last_ssn_failure_type) == 16);
static_assert(offsetof(MIB_INITIATOR_INSTANCE_STATISTICS, iscsi_ctl_last_ssn_rmt_node_name) == 20);
static_assert(offsetof(MIB_INITIATOR_INSTANCE_STATISTICS, iscsi_ctl_ssn_digest_errors) == 244);
static_assert(offsetof(MIB_INITIATOR_INSTANCE_STATISTICS, iscsi_ctl_ssn_format_errors) == 252);

/* Initiator login statistics (6, 47), 520 bytes. */
struct MIB_INTR_LOGIN_STATISTICS {
  char iscsi_node_name[VORI_ISCSI_NAME_FIELD];
  std::uint32_t iscsi_intr_login_failures;
  std::uint32_t iscsi_intr_last_failure_time;
  std::uint32_t iscsi_intr_last_failure_type;
  char iscsi_intr_last_tgt_failure_name[VORI_ISCSI_NAME_FIELD];
  std::uint32_t iscsi_intr_last_tgt_failure_type;
  IP_ADDRESS_FORMAT iscsi_intr_last_tgt_failure_addr;
  std::uint32_t iscsi_intr_login_accept_rsps;
  std::uint32_t iscsi_intr_login_other_fail_rsps;
  std::uint32_t iscsi_intr_login_redirect_rsps;
  std::uint32_t iscsi_intr_login_auth_fail_rsps;
  std::uint32_t iscsi_intr_login_authenticate_fails;
  std::uint32_t iscsi_intr_login_negotiate_fails;
  std::uint32_t iscsi_intr_logout_normals;
  std::uint32_t iscsi_intr_logout_others;
};
static_assert(sizeof(MIB_INTR_LOGIN_STATISTICS) == 520);
static_assert(offsetof(MIB_INTR_LOGIN_STATISTICS, iscsi_intr_login_failures) == 224);
static_assert(offsetof(MIB_INTR_LOGIN_STATISTICS, iscsi_intr_last_failure_type) == 232);
static_assert(offsetof(MIB_INTR_LOGIN_STATISTICS, iscsi_intr_last_tgt_failure_name) == 236);
static_assert(offsetof(MIB_INTR_LOGIN_STATISTICS, iscsi_intr_last_tgt_failure_addr) == 464);
static_assert(offsetof(MIB_INTR_LOGIN_STATISTICS, iscsi_intr_login_accept_rsps) == 488);
static_assert(offsetof(MIB_INTR_LOGIN_STATISTICS, iscsi_intr_logout_others) == 516);

/* The 64-bit counters sit at 4-byte boundaries of 1,276-byte records. */
#pragma pack(push, 4)
struct MIB_ISCSI_STATISTICS {
  std::uint32_t iscsi_cmd_pdus;
  std::uint32_t iscsi_rsp_pdus;
  std::uint64_t iscsi_tx_data_octets;
  std::uint64_t iscsi_rx_data_octets;
  std::uint32_t iscsi_digest_errors;
  std::uint32_t iscsi_cxn_timeout_errors;
  std::uint32_t iscsi_format_errors;
  std::uint32_t rsvd0;
};
struct MIB_SESSION_ATTRIBUTES {
  std::uint32_t session_handle;
  std::uint32_t iscsi_ssn_direction;
  char iscsi_initiator_alias[VORI_MIB_ALIAS_SIZE];
  char iscsi_target_alias[VORI_MIB_ALIAS_SIZE];
  MIB_ISCSI_STATISTICS stats;
  MGMT_SESSION_INFO session;
};
#pragma pack(pop)
static_assert(sizeof(MIB_ISCSI_STATISTICS) == 40);
static_assert(sizeof(MIB_SESSION_ATTRIBUTES) == 1276);
static_assert(offsetof(MIB_SESSION_ATTRIBUTES, iscsi_target_alias) == 40);
static_assert(offsetof(MIB_SESSION_ATTRIBUTES, stats) == 72);
static_assert(offsetof(MIB_SESSION_ATTRIBUTES, stats.iscsi_tx_data_octets) == 80);
static_assert(offsetof(MIB_SESSION_ATTRIBUTES, stats.iscsi_rx_data_octets) == 88);
static_assert(offsetof(MIB_SESSION_ATTRIBUTES, stats.iscsi_digest_errors) == 96);
static_assert(offsetof(MIB_SESSION_ATTRIBUTES, session) == 112);

/* Get session attributes (6, 48): the request is magic_number at 0,
 * session_id_count at 4 and the handles from 8; the reply rsvd0 at 0,
 * session_attribs_count at 4 and the records from 8. */
inline constexpr std::uint32_t VORI_SESSION_ATTRIBS_MAGIC = 0xA1B2C3D4;
inline constexpr std::size_t VORI_SESSION_ATTRIBS_HEADER = 8;
inline constexpr std::size_t VORI_SESSION_ATTRIBS_BUFFER = 64000;
/* Handles per request, and records a reply holds: as many records as
 * fit the buffer behind its header. */
inline constexpr std::size_t VORI_SESSION_ATTRIBS_PER_REQUEST =
    (VORI_SESSION_ATTRIBS_BUFFER - VORI_SESSION_ATTRIBS_HEADER) / sizeof(MIB_SESSION_ATTRIBUTES);
static_assert(VORI_SESSION_ATTRIBS_PER_REQUEST == 50);

#endif
