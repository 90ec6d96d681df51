/*
 * The adapter's configuration signature: the payload of its get (opcode 78
 * of the common subsystem) and set (opcode 79), 132 bytes, little-endian:
 *
 *   0  config_change_source       u32  (the get's request: reserved, 0)
 *   4  platform_unique_signature  u8[128]
 */
#ifndef VG_VORI_BACKEND_CONFIG_SIGNATURE_RECORDS_H
#define VG_VORI_BACKEND_CONFIG_SIGNATURE_RECORDS_H

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "firmware records are little-endian host structs");

struct IOCTL_COMMON_GET_CONFIG_SIGNATURE_PARAMS {
  std::uint32_t config_change_source;
  std::uint8_t platform_unique_signature[128];
};
struct IOCTL_COMMON_SET_CONFIG_SIGNATURE_PARAMS {
  std::uint32_t config_change_source;
  std::uint8_t platform_unique_signature[128];
};
static_assert(sizeof(IOCTL_COMMON_GET_CONFIG_SIGNATURE_PARAMS) == 132);
static_assert(sizeof(IOCTL_COMMON_SET_CONFIG_SIGNATURE_PARAMS) == 132);
static_assert(offsetof(IOCTL_COMMON_SET_CONFIG_SIGNATURE_PARAMS, platform_unique_signature) == 4);

/* The signature the back end stamps at every start: the adapter's saved
 * initiator options match the host's saved initiator-option file. */
inline constexpr std::uint32_t VORI_CONFIG_SIGNATURE_SAVED_OPTIONS = 3;

#endif
