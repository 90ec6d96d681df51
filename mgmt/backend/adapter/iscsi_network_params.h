/*
 * The NIC parameters of an iSCSI function: its largest frame and port
 * speed, read through the iSCSI driver into a NICConfiguration group.
 *
 * Payload (opcode 7, iSCSI network subsystem), 52 bytes: 0 nic_port_count
 * u32, then 24-byte port entries from 4 (0 speed, 4 max_speed, 8
 * link_state, 12 max_frame_size, 16 mac_address 8 bytes); only the first
 * entry is used.
 */
#ifndef VG_VORI_BACKEND_ISCSI_NETWORK_PARAMS_H
#define VG_VORI_BACKEND_ISCSI_NETWORK_PARAMS_H

#include <cstddef>
#include <cstdint>

#include "vori/core/hm.h"

inline constexpr std::size_t VORI_NIC_CONFIG_SIZE = 52;
inline constexpr std::size_t VORI_NIC_PORT_ENTRIES = 4;
inline constexpr std::size_t VORI_NIC_PORT_ENTRY_SIZE = 24;
inline constexpr std::size_t VORI_NIC_CONFIG_MAX_SPEED = 8;
inline constexpr std::size_t VORI_NIC_CONFIG_MAX_FRAME_SIZE = 16;
static_assert(VORI_NIC_PORT_ENTRIES + 2 * VORI_NIC_PORT_ENTRY_SIZE == VORI_NIC_CONFIG_SIZE);
static_assert(VORI_NIC_CONFIG_MAX_SPEED == VORI_NIC_PORT_ENTRIES + 4 &&
              VORI_NIC_CONFIG_MAX_FRAME_SIZE == VORI_NIC_PORT_ENTRIES + 12);

/* Reads the NIC parameters of iSCSI function `vg_port_number` (domain
 * `domainid`, port `phba_port`) and writes "MaxMTUSize" (the first port's
 * largest frame, decimal) and "PortMaxSpeed" ("Unknown", "less than 1Mb",
 * "less than 1Gb", "1Gb", "10Gb", "20Gb", "40Gb" for codes 0 to 6; another
 * code leaves it) into `nic_group`.
 * Return: 0; 1 for a missing group or a failed write; 1 with status 93
 *   (VORI_STATUS_NIC_CONFIG_FAILED) when the command fails. */
int VORI_get_iscsi_ntwk_params(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                               node* nic_group);

#endif
