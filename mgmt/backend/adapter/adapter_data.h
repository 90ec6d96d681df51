/*
 * Adapter data beyond the controller attributes: the boot image versions
 * and IPL file of the additional attributes, the vital product data (VPD)
 * of each function and of the FRU EEPROM as hexadecimal text, the PCI
 * Express link and the flex-function name.
 *
 * Payloads (little-endian), by named offset:
 *   additional attributes (opcode 121), 612 bytes: 0 ipl_file_number u16,
 *     2 ipl_file_version u8, 4 on_die_temperature u8, version texts of 32
 *     bytes from 28 (table below), 356 ext_phy_version u8[32], 516
 *     ext_phy_crc_label u8[8], 524 ipl_file_name u8[16]
 *   function VPD (opcode 91, version 0 and 1), 1,032 bytes: version 0
 *     request 0 function_num u16, 2 function_type u8 (0 NIC, 1 iSCSI),
 *     3 vf u8; the VPD bytes answer from 0
 *   FRU EEPROM (opcode 3 of subsystem 19), 1,024 bytes: request 0
 *     Transfer_size u32, 4 EEPROM_offset u32; the data answers from 0
 *   flex-function name (opcode 2 of subsystem 19), 36 bytes: word 0 bit 0
 *     wr, bits 8..15 qfv_length; 4 qfv_string u8[32]
 */
#ifndef VG_VORI_BACKEND_ADAPTER_DATA_H
#define VG_VORI_BACKEND_ADAPTER_DATA_H

#include <cstddef>
#include <cstdint>

#include "backend/command/state_records.h"
#include "vori/core/hm.h"

inline constexpr std::size_t VORI_ADDITIONAL_IPL_FILE_NUMBER = 0;
inline constexpr std::size_t VORI_ADDITIONAL_IPL_FILE_VERSION = 2;
inline constexpr std::size_t VORI_ADDITIONAL_VERSION_WIDTH = 32;
inline constexpr std::size_t VORI_ADDITIONAL_FCOE_UNIVERSAL = 28;
inline constexpr std::size_t VORI_ADDITIONAL_FCOE_X86 = 60;
inline constexpr std::size_t VORI_ADDITIONAL_FCOE_EFI = 92;
inline constexpr std::size_t VORI_ADDITIONAL_FCOE_FCODE = 124;
inline constexpr std::size_t VORI_ADDITIONAL_UEFI_BIOS = 156;
inline constexpr std::size_t VORI_ADDITIONAL_UEFI_NIC = 188;
inline constexpr std::size_t VORI_ADDITIONAL_UEFI_FCODE = 220;
inline constexpr std::size_t VORI_ADDITIONAL_UEFI_ISCSI = 252;
inline constexpr std::size_t VORI_ADDITIONAL_PXE_BIOS = 316;
inline constexpr std::size_t VORI_ADDITIONAL_EXT_PHY_VERSION = 356;
inline constexpr std::size_t VORI_ADDITIONAL_EXT_PHY_CRC_LABEL = 516;
inline constexpr std::size_t VORI_ADDITIONAL_EXT_PHY_CRC_WIDTH = 8;
inline constexpr std::size_t VORI_ADDITIONAL_IPL_FILE_NAME = 524;
inline constexpr std::size_t VORI_ADDITIONAL_IPL_NAME_WIDTH = 16;
static_assert(VORI_ADDITIONAL_IPL_FILE_NAME + VORI_ADDITIONAL_IPL_NAME_WIDTH + 72 == VORI_ADDITIONAL_ATTRIBUTES_SIZE);
static_assert(VORI_ADDITIONAL_EXT_PHY_CRC_LABEL == 484 + 32);
static_assert(VORI_ADDITIONAL_PXE_BIOS + 32 + 8 == VORI_ADDITIONAL_EXT_PHY_VERSION);

inline constexpr std::size_t VORI_VPD_BUFFER_SIZE = 1032;
inline constexpr std::size_t VORI_VPD_DATA_SIZE = 1024;
inline constexpr std::size_t VORI_VPD_FUNCTION_NUM = 0;
inline constexpr std::size_t VORI_VPD_FUNCTION_TYPE = 2;
inline constexpr std::size_t VORI_VPD_REQUEST_SIZE = 8;
inline constexpr std::size_t VORI_VPD_V1_REQUEST_SIZE = 4;
/* Bytes of one VPD text segment: two hexadecimal digits each fit 254
 * characters, short of the 256-byte value. */
inline constexpr std::size_t VORI_VPD_SEGMENT_BYTES = 127;
inline constexpr int VORI_VPD_SEGMENTS = 9;
static_assert(VORI_VPD_SEGMENT_BYTES * (VORI_VPD_SEGMENTS - 1) + 8 == VORI_VPD_DATA_SIZE);

inline constexpr std::size_t VORI_FRU_EEPROM_SIZE = 1024;
inline constexpr std::size_t VORI_FRU_TRANSFER_SIZE = 0;
inline constexpr std::size_t VORI_FRU_EEPROM_OFFSET = 4;
/* The longest FRU VPD text a property holds. */
inline constexpr std::size_t VORI_FRU_TEXT_MAX = 255;

inline constexpr std::size_t VORI_QFV_SIZE = 36;
inline constexpr std::size_t VORI_QFV_STRING = 4;
inline constexpr std::size_t VORI_QFV_STRING_WIDTH = 32;
static_assert(VORI_QFV_STRING + VORI_QFV_STRING_WIDTH == VORI_QFV_SIZE);

/* Reads the additional attributes through the adapter's first function and
 * writes its boot versions, PXEBIOSVersion, PHYFirmwareVersion,
 * PHYConfigurationId and IPLFileName. Return: 0; 1 for generation 1, no
 * function or a failed write; the command's status when it failed
 * (nothing written). */
int VORI_update_cntr_additional_attribs(node* vg);

/* Reads the VPD of function group `phba` (function index `vg_port_number`,
 * channel `driver_type`: 1 iSCSI, 2 NIC) into its VPD group: a generation
 * 4 adapter's version 1 read first, the version 0 read when that fails.
 * Return: 0; 1 for generation 1, a missing group or property, a
 * FunctionNumber that is no whole number, or short memory (status 16,
 * VORI_STATUS_INSUFFICIENT_MEMORY); the version 0 read's status when it
 * failed (nothing written). */
int VORI_update_vpd_data(node* phba, std::int32_t vg_port_number, std::int32_t driver_type);
/* The same read into `vpd` with the caller's address and PCI function
 * number `pf_num`. Return: as VORI_update_vpd_data. */
int get_vpd_data(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port, node* vpd,
                 std::int32_t driver_type, std::int32_t pf_num);

/* Reads `size` bytes of the FRU EEPROM from `offset` and spreads the
 * buffer over FRUVPDData0 to 8 (`data_type` 0) or 9 and 10 (1) of
 * `fruvpd`. Return: 0; 1 when the adapter has no function, memory is short
 * (status 16) or the read fails. */
int VORI_read_FRU_VPD(std::uint32_t offset, std::uint32_t size, int data_type, node* fruvpd, node* vg);

#endif
