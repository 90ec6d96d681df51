/*
 * The records of the profile command family (mailbox subsystem 1): the
 * profile configuration get (164) and set (165), the capacities (161), the
 * profile list (166), the active profile get (167) and set (168), the link
 * reconfiguration get (201) and set (202) and the ARI settings get (94) and
 * set (95); and the
 * resource descriptors (types 80 to 86) that a profile configuration
 * carries.
 *
 * All fields are little-endian. "Word n" is the 32-bit word at byte offset n;
 * its bit fields are given as _SHIFT/_MASK pairs. Offsets count from the
 * start of the payload, behind the 16-byte request header. Readers take the
 * fields at these offsets through profile_descriptors.h, never by casting a
 * reply buffer to a struct.
 */
#ifndef VG_VORI_BACKEND_PORT_PROFILE_LAYOUTS_H
#define VG_VORI_BACKEND_PORT_PROFILE_LAYOUTS_H

#include <cstddef>
#include <cstdint>

namespace profile_layout {

/* ---- reply buffer sizes ---- */
inline constexpr std::size_t kConfigReplySize = 22620;   /* profile configuration get */
inline constexpr std::size_t kCapacitiesReplySize = 10284;
inline constexpr std::size_t kListReplySize = 52120;
inline constexpr std::size_t kLinkReconfigReplySize = 1196;

/* ---- profile configuration get (164, version 1) ---- */
struct GetProfileConfigIn {
  std::uint32_t word0; /* profile_id 0-7, config_type 8-9, census_mode 10, changeable 11 */
};
inline constexpr std::uint32_t kProfileIdShift = 0, kProfileIdMask = 0xFF;
inline constexpr std::uint32_t kConfigTypeShift = 8, kConfigTypeMask = 0x3;
inline constexpr std::uint32_t kCensusModeShift = 10, kCensusModeMask = 0x1;
static_assert(sizeof(GetProfileConfigIn) == 4);

/* config_type values. */
inline constexpr std::uint32_t kConfigSaved = 0;
inline constexpr std::uint32_t kConfigListed = 1;
inline constexpr std::uint32_t kConfigActive = 2;

struct GetProfileConfigOut {
  std::uint32_t word0; /* resource_descriptor_count 0-15, changeable 31 */
  /* resources follow, back to back */
};
inline constexpr std::size_t kResourcesAt = 4;
inline constexpr std::uint32_t kResourceCountMask = 0xFFFF;
static_assert(sizeof(GetProfileConfigOut) == kResourcesAt);

/* ---- profile configuration set (165, version 1) ---- */
struct SetProfileConfigIn {
  std::uint32_t word0; /* profile_id 0-7, ISAP 31 */
  std::uint32_t resource_descriptor_count;
  /* resources follow */
};
inline constexpr std::uint32_t kIsapFlag = 1u << 31;
static_assert(sizeof(SetProfileConfigIn) == 8);
static_assert(offsetof(SetProfileConfigIn, resource_descriptor_count) == 4);

/* ---- active profile get (167) and set (168) ---- */
struct GetActiveProfileOut {
  std::uint16_t active_profile_id;
  std::uint16_t next_active_profile_id;
};
static_assert(sizeof(GetActiveProfileOut) == 4);
static_assert(offsetof(GetActiveProfileOut, next_active_profile_id) == 2);

struct SetActiveProfileIn {
  std::uint32_t word0; /* active_profile_id 0-7, factory_default 31 */
};
inline constexpr std::uint32_t kFactoryDefault = 1u << 31;
static_assert(sizeof(SetActiveProfileIn) == 4);

/* ---- profile list (166) ---- */
struct GetProfileListIn {
  std::uint8_t start_profile_index;
  std::uint8_t rsvd[3];
};
static_assert(sizeof(GetProfileListIn) == 4);

inline constexpr std::size_t kProfileDescriptionSize = 512;
struct ProfileDesc {
  std::uint8_t profile_id;
  std::uint8_t rsvd0;
  std::uint8_t profile_index;
  std::uint8_t rsvd1;
  char profile_description_string[kProfileDescriptionSize]; /* text, NUL-padded; may fill the field */
};
static_assert(sizeof(ProfileDesc) == 516);
static_assert(offsetof(ProfileDesc, profile_index) == 2);
static_assert(offsetof(ProfileDesc, profile_description_string) == 4);

inline constexpr std::size_t kProfileListEntries = 101;
struct GetProfileListOut {
  std::uint32_t profile_descriptor_count;
  ProfileDesc entries[kProfileListEntries];
};
static_assert(sizeof(GetProfileListOut) == kListReplySize);
static_assert(offsetof(GetProfileListOut, entries) == 4);

/* ---- profile capacities (161, version 1) ---- */
struct GetProfileCapacitiesIn {
  std::uint8_t profile_id;
  std::uint8_t rsvd[3];
};
static_assert(sizeof(GetProfileCapacitiesIn) == 4);

struct CapsDescHeader {
  std::uint8_t caps_desc_type;
  std::uint8_t descriptor_length; /* bytes, header included */
  std::uint8_t rsvd[2];
};
static_assert(sizeof(CapsDescHeader) == 4);
static_assert(offsetof(CapsDescHeader, descriptor_length) == 1);

struct CapsDescPcie {
  CapsDescHeader header;
  std::uint8_t max_pf_num;
  std::uint8_t rsvd0;
  std::uint8_t mission_roles;
  std::uint8_t rsvd1;
  std::uint16_t total_func;
  std::uint8_t rsvd2[30];
};
static_assert(sizeof(CapsDescPcie) == 40);
static_assert(offsetof(CapsDescPcie, max_pf_num) == 4);
static_assert(offsetof(CapsDescPcie, mission_roles) == 6);
static_assert(offsetof(CapsDescPcie, total_func) == 8);

/* Capability descriptor types. */
inline constexpr std::uint8_t kCapsPcie = 144;
inline constexpr std::uint8_t kCapsNic = 145;
inline constexpr std::uint8_t kCapsIscsi = 146;
inline constexpr std::uint8_t kCapsFcoe = 147;
inline constexpr std::uint8_t kCapsRoce = 148;
inline constexpr std::size_t kCapsAt = 4;

/* ---- link reconfiguration get (201) and set (202) ---- */
inline constexpr std::size_t kLinkConfigTextSize = 32;
struct LinkConfigDesc {
  std::uint32_t word0; /* link_config_id in bits 24-31 (byte 3) */
  char link_config_desc_string[kLinkConfigTextSize];
};
static_assert(sizeof(LinkConfigDesc) == 36);
static_assert(offsetof(LinkConfigDesc, link_config_desc_string) == 4);
inline constexpr std::size_t kLinkConfigIdAt = 3;

inline constexpr std::size_t kLinkConfigEntries = 33;
struct GetReconfigLinkInfoOut {
  std::uint8_t active_link_config_id;
  std::uint8_t rsvd0;
  std::uint8_t next_link_config_id;
  std::uint8_t rsvd1;
  std::uint32_t link_config_descriptor_count;
  LinkConfigDesc entries[kLinkConfigEntries];
};
static_assert(sizeof(GetReconfigLinkInfoOut) == kLinkReconfigReplySize);
static_assert(offsetof(GetReconfigLinkInfoOut, next_link_config_id) == 2);
static_assert(offsetof(GetReconfigLinkInfoOut, link_config_descriptor_count) == 4);
static_assert(offsetof(GetReconfigLinkInfoOut, entries) == 8);

struct SetReconfigLinkIdIn {
  std::uint32_t word0; /* next_link_config_id 0-7, fd 31 */
};
static_assert(sizeof(SetReconfigLinkIdIn) == 4);

/* ---- ARI settings get (94) ---- */
struct GetAriSettingsOut {
  std::uint32_t word0; /* next_max_pf_id 0-7, max_pf_id 8-15, active_max_pf_id 16-23, cari 31 */
};
inline constexpr std::uint32_t kActiveMaxPfIdShift = 16, kActiveMaxPfIdMask = 0xFF;
static_assert(sizeof(GetAriSettingsOut) == 4);
inline constexpr std::uint32_t kNextMaxPfIdMask = 0xFF;
inline constexpr std::uint32_t kMaxPfIdShift = 8, kMaxPfIdMask = 0xFF;
inline constexpr std::uint32_t kCariFlag = 1u << 31;

/* ---- ARI settings set (95) ---- */
struct SetAriSettingsIn {
  std::uint32_t word0; /* next_max_pf_id 0-7, fd 31 (back to the factory default) */
};
inline constexpr std::uint32_t kAriFactoryDefault = 1u << 31;
static_assert(sizeof(SetAriSettingsIn) == 4);

/* ---- resource descriptors ---- */

/* Word 0 of every resource descriptor. */
inline constexpr std::uint32_t kResTypeMask = 0xFF;
inline constexpr std::uint32_t kResLengthShift = 8, kResLengthMask = 0xFF;
inline constexpr std::uint32_t kVfTemplate = 1u << 27; /* protocol and RDMA descriptors */
inline constexpr std::size_t kResHeaderSize = 4;

/* Word 4 of the function descriptors (80 to 84): pf_number in bits 16-25. */
inline constexpr std::size_t kPfWordAt = 4;
inline constexpr std::uint32_t kPfNumberShift = 16, kPfNumberMask = 0x3FF;
/* Bits 0-5 of a link word: the physical port. */
inline constexpr std::uint32_t kLinkNumberMask = 0x3F;

inline constexpr std::uint8_t kResPcie = 80;
inline constexpr std::uint8_t kResNic = 81;
inline constexpr std::uint8_t kResIscsi = 82;
inline constexpr std::uint8_t kResFcoe = 83;
inline constexpr std::uint8_t kResRdma = 84;
inline constexpr std::uint8_t kResPort = 85;
inline constexpr std::uint8_t kResIsap = 86;
inline constexpr std::size_t kResDescriptorSize = 88;
inline constexpr std::size_t kIsapDescriptorSize = 68;

struct ResDescPcie {
  std::uint32_t word0;
  std::uint32_t word4; /* pf_number 16-25 */
  std::uint32_t rsvd3;
  std::uint8_t sriov_state;
  std::uint8_t pf_state;
  std::uint8_t pf_type;
  std::uint8_t rsvd4;
  std::uint16_t number_vfs;
  std::uint16_t rsvd5;
  std::uint32_t word20; /* mission_roles 0-7, presentation_chg 27, sriov_state_chg 28, xrom_chg 29, xrom 30-31 */
  std::uint8_t rsvd7[64];
};
inline constexpr std::uint32_t kMissionRolesMask = 0xFF;
inline constexpr std::uint32_t kPresentationChg = 1u << 27;
inline constexpr std::uint32_t kSriovStateChg = 1u << 28;
static_assert(sizeof(ResDescPcie) == kResDescriptorSize);
static_assert(offsetof(ResDescPcie, word4) == kPfWordAt);
static_assert(offsetof(ResDescPcie, sriov_state) == 12);
static_assert(offsetof(ResDescPcie, pf_state) == 13);
static_assert(offsetof(ResDescPcie, pf_type) == 14);
static_assert(offsetof(ResDescPcie, number_vfs) == 16);
static_assert(offsetof(ResDescPcie, word20) == 20);
static_assert(offsetof(ResDescPcie, rsvd7) == 24);

/* pf_type and mission_roles. */
inline constexpr std::uint8_t kPfTypeNic = 1, kPfTypeIscsi = 2, kPfTypeFcoe = 4, kPfTypeRoce = 8, kPfTypeNone = 15;
inline constexpr std::uint8_t kRoleNic = 1 << 0, kRoleIscsi = 1 << 1, kRoleFcoe = 1 << 2, kRoleRoce = 1 << 3;

struct ResDescNic {
  std::uint32_t word0; /* flags 22-31 */
  std::uint32_t word4; /* vf_number 0-7, pf_number 16-25 */
  std::uint16_t mac_unicast_count;
  std::uint8_t mac_address[6];
  std::uint16_t mq_count, vlan_count, mac_mcast_count, wq_count, rq_count, rss_queue_count, lro_queue_count,
      cq_count, toe_conn_count, eq_count;
  std::uint16_t vlan_id;
  std::uint16_t iface_count;
  std::uint32_t iface_caps_flags;
  std::uint32_t word44; /* link_number 0-5, link_type 6-7, lmc 8, lld 9, channel_id 16-27, channel_id_type 28-31 */
  std::uint32_t bw_min;
  std::uint32_t bw_max;
  std::uint32_t word56; /* acpi_pattern_per_port 0-7, oob_wol 8-9, wol 10-11 */
  std::uint16_t tunnel_iface_count, direct_tenant_iface_count, roc_wq_count, dpp_wq_count;
  std::uint8_t rsvd5[20];
};
static_assert(sizeof(ResDescNic) == kResDescriptorSize);
static_assert(offsetof(ResDescNic, mac_address) == 10);
static_assert(offsetof(ResDescNic, mq_count) == 16);
static_assert(offsetof(ResDescNic, eq_count) == 34);
static_assert(offsetof(ResDescNic, vlan_id) == 36);
static_assert(offsetof(ResDescNic, iface_caps_flags) == 40);
static_assert(offsetof(ResDescNic, word44) == 44);
static_assert(offsetof(ResDescNic, bw_min) == 48);
static_assert(offsetof(ResDescNic, word56) == 56);
static_assert(offsetof(ResDescNic, tunnel_iface_count) == 60);
static_assert(offsetof(ResDescNic, rsvd5) == 68);

struct ResDescIscsi {
  std::uint32_t word0;
  std::uint32_t word4;
  std::uint16_t session_count, icd_count, cq_count;
  std::uint8_t iscsi_mac_address[6];
  std::uint8_t mq_count;
  std::uint8_t rsvd4;
  std::uint16_t vlan_id;
  std::uint16_t connection_count, eq_count, rbq_count, vlan_count;
  std::uint32_t word32; /* link_number 0-5 ... */
  std::uint32_t bw_min, bw_max, iops_min, iops_max;
  std::uint8_t rsvd6[36];
};
static_assert(sizeof(ResDescIscsi) == kResDescriptorSize);
static_assert(offsetof(ResDescIscsi, iscsi_mac_address) == 14);
static_assert(offsetof(ResDescIscsi, mq_count) == 20);
static_assert(offsetof(ResDescIscsi, vlan_id) == 22);
static_assert(offsetof(ResDescIscsi, connection_count) == 24);
static_assert(offsetof(ResDescIscsi, word32) == 32);
static_assert(offsetof(ResDescIscsi, iops_max) == 48);
static_assert(offsetof(ResDescIscsi, rsvd6) == 52);

struct ResDescFcoe {
  std::uint32_t word0;
  std::uint32_t word4;
  std::uint16_t rpi_count, xri_count, wq_count, rq_count, cq_count, vpi_count, fcfi_count, vfi_count;
  std::uint8_t wwnn[8];
  std::uint8_t wwpn[8];
  std::uint8_t enode_mac[6];
  std::uint16_t channel; /* channel_id 0-11, channel_id_type 12-15 */
  std::uint16_t vlan_id;
  std::uint16_t rsvd4;
  std::uint32_t word52; /* link_number 0-5 ..., eq_count 16-31 */
  std::uint32_t bw_min, bw_max, iops_min, iops_max;
  std::uint8_t rsvd6[16];
};
static_assert(sizeof(ResDescFcoe) == kResDescriptorSize);
static_assert(offsetof(ResDescFcoe, rpi_count) == 8);
static_assert(offsetof(ResDescFcoe, wwnn) == 24);
static_assert(offsetof(ResDescFcoe, wwpn) == 32);
static_assert(offsetof(ResDescFcoe, enode_mac) == 40);
static_assert(offsetof(ResDescFcoe, channel) == 46);
static_assert(offsetof(ResDescFcoe, vlan_id) == 48);
static_assert(offsetof(ResDescFcoe, word52) == 52);
static_assert(offsetof(ResDescFcoe, bw_min) == 56);
static_assert(offsetof(ResDescFcoe, rsvd6) == 72);

struct ResDescRdma {
  std::uint32_t word0; /* vf_template 27 */
  std::uint32_t word4; /* pf_number 16-25: the NIC function that carries RoCE */
  std::uint32_t max_qp;
  std::uint16_t max_pd, max_mr, max_mw, max_fmr, max_frmr, max_mcast_group, max_dpp_qp, max_srq, max_rpir_qp,
      max_dpp_pd, rsvd4, max_dpp_credits;
  std::uint8_t rsvd5[52];
};
static_assert(sizeof(ResDescRdma) == kResDescriptorSize);
static_assert(offsetof(ResDescRdma, max_qp) == 8);
static_assert(offsetof(ResDescRdma, max_pd) == 12);
static_assert(offsetof(ResDescRdma, max_dpp_credits) == 34);
static_assert(offsetof(ResDescRdma, rsvd5) == 36);

struct ResDescPort {
  std::uint32_t word0;
  std::uint32_t word4;  /* link_number 0-5, link_type 6-7, mc_type 8-15 */
  std::uint32_t word8;  /* nv_type, socvid, sicvid, rcvid, dcbx_capability, nv_port_protocol */
  std::uint32_t word12; /* max_pf_count 0-11, max_storage_pf_count 16-27 */
  std::uint32_t word16; /* max_nic_pf_count 0-11, max_roce_pf_count 16-27 */
  std::uint32_t word20; /* max_iscsi_pf_count 0-11, max_fcoe_pf_count 16-27 */
  std::uint8_t rsvd9[64];
};
inline constexpr std::uint32_t kMcTypeShift = 8, kMcTypeMask = 0xFF;
/* The two 12-bit counts of words 12, 16 and 20. */
inline constexpr std::uint32_t kLowCountShift = 0, kHighCountShift = 16, kCountMask = 0xFFF;
static_assert(sizeof(ResDescPort) == kResDescriptorSize);
static_assert(offsetof(ResDescPort, word4) == 4);
static_assert(offsetof(ResDescPort, word12) == 12);
static_assert(offsetof(ResDescPort, word16) == 16);
static_assert(offsetof(ResDescPort, word20) == 20);
static_assert(offsetof(ResDescPort, rsvd9) == 24);

struct ResDescIsap {
  std::uint32_t word0;
  std::uint32_t word4; /* iscsi_tgt 0, iscsi_ini 1, iscsi_DIF 2 */
  std::uint8_t rsvd2[12];
  std::uint32_t word20; /* fcoe_tgt 0, fcoe_ini 1, fcoe_DIF 2 */
  std::uint8_t rsvd4[28];
  std::uint8_t MC_Type[4]; /* per physical port 0 to 3 */
  std::uint8_t rsvd5[12];
};
static_assert(sizeof(ResDescIsap) == kIsapDescriptorSize);
static_assert(offsetof(ResDescIsap, word20) == 20);
static_assert(offsetof(ResDescIsap, MC_Type) == 52);

}  // namespace profile_layout

#endif
