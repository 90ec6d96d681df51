/*
 * Driver parameters in the running driver, for the driver types of Linux
 * (4, 5) and of this host (7, 8, 13): the lists read from the driver's own
 * table and the change of one parameter for one port or every adapter. No
 * file is read or written here. The entry points of driver_params.h reach
 * them after their checks.
 */
#ifndef MGMT_CONFIG_RUNNING_DRIVER_PARAMS_H
#define MGMT_CONFIG_RUNNING_DRIVER_PARAMS_H

#include <cstdint>
#include <functional>

#include "mavrik/driver_param_records.h"
#include "mavrik/types.h"

/* Driver type configured through modprobe options. */
inline constexpr uint32_t kDriverTypeModprobe = 5;

/* The adapter list of the port's table into gDriverParamsBuf1, *count the
 * records stored (the records read, 0 on failure, when the read fails).
 * Return: RM_STATUS_OK; the read's failure (GetCfgParamUnix: 3, 5, 164). */
uint32_t GetDriverParamsLinux(HBA_NAME port, uint32_t* count);

/* The same with the global list, each `cur` the parameter's default. */
uint32_t GetDriverParamsGlobalVMware(HBA_NAME port, uint32_t* count);

/* The change of SetDriverParam for a checked port of driver type `type`:
 * a permanent one-port change of type 5 is refused (2, nothing read); an
 * all-adapters change first looks the name up in the given port's own
 * table (208 when it is missing or not DP_EXP_VISIBLE there; no check
 * when that table cannot be read); then SdpLinuxDynamic. No file is
 * written here, so a change with DP_SET_PERMANENT is never made
 * permanent: it answers RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC (157) also
 * after the running driver took the value.
 * Return: RM_STATUS_ERROR_NOT_SUPPORTED (2),
 * RM_STATUS_ERROR_INVALID_ARGUMENT (4) a null text,
 * RM_STATUS_ERROR_DRVPARAM_BAD_NAME (208), 157 for a permanent change, or
 * SdpLinuxDynamic's status. */
uint32_t SetDriverParamLinux(HBA_NAME port, const char* text, uint32_t flags, uint32_t type);

/* The change in the running driver: of the given port's parameter, or
 * with DP_SET_ALL_ADAPTERS of the parameter of that name on every HBA API
 * adapter (each board's own table searched; a board without a port name
 * is logged and skipped).
 * Return: RM_STATUS_OK (also with no adapters); 4 a null text; the first
 * failure of a board, which ends the change: 21, 156, 157, 208 (see
 * SetDriverParam) or the table read's and change's 3, 5, 163, 164. */
uint32_t SdpLinuxDynamic(HBA_NAME port, const char* text, uint32_t flags);

/* Runs `change(board)` on every HBA API board of the vendor in turn; a
 * board without a port name is logged ("ERROR: <caller>: CvnGetWwpn()
 * failed") and skipped.
 * Return: RM_STATUS_OK; the first failure of `change`, which ends it. */
uint32_t ChangeOnEveryBoard(const char* caller, const std::function<uint32_t(int board)>& change);

#endif
