/*
 * The catalogue of the firmware commands the back end sends: one row per
 * builder (ioctl_builders.h), in the order of subsystem and opcode. A row
 * gives what the builder hands to the mailbox command path: opcode,
 * subsystem, payload bytes, copy-back direction, the channel that carries
 * it, the header version and the name of its payload record (whose fields
 * are laid out by the code that reads them).
 *
 * Request bytes are the payload size; the command buffer is that plus the
 * 16-byte header. kCallerSized rows take the size from their caller and use
 * it both ways. Directions read (1), write (2) and both (3) all copy the
 * reply back; size queries return the reply length the firmware needs; an
 * in-place row sends a whole command buffer the caller laid out.
 * Channels: kCaller passes the caller's `driver_type` (1 iSCSI, 2 NIC),
 * kIscsi and kNic fix it, kAdapter takes the channel of an adapter's
 * protocol bits (get_the_protocol of the caller's `chip`).
 * Version 1 rows send header version 1 with their command only.
 */
#ifndef VG_VORI_BACKEND_IOCTL_CATALOGUE_H
#define VG_VORI_BACKEND_IOCTL_CATALOGUE_H

#include <cstdint>
#include <string_view>

#include "backend/command/ioctl_path.h"
#include "backend/command/mailbox_status.h"

