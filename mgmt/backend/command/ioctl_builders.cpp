/* The catalogued builders that pass their arguments on, and those with a
 * small rule of their own: the configuration signature, the per-PF MAC
 * list, FAT data, flow control and the commands without a payload. */
#include "backend/command/ioctl_builders.h"

#include <cstddef>
#include <cstring>
#include <limits>

#include "backend/command/config_signature_records.h"
#include "backend/command/fat_records.h"
#include "backend/command/ioctl_catalogue.h"
#include "backend/command/mailbox_header.h"
#include "backend/drivers/vori_glob.h"
#include "vori/core/debug.h"

using vori_catalogue::RowOf;

namespace {

using vori_catalogue::Call;
using vori_catalogue::Row;

/* Bytes of a flow-control record before its payload. */
constexpr std::size_t kFlowControlHeaderArea = 16;

VORI_status_t Fixed(const Row& row, std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                    std::uint32_t phba_port, std::int32_t channel = 0) {
  return Send(row, Call{.vg_port_number = vg_port_number, .record = record, .domainId = domainId,
                        .phba_port = phba_port, .channel = channel});
}

VORI_status_t Sized(const Row& row, std::int32_t vg_port_number, void* record, std::uint32_t request_size,
                    std::uint32_t domainId, std::uint32_t phba_port, std::int32_t channel = 0) {
  return Send(row, Call{.vg_port_number = vg_port_number, .record = record, .request_size = request_size,
                        .domainId = domainId, .phba_port = phba_port, .channel = channel});
}

VORI_status_t Query(const Row& row, std::int32_t vg_port_number, void* record, std::uint16_t* page_length,
                    std::uint32_t domainId, std::uint32_t phba_port, std::int32_t channel = 0) {
  return Send(row, Call{.vg_port_number = vg_port_number, .record = record, .domainId = domainId,
                        .phba_port = phba_port, .channel = channel, .page_length = page_length});
}

void* AfterHeaderArea(void* record) {
  return record == nullptr ? nullptr : static_cast<std::uint8_t*>(record) + kFlowControlHeaderArea;
}

}  // namespace

VORI_status_t ioctl_get_config_sign(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t chip) {
  if (get_the_protocol(chip) == VORI_DRIVER_NIC) return VORI_STATUS_SUCCESS;
  return Fixed(RowOf(__func__), vg_port_number, record, domainId, phba_port);
}

VORI_status_t ioctl_set_config_sign(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t chip) {
  const std::int32_t protocol = get_the_protocol(chip);
  if (protocol == VORI_DRIVER_NIC) return VORI_STATUS_SUCCESS;
  if (protocol != VORI_DRIVER_ISCSI) return VORI_STATUS_FAILURE;
  return Fixed(RowOf(__func__), vg_port_number, record, domainId, phba_port);
}

VORI_status_t VORI_set_config_signature(std::int32_t vg_port_number, std::int32_t vg_instance) {
  IOCTL_COMMON_SET_CONFIG_SIGNATURE_PARAMS signature{};
  signature.config_change_source = VORI_CONFIG_SIGNATURE_SAVED_OPTIONS;
  return ioctl_set_config_sign(vg_port_number, &signature, 0, 0, vg_instance);
}

VORI_status_t ioctl_get_macaddress_list(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port, std::int32_t driver_type, std::int32_t pf_num) {
  const std::int32_t pf_number = pf_num < std::numeric_limits<std::int32_t>::max() ? pf_num + 1 : 0;
  return Send(RowOf(__func__), Call{.vg_port_number = vg_port_number, .record = record, .domainId = domainId,
                                    .phba_port = phba_port, .channel = driver_type, .pf_number = pf_number});
}

