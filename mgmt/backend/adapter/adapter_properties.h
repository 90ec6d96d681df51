/*
 * The adapter facts the back end records once per adapter at start-up and
 * a few it reads on demand: the OEM serial numbers and personality
 * management word, the available and current personalities, loopback and
 * PHY counter clearing support, the serial number that keys the adapter
 * lock, the PCI segment of an iSCSI function and the OneView management
 * mode.
 *
 * Payloads (little-endian), by named offset:
 *   OEM attributes (opcode 76), 44 bytes: state_records.h, and 36
 *     personality management word u32
 *   available personalities (opcode 113): a 528-byte buffer, its text from
 *     byte 16, its length the header's response_length (u32 at byte 8)
 *   loopback mode (low level, opcode 20), 4 bytes: 0 port_num u8 in,
 *     loopback_mode u8 out (254: loopback not supported)
 *   10GBASE-T statistics version 1 (opcode 8 of subsystem 18), 112 bytes:
 *     0 phy_addr u32, 4 CTR (bit 0) u32
 *   features (opcode 191), 16 bytes: 0 feature u32, 4 params_length u32,
 *     8 parameters (the OneView feature's bit 0: under OneView management)
 */
#ifndef VG_VORI_BACKEND_ADAPTER_PROPERTIES_H
#define VG_VORI_BACKEND_ADAPTER_PROPERTIES_H

#include <cstddef>
#include <cstdint>

#include "backend/command/state_records.h"
#include "vori/core/hm.h"

inline constexpr std::size_t VORI_OEM_PERSONALITY_WORD = 36;
inline constexpr std::size_t VORI_OEM_CURRENT_PERSONALITY = 40;
inline constexpr std::size_t VORI_PERSONALITIES_BUFFER_SIZE = 528;
inline constexpr std::size_t VORI_PERSONALITIES_LENGTH = 8;
inline constexpr std::size_t VORI_PERSONALITIES_TEXT = 16;
inline constexpr std::size_t VORI_LOOPBACK_MODE_SIZE = 4;
inline constexpr std::uint8_t VORI_LOOPBACK_NOT_SUPPORTED = 254;
inline constexpr std::size_t VORI_BASET_STATS_V1_SIZE = 112;
inline constexpr std::size_t VORI_BASET_PHY_ADDR = 0;
inline constexpr std::size_t VORI_BASET_CTR = 4;
inline constexpr std::size_t VORI_FEATURES_SIZE = 16;
inline constexpr std::size_t VORI_FEATURES_FEATURE = 0;
inline constexpr std::size_t VORI_FEATURES_PARAMS_LENGTH = 4;
inline constexpr std::size_t VORI_FEATURES_PARAMS = 8;
inline constexpr std::uint32_t VORI_FEATURE_ONEVIEW = 20;

static_assert(VORI_OEM_PERSONALITY_WORD == VORI_OEM_SERIAL + 24);
static_assert(VORI_OEM_CURRENT_PERSONALITY + 4 == VORI_OEM_ATTRIBUTES_SIZE);
static_assert(VORI_PERSONALITIES_TEXT + 512 == VORI_PERSONALITIES_BUFFER_SIZE);
static_assert(VORI_FEATURES_PARAMS + 8 == VORI_FEATURES_SIZE);

/* Start-up writers of an adapter group's OEM, Personality and Diagnostics
 * properties. Return: 0; 1 for a missing group or function, a failed
 * command or a failed write. Inside an SR-IOV virtual function the
 * properties become "N/A" and the result is 1 (the personality writers
 * also set status 256, VORI_STATUS_OPERATION_NOT_SUPPORTED_ON_VM). A
 * failed OEM read sets status 74 (VORI_STATUS_OEM_PARAMS), a failed
 * personalities read 176 (VORI_STATUS_GET_AVAIL_PERSONALITIES_FAILED), a
 * failed allocation 16 (VORI_STATUS_INSUFFICIENT_MEMORY). */
int VORI_update_oem_props(node* vg);
int VORI_update_available_personalities(node* vg);
int VORI_update_current_personality(node* vg);
int VORI_update_diagnostics_prop(node* vg);

/* Sets IsClearCountersSupported of `port`'s BaseT10G group: "N/A" on other
 * generations than 5, else whether the counters of the PHY answer through
 * function `vg_port_number`. Return: the result of the write; 1 for a port
 * group without adapter or BaseT10G group. */
int VORI_update_is_clear_counter(std::int32_t vg_port_number, node* port);

/* The BusNumber text of the adapter's first function into `bus` (256
 * bytes). Return: 0; 1 when the function, its PCI group or the property is
 * missing. */
int VORI_get_pci_bus_number(node* vg, char* bus);

/* The serial number of the adapter above `n` into `serial` (256 bytes);
 * its first function's bus number text when the serial number is empty or
 * "N/A". Return: 0; 1 when neither can be had. */
int VORI_get_asic_serial_number(node* n, char* serial);
/* One slot of `serials` per adapter group in instance order (at most 16),
 * each by the rule above, and `*count` raised by one for each.
 * Return: 0; 1 for no adapter, or the first adapter without either
 * number. */
int VORI_enumerate_serial_numbers(int* count, char serials[][VORI_VALUE_SIZE]);

/* The port and network back end's current-personality queries:
 * (function index, domain, header port, adapter group, Personality
 * group). Until that part registers its own they answer
 * VORI_STATUS_NOT_IMPLIMENTED. */
using VoriPersonalityQuery = int (*)(std::int32_t vg_port_number, std::uint32_t domainid, std::uint32_t phba_port,
                                     node* vg, node* personality);
struct VoriPersonalityQueries {
  VoriPersonalityQuery current;
  VoriPersonalityQuery legacy;
};
/* Puts `queries` in place (a null entry: the "not implemented" one) and
 * answers those they replace. */
VoriPersonalityQueries vori_set_personality_queries(VoriPersonalityQueries queries);

#endif
