/*
 * The library's shared driver-parameter table and the lists that fill it.
 *
 * gDriverParamsBuf1 holds the records of the driver-parameter list made
 * last. Every reader and writer of the table holds its one lock
 * (LockDriverParamTable) for as long as it uses the records, so that a
 * value read out of it belongs to the list that filled it. The lock is
 * recursive: a caller that holds it across a list and its own look-up
 * does not lock itself out. A list run under it takes a port's lock (the
 * driver-type query): the order is the table's lock, then a port's, and
 * no caller asks for the table's lock while it holds a port's.
 *
 * The lists lie above this area: their code registers them here at
 * start-up (RegisterDriverParamLists). Until then a list answers
 * RM_STATUS_ERROR with a count of 0.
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

struct DriverParamLists {
  /* The port's adapter list into gDriverParamsBuf1, *count the records
   * stored (GetDriverParams). */
  uint32_t (*adapter)(HBA_NAME port, uint32_t* count);
};

/* Registers the lists (a static table); nullptr goes back to none. */
void RegisterDriverParamLists(const DriverParamLists* lists);

/* The port's adapter list through the registered lists.
 * Return: the list's status; RM_STATUS_ERROR (1) with *count 0 when none
 * is registered. */
uint32_t ReadAdapterDriverParams(HBA_NAME port, uint32_t* count);

#endif
