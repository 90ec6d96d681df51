/*
 * The two record forms of driver parameters, the copies between them and
 * the read of a driver's global parameters into the shared parameter
 * buffer.
 */
#ifndef MGMT_FC_DRIVER_PARAM_RECORDS_H
#define MGMT_FC_DRIVER_PARAM_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "fc/params/driver_settings.h"
#include "mavrik/types.h"

/* The record of drivers that report 16-character names (116 bytes). */
struct DriverParamShort {
  char name[16];
  uint32_t low, high, def, current;
  uint8_t rest[84]; /* u16 flags, u16 change class, description[80] */
};
static_assert(sizeof(DriverParamShort) == 116);
static_assert(offsetof(DriverParamShort, rest) == 32);
static_assert(offsetof(DriverParam, rest) == 48);
static_assert(sizeof(DriverParamShort::rest) == sizeof(DriverParam::rest));

/* Copies `count` records field by field. */
void CopyDriverParams(DriverParam* destination, const DriverParam* source, uint32_t count);
/* Converts `count` short records into full ones (names NUL-padded to 32). */
void ConvertDriverParamsToGeneralFormat(DriverParam* destination, const DriverParamShort* source, uint32_t count);

/*
 * Fills gDriverParamsBuf1 with the global parameters of the port's driver
 * and sets *count. On this host (driver types 7, 8 and 13) the driver's own
 * values are read.
 *
 * Return:
 *   RM_STATUS_OK
 *   RM_STATUS_ERROR                       another driver type, or nothing read.
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT    no HBA API handle for the port.
 *   RM_STATUS_ERROR_INVALID_HANDLE        the port has no board number.
 *   RM_STATUS_ERROR_NULL_BUFFER           a null count.
 *   the driver-type query's failure.
 */
uint32_t GetDriverParamsGlobal(HBA_NAME port, uint32_t* count);

#endif
