/*
 * The builders of the firmware commands the back end sends, one per row of
 * the catalogue (ioctl_catalogue.h), which gives each its opcode,
 * subsystem, payload size, direction, channel and header version.
 *
 * Arguments, in this order, each builder taking those that apply:
 *   vg_port_number     the function index (1 to 128 of the channel's table)
 *   record             the payload record, request in and reply out; null
 *                      sends zeros and copies nothing back
 *   RequestPacketSize  payload bytes of a caller-sized command (at most
 *                      65,519); pPageLength, the needed reply length a size
 *                      query stores (may be null)
 *   domainId           header domain (low byte)
 *   phba_port          header port number (low byte)
 *   driver_type        1 iSCSI, 2 NIC; or chip, an adapter instance whose
 *                      protocol bits choose the channel; or neither, where
 *                      the command has one channel
 *
 * Return, unless a builder says otherwise: 0 (VORI_STATUS_SUCCESS) the
 * firmware answered status 0 (a size query: 0 or 4); 1
 * (VORI_STATUS_FAILURE) the command was refused (channel not 1 or 2, an
 * adapter whose protocol bits name no channel, a function index outside 1
 * to 128, a payload too large) or its send failed; else the firmware's
 * status as the status mapping gives it, which may set the last status.
 * A reply is copied back over the record also when the firmware failed the
 * command.
 */
#ifndef VG_VORI_BACKEND_IOCTL_BUILDERS_H
#define VG_VORI_BACKEND_IOCTL_BUILDERS_H

#include <cstdint>

#include "vori/vori_status.h"

/* ---- builders that do more than pass their arguments on ---- */

/* Sends `buffer`, a whole command the caller laid out (16-byte header and
 * 512 payload bytes; the header is filled here), in place: available
 * personalities (opcode 113). Return: 0; 1 for a channel other than 1 or 2,
 * a null buffer or a failed send; else the firmware's status mapped. */
VORI_status_t ioctl_get_available_personalities(std::int32_t vg_port_number, void* buffer, std::uint32_t domainId,
                                                std::uint32_t phba_port, std::int32_t driver_type);
/* The same for the configured personality (opcode 114), with `RequestSize`
 * payload bytes after the header. */
VORI_status_t ioctl_get_configured_personality(std::int32_t vg_port_number, void* buffer, std::uint32_t RequestSize,
                                               std::uint32_t domainId, std::uint32_t phba_port,
                                               std::int32_t driver_type);

/* Reads back 24 bytes of flash parameters (FLASHROM_PARAMS with 8 data
 * bytes; op_code 4 asks for the 4 bytes at `offset` of component
 * `op_type`). The reply's status byte decides, also when the send failed
 * (the byte then still holds the command's time-out).
 * Return: 0 with the 24 bytes copied back; the reply's raw status byte
 *   (not mapped), nothing copied; 1 for a channel other than 1 or 2, a
 *   function index outside 1 to 128, a null record or short memory. */
VORI_status_t ioctl_get_flash_component_details(std::int32_t vg_port_number, void* pFlashROMParams,
                                                std::uint32_t domainId, std::uint32_t phba_port,
                                                std::int32_t driver_type);

/* Writes the `data_buffer_size` bytes that follow the caller's
 * FLASHROM_PARAMS to component `op_type`, in chunks of 32,768 bytes, each
 * one command of 32,788 payload bytes with op_code 2, the last with op_code
 * 1. With `offset_supported` each chunk carries its own flash offset (from
 * the caller's `offset` on), else every chunk the caller's `offset`.
 * Return: 0 every chunk written, or the firmware refused the UFI directory
 *   (op_type 23) with status 1 and additional status 77; 337
 *   (VORI_STATUS_DIGITAL_SIGNATURE_MISSING) status 23 with additional 87;
 *   336 (VORI_STATUS_INVALID_DIGITAL_SIGNATURE) status 23 with additional
 *   86 (neither sets the last status); the send's own status (1, or 295
 *   VORI_STATUS_ARM_TIMEOUT for a time-out of the iSCSI device); 1 for a
 *   null record or short memory; else the firmware's raw status byte. */