namespace vori_catalogue {

enum class Direction : std::uint8_t { kRead = 1, kWrite = 2, kBoth = 3, kSizeQuery, kInPlace };
enum class Channel : std::uint8_t { kCaller, kIscsi, kNic, kAdapter };

/* Request bytes of a row whose caller gives the size. */
inline constexpr std::uint32_t kCallerSized = 0xFFFFFFFF;

struct Row {
  const char* name;
  std::uint8_t opcode;
  std::uint8_t subsystem;
  std::uint32_t request_bytes;
  Direction direction;
  Channel channel;
  std::uint8_t version;
  const char* record; /* null: the command carries no record */
};

using enum Direction;
using enum Channel;
inline constexpr std::uint8_t kCommon = MB_SUBSYSTEM_COMMON;
inline constexpr std::uint8_t kIscsiNetwork = MB_SUBSYSTEM_ISCSI_NETWORK;
inline constexpr std::uint8_t kIscsiInitiator = MB_SUBSYSTEM_ISCSI_INITIATOR;
inline constexpr std::uint8_t kLowLevel = MB_SUBSYSTEM_LOWLEVEL;
inline constexpr std::uint8_t kLldp = MB_SUBSYSTEM_LLDP;
inline constexpr std::uint8_t kDcbx = MB_SUBSYSTEM_DCBX;
inline constexpr std::uint8_t kPhy = MB_SUBSYSTEM_PHY_10GBASET;
inline constexpr std::uint8_t kFruQfv = MB_SUBSYSTEM_FRU_QFV;
inline constexpr std::uint8_t kOem = MB_SUBSYSTEM_OEM;

/* Special rows: ioctl_upgrade_flash sends its image in chunks of 32,768
 * bytes, each with the full request size below; ioctl_retrieve_fat adds the
 * record's read_log_length to its 20 bytes; ioctl_clear_event_log sends 16
 * zero bytes of its own; the two flow-control rows send the record from its
 * byte 16. */
inline constexpr Row kRows[] = {
    {"ioctl_get_mac", 1, kCommon, kCallerSized, kRead, kCaller, 0, "NTWK_MAC_QUERY_PARAMS"},
    {"ioctl_get_mac_query", 1, kCommon, 72, kRead, kCaller, 0, "NTWK_MAC_QUERY_PARAMS"},
    {"ioctl_set_mac", 2, kCommon, 12, kWrite, kNic, 0, "NTWK_MAC_SET_PARAMS"},
    {"ioctl_get_link_status_v1", 5, kCommon, 12, kRead, kCaller, 1, "LINK_STATUS_QUERY_PARAMS_V1"},
    {"ioctl_get_NIC_link_params", 5, kCommon, 12, kRead, kCaller, 0, "LINK_STATUS_QUERY_PARAMS"},
    {"ioctl_get_flash_component_details", 6, kCommon, 24, kRead, kCaller, 0, "FLASHROM_PARAMS"},
    {"ioctl_upgrade_flash", 7, kCommon, 32788, kWrite, kCaller, 0, "FLASHROM_PARAMS"},
    {"ioctl_erase_ROM", 7, kCommon, 20, kWrite, kCaller, 0, "FLASHROM_PARAMS"},
    {"ioctl_qos_get", 27, kCommon, 32, kWrite, kCaller, 0, "GET_QOS_PARAMS"},
    {"ioctl_qos_set", 28, kCommon, 36, kWrite, kCaller, 0, "SET_QOS_PARAMS"},
    {"ioctl_fetch_controller_attribs", 32, kCommon, 540, kRead, kCaller, 0, "MGMT_CONTROLLER_ATTRIBUTES"},
    {"ioctl_common_get_flow_control", 37, kCommon, 4, kRead, kCaller, 0, "IOCTL_COMMON_GET_FLOW_CONTROL"},
    {"ioctl_enable_disable_domains", 43, kCommon, 4, kWrite, kIscsi, 0, "ENABLE_DISABLE_DOMAINS_PARAMS"},
    {"ioctl_get_domain", 44, kCommon, 4, kRead, kIscsi, 0, "GET_DOMAIN_CONFIG_PARAMS"},
    {"ioctl_set_port_speed", 57, kCommon, 8, kWrite, kCaller, 1, "SET_LINK_SPEED_PARAMS_V1"},
    {"ioctl_get_fw_config", 58, kCommon, 156, kRead, kCaller, 0, "VG_FW_CFG"},
    {"ioctl_tessaly_set_port_state", 62, kCommon, 4, kWrite, kCaller, 1, "TESSALY_IOCTL_COMMON_SET_PORT_STATUS_PARAMS"},
    {"ioctl_set_port_state", 62, kCommon, 4, kWrite, kCaller, 0, "IOCTL_COMMON_ENABLE_DISABLE_PORT_PARAMS"},
    {"ioctl_get_vnic_function_stats", 64, kCommon, 24, kRead, kCaller, 0, "IOCTL_COMMON_GET_PHYSICAL_FUNCTION_CONFIG_PARAMS"},
    {"ioctl_get_boot_config", 66, kCommon, 8, kRead, kCaller, 0, "IOCTL_COMMON_GET_BOOT_CONFIG_PARAMS"},
    {"ioctl_set_boot_config", 67, kCommon, 8, kWrite, kCaller, 0, "IOCTL_COMMON_SET_BOOT_CONFIG_PARAMS"},
    {"ioctl_retrieve_fat", 68, kCommon, 20, kRead, kAdapter, 0, "IOCTL_COMMON_MANAGE_FAT_PARAMS"},
    {"ioctl_clear_fat", 68, kCommon, 20, kWrite, kAdapter, 0, "IOCTL_COMMON_MANAGE_FAT_PARAMS"},
    {"ioctl_set_beacon_state", 69, kCommon, 4, kWrite, kCaller, 0, "IOCTL_COMMON_ENABLE_DISABLE_BEACON_PARAMS"},
    {"ioctl_get_beacon_state", 70, kCommon, 4, kRead, kCaller, 0, "IOCTL_COMMON_GET_BEACON_STATE_PARAMS"},
    {"ioctl_get_port_state", 71, kCommon, 4, kRead, kCaller, 0, "IOCTL_COMMON_GET_PORT_STATUS_PARAMS"},
    {"ioctl_tessaly_get_port_state", 71, kCommon, 4, kRead, kCaller, 1, "TESSALY_IOCTL_COMMON_GET_PORT_STATUS_PARAMS"},
    {"ioctl_read_pci_conf", 72, kCommon, 264, kRead, kCaller, 0, "IOCTL_COMMON_READ_PCI_CONFIG_SPACE_PARAMS"},
    {"ioctl_read_trans_recv", 73, kCommon, 264, kRead, kCaller, 0, "IOCTL_COMMON_READ_TRANSRECEIVER_DATA_PARAMS"},
    {"ioctl_tessaly_read_trans_recv", 73, kCommon, 264, kRead, kCaller, 0, "VORI_IOCTL_COMMON_READ_TRANSRECEIVER_DATA_PARAMS"},
    {"ioctl_get_oem_params", 76, kCommon, 44, kRead, kAdapter, 0, "IOCTL_COMMON_GET_OEM_ATTRIBUTES_PARAMS"},
    {"ioctl_get_port_name", 77, kCommon, 4, kRead, kCaller, 0, "IOCTL_COMMON_GET_PORT_NAME_PARAMS"},
    {"ioctl_get_port_name_v1", 77, kCommon, 4, kRead, kCaller, 1, "IOCTL_COMMON_GET_PORT_NAME_PARAMS_V1"},
    {"ioctl_get_config_sign", 78, kCommon, 132, kRead, kIscsi, 0, "IOCTL_COMMON_GET_CONFIG_SIGNATURE_PARAMS"},
    {"ioctl_set_config_sign", 79, kCommon, 132, kWrite, kIscsi, 0, "IOCTL_COMMON_SET_CONFIG_SIGNATURE_PARAMS"},
    {"ioctl_get_vg_conf", 81, kCommon, kCallerSized, kRead, kAdapter, 0, "GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS"},
    {"ioctl_get_vg_conf_V1", 81, kCommon, kCallerSized, kRead, kCaller, 1, "GET_VG_CONFIGURATION_AND_RESOURCES_PARAMS_V1"},
    {"ioctl_set_vg_conf_V1", 82, kCommon, kCallerSized, kWrite, kCaller, 1, "SET_VG_CONFIGURATION_AND_RESOURCES_PARAMS_V1"},
    {"ioctl_set_vg_conf", 82, kCommon, kCallerSized, kWrite, kAdapter, 0, "SET_VG_CONFIGURATION_AND_RESOURCES_PARAMS"},
    {"ioctl_get_pci_func_mapping", 83, kCommon, 68, kRead, kCaller, 0, "IOCTL_COMMON_GET_PCI_FUNCTION_MAPPING_PARAMS"},
    {"ioctl_get_reset_needed", 84, kCommon, 4, kRead, kAdapter, 0, "GET_RESET_NEEDED_PARAMS"},
    {"ioctl_get_ncsi_attributes", 86, kCommon, 72, kRead, kAdapter, 0, "IOCTL_COMMON_GET_NCSI_CONFIGURATION_PARAMS"},
    {"ioctl_set_ncsi_attributes", 87, kCommon, 32, kWrite, kAdapter, 0, "IOCTL_COMMON_SET_NCSI_DYNAMIC_CONFIGURATION_PARAMS"},
    {"ioctl_start_management_service", 88, kCommon, 0, kRead, kCaller, 0, nullptr},
    {"ioctl_get_vpd_data", 91, kCommon, kCallerSized, kRead, kCaller, 0, "COMMON_GET_VPD_DATA_PARAMS"},
    {"ioctl_get_tessaly_vpd_data", 91, kCommon, kCallerSized, kRead, kCaller, 1, "TESSALY_COMMON_GET_VPD_DATA_PARAMS_V1"},
    {"ioctl_get_ari_settings", 94, kCommon, 4, kRead, kCaller, 0, "GET_ARI_SETTINGS_PARAMS"},
    {"ioctl_set_ari_settings", 95, kCommon, 4, kWrite, kCaller, 0, "SET_ARI_SETTINGS"},
    {"ioctl_get_phy_details", 102, kCommon, 24, kRead, kCaller, 0, "GET_PHY_DETAILS_PARAMS"},
    {"ioctl_get_opg_params", 108, kCommon, kCallerSized, kRead, kCaller, 0, "GET_OPERATING_PARAMS"},
    {"ioctl_get_available_personalities", 113, kCommon, 512, kInPlace, kCaller, 0, "IOCTL_COMMON_GET_AVAILABLE_PERSONALITIES"},
    {"ioctl_get_configured_personality", 114, kCommon, kCallerSized, kInPlace, kCaller, 0, "IOCTL_COMMON_GET_CONFIGURED_PERSONALITY"},
    {"ioctl_get_vnic_function_name", 120, kCommon, 92, kRead, kCaller, 0, "IOCTL_COMMON_GET_FUNCTION_NAME_INFO_PARAMS"},
    {"ioctl_get_cnt_additional_attribs", 121, kCommon, 612, kRead, kCaller, 0, "GET_CNTL_ADDITIONAL_ATTRIBUTES_PARAMS"},
    {"ioctl_get_capabilities", 123, kCommon, 12, kRead, kAdapter, 0, "IOCTL_COMMON_GET_CAPABILITY_PARAMS"},
    {"ioctl_set_switch_type", 124, kCommon, 8, kWrite, kAdapter, 0, "IOCTL_COMMON_SET_SWITCH_TYPE_PARAMS"},
    {"ioctl_get_extfat_capabilites", 125, kCommon, kCallerSized, kRead, kAdapter, 0, "GET_EXT_FAT_CAPABILITES_PARAMS"},
    {"ioctl_set_extfat_capabilites", 126, kCommon, kCallerSized, kWrite, kAdapter, 0, "SET_EXT_FAT_CAPABILITES_PARAMS"},
    {"ioctl_configure_extfat_snapshot", 127, kCommon, 4, kWrite, kAdapter, 0, "ARM_LOG_CREATE_SNAPSHOT_PARAMS"},
    {"ioctl_retrieve_extfat_snapshot", 128, kCommon, kCallerSized, kRead, kAdapter, 0, "EXT_FAT_RETRIEVE_SNAPSHOT_PARAMS"},
    {"ioctl_read_extfat_string_table", 130, kCommon, kCallerSized, kRead, kAdapter, 0, "EXT_FAT_READ_STRING_TABLE"},
    {"ioctl_set_tx_throttel", 132, kCommon, 4, kWrite, kCaller, 0, "SET_TX_THROTTLE_PARAMS"},
    {"ioctl_get_tx_throttel", 133, kCommon, 4, kRead, kCaller, 0, "GET_TX_THROTTLE_PARAMS"},
    {"ioctl_get_link_speed", 134, kCommon, 4, kRead, kCaller, 0, "GET_LINK_SPEED_PARAMS"},
    {"ioctl_get_macaddress_list", 147, kCommon, 532, kRead, kCaller, 0, "NTWK_GET_MAC_LIST_PARAMS"},
    {"ioctl_get_mac_list", 147, kCommon, 532, kRead, kCaller, 0, "NTWK_GET_MAC_LIST_PARAMS"},
    {"ioctl_get_hsw_config", 152, kCommon, 16, kRead, kNic, 0, "GET_HSW_CONFIG_PARAMS"},
    {"ioctl_set_hsw_config", 153, kCommon, 20, kWrite, kNic, 0, "SET_HSW_CONFIG_PARAMS"},
    {"ioctl_get_profile_cap", 161, kCommon, kCallerSized, kRead, kAdapter, 1, "GET_PROFILE_CAPACITIES_PARAMS"},
    {"ioctl_get_common_profile_config", 164, kCommon, kCallerSized, kRead, kAdapter, 0, "GET_COMMON_PROFILE_CONFIG_PARAMS"},
    {"ioctl_get_profile_config", 164, kCommon, kCallerSized, kRead, kCaller, 1, "GET_PROFILE_CONFIG_PARAMS"},
    {"ioctl_set_common_profile_config", 165, kCommon, kCallerSized, kWrite, kAdapter, 0, "SET_COMMON_PROFILE_CONFIG_PARAMS"},
    {"ioctl_set_profile_config", 165, kCommon, kCallerSized, kWrite, kCaller, 1, "SET_PROFILE_CONFIG_PARAMS"},
    {"ioctl_get_profile_list", 166, kCommon, kCallerSized, kRead, kAdapter, 0, "GET_PROFILE_LIST_PARAMS"},
    {"ioctl_get_active_profile", 167, kCommon, 4, kRead, kAdapter, 0, "GET_ACTIVE_PROFILE_PARAMS"},
    {"ioctl_set_active_profile", 168, kCommon, 4, kWrite, kAdapter, 0, "SET_ACTIVE_PROFILE_PARAMS"},
    {"ioctl_set_factory_profile_config", 169, kCommon, 4, kWrite, kCaller, 0, "SET_FACTORY_PROFILE_CONFIG_PARAMS"},
    {"ioctl_set_factory_profile_config_v1", 169, kCommon, 4, kWrite, kCaller, 1, "SET_FACTORY_PROFILE_CONFIG_PARAMS_V1"},
    {"ioctl_common_read_object_v1", 171, kCommon, kCallerSized, kRead, kCaller, 1, "TESSALY_IOCTL_COMMON_READ_OBJECT_PARAMS_V1"},
    {"ioctl_common_read_object_version1", 171, kCommon, kCallerSized, kRead, kCaller, 1, "READ_OBJECT_PARAMS"},
    {"ioctl_common_write_object_v1", 172, kCommon, kCallerSized, kWrite, kCaller, 1, "TESSALY_IOCTL_COMMON_WRITE_OBJECT_PARAMS_V1"},
    {"ioctl_common_write_object_version1", 172, kCommon, kCallerSized, kWrite, kCaller, 1, "WRITE_OBJECT_PARAMS"},
    {"ioctl_set_features", 191, kCommon, 16, kRead, kAdapter, 0, "SET_FEATURES_PARAMS"},
    {"ioctl_get_link_reconfig", 201, kCommon, kCallerSized, kRead, kAdapter, 0, "GET_RECONFIG_LINK_INFO_PARAMS"},
    {"ioctl_set_link_reconfig", 202, kCommon, 4, kWrite, kAdapter, 0, "SET_RECONFIG_LINK_ID_PARAMS"},
    {"ioctl_mgmt_flow_control", 205, kCommon, 8, kRead, kNic, 0, "IOCTL_COMMON_MANAGE_FLOW_CONTROL"},
    {"ioctl_ping", 6, kIscsiNetwork, 24, kRead, kIscsi, 0, "PING_PARAMS"},
    {"ioctl_get_NIC_params", 7, kIscsiNetwork, kCallerSized, kRead, kIscsi, 0, "NIC_CONFIG_PARAMS"},
    {"ioctl_Fetch_ARP_Table", 8, kIscsiNetwork, kCallerSized, kRead, kIscsi, 0, "GET_ARP_TABLE_PARAMS"},
    {"ioctl_Save_Arp_Table", 9, kIscsiNetwork, 48, kWrite, kIscsi, 0, "EDIT_ARP_TABLE_PARAMS"},
    {"ioctl_Fetch_Route_Table", 10, kIscsiNetwork, kCallerSized, kRead, kIscsi, 0, "GET_ROUTE_TABLE_PARAMS"},
    {"ioctl_Save_Route_Table", 11, kIscsiNetwork, 72, kWrite, kIscsi, 0, "EDIT_ROUTE_TABLE_PARAMS"},
    {"ioctl_set_vlan_params", 14, kIscsiNetwork, 8, kWrite, kIscsi, 0, "VLAN_SET_PARAMS_IN"},
    {"ioctl_config_dhcp", 17, kIscsiNetwork, 16, kWrite, kIscsi, 0, "CONFIGURE_STATELESS_IP_ADDR_PARAMS_IN"},
    {"ioctl_release_dhcp", 18, kIscsiNetwork, 8, kWrite, kIscsi, 0, "RELEASE_STATELESS_IP_ADDR_PARAMS_IN"},
    {"ioctl_fetch_ip_entry", 21, kIscsiNetwork, kCallerSized, kRead, kIscsi, 0, "ISCSI_IP_ADDR_RECORD_PARAMS"},
    {"ioctl_modify_ip_entry", 21, kIscsiNetwork, kCallerSized, kBoth, kIscsi, 0, "ISCSI_IP_ADDR_RECORD_PARAMS"},
    {"ioctl_get_default_gateway", 22, kIscsiNetwork, 24, kRead, kIscsi, 0, "GET_DEFAULT_ROUTE_PARAMS"},
    {"ioctl_set_default_gateway", 23, kIscsiNetwork, 28, kWrite, kIscsi, 0, "MODIFY_DEFAULT_ROUTE_PARAMS_IN"},
    {"ioctl_get_all_if_id", 24, kIscsiNetwork, kCallerSized, kRead, kIscsi, 0, "GET_ALL_IF_ID_PARAMS"},
    {"ioctl_get_if_info_params_v1", 25, kIscsiNetwork, kCallerSized, kRead, kIscsi, 1, "GET_IF_INFO_PARAMS_V1"},
    {"ioctl_get_if_info_params", 25, kIscsiNetwork, kCallerSized, kRead, kIscsi, 0, "GET_IF_INFO_PARAMS"},
    {"ioctl_get_discoveryparams", 28, kIscsiNetwork, 888, kBoth, kIscsi, 0, "DISCOVERY_PARAMS"},
    {"ioctl_set_discoveryparams", 29, kIscsiNetwork, 888, kBoth, kIscsi, 0, "DISCOVERY_PARAMS"},
    {"ioctl_get_node_params", 30, kIscsiNetwork, 760, kRead, kIscsi, 0, "GET_ISCSI_NODE_ATTRIB_PARAMS"},
    {"ioctl_clear_event_log", 62, kIscsiNetwork, 16, kWrite, kAdapter, 0, nullptr},
    {"ioctl_get_eventlogbuffersize", 63, kIscsiNetwork, 72, kSizeQuery, kAdapter, 0, "READ_EVENT_LOG_PARAMS"},
    {"ioctl_get_eventlog_entries", 63, kIscsiNetwork, kCallerSized, kRead, kAdapter, 0, "READ_EVENT_LOG_PARAMS"},
    {"ioctl_fetch_initiator_name_params", 6, kIscsiInitiator, 260, kRead, kIscsi, 0, "ISCSI_HBA_NAME_PARAMS"},
    {"ioctl_save_initiator_name_params", 7, kIscsiInitiator, 260, kWrite, kIscsi, 0, "ISCSI_HBA_NAME_PARAMS"},
    {"ioctl_get_a_session_size", 14, kIscsiInitiator, 1164, kSizeQuery, kIscsi, 0, "GET_A_SESSION_PARAMS"},
    {"ioctl_get_a_session", 14, kIscsiInitiator, kCallerSized, kRead, kIscsi, 0, "GET_A_SESSION_PARAMS"},
    {"ioctl_get_session_conf", 16, kIscsiInitiator, kCallerSized, kRead, kIscsi, 0, "GET_SESSION_CONFIGURATION_PARAMS"},
    {"ioctl_get_sessionconfig_size", 16, kIscsiInitiator, 276, kSizeQuery, kIscsi, 0, "GET_SESSION_CONFIGURATION_PARAMS"},
    {"ioctl_set_session_conf", 17, kIscsiInitiator, 280, kWrite, kIscsi, 0, "SET_SESSION_CONFIGURATION_PARAMS"},
    {"ioctl_login_target", 23, kIscsiInitiator, 1420, kBoth, kIscsi, 0, "LOGIN_TARGET_PARAMS"},
    {"ioctl_logout_target", 24, kIscsiInitiator, 4, kBoth, kIscsi, 0, "LOGOUT_TARGET_PARAMS"},
    {"ioctl_get_persistentlogins", 25, kIscsiInitiator, 900, kRead, kIscsi, 0, "QUERY_A_PERSISTENT_LOGIN_PARAMS"},
    {"ioctl_add_persistent_target", 27, kIscsiInitiator, 1420, kBoth, kIscsi, 0, "ADD_PERSISTENT_LOGIN_PARAMS"},
    {"ioctl_del_persistent_target", 28, kIscsiInitiator, 480, kBoth, kIscsi, 0, "DELETE_PERSISTENT_LOGIN_PARAMS_IN"},
    {"ioctl_get_activesessionidbuffersize", 29, kIscsiInitiator, 12, kSizeQuery, kIscsi, 0, "GET_ALL_SESSION_ID_PARAMS"},
    {"ioctl_get_activesessionid", 29, kIscsiInitiator, kCallerSized, kBoth, kIscsi, 0, "GET_ALL_SESSION_ID_PARAMS"},
    {"ioctl_get_all_tgt_id_buffer_size", 30, kIscsiInitiator, 12, kSizeQuery, kIscsi, 0, "GET_ALL_DISCOVERED_TARGET_ID_PARAMS"},
    {"ioctl_get_all_tgt_id", 30, kIscsiInitiator, kCallerSized, kBoth, kIscsi, 0, "GET_ALL_DISCOVERED_TARGET_ID_PARAMS"},
    {"ioctl_get_a_target_size", 32, kIscsiInitiator, 816, kSizeQuery, kIscsi, 0, "REPORT_A_TARGET_PARAMS"},
    {"ioctl_get_a_target", 32, kIscsiInitiator, kCallerSized, kRead, kIscsi, 0, "REPORT_A_TARGET_PARAMS"},
    {"ioctl_get_sendtargetsresponsesize", 33, kIscsiInitiator, 264, kSizeQuery, kIscsi, 0, "ISCSI_SEND_TARGETS_PARAMS"},
    {"ioctl_sendtargets", 33, kIscsiInitiator, kCallerSized, kBoth, kIscsi, 0, "ISCSI_SEND_TARGETS_PARAMS"},
    {"ioctl_sendtargets_info", 34, kIscsiInitiator, kCallerSized, kBoth, kIscsi, 0, "ISCSI_RETRIEVE_PARSED_TARGET_INFO_PARAMS"},
    {"ioctl_get_intr_inst_params", 46, kIscsiInitiator, 264, kRead, kIscsi, 0, "MIB_INITIATOR_INSTANCE_STATISTICS"},
    {"ioctl_get_login_params", 47, kIscsiInitiator, 520, kRead, kIscsi, 0, "MIB_INTR_LOGIN_STATISTICS"},
    {"ioctl_get_SsnAttr_params_size", 48, kIscsiInitiator, 1284, kSizeQuery, kIscsi, 0, "GET_SESSION_ATTRIBUTES_PARAMS"},
    {"ioctl_get_SsnAttr_params", 48, kIscsiInitiator, kCallerSized, kRead, kIscsi, 0, "GET_SESSION_ATTRIBUTES_PARAMS"},
    {"ioctl_get_boot_target_params", 52, kIscsiInitiator, 8, kRead, kIscsi, 0, "GET_BOOT_TARGET_OUT"},
    {"ioctl_set_boot_target_params", 53, kIscsiInitiator, 528, kWrite, kIscsi, 0, "SET_BOOT_TARGET_IN"},
    {"ioctl_scsi_passthru", 59, kIscsiInitiator, kCallerSized, kRead, kIscsi, 0, "SCSI_PASS_THRU_PARAMS"},
    {"ioctl_get_plogintgtidbuffersize", 60, kIscsiInitiator, 40, kSizeQuery, kIscsi, 0, nullptr},
    {"ioctl_get_plogintgtid", 60, kIscsiInitiator, kCallerSized, kRead, kIscsi, 0, "GET_ALL_PLOGIN_TGTID_PORTAL_PARAMS_OUT"},
    {"ioctl_get_pcie_info", 62, kIscsiInitiator, 4, kRead, kIscsi, 0, "MGMT_PCIE_INFO"},
    {"ioctl_ddr_dma_test", 17, kLowLevel, 8208, kBoth, kAdapter, 0, "IOCTL_LOWLEVEL_HOST_DDR_DMA_PARAMS"},
    {"ioctl_loop_back_test", 18, kLowLevel, 28, kBoth, kCaller, 0, "IOCTL_LOWLEVEL_LOOPBACK_TEST_PARAMS"},
    {"ioctl_set_loopbackmode", 19, kLowLevel, 4, kWrite, kCaller, 0, "IOCTL_LOWLEVEL_SET_LOOPBACK_MODE_PARAMS"},
    {"ioctl_get_loopbackmode", 20, kLowLevel, 4, kRead, kCaller, 0, "IOCTL_LOWLEVEL_GET_LOOPBACK_MODE_PARAMS"},
    {"ioctl_get_coredump_props", 21, kLowLevel, 20, kRead, kCaller, 0, "IOCTL_LOWLEVEL_GET_COREDUMP_PROPERTIES_PARAMS"},
    {"ioctl_get_coredump_comp_props", 22, kLowLevel, 8, kRead, kCaller, 0, "IOCTL_LOWLEVEL_GET_COREDUMP_COMPONENT_PROPERTIES_PARAMS"},
    {"ioctl_get_coredump_seg_props", 23, kLowLevel, 16, kRead, kCaller, 0, "IOCTL_LOWLEVEL_GET_COREDUMP_SEGMENT_PROPERTIES_PARAMS"},
    {"ioctl_get_coredump_seg", 24, kLowLevel, kCallerSized, kRead, kCaller, 0, "IOCTL_LOWLEVEL_GET_COREDUMP_SEGMENT_PARAMS"},
    {"ioctl_get_lldp_params", 1, kLldp, 1576, kRead, kCaller, 0, "LLDP_GET_LLDP_CFG_PARAMS"},
    {"ioctl_set_lldp_params", 2, kLldp, 8, kWrite, kCaller, 0, "LLDP_SET_LLDP_CFG_PARAMS"},
    {"ioctl_get_lldp_stats", 3, kLldp, 48, kRead, kCaller, 0, "LLDP_GET_LLDP_STATS"},
    {"ioctl_get_dcbx_cfg_params", 1, kDcbx, 312, kRead, kCaller, 0, "DCBX_GET_DCBX_CFG_PARAMS"},
    {"ioctl_get_dcbx_cfg_params_v1", 1, kDcbx, 368, kRead, kCaller, 1, "DCBX_GET_DCBX_CFG_PARAMS_V1"},
    {"ioctl_set_dcbx_cfg_params", 2, kDcbx, 312, kWrite, kCaller, 0, "DCBX_SET_DCBX_CFG_PARAMS"},
    {"ioctl_set_dcbx_cfg_params_v1", 2, kDcbx, 368, kWrite, kCaller, 1, "DCBX_SET_DCBX_CFG_PARAMS_V1"},
    {"ioctl_get_dcbx_mib_params", 3, kDcbx, 108, kRead, kCaller, 0, "GET_DCBX_MIB_INFO_PARAMS"},
    {"ioctl_tessaly_get_dcbx_mib_params", 3, kDcbx, 60, kRead, kCaller, 0, "TESSALY_IOCTL_GET_DCBX_MIB_INFO_PARAMS"},
    {"ioctl_get_dcbx_mode", 4, kDcbx, 4, kRead, kCaller, 0, "DCBX_GET_DCBX_MODE_PARAMS"},
    {"ioctl_set_dcbx_mode", 5, kDcbx, 4, kWrite, kCaller, 0, "DCBX_SET_DCBX_MODE_PARAMS"},
    {"ioctl_get_baseT_stats", 8, kPhy, 84, kRead, kCaller, 0, "GET_10GBASET_STATS_PARAMS"},
    {"ioctl_get_baseT_stats_v1", 8, kPhy, 112, kRead, kCaller, 1, "GET_10GBASET_STATS_PARAMS_V1"},
    {"ioctl_run_selftest", 9, kPhy, 555, kWrite, kCaller, 0, "RUN_10GBASET_SELFTEST_PARAMS"},
    {"ioctl_set_nvp_value", 10, kPhy, 8, kWrite, kCaller, 0, "SET_10GBASET_NVPVALUE_PARAMS"},
    {"ioctl_run_tdr_test", 11, kPhy, 24, kWrite, kCaller, 0, "RUN_TDR_PARAMS"},
    {"ioctl_get_nvp_value", 12, kPhy, 4, kRead, kCaller, 0, "GET_10GBASET_NVPVALUE_PARAMS"},
    {"ioctl_qfv_params", 2, kFruQfv, 36, kRead, kAdapter, 0, "MANAGE_QFV_PARAMS"},
    {"ioctl_read_fruvpd_data", 3, kFruQfv, kCallerSized, kRead, kCaller, 0, "READ_FRU_EEPROM_PARAMS"},
    {"ioctl_get_oem_exec_cfg", 4, kOem, 48, kRead, kNic, 0, "OEM_EXEC_CFG_CMD_PARAMS"},
    {"ioctl_set_oem_exec_cfg", 4, kOem, 48, kWrite, kNic, 0, "OEM_EXEC_CFG_CMD_PARAMS"},
};

/* The row of builder `name`, found while compiling. */
consteval const Row& RowOf(std::string_view name) {
  for (const Row& row : kRows)
    if (name == row.name) return row;
  throw "no catalogue row of that name";
}

/* The row of builder `name`, or nullptr. */
const Row* FindRow(std::string_view name);

/* One builder's arguments. */
struct Call {
  std::int32_t vg_port_number = 0;
  void* record = nullptr;               /* the payload, or null (zeros go out, nothing comes back) */
  std::uint32_t request_size = 0;       /* kCallerSized rows */
  std::uint32_t domainId = 0;
  std::uint32_t phba_port = 0;
  std::int32_t channel = 0;             /* kCaller: driver_type; kAdapter: chip */
  std::uint16_t* page_length = nullptr; /* size queries: the needed length (may be null) */
  std::int32_t pf_number = 0;           /* when positive: the header's pfnumber */
};

/* The `driver_type` a row's command goes out on. */
std::int32_t ChannelOf(const Row& row, std::int32_t channel);

/* Sends the row's command through VORI_prepare_mailbox_cmd, or
 * VORI_get_mailbox_cmd_size for a size query.
 * Return: 0; 1 (VORI_STATUS_FAILURE) for a payload above 65,519 bytes, a
 *   channel other than iSCSI or NIC, or a failed send; else the firmware's
 *   status mapped (size queries: 31 for a needed length no command can
 *   carry). */
VORI_status_t Send(const Row& row, const Call& call);

}  // namespace vori_catalogue

#endif
