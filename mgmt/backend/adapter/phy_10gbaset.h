/*
 * The 10GBASE-T PHY of each physical port: its statistics (cached, read
 * again at most every 10 seconds per port), link-down reason, cable NVP,
 * the port's PHY type, and the cable test, self test and counter clear.
 *
 * Payloads (little-endian), by named offset:
 *   statistics (opcode 8, PHY subsystem), version 0 84 bytes, version 1
 *     112 bytes: request 0 phy_addr u32, (version 1) 4 bit 0 CTR (clear
 *     after reading); reply, all u32: 0 status, 4 temperature, 8..20 pair
 *     A..D SNR, 24 link time high, 28 low, 32..44 pair A..D average MSE,
 *     48 LDPC frame errors high, 52 low, 56 PHY CRC-8 errors high, 60 low,
 *     64 MDI PLL events, 68 MDI 10G uptime, 72 10G EMI events, 76 PHY
 *     frames (version 1: low word), 80 MDI CRC-8, (version 1) 84 PHY
 *     frames high word
 *   cable test (opcode 11), 24 bytes: request 0 phy_addr; reply 0
 *     PairStatus (pair A in bits 0..3, B 4..7, C 8..11, D 12..15), 4..16
 *     pair A..D length, 20 NVP used
 *   self test (opcode 9), 555 bytes: request 0 phy_addr, 4 testtype,
 *     8 srccable, 12 tgtcable; reply 0 result
 *   NVP get (opcode 12), 4 bytes: phy_addr in, nvpvalue out; NVP set
 *     (opcode 10), 8 bytes: 0 phy_addr, 4 nvpvalue
 *   PHY details (opcode 102, common subsystem), 24 bytes: reply 0 phy_type u16
 */
#ifndef VG_VORI_BACKEND_PHY_10GBASET_H
#define VG_VORI_BACKEND_PHY_10GBASET_H

#include <cstddef>
#include <cstdint>

#include "vori/core/hm.h"

inline constexpr std::size_t VORI_BASET_STATS_V0_SIZE = 84;
inline constexpr std::size_t VORI_BASET_STATUS = 0;
inline constexpr std::size_t VORI_BASET_TEMPERATURE = 4;
inline constexpr std::size_t VORI_BASET_PAIR_A_SNR = 8;
inline constexpr std::size_t VORI_BASET_LINK_TIME_HI = 24;
inline constexpr std::size_t VORI_BASET_LINK_TIME_LO = 28;
inline constexpr std::size_t VORI_BASET_PAIR_A_MSE = 32;
inline constexpr std::size_t VORI_BASET_LDPC_HI = 48;
inline constexpr std::size_t VORI_BASET_LDPC_LO = 52;
inline constexpr std::size_t VORI_BASET_CRC8_HI = 56;
inline constexpr std::size_t VORI_BASET_CRC8_LO = 60;
inline constexpr std::size_t VORI_BASET_MDI_PLL = 64;
inline constexpr std::size_t VORI_BASET_EMI_10G = 72;
inline constexpr std::size_t VORI_BASET_FRAMES_LO = 76;
inline constexpr std::size_t VORI_BASET_FRAMES_HI = 84;
inline constexpr std::size_t VORI_TDR_SIZE = 24;
inline constexpr std::size_t VORI_TDR_PAIR_STATUS = 0;
inline constexpr std::size_t VORI_TDR_PAIR_A_LEN = 4;
inline constexpr std::size_t VORI_TDR_NVP_USED = 20;
inline constexpr std::size_t VORI_SELFTEST_SIZE = 555;
inline constexpr std::size_t VORI_SELFTEST_TESTTYPE = 4;
inline constexpr std::size_t VORI_SELFTEST_SRCCABLE = 8;
inline constexpr std::size_t VORI_SELFTEST_TGTCABLE = 12;
inline constexpr std::size_t VORI_NVP_GET_SIZE = 4;
inline constexpr std::size_t VORI_NVP_SET_SIZE = 8;
inline constexpr std::size_t VORI_NVP_SET_VALUE = 4;
inline constexpr std::size_t VORI_PHY_DETAILS_SIZE = 24;
inline constexpr std::size_t VORI_PHY_DETAILS_TYPE = 0;
static_assert(VORI_BASET_FRAMES_LO + 8 == VORI_BASET_STATS_V0_SIZE);
static_assert(VORI_BASET_FRAMES_HI + 4 + 6 * 4 == 112);
static_assert(VORI_TDR_NVP_USED + 4 == VORI_TDR_SIZE);
static_assert(4 + 259 * 2 + 33 == VORI_SELFTEST_SIZE);

/* Stamps of the statistics: adapters 0 to 15 by ports 0 to 3. */
inline constexpr int VORI_BASET_STAMP_ADAPTERS = 16;
inline constexpr int VORI_BASET_STAMP_PORTS = 4;

/* Writes the 19 statistics properties of `baseT` (its BaseT10G group)
 * from one reply, `get_baseT_stats_v0` (84 bytes) or `get_baseT_stats_v1`
 * (112 bytes), and stamps the port's time. With neither, the statistics
 * read "N/A" and only `flag` 1 stamps; with `flag` 1 a reply is not
 * written (the stamp alone is set).
 * Return: 0; 1 when a property is missing. */
int VORI_update_10GbaseT_properties(node* baseT, const std::uint8_t* get_baseT_stats_v0,
                                    const std::uint8_t* get_baseT_stats_v1, int flag);

/* Forgets every stamp, so that the next read of each port asks its
 * adapter. Done at back-end start. */
void vori_clear_baset_stamps();

#endif