VORI_status_t ioctl_retrieve_fat(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                 std::uint32_t phba_port, std::int32_t chip) {
  Row row = RowOf(__func__);
  std::uint32_t read_log_length = 0;
  if (record != nullptr) {
    const auto* request = static_cast<const std::uint8_t*>(record);
    std::memcpy(&read_log_length, request + offsetof(MANAGE_FAT_REQUEST, read_log_length), sizeof read_log_length);
  }
  /* Summed without wrapping: a length near 4 GB must not become a small
   * command. */
  const std::uint64_t size = std::uint64_t{row.request_bytes} + read_log_length;
  if (size > VORI_MAILBOX_MAX_PAYLOAD) {
    pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "%s:read_log_length %u is too large\n", __func__,
           static_cast<unsigned>(read_log_length));
    return VORI_STATUS_FAILURE;
  }
  row.request_bytes = static_cast<std::uint32_t>(size);
  return Fixed(row, vg_port_number, record, domainId, phba_port, chip);
}

VORI_status_t ioctl_common_get_flow_control(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                            std::uint32_t phba_port, std::int32_t driver_type) {
  return Fixed(RowOf(__func__), vg_port_number, AfterHeaderArea(record), domainId, phba_port, driver_type);
}

VORI_status_t ioctl_mgmt_flow_control(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                      std::uint32_t phba_port) {
  return Fixed(RowOf(__func__), vg_port_number, AfterHeaderArea(record), domainId, phba_port);
}

VORI_status_t ioctl_clear_event_log(std::int32_t vg_port_number, std::uint32_t domainId, std::uint32_t phba_port,
                                    std::int32_t chip) {
  return Fixed(RowOf(__func__), vg_port_number, nullptr, domainId, phba_port, chip);
}

VORI_status_t ioctl_start_management_service(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                             std::uint32_t phba_port, std::int32_t driver_type) {
  return Fixed(RowOf(__func__), vg_port_number, record, domainId, phba_port, driver_type);
}

VORI_status_t ioctl_get_plogintgtidbuffersize(std::int32_t vg_port_number, std::uint16_t* pPageLength,
                                              std::uint32_t domainId, std::uint32_t phba_port) {
  return Query(RowOf(__func__), vg_port_number, nullptr, pPageLength, domainId, phba_port);
}

/* The builders that pass their arguments on, one line each: the shape of a
 * line is its signature, the row of the builder's name all it sends.
 *   FIXED:  (vg_port_number, record, domainId, phba_port[, channel])
 *   SIZED:  (vg_port_number, record, RequestPacketSize, domainId, phba_port[, channel])
 *   QUERY:  (vg_port_number, record, pPageLength, domainId, phba_port[, channel])
 *   ON_CALLER takes driver_type, ON_ADAPTER takes chip, ON_ONE neither. */
