/*
 * Payloads of the firmware commands that report an adapter's state, by
 * named offset (little-endian):
 *
 *   core-dump properties (low level, opcode 21), 20 bytes:
 *     0 low_version u8, 1 high_version u8, 2 chip_state u8, 4 sli_intf u32,
 *     8 sli_asic_id u32, 16 max_components u32
 *   OEM attributes (opcode 76), 44 bytes:
 *     0 maker serial u8[12], 12 OEM serial u8[24], 36 personality word u32,
 *     40 current personality u8
 *   additional attributes (opcode 121), 612 bytes: 4 on_die_temperature u8
 *   reset needed (opcode 84), beacon state (opcode 70), 4 bytes: the flag
 *     u8 at 0 (the beacon request's port_num at 0)
 *   firmware configuration (opcode 58), 156 bytes: 12 function_mode u32
 *   switch type (opcode 124), 8 bytes: 0 switch_type u32
 */
#ifndef VG_VORI_BACKEND_STATE_RECORDS_H
#define VG_VORI_BACKEND_STATE_RECORDS_H

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t VORI_COREDUMP_PROPS_SIZE = 20;
inline constexpr std::size_t VORI_COREDUMP_CHIP_STATE = 2;
inline constexpr std::size_t VORI_OEM_ATTRIBUTES_SIZE = 44;
inline constexpr std::size_t VORI_OEM_MAKER_SERIAL = 0;
inline constexpr std::size_t VORI_OEM_SERIAL = 12;
inline constexpr std::size_t VORI_ADDITIONAL_ATTRIBUTES_SIZE = 612;
inline constexpr std::size_t VORI_ADDITIONAL_TEMPERATURE = 4;
inline constexpr std::size_t VORI_FLAG_RECORD_SIZE = 4;
inline constexpr std::size_t VORI_FW_CONFIG_SIZE = 156;
inline constexpr std::size_t VORI_FW_CONFIG_FUNCTION_MODE = 12;
inline constexpr std::size_t VORI_SWITCH_TYPE_SIZE = 8;

static_assert(VORI_COREDUMP_CHIP_STATE < VORI_COREDUMP_PROPS_SIZE);
static_assert(VORI_OEM_SERIAL + 24 + 4 + 1 + 3 == VORI_OEM_ATTRIBUTES_SIZE);
static_assert(VORI_FW_CONFIG_FUNCTION_MODE + 4 <= VORI_FW_CONFIG_SIZE);

#endif
