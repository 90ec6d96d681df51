/*
 * The adapter's Network Controller Sideband Interface (NC-SI) state: whether
 * it is supported, the start-up handshake, the version, the factory
 * (static) and the user (dynamic) configuration.
 *
 * Payloads (little-endian), by named offset:
 *   get NC-SI configuration (opcode 86), 72 bytes: 0 ncsi_state u8 (1:
 *     supported and enabled), 1 ncsi_handshake_status u8 (0 success, 1
 *     error), the static block at 8 and the dynamic block at 40
 *   set NC-SI dynamic configuration (opcode 87), 32 bytes: one block
 *   a block, 32 bytes: 0 magic u32, 4 port_swap (static) / valid
 *     (dynamic) u8, 5 port0_mac u8[6], 11 enable_port0_wol u8, 12
 *     port1_mac u8[6], 18 enable_port1_wol u8, 20 default_vlanid u16
 */
#ifndef VG_VORI_BACKEND_NCSI_H
#define VG_VORI_BACKEND_NCSI_H

#include <cstddef>
#include <cstdint>

#include "vori/core/hm.h"

inline constexpr std::size_t VORI_NCSI_CONFIG_SIZE = 72;
inline constexpr std::size_t VORI_NCSI_STATE = 0;
inline constexpr std::size_t VORI_NCSI_HANDSHAKE = 1;
inline constexpr std::size_t VORI_NCSI_STATIC_BLOCK = 8;
inline constexpr std::size_t VORI_NCSI_DYNAMIC_BLOCK = 40;
inline constexpr std::size_t VORI_NCSI_BLOCK_SIZE = 32;
inline constexpr std::size_t VORI_NCSI_MAGIC = 0;
inline constexpr std::size_t VORI_NCSI_PORT_SWAP = 4;
inline constexpr std::size_t VORI_NCSI_PORT0_MAC = 5;
inline constexpr std::size_t VORI_NCSI_PORT0_WOL = 11;
inline constexpr std::size_t VORI_NCSI_PORT1_MAC = 12;
inline constexpr std::size_t VORI_NCSI_PORT1_WOL = 18;
inline constexpr std::size_t VORI_NCSI_VLAN_ID = 20;
inline constexpr std::uint8_t VORI_NCSI_ENABLED = 1;
static_assert(VORI_NCSI_DYNAMIC_BLOCK + VORI_NCSI_BLOCK_SIZE == VORI_NCSI_CONFIG_SIZE);
static_assert(VORI_NCSI_STATIC_BLOCK + VORI_NCSI_BLOCK_SIZE == VORI_NCSI_DYNAMIC_BLOCK);
static_assert(VORI_NCSI_PORT1_MAC + 6 == VORI_NCSI_PORT1_WOL && VORI_NCSI_VLAN_ID + 2 + 2 + 8 == VORI_NCSI_BLOCK_SIZE);

/* Refreshes the NC-SI properties of `parent` (the NCSI group `ncsi` itself,
 * or its NCSIStaticConfiguration or NCSIDynamicConfiguration group) from
 * one read through the adapter's first function; with `flag` 1 (start-up)
 * a generation-2 adapter with NC-SI enabled gets its two configuration
 * groups. The address arguments are not used.
 * Return: 0; 1 for a missing group, adapter, function or configuration
 *   group, generation 1 or a failed write; the read's status when it
 *   failed (nothing written). */
int VORI_get_ncsi_attributes(std::int32_t vg_port_number, std::uint32_t phba_port, node* ncsi, node* parent,
                             std::uint32_t domainid, int flag);
/* Changes field `prop_name` of the dynamic configuration to `value`: the
 * block is read, changed and written back whole. The address arguments are
 * not used.
 * Return: 0; 1 for a missing adapter or function, or with status 17
 *   (VORI_STATUS_API_INVALID_VALUE) for a MAC address that does not parse;
 *   the read's status when it failed; the write's status, with status 219
 *   (VORI_STATUS_SET_NCSI_DYNAMIC), when it failed. */
int set_ncsi_attributes(std::int32_t vg_port_number, std::uint32_t phba_port, const char* prop_name, node* ncsi,
                        std::uint32_t domainid, const char* value);

#endif
