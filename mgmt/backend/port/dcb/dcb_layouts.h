/*
 * The records of the data-centre bridging commands: the DCBX configuration
 * (mailbox subsystem 16, opcodes 1 and 2, versions 0 and 1), the DCBX MIB
 * (3, two layouts), the DCBX mode (4 and 5), the LLDP parameters and
 * statistics (subsystem 15, opcodes 1 to 3) and the operating parameters
 * (subsystem 1, opcode 108). Offsets count from the start of the payload;
 * all little-endian.
 */
#ifndef VG_VORI_BACKEND_PORT_DCB_LAYOUTS_H
#define VG_VORI_BACKEND_PORT_DCB_LAYOUTS_H

#include <cstddef>
#include <cstdint>

namespace dcb_layout {

/* ---- DCBX configuration ---- */

/* parameter_type of a configuration get (request byte 0). */
enum class View : std::uint8_t { kAdministrator = 0, kOperational = 1, kPeer = 2 };

inline constexpr int kPriorities = 8;
inline constexpr int kAppEntries = 15;
/* The priority group that holds the RoCE priority. */
inline constexpr std::uint8_t kPriorityGroup15 = 15;

/* Bits of a feature state word (pg_state, pfc_state, appl_state,
 * qcn_state). */
inline constexpr std::uint32_t kStateEnabled = 1u << 0;
inline constexpr std::uint32_t kStateAdvertise = 1u << 1;
inline constexpr std::uint32_t kStateWilling = 1u << 2;
inline constexpr std::uint32_t kStateSynced = 1u << 3;
inline constexpr std::uint32_t kStateModeNotApplicable = 1u << 30;
inline constexpr std::uint32_t kStateError = 1u << 31;
/* dcbx_state: bit 0, DCBX enabled on the port. */
inline constexpr std::uint8_t kDcbxEnabled = 1;

struct PgSettings {
  std::uint8_t bwg_id; /* the priority group of this priority */
  std::uint8_t not_used_1;
  std::uint8_t not_used_2;
  std::uint8_t not_used_3;
};
static_assert(sizeof(PgSettings) == 4);

struct AppSettings {
  std::uint16_t app_protocol_id;
  std::uint8_t protocol_selector; /* 0 ethertype, 1 TCP port */
  std::uint8_t valid;
  std::uint32_t oui;
  std::uint8_t user_priority[kPriorities];
};
static_assert(sizeof(AppSettings) == 16);
static_assert(offsetof(AppSettings, protocol_selector) == 2 && offsetof(AppSettings, oui) == 4 &&
              offsetof(AppSettings, user_priority) == 8);

/* Bytes 4 to 311, the same in the get response and the set request. */
struct CfgBody {
  std::uint32_t pg_state;
  std::uint32_t pfc_state;
  union {
    std::uint32_t bcn_state; /* version 0: writers leave it 0 */
    std::uint32_t qcn_state; /* version 1 */
  };
  std::uint32_t appl_state;
  std::uint32_t logical_link_state;
  std::uint8_t bwg_percentage[kPriorities]; /* priority_in_bwg; 255: no limit */
  PgSettings pg_up_settings[kPriorities];
  std::uint8_t pfc_settings[kPriorities]; /* pfc */
  AppSettings app_settings[kAppEntries];
};

struct GetCfgParams {
  std::uint8_t dcbx_state;
  std::uint8_t dcbx_operational_params_valid;
  std::uint8_t num_app_entries_valid;
  std::uint8_t num_pgs_supported;
  CfgBody body;
};
inline constexpr std::size_t kCfgSize = 312;
static_assert(sizeof(GetCfgParams) == kCfgSize);
static_assert(offsetof(GetCfgParams, num_app_entries_valid) == 2 && offsetof(GetCfgParams, body) == 4);
static_assert(offsetof(GetCfgParams, body.pfc_state) == 8 && offsetof(GetCfgParams, body.bcn_state) == 12 &&
              offsetof(GetCfgParams, body.appl_state) == 16 && offsetof(GetCfgParams, body.logical_link_state) == 20);
static_assert(offsetof(GetCfgParams, body.bwg_percentage) == 24 && offsetof(GetCfgParams, body.pg_up_settings) == 32 &&
              offsetof(GetCfgParams, body.pfc_settings) == 64 && offsetof(GetCfgParams, body.app_settings) == 72);

struct SetCfgParams {
  std::uint8_t dcbx_state;
  std::uint8_t num_app_entries_valid;
  std::uint8_t unused[2];
  CfgBody body;
};
static_assert(sizeof(SetCfgParams) == kCfgSize);
static_assert(offsetof(SetCfgParams, num_app_entries_valid) == 1 && offsetof(SetCfgParams, body) == 4);

struct GetCfgParamsV1 {
  GetCfgParams v0;
  std::uint8_t qcn_cnpv_bv; /* bit i: congestion notification on priority i */
  std::uint8_t rsvd0[3];
  std::uint8_t qcn_ready_priority_bv;
  std::uint8_t rsvd1[3];
  std::uint32_t rsvd2[12];
};
inline constexpr std::size_t kCfgSizeV1 = 368;
static_assert(sizeof(GetCfgParamsV1) == kCfgSizeV1);
static_assert(offsetof(GetCfgParamsV1, qcn_cnpv_bv) == 312 && offsetof(GetCfgParamsV1, qcn_ready_priority_bv) == 316 &&
              offsetof(GetCfgParamsV1, rsvd2) == 320);

struct SetCfgParamsV1 {
  SetCfgParams v0;
  std::uint8_t qcn_cnpv_bv;
  std::uint8_t rsvd0[3];
  std::uint32_t qcn_rsvd;
  std::uint32_t rsvd1[12];
};
static_assert(sizeof(SetCfgParamsV1) == kCfgSizeV1);
static_assert(offsetof(SetCfgParamsV1, qcn_cnpv_bv) == 312 && offsetof(SetCfgParamsV1, qcn_rsvd) == 316 &&
              offsetof(SetCfgParamsV1, rsvd1) == 320);

/* ---- DCBX MIB (opcode 3; request rsvd0 = 0) ---- */

struct MibPortVars {
  std::uint8_t port_number;
  std::uint8_t port_enable;
  std::uint8_t port_operating_version;
  std::uint8_t port_max_version;
  std::uint32_t sequence_number;
  std::uint32_t ack_number;
  std::uint32_t Peer_sequence_number;
  std::uint32_t peer_ack_number;
  std::uint32_t rsvd0[4];
};
static_assert(sizeof(MibPortVars) == 36);

struct MibFeatureVars {
  std::uint32_t app_feature_sequence_number;
  std::uint32_t pg_feature_sequence_number;
  std::uint32_t pfc_feature_sequence_number;
  std::uint32_t rsvd0[4];
};
static_assert(sizeof(MibFeatureVars) == 28);

struct MibStatistics {
  std::uint32_t num_tx_packets;
  std::uint32_t num_rx_packets;
  std::uint32_t num_error_packets;
  std::uint32_t num_packets_dropped;
  std::uint32_t num_packets_pocessed;
  std::uint32_t num_local_params_changed;
  std::uint32_t num_remote_params_changed;
  std::uint32_t rsvd0[4];
};
static_assert(sizeof(MibStatistics) == 44);

/* Every generation but 4. */
struct MibParams {
  MibPortVars port_vars;
  MibFeatureVars feature_vars;
  MibStatistics dcbx_stats;
};
static_assert(sizeof(MibParams) == 108);
static_assert(offsetof(MibParams, feature_vars) == 36 && offsetof(MibParams, dcbx_stats) == 64);
static_assert(offsetof(MibParams, feature_vars.pfc_feature_sequence_number) == 44 &&
              offsetof(MibParams, dcbx_stats.num_packets_dropped) == 76);

/* Generation 4: the same fields without the reserved runs. */
struct MibParamsV4 {
  std::uint8_t port_number;
  std::uint8_t port_enable;
  std::uint8_t port_operating_version;
  std::uint8_t port_max_version;
  std::uint32_t sequence_number;
  std::uint32_t ack_number;
  std::uint32_t Peer_sequence_number;
  std::uint32_t peer_ack_number;
  std::uint32_t app_feature_sequence_number;
  std::uint32_t pg_feature_sequence_number;
  std::uint32_t pfc_feature_sequence_number;
  std::uint32_t num_tx_packets;
  std::uint32_t num_rx_packets;
  std::uint32_t num_error_packets;
  std::uint32_t num_packets_dropped;
  std::uint32_t num_packets_pocessed;
  std::uint32_t num_local_params_changed;
  std::uint32_t num_remote_params_changed;
};
static_assert(sizeof(MibParamsV4) == 60);
static_assert(offsetof(MibParamsV4, app_feature_sequence_number) == 20 && offsetof(MibParamsV4, num_tx_packets) == 32 &&
              offsetof(MibParamsV4, num_packets_dropped) == 44 && offsetof(MibParamsV4, num_remote_params_changed) == 56);

/* The firmware configuration's function_caps (subsystem 1, opcode 58, u32
 * at 120): while this bit is set the port shows no DCBX state. */
inline constexpr std::uint32_t kFunctionCapsNoDcbxState = 0x40;

/* ---- DCBX mode (opcodes 4 and 5) ---- */

struct GetModeParams {
  std::uint8_t dcbx_mode; /* request: rsvd0 u32 = 0 */
  std::uint8_t rsvd0[3];
};
struct SetModeParams {
  std::uint8_t rsvd0;
  std::uint8_t dcbx_mode;
  std::uint8_t rsvd1[2];
};
static_assert(sizeof(GetModeParams) == 4 && sizeof(SetModeParams) == 4);
static_assert(offsetof(SetModeParams, dcbx_mode) == 1);

/* ---- LLDP parameters (subsystem 15, opcodes 1 and 2) ---- */

inline constexpr std::size_t kLldpTextSize = 256;
/* parameter_type of an LLDP parameters get. */
inline constexpr std::uint32_t kLldpLocal = 0;
inline constexpr std::uint32_t kLldpPeer = 1;

/* The six switch bytes the get answers and the set takes. */
struct LldpSwitches {
  std::uint8_t port_config_admin_status; /* bit 0 transmit, bit 1 receive */
  std::uint8_t port_description_tx_status;
  std::uint8_t system_name_tx_status;
  std::uint8_t system_description_tx_status;
  std::uint8_t system_capabilities_tx_status;
  std::uint8_t lldp_async_notification_status;
};
static_assert(sizeof(LldpSwitches) == 6);

struct GetLldpParams {
  LldpSwitches switches; /* request: parameter_type u32 at 0 */
  std::uint8_t rsvd0[2];
  std::uint8_t chassis_id[kLldpTextSize];
  std::uint32_t chassis_id_type;
  std::uint8_t port_id[kLldpTextSize];
  std::uint32_t port_id_type;
  std::uint32_t ttl;
  std::uint8_t system_name[kLldpTextSize];
  std::uint8_t system_description[kLldpTextSize];
  std::uint8_t port_name[kLldpTextSize];
  std::uint8_t port_description[kLldpTextSize];
  std::uint32_t system_capabilities;
  std::uint8_t mgmt_ip_addr[16];
};
static_assert(sizeof(GetLldpParams) == 1576);
static_assert(offsetof(GetLldpParams, chassis_id) == 8 && offsetof(GetLldpParams, chassis_id_type) == 264 &&
              offsetof(GetLldpParams, port_id) == 268 && offsetof(GetLldpParams, port_id_type) == 524 &&
              offsetof(GetLldpParams, ttl) == 528 && offsetof(GetLldpParams, system_name) == 532 &&
              offsetof(GetLldpParams, system_description) == 788 && offsetof(GetLldpParams, port_name) == 1044 &&
              offsetof(GetLldpParams, port_description) == 1300 &&
              offsetof(GetLldpParams, system_capabilities) == 1556 && offsetof(GetLldpParams, mgmt_ip_addr) == 1560);

struct SetLldpParams {
  LldpSwitches switches;
  std::uint8_t rsvd0[2];
};
static_assert(sizeof(SetLldpParams) == 8);

/* ---- LLDP statistics (opcode 3; request rsvd0 = 0) ---- */

struct LldpStats {
  std::uint32_t num_tx_packets;
  std::uint32_t num_rx_packets;
  std::uint32_t num_error_packets;
  std::uint32_t num_packets_dropped;
  std::uint32_t num_tlvs_unrecognised;
  std::uint32_t num_agedout_total;
  std::uint32_t num_org_tlvs;
  std::uint32_t num_unrecog_org_tlvs;
  std::uint32_t rsvd0[4];
};
static_assert(sizeof(LldpStats) == 48);
static_assert(offsetof(LldpStats, num_tlvs_unrecognised) == 16 && offsetof(LldpStats, num_org_tlvs) == 24);

/* ---- operating parameters (subsystem 1, opcode 108) ---- */

inline constexpr std::size_t kOpgSize = 2080;
/* Request: op_query_type u8 at 0 (1), link_num bits 0-5 of the u32 at 4. */
inline constexpr std::size_t kOpgQueryTypeAt = 0;
inline constexpr std::uint8_t kOpgQueryOperating = 1;
inline constexpr std::size_t kOpgLinkAt = 4;
inline constexpr std::uint32_t kOpgLinkMask = 0x3F;
/* Response: op_desc_cnt u16 at 0, descriptors from 16. */
inline constexpr std::size_t kOpgCountAt = 0;
inline constexpr std::size_t kOpgFirstDescriptor = 16;
/* A descriptor: type u8 at 0, len u16 at 2 (the step to the next), link
 * number and type at 4, operating mode bits 0-2 of byte 5. */
inline constexpr std::size_t kOpgDescLenAt = 2;
inline constexpr std::size_t kOpgDescModeAt = 5;
inline constexpr std::size_t kOpgDescFieldsEnd = 6;
inline constexpr std::uint8_t kOpgModeMask = 0x7;
static_assert(kOpgFirstDescriptor + kOpgDescFieldsEnd <= kOpgSize);

}  // namespace dcb_layout

#endif