#define FIXED_ON_CALLER(name)                                                                                          \
  VORI_status_t name(std::int32_t vg_port_number, void* record, std::uint32_t domainId, std::uint32_t phba_port,       \
                     std::int32_t driver_type) {                                                                       \
    return Fixed(RowOf(#name), vg_port_number, record, domainId, phba_port, driver_type);                              \
  }
#define FIXED_ON_ADAPTER(name)                                                                                         \
  VORI_status_t name(std::int32_t vg_port_number, void* record, std::uint32_t domainId, std::uint32_t phba_port,       \
                     std::int32_t chip) {                                                                              \
    return Fixed(RowOf(#name), vg_port_number, record, domainId, phba_port, chip);                                     \
  }
#define FIXED_ON_ONE(name)                                                                                             \
  VORI_status_t name(std::int32_t vg_port_number, void* record, std::uint32_t domainId, std::uint32_t phba_port) {     \
    return Fixed(RowOf(#name), vg_port_number, record, domainId, phba_port);                                           \
  }
#define SIZED_ON_CALLER(name)                                                                                          \
  VORI_status_t name(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,                       \
                     std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type) {                      \
    return Sized(RowOf(#name), vg_port_number, record, RequestPacketSize, domainId, phba_port, driver_type);           \
  }
#define SIZED_ON_ADAPTER(name)                                                                                         \
  VORI_status_t name(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,                       \
                     std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip) {                             \
    return Sized(RowOf(#name), vg_port_number, record, RequestPacketSize, domainId, phba_port, chip);                  \
  }
#define SIZED_ON_ONE(name)                                                                                             \
  VORI_status_t name(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,                       \
                     std::uint32_t domainId, std::uint32_t phba_port) {                                                \
    return Sized(RowOf(#name), vg_port_number, record, RequestPacketSize, domainId, phba_port);                        \
  }
#define QUERY_ON_ADAPTER(name)                                                                                         \
  VORI_status_t name(std::int32_t vg_port_number, void* record, std::uint16_t* pPageLength,                            \
                     std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip) {                             \
    return Query(RowOf(#name), vg_port_number, record, pPageLength, domainId, phba_port, chip);                        \
  }
#define QUERY_ON_ONE(name)                                                                                             \
  VORI_status_t name(std::int32_t vg_port_number, void* record, std::uint16_t* pPageLength,                            \
                     std::uint32_t domainId, std::uint32_t phba_port) {                                                \
    return Query(RowOf(#name), vg_port_number, record, pPageLength, domainId, phba_port);                              \
  }

/* common */
SIZED_ON_CALLER(ioctl_get_mac)
FIXED_ON_CALLER(ioctl_get_mac_query)
FIXED_ON_ONE(ioctl_set_mac)
FIXED_ON_CALLER(ioctl_get_link_status_v1)
FIXED_ON_CALLER(ioctl_get_NIC_link_params)
FIXED_ON_CALLER(ioctl_erase_ROM)
FIXED_ON_CALLER(ioctl_qos_get)
FIXED_ON_CALLER(ioctl_qos_set)
FIXED_ON_CALLER(ioctl_fetch_controller_attribs)
FIXED_ON_ONE(ioctl_enable_disable_domains)
FIXED_ON_ONE(ioctl_get_domain)
FIXED_ON_CALLER(ioctl_set_port_speed)
FIXED_ON_CALLER(ioctl_get_fw_config)
FIXED_ON_CALLER(ioctl_tessaly_set_port_state)
FIXED_ON_CALLER(ioctl_set_port_state)
FIXED_ON_CALLER(ioctl_get_vnic_function_stats)
FIXED_ON_CALLER(ioctl_get_boot_config)
FIXED_ON_CALLER(ioctl_set_boot_config)
FIXED_ON_ADAPTER(ioctl_clear_fat)
FIXED_ON_CALLER(ioctl_set_beacon_state)
FIXED_ON_CALLER(ioctl_get_beacon_state)
FIXED_ON_CALLER(ioctl_get_port_state)
FIXED_ON_CALLER(ioctl_tessaly_get_port_state)
FIXED_ON_CALLER(ioctl_read_pci_conf)
FIXED_ON_CALLER(ioctl_read_trans_recv)
FIXED_ON_CALLER(ioctl_tessaly_read_trans_recv)
FIXED_ON_ADAPTER(ioctl_get_oem_params)
FIXED_ON_CALLER(ioctl_get_port_name)
FIXED_ON_CALLER(ioctl_get_port_name_v1)
SIZED_ON_ADAPTER(ioctl_get_vg_conf)
SIZED_ON_CALLER(ioctl_get_vg_conf_V1)
SIZED_ON_CALLER(ioctl_set_vg_conf_V1)
SIZED_ON_ADAPTER(ioctl_set_vg_conf)
FIXED_ON_CALLER(ioctl_get_pci_func_mapping)
FIXED_ON_ADAPTER(ioctl_get_reset_needed)
FIXED_ON_ADAPTER(ioctl_get_ncsi_attributes)
FIXED_ON_ADAPTER(ioctl_set_ncsi_attributes)
SIZED_ON_CALLER(ioctl_get_vpd_data)
SIZED_ON_CALLER(ioctl_get_tessaly_vpd_data)
FIXED_ON_CALLER(ioctl_get_ari_settings)
FIXED_ON_CALLER(ioctl_set_ari_settings)
FIXED_ON_CALLER(ioctl_get_phy_details)
SIZED_ON_CALLER(ioctl_get_opg_params)
FIXED_ON_CALLER(ioctl_get_vnic_function_name)
FIXED_ON_CALLER(ioctl_get_cnt_additional_attribs)
FIXED_ON_ADAPTER(ioctl_get_capabilities)
FIXED_ON_ADAPTER(ioctl_set_switch_type)
SIZED_ON_ADAPTER(ioctl_get_extfat_capabilites)
SIZED_ON_ADAPTER(ioctl_set_extfat_capabilites)
FIXED_ON_ADAPTER(ioctl_configure_extfat_snapshot)
SIZED_ON_ADAPTER(ioctl_retrieve_extfat_snapshot)
SIZED_ON_ADAPTER(ioctl_read_extfat_string_table)
FIXED_ON_CALLER(ioctl_set_tx_throttel)
FIXED_ON_CALLER(ioctl_get_tx_throttel)
FIXED_ON_CALLER(ioctl_get_link_speed)
FIXED_ON_CALLER(ioctl_get_mac_list)
FIXED_ON_ONE(ioctl_get_hsw_config)
FIXED_ON_ONE(ioctl_set_hsw_config)
SIZED_ON_ADAPTER(ioctl_get_profile_cap)
SIZED_ON_ADAPTER(ioctl_get_common_profile_config)
SIZED_ON_CALLER(ioctl_get_profile_config)
SIZED_ON_ADAPTER(ioctl_set_common_profile_config)
SIZED_ON_CALLER(ioctl_set_profile_config)
SIZED_ON_ADAPTER(ioctl_get_profile_list)
FIXED_ON_ADAPTER(ioctl_get_active_profile)
FIXED_ON_ADAPTER(ioctl_set_active_profile)
FIXED_ON_CALLER(ioctl_set_factory_profile_config)
FIXED_ON_CALLER(ioctl_set_factory_profile_config_v1)
SIZED_ON_CALLER(ioctl_common_read_object_v1)
SIZED_ON_CALLER(ioctl_common_read_object_version1)
SIZED_ON_CALLER(ioctl_common_write_object_v1)
SIZED_ON_CALLER(ioctl_common_write_object_version1)
FIXED_ON_ADAPTER(ioctl_set_features)
SIZED_ON_ADAPTER(ioctl_get_link_reconfig)
FIXED_ON_ADAPTER(ioctl_set_link_reconfig)

/* iSCSI network */
FIXED_ON_ONE(ioctl_ping)
SIZED_ON_ONE(ioctl_get_NIC_params)
SIZED_ON_ONE(ioctl_Fetch_ARP_Table)
FIXED_ON_ONE(ioctl_Save_Arp_Table)
SIZED_ON_ONE(ioctl_Fetch_Route_Table)
FIXED_ON_ONE(ioctl_Save_Route_Table)
FIXED_ON_ONE(ioctl_set_vlan_params)
FIXED_ON_ONE(ioctl_config_dhcp)
FIXED_ON_ONE(ioctl_release_dhcp)
SIZED_ON_ONE(ioctl_fetch_ip_entry)
SIZED_ON_ONE(ioctl_modify_ip_entry)
FIXED_ON_ONE(ioctl_get_default_gateway)
FIXED_ON_ONE(ioctl_set_default_gateway)
SIZED_ON_ONE(ioctl_get_all_if_id)
SIZED_ON_ONE(ioctl_get_if_info_params_v1)
SIZED_ON_ONE(ioctl_get_if_info_params)
FIXED_ON_ONE(ioctl_get_discoveryparams)
FIXED_ON_ONE(ioctl_set_discoveryparams)
FIXED_ON_ONE(ioctl_get_node_params)
QUERY_ON_ADAPTER(ioctl_get_eventlogbuffersize)
SIZED_ON_ADAPTER(ioctl_get_eventlog_entries)

/* iSCSI initiator */
FIXED_ON_ONE(ioctl_fetch_initiator_name_params)
FIXED_ON_ONE(ioctl_save_initiator_name_params)
QUERY_ON_ONE(ioctl_get_a_session_size)
SIZED_ON_ONE(ioctl_get_a_session)
SIZED_ON_ONE(ioctl_get_session_conf)
QUERY_ON_ONE(ioctl_get_sessionconfig_size)
FIXED_ON_ONE(ioctl_set_session_conf)
FIXED_ON_ONE(ioctl_login_target)
FIXED_ON_ONE(ioctl_logout_target)
FIXED_ON_ONE(ioctl_get_persistentlogins)
FIXED_ON_ONE(ioctl_add_persistent_target)
FIXED_ON_ONE(ioctl_del_persistent_target)
QUERY_ON_ONE(ioctl_get_activesessionidbuffersize)
SIZED_ON_ONE(ioctl_get_activesessionid)
QUERY_ON_ONE(ioctl_get_all_tgt_id_buffer_size)
SIZED_ON_ONE(ioctl_get_all_tgt_id)
QUERY_ON_ONE(ioctl_get_a_target_size)
SIZED_ON_ONE(ioctl_get_a_target)
QUERY_ON_ONE(ioctl_get_sendtargetsresponsesize)
SIZED_ON_ONE(ioctl_sendtargets)
SIZED_ON_ONE(ioctl_sendtargets_info)
FIXED_ON_ONE(ioctl_get_intr_inst_params)
FIXED_ON_ONE(ioctl_get_login_params)
QUERY_ON_ONE(ioctl_get_SsnAttr_params_size)
SIZED_ON_ONE(ioctl_get_SsnAttr_params)
FIXED_ON_ONE(ioctl_get_boot_target_params)
FIXED_ON_ONE(ioctl_set_boot_target_params)
SIZED_ON_ONE(ioctl_scsi_passthru)
SIZED_ON_ONE(ioctl_get_plogintgtid)
FIXED_ON_ONE(ioctl_get_pcie_info)

/* low level */
FIXED_ON_ADAPTER(ioctl_ddr_dma_test)
FIXED_ON_CALLER(ioctl_loop_back_test)
FIXED_ON_CALLER(ioctl_set_loopbackmode)
FIXED_ON_CALLER(ioctl_get_loopbackmode)
FIXED_ON_CALLER(ioctl_get_coredump_props)
FIXED_ON_CALLER(ioctl_get_coredump_comp_props)
FIXED_ON_CALLER(ioctl_get_coredump_seg_props)
SIZED_ON_CALLER(ioctl_get_coredump_seg)

/* LLDP */
FIXED_ON_CALLER(ioctl_get_lldp_params)
FIXED_ON_CALLER(ioctl_set_lldp_params)
FIXED_ON_CALLER(ioctl_get_lldp_stats)

/* DCBX */
FIXED_ON_CALLER(ioctl_get_dcbx_cfg_params)
FIXED_ON_CALLER(ioctl_get_dcbx_cfg_params_v1)
FIXED_ON_CALLER(ioctl_set_dcbx_cfg_params)
FIXED_ON_CALLER(ioctl_set_dcbx_cfg_params_v1)
FIXED_ON_CALLER(ioctl_get_dcbx_mib_params)
FIXED_ON_CALLER(ioctl_tessaly_get_dcbx_mib_params)
FIXED_ON_CALLER(ioctl_get_dcbx_mode)
FIXED_ON_CALLER(ioctl_set_dcbx_mode)

/* 10GBASE-T PHY */
FIXED_ON_CALLER(ioctl_get_baseT_stats)
FIXED_ON_CALLER(ioctl_get_baseT_stats_v1)
FIXED_ON_CALLER(ioctl_run_selftest)
FIXED_ON_CALLER(ioctl_set_nvp_value)
FIXED_ON_CALLER(ioctl_run_tdr_test)
FIXED_ON_CALLER(ioctl_get_nvp_value)

/* FRU data and QFV parameters */
FIXED_ON_ADAPTER(ioctl_qfv_params)
SIZED_ON_CALLER(ioctl_read_fruvpd_data)

/* OEM */
FIXED_ON_ONE(ioctl_get_oem_exec_cfg)
FIXED_ON_ONE(ioctl_set_oem_exec_cfg)

#undef FIXED_ON_CALLER
#undef FIXED_ON_ADAPTER
#undef FIXED_ON_ONE
#undef SIZED_ON_CALLER
#undef SIZED_ON_ADAPTER
#undef SIZED_ON_ONE
#undef QUERY_ON_ADAPTER
#undef QUERY_ON_ONE
