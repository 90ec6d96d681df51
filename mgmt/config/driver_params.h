/*
 * The driver-parameter entry points of a Fibre Channel port: the adapter
 * list, the global list and the change of one parameter. Each checks the
 * port (feature tag, HBA API adapter, driver type) and hands over to the
 * operation its driver type has.
 */
#ifndef MGMT_CONFIG_DRIVER_PARAMS_H
#define MGMT_CONFIG_DRIVER_PARAMS_H

#include <ctime> /* hbaapi.h uses struct tm */

#include <hbaapi.h>

#include <cstdint>

#include "mavrik/driver_param_records.h"
#include "mavrik/types.h"

/* The port's adapter list into gDriverParamsBuf1; *count the records
 * stored (0 when the list failed, untouched when a check failed).
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                          a driver type without the list
 *   RM_STATUS_ERROR_INVALID_HANDLE (3)           the port has no board number
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         a null count
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)       no HBA API adapter for the port
 *   RM_STATUS_ERROR_DRVPARAM_IOCTL_GET (164)     the driver's table is empty or
 *                                                cannot be read
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) the port lacks the feature
 *   the driver-type query's failure */
uint32_t GetDriverParams(HBA_NAME port, uint32_t* count);

/* The global list of the port's driver into gDriverParamsBuf1 (its `cur`
 * is each parameter's default). Return: as GetDriverParams; the driver
 * file lists of driver types 4 and 5 are not read by this library, which
 * answers RM_STATUS_ERROR (1) for them. */
uint32_t GetDriverParamsGlobal(HBA_NAME port, uint32_t* count);

/* Changes one parameter in the running driver: `text` is "name=value"
 * (decimal, or hexadecimal after "0x"), `flags` the DP_SET_ bits.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                          a driver type without changes
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)            a permanent change of one port
 *                                                on driver type 5
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)         a null text, nothing read
 *   RM_STATUS_ERROR_PARAM_VALUE_INVALID (21)     the text holds no number
 *   RM_STATUS_ERROR_DRVPARAM_OUT_OF_RANGE (156)  outside the parameter's range
 *   RM_STATUS_ERROR_DRVPARAM_NOT_DYNAMIC (157)   the running driver cannot
 *                                                change it; and every change
 *                                                with DP_SET_PERMANENT: no
 *                                                file takes it, so it is not
 *                                                made permanent (a value the
 *                                                running driver can take is
 *                                                changed there all the same)
 *   RM_STATUS_ERROR_DRVPARAM_IOCTL_SET (163)     the driver refused the change
 *   RM_STATUS_ERROR_DRVPARAM_BAD_NAME (208)      no such parameter; for all
 *                                                adapters also one the given
 *                                                port does not list
 *   and 3, 5, 164, 251 and the driver-type query's failure as above. With
 *   DP_SET_ALL_ADAPTERS a failure on one board ends the change: the boards
 *   before it stay changed, those after it are untouched. */
uint32_t SetDriverParam(HBA_NAME port, const char* text, uint32_t flags);

/* Registers the lists with the shared parameter table (at start-up). */
void RegisterDriverParamOperations();

/* What the entry points ask of the rest of the library, as a table a test
 * can replace: the driver type of a port's open adapter (GetDriverType)
 * and the port name of a board (CvnGetWwpn). */
struct DriverParamServices {
  uint32_t (*driverType)(HBA_NAME port, HBA_HANDLE handle, uint32_t* type);
  uint32_t (*portName)(uint32_t board, HBA_NAME* name);
};
/* Registers `services` (a static table); nullptr goes back to the
 * library's own. Only while no driver-parameter call runs. */
void RegisterDriverParamServices(const DriverParamServices* services);
const DriverParamServices& TheDriverParamServices();

#endif
