/*
 * Services the entry points and the driver-parameter code share: a port's
 * driver type, the current value of one driver parameter, the boot BIOS and
 * network-boot switches, the port names of all local ports; and the small
 * readers they stand on (the driver parameter table, the OS version text,
 * the adapter attribute list's driver version).
 */
#ifndef MGMT_FC_DRIVER_SETTINGS_H
#define MGMT_FC_DRIVER_SETTINGS_H

#include <cstddef>
#include <cstdint>

#include <ctime>

#include <hbaapi.h>
#include "mavrik/driver_param_records.h"
#include "mavrik/types.h"

namespace fc {
/* Driver types this library tells apart. */
inline constexpr uint32_t kDriverTypeDefault = 7;
inline constexpr uint32_t kDriverTypeNewer = 8;
inline constexpr uint32_t kDriverTypeNewerOnOlderHost = 13;
inline constexpr uint32_t kMaxDriverParams = 64;
inline constexpr uint32_t kDriverParamNameBytes = 32;
inline constexpr uint32_t kDriverParamDescBytes = 80;
/* Longest parameter name asked for (the name and its NUL in 255 bytes). */
inline constexpr uint32_t kMaxParamNameBytes = 255;
inline constexpr uint16_t kAttrDriverVersion = 533;
}  // namespace fc

/* One driver parameter record as the driver reports it (132 bytes, host
 * byte order). `exp` holds the DP_EXP_ bits (mavrik/driver_param_records.h);
 * `dyn` the driver's raw change class, or in a stored list the library's
 * class. */
struct DriverParam {
  char name[fc::kDriverParamNameBytes];
  uint32_t low, high, def, cur;
  uint16_t exp, dyn;
  char desc[fc::kDriverParamDescBytes];
};
static_assert(sizeof(DriverParam) == 132);
static_assert(offsetof(DriverParam, low) == 32 && offsetof(DriverParam, cur) == 44);
static_assert(offsetof(DriverParam, exp) == 48 && offsetof(DriverParam, dyn) == 50);
static_assert(offsetof(DriverParam, desc) == 52);

/* Return: RM_STATUS_OK, the type always 7 (RM_STATUS_ERROR_INVALID_ARGUMENT
 * for a null type). */
uint32_t GetDriverTypeByBoard(uint32_t board, uint32_t* type);
/* Return: as GetLinuxDriverType. */
uint32_t GetDriverType(HBA_NAME name, HBA_HANDLE handle, uint32_t* type);
/* GetDriverType of a port through its own HBA API handle, opened and
 * closed here.
 * Return: RM_STATUS_ERROR_INVALID_WWN_FORMAT the port has no HBA API
 * handle; else as GetDriverType. */
uint32_t GetPortDriverType(HBA_NAME name, uint32_t* type);
/* 7, or for a driver of major version above 7, 13 on a host whose version
 * text holds "5.5." or "6.0." and 8 elsewhere.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_ARGUMENT for a null type;
 * the attribute list's failure status. */
uint32_t GetLinuxDriverType(HBA_NAME name, HBA_HANDLE handle, uint32_t* type);
/* The current value of a driver parameter; "_" and "-" match each other.
 * Return:
 *   RM_STATUS_OK
 *   RM_STATUS_ERROR_INVALID_ARGUMENT   a null argument, or a name of 255
 *                                      bytes or more
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT the port has no HBA API handle
 *   RM_STATUS_ERROR                    a driver type without parameters, or
 *                                      the table cannot be read
 *   RM_STATUS_ERROR_DRVPARAM_INTERNAL  no parameter of that name
 *   the driver-type query's failure */
uint32_t GetDriverParamValue(HBA_NAME name, const char* parameterName, uint32_t* value);
/* Bit 0 of state: boot BIOS on or off.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INVALID_HANDLE no board;
 * RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED; RM_STATUS_ERROR_ADAPTER_BUSY;
 * RM_STATUS_ERROR_DISABLE_BOOT_BIOS; RM_STATUS_ERROR_READ_WAKEUP_PARMS;
 * RM_STATUS_ERROR_BOOT_BIOS_NOT_PRESENT; RM_STATUS_ERROR_UPDATE_WAKEUP_PARMS;
 * a NIC function's or a boot-configuration step's status. */
uint32_t SetBootBiosState(HBA_NAME name, uint32_t state);
/* Return: CRM_NIC_SetNetbootParams for NIC functions; else the last feature
 * query's status (RM_STATUS_OK when it succeeded), nothing done. */
uint32_t SetNetbootParams(HBA_NAME name, uint32_t enable, const void* parameters);
/* list: u32 capacity/count, u32 left alone, then 8-byte names.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE with the
 * count needed; RM_STATUS_ERROR_STALE_DATA no memory;
 * RM_STATUS_ERROR_INVALID_ARGUMENT for a null list; the board list's failure. */
uint32_t GetAllNodeAddr(HBA_NAME name, uint32_t reserved, uint32_t* list);
/* The driver parameter table of a board (board -1: of the port `name`).
 * Return: RM_STATUS_OK with at least one record; RM_STATUS_ERROR_DRVPARAM_IOCTL_GET
 * none; RM_STATUS_ERROR_INVALID_WWN_FORMAT no HBA API handle;
 * RM_STATUS_ERROR_INVALID_HANDLE no board number. */
uint32_t GetCfgParamUnix(int board, HBA_NAME name, DriverParam* records, uint32_t* count);
/* Sets the parameter at `index` of a board's table (board -1: of the port
 * `name`) to `value` in the running driver.
 * Return: RM_STATUS_OK; RM_STATUS_ERROR_DRVPARAM_IOCTL_SET the driver
 * refused or failed it; RM_STATUS_ERROR_INVALID_WWN_FORMAT no HBA API
 * handle; RM_STATUS_ERROR_INVALID_HANDLE no board number. */
uint32_t SetCfgParamUnix(int board, HBA_NAME name, uint32_t index, uint32_t value);
/* Network boot of converged NIC functions, which the converged area
 * carries out: it registers its table at start-up (a static table, every
 * entry set; nullptr goes back to the least forms). Until then both
 * answer RM_STATUS_ERROR_NOT_SUPPORTED, as without a model of the NIC
 * functions. `method` is the boot method text (may be null). */
struct NicBootCalls {
  uint32_t (*set_boot_enabled)(HBA_NAME name, uint8_t enable);
  uint32_t (*set_netboot_params)(HBA_NAME name, uint32_t enable, const char* method);
};
void RegisterNicBootCalls(const NicBootCalls* calls);

#endif
