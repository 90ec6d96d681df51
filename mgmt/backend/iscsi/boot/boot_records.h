/*
 * The firmware records of the boot configuration: the boot flag of a
 * session (SET_BOOT_TARGET_IN, 528 bytes, of which only the handle and the
 * flag word are filled) and the function's 8-byte boot configuration
 * (read whole and written back whole). Little-endian.
 */
#ifndef VG_VORI_BACKEND_ISCSI_BOOT_RECORDS_H
#define VG_VORI_BACKEND_ISCSI_BOOT_RECORDS_H

#include <cstddef>
#include <cstdint>

struct SET_BOOT_TARGET_IN {
  std::uint32_t session_handle;
  std::uint32_t session_flags; /* bit 8: boot session */
  std::uint32_t ipsec_enabled;
  std::uint16_t preshared_key_length;
  std::uint16_t ipsec_id_length;
  std::uint8_t preshared_key[256];
  std::uint8_t id[256];
};
static_assert(sizeof(SET_BOOT_TARGET_IN) == 528);
static_assert(offsetof(SET_BOOT_TARGET_IN, session_flags) == 4);
static_assert(offsetof(SET_BOOT_TARGET_IN, preshared_key_length) == 12);
static_assert(offsetof(SET_BOOT_TARGET_IN, preshared_key) == 16);
static_assert(offsetof(SET_BOOT_TARGET_IN, id) == 272);

/* The get's request is a zero word; its reply and the set's request are
 * this record. */
struct VORI_BOOT_CONFIG_PARAMS {
  std::uint8_t boot_status; /* 1: iSCSI boot enabled */
  std::uint8_t bios_instance;
  std::uint8_t native_mode;
  std::uint8_t boot_method;
  std::uint32_t future;
};
static_assert(sizeof(VORI_BOOT_CONFIG_PARAMS) == 8);
static_assert(offsetof(VORI_BOOT_CONFIG_PARAMS, boot_method) == 3);
static_assert(offsetof(VORI_BOOT_CONFIG_PARAMS, future) == 4);

#endif
