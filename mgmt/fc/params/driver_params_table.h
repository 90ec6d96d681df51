/*
 * The library's shared driver-parameter table and its least reader.
 *
 * gDriverParamsBuf1 holds the adapter-scope driver parameters of the port
 * read last. Every reader and writer of the table holds its one lock
 * (LockDriverParamTable) for as long as it uses the records, so that a
 * value read out of it belongs to the read that filled it. The lock is
 * recursive: a caller that holds it across the read and its own look-up
 * does not lock itself out. No port lock is taken under it.
 */
#ifndef MGMT_FC_DRIVER_PARAMS_TABLE_H
#define MGMT_FC_DRIVER_PARAMS_TABLE_H

#include <cstdint>
#include <mutex>

#include "fc/params/driver_settings.h"
#include "mavrik/types.h"

/* 64 records; GUARDED_BY(LockDriverParamTable()). */
extern DriverParam gDriverParamsBuf1[fc::kMaxDriverParams];

/* The table's one serialisation. */
std::unique_lock<std::recursive_mutex> LockDriverParamTable();

/* Reads the port's adapter-scope driver parameters into gDriverParamsBuf1
 * (under the table's lock). `count` is in and out: in, the records the
 * caller takes; out, the records the port has (at most 64).
 * Return:
 *   RM_STATUS_OK (0)                           the records are in the table
 *   RM_STATUS_ERROR (1)                        a driver type other than 4, 5,
 *                                              7, 8 or 13, or the driver's
 *                                              table cannot be read
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)       a null count
 *   RM_STATUS_ERROR_INVALID_WWN_FORMAT (5)     no HBA API adapter for the port
 *   RM_STATUS_ERROR_MORE_DATA (7)              more records than `count`; the
 *                                              table holds them all, *count
 *                                              says how many
 *   RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED (251) feature tag 6 answered 0
 *   the driver-type query's failure */
uint32_t GetDriverParams(HBA_NAME name, uint32_t* count);

/* GetDriverParams in its two steps, for a caller that keeps the table's
 * lock from the read to its use of the records: the checks (feature tag,
 * HBA API adapter, driver type; they take the port's lock, so they run
 * before the table's lock is taken), then the read under the table's lock. */
uint32_t CheckDriverParams(HBA_NAME name);
uint32_t FillDriverParamTable(HBA_NAME name, uint32_t* count);

#endif