VORI_status_t ioctl_upgrade_flash(std::int32_t vg_port_number, void* pFlashROMParams, std::uint32_t domainId,
                                  std::uint32_t phba_port, std::int32_t driver_type, std::uint8_t offset_supported);

/* The configuration signature (IOCTL_COMMON_GET_/SET_CONFIG_SIGNATURE_PARAMS)
 * on the iSCSI channel. An adapter of NIC functions only (protocol 2) has
 * none: 0, nothing sent, the record untouched. The set refuses any other
 * protocol but iSCSI with 1. */
VORI_status_t ioctl_get_config_sign(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_set_config_sign(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t chip);
/* Stamps adapter `vg_instance` with signature 3 (domain 0, port 0) through
 * `vg_port_number`. Return: that of ioctl_set_config_sign. */
VORI_status_t VORI_set_config_signature(std::int32_t vg_port_number, std::int32_t vg_instance);

/* The MAC address list of PF `pf_num` of the adapter: the request header's
 * PF number is `pf_num` + 1 for this command alone (none for a negative
 * `pf_num`). */
VORI_status_t ioctl_get_macaddress_list(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port, std::int32_t driver_type, std::int32_t pf_num);

/* FAT data: 20 payload bytes and the record's `read_log_length` (at byte
 * 8). Return: 1 also when those exceed 65,519 bytes (nothing sent). */
VORI_status_t ioctl_retrieve_fat(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                 std::uint32_t phba_port, std::int32_t chip);

/* Flow control: the record begins with a 16-byte header area of its own;
 * its bytes from 16 on are the payload (4 and 8 bytes). */
VORI_status_t ioctl_common_get_flow_control(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                            std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_mgmt_flow_control(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                      std::uint32_t phba_port);

/* Without a payload: the event log cleared with 16 zero bytes, nothing
 * copied back; the management service started with the header alone
 * (`record` is not read); the persistent-login target ids' size query. */
VORI_status_t ioctl_clear_event_log(std::int32_t vg_port_number, std::uint32_t domainId, std::uint32_t phba_port,
                                    std::int32_t chip);
VORI_status_t ioctl_start_management_service(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                             std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_plogintgtidbuffersize(std::int32_t vg_port_number, std::uint16_t* pPageLength,
                                              std::uint32_t domainId, std::uint32_t phba_port);

/* ---- the other builders, by subsystem ---- */

/* ---- common ---- */
VORI_status_t ioctl_get_mac(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                            std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_mac_query(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                  std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_mac(std::int32_t vg_port_number, void* record, std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_link_status_v1(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                       std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_NIC_link_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_erase_ROM(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                              std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_qos_get(std::int32_t vg_port_number, void* record, std::uint32_t domainId, std::uint32_t phba_port,
                            std::int32_t driver_type);
VORI_status_t ioctl_qos_set(std::int32_t vg_port_number, void* record, std::uint32_t domainId, std::uint32_t phba_port,
                            std::int32_t driver_type);
VORI_status_t ioctl_fetch_controller_attribs(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                             std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_enable_disable_domains(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                           std::uint32_t phba_port);
VORI_status_t ioctl_get_domain(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                               std::uint32_t phba_port);
VORI_status_t ioctl_set_port_speed(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                   std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_fw_config(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                  std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_tessaly_set_port_state(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                           std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_port_state(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                   std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_vnic_function_stats(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                            std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_boot_config(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_boot_config(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_clear_fat(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                              std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_set_beacon_state(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_beacon_state(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_port_state(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                   std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_tessaly_get_port_state(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                           std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_read_pci_conf(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                  std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_read_trans_recv(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_tessaly_read_trans_recv(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                            std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_oem_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                   std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_port_name(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                  std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_port_name_v1(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_vg_conf(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_vg_conf_V1(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                   std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_vg_conf_V1(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                   std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_vg_conf(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_pci_func_mapping(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                         std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_reset_needed(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_ncsi_attributes(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_set_ncsi_attributes(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_vpd_data(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                 std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_tessaly_vpd_data(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                         std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_ari_settings(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_ari_settings(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_phy_details(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_opg_params(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                   std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_vnic_function_name(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                           std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_cnt_additional_attribs(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                               std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_capabilities(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_set_switch_type(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_extfat_capabilites(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                           std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_set_extfat_capabilites(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                           std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_configure_extfat_snapshot(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                              std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_retrieve_extfat_snapshot(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                             std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_read_extfat_string_table(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                             std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_set_tx_throttel(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_tx_throttel(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_link_speed(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                   std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_mac_list(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                 std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_hsw_config(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                   std::uint32_t phba_port);
VORI_status_t ioctl_set_hsw_config(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                   std::uint32_t phba_port);
VORI_status_t ioctl_get_profile_cap(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                    std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_common_profile_config(std::int32_t vg_port_number, void* record,
                                              std::uint32_t RequestPacketSize, std::uint32_t domainId,
                                              std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_profile_config(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                       std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_common_profile_config(std::int32_t vg_port_number, void* record,
                                              std::uint32_t RequestPacketSize, std::uint32_t domainId,
                                              std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_set_profile_config(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                       std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_profile_list(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                     std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_active_profile(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                       std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_set_active_profile(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                       std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_set_factory_profile_config(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                               std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_factory_profile_config_v1(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                                  std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_common_read_object_v1(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                          std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_common_read_object_version1(std::int32_t vg_port_number, void* record,
                                                std::uint32_t RequestPacketSize, std::uint32_t domainId,
                                                std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_common_write_object_v1(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                           std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_common_write_object_version1(std::int32_t vg_port_number, void* record,
                                                 std::uint32_t RequestPacketSize, std::uint32_t domainId,
                                                 std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_features(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                 std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_link_reconfig(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                      std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_set_link_reconfig(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                      std::uint32_t phba_port, std::int32_t chip);

/* ---- iSCSI network ---- */
VORI_status_t ioctl_ping(std::int32_t vg_port_number, void* record, std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_NIC_params(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                   std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_Fetch_ARP_Table(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                    std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_Save_Arp_Table(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                   std::uint32_t phba_port);
VORI_status_t ioctl_Fetch_Route_Table(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                      std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_Save_Route_Table(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port);
VORI_status_t ioctl_set_vlan_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port);
VORI_status_t ioctl_config_dhcp(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                std::uint32_t phba_port);
VORI_status_t ioctl_release_dhcp(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                 std::uint32_t phba_port);
VORI_status_t ioctl_fetch_ip_entry(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                   std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_modify_ip_entry(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                    std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_default_gateway(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port);
VORI_status_t ioctl_set_default_gateway(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port);
VORI_status_t ioctl_get_all_if_id(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                  std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_if_info_params_v1(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                          std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_if_info_params(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                       std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_discoveryparams(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port);
VORI_status_t ioctl_set_discoveryparams(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port);
VORI_status_t ioctl_get_node_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port);
VORI_status_t ioctl_get_eventlogbuffersize(std::int32_t vg_port_number, void* record, std::uint16_t* pPageLength,
                                           std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_get_eventlog_entries(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                         std::uint32_t domainId, std::uint32_t phba_port, std::int32_t chip);

/* ---- iSCSI initiator ---- */
VORI_status_t ioctl_fetch_initiator_name_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                                std::uint32_t phba_port);
VORI_status_t ioctl_save_initiator_name_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                               std::uint32_t phba_port);
VORI_status_t ioctl_get_a_session_size(std::int32_t vg_port_number, void* record, std::uint16_t* pPageLength,
                                       std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_a_session(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                  std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_session_conf(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                     std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_sessionconfig_size(std::int32_t vg_port_number, void* record, std::uint16_t* pPageLength,
                                           std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_set_session_conf(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port);
VORI_status_t ioctl_login_target(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                 std::uint32_t phba_port);
VORI_status_t ioctl_logout_target(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                  std::uint32_t phba_port);
VORI_status_t ioctl_get_persistentlogins(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                         std::uint32_t phba_port);
VORI_status_t ioctl_add_persistent_target(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                          std::uint32_t phba_port);
VORI_status_t ioctl_del_persistent_target(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                          std::uint32_t phba_port);
VORI_status_t ioctl_get_activesessionidbuffersize(std::int32_t vg_port_number, void* record, std::uint16_t* pPageLength,
                                                  std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_activesessionid(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                        std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_all_tgt_id_buffer_size(std::int32_t vg_port_number, void* record, std::uint16_t* pPageLength,
                                               std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_all_tgt_id(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                   std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_a_target_size(std::int32_t vg_port_number, void* record, std::uint16_t* pPageLength,
                                      std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_a_target(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                 std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_sendtargetsresponsesize(std::int32_t vg_port_number, void* record, std::uint16_t* pPageLength,
                                                std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_sendtargets(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_sendtargets_info(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                     std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_intr_inst_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                         std::uint32_t phba_port);
VORI_status_t ioctl_get_login_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port);
VORI_status_t ioctl_get_SsnAttr_params_size(std::int32_t vg_port_number, void* record, std::uint16_t* pPageLength,
                                            std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_SsnAttr_params(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                       std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_boot_target_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                           std::uint32_t phba_port);
VORI_status_t ioctl_set_boot_target_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                           std::uint32_t phba_port);
VORI_status_t ioctl_scsi_passthru(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                  std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_plogintgtid(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                    std::uint32_t domainId, std::uint32_t phba_port);
VORI_status_t ioctl_get_pcie_info(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                  std::uint32_t phba_port);

/* ---- low level ---- */
VORI_status_t ioctl_ddr_dma_test(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                 std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_loop_back_test(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                   std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_loopbackmode(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_loopbackmode(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_coredump_props(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                       std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_coredump_comp_props(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                            std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_coredump_seg_props(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                           std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_coredump_seg(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                     std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);

/* ---- LLDP ---- */
VORI_status_t ioctl_get_lldp_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_lldp_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_lldp_stats(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                   std::uint32_t phba_port, std::int32_t driver_type);

/* ---- DCBX ---- */
VORI_status_t ioctl_get_dcbx_cfg_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_dcbx_cfg_params_v1(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                           std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_dcbx_cfg_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_dcbx_cfg_params_v1(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                           std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_dcbx_mib_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                        std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_tessaly_get_dcbx_mib_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                                std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_dcbx_mode(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                  std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_dcbx_mode(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                  std::uint32_t phba_port, std::int32_t driver_type);

/* ---- 10GBASE-T PHY ---- */
VORI_status_t ioctl_get_baseT_stats(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                    std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_baseT_stats_v1(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                       std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_run_selftest(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                 std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_set_nvp_value(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                  std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_run_tdr_test(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                 std::uint32_t phba_port, std::int32_t driver_type);
VORI_status_t ioctl_get_nvp_value(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                  std::uint32_t phba_port, std::int32_t driver_type);

/* ---- FRU data and QFV parameters ---- */
VORI_status_t ioctl_qfv_params(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                               std::uint32_t phba_port, std::int32_t chip);
VORI_status_t ioctl_read_fruvpd_data(std::int32_t vg_port_number, void* record, std::uint32_t RequestPacketSize,
                                     std::uint32_t domainId, std::uint32_t phba_port, std::int32_t driver_type);

/* ---- OEM ---- */
VORI_status_t ioctl_get_oem_exec_cfg(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port);
VORI_status_t ioctl_set_oem_exec_cfg(std::int32_t vg_port_number, void* record, std::uint32_t domainId,
                                     std::uint32_t phba_port);

#endif
