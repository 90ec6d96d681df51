/*
 * The driver parameters of a Fibre Channel port's adapter list: a walk
 * over its records, and the current value of one by its exact name.
 */
#ifndef MGMT_FC_DRIVER_PARAM_LOOKUP_H
#define MGMT_FC_DRIVER_PARAM_LOOKUP_H

#include <cstdint>
#include <functional>

#include "fc/params/driver_settings.h"
#include "mavrik/types.h"

/* Reads the port's adapter list of driver parameters and hands its records
 * in order to `visit` until it answers false. The HBA API adapter and the
 * driver type are checked first; the list and the walk run under the
 * shared table's lock, and at most the table's 64 records are visited,
 * whatever count the list reports.
 * Return:
 *   RM_STATUS_OK (0)                        the list was read and walked
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)  no HBA API adapter for the port
 *   RM_STATUS_ERROR_GET_DRIVER_TYPE (185)   the driver type cannot be read
 *   the list's other failures (GetDriverParams) */
uint32_t WalkAdapterDriverParams(HBA_NAME name, const std::function<bool(const DriverParam&)>& visit);

/* True when the record is named exactly `parameter` (case counts). */
bool NamedExactly(const DriverParam& record, const char* parameter);

/* Reads the port's adapter list of driver parameters and copies the
 * current value of the first one named exactly `parameter` (case counts)
 * into *value. The list and the copy run under the shared table's lock,
 * and at most the table's 64 records are compared, whatever count the list
 * reports.
 * Return:
 *   RM_STATUS_OK (0)                        *value set
 *   RM_STATUS_ERROR_NOT_SUPPORTED (2)       the port has no such parameter
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)    a null name or value
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)  no HBA API adapter for the port
 *   RM_STATUS_ERROR_GET_DRIVER_TYPE (185)   the driver type cannot be read
 *   the list's other failures (GetDriverParams) */
uint32_t getDriverParamVal(HBA_NAME name, const char* parameter, uint32_t* value);

#endif
