/*
 * Returning an adapter's stored configuration to its empty state: the
 * erase of a port's port-and-discovery settings (op_type 15) and of a NIC
 * function's settings (op_type 14), all of an adapter's erases at once,
 * and the firmware's factory profile.
 *
 * Payloads (little-endian):
 *   flash erase (opcode 7, common subsystem), FLASHROM_PARAMS of 20 bytes
 *     (flash_records.h): op_code 3, op_type, size, offset and data 0
 *   factory profile (opcode 169), 4 bytes: 0 profile_id u8, (version 1)
 *     1 operation u8 (1: the active profile)
 */
#ifndef VG_VORI_BACKEND_ERASE_CONFIGURATION_H
#define VG_VORI_BACKEND_ERASE_CONFIGURATION_H

#include <cstddef>
#include <cstdint>

#include "vori/core/hm.h"

/* Erase types (op_type) of the configuration areas. */
enum : std::uint32_t {
  ENUM_MGMT_FLASHROM_OPTYPE_CFG_INI = 6,   /* the iSCSI function's configuration */
  ENUM_MGMT_FLASHROM_OPTYPE_CFG_NIC = 14,  /* the NIC function's configuration */
  ENUM_MGMT_FLASHROM_OPTYPE_CFG_DCBX = 15  /* the port's DCBX, LLDP and discovery configuration */
};

inline constexpr std::size_t VORI_FACTORY_PROFILE_SIZE = 4;
inline constexpr std::size_t VORI_FACTORY_PROFILE_ID = 0;
inline constexpr std::size_t VORI_FACTORY_PROFILE_OPERATION = 1;

/* Erases the NIC configuration of `nic_phba` (a NICPhysicalHBA group).
 * Return: 0 with status 184 (VORI_STATUS_ERASED_REBOOT); 55
 *   (VORI_STATUS_REBOOT_REQUIRED) with status 239 when the firmware took
 *   it and needs a reboot; 1 for a missing group; else the command's
 *   status, with status 188 (VORI_STATUS_NIC_ERASE_FAILED). */
int VORI_EraseNICConfiguration(node* nic_phba);

/* The iSCSI step of erasing all of an adapter: the iSCSI function's own
 * erase (EraseConfiguration) on `iscsi_phba` with its action node
 * `action` and empty parameters.
 * Return: what that erase returns. */
VORI_status_t vori_erase_iscsi_function(node* iscsi_phba, node* action);

#endif
