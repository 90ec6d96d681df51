/*
 * Virtual-machine priority tagging (mavrik/priority_tagging.h): the
 * conversions of libvrk's requests into the caller's lists, the driver
 * status mapping, and the seam of the driver parameter lookup.
 */
#ifndef MGMT_FC_FABRIC_PRIORITY_H
#define MGMT_FC_FABRIC_PRIORITY_H

#include <cstdint>
#include <span>

#include "mavrik/priority_tagging.h"

namespace fabric_priority {

/* The lookup of a port's driver parameter; getDriverParamVal unless a test
 * set another. Returns the one it replaces. */
using DriverParamLookup = uint32_t (*)(HBA_NAME port, const char* name, uint32_t* value);
DriverParamLookup SetDriverParamLookup(DriverParamLookup lookup);

/* Which operation a driver status is mapped for. */
enum class Operation { kPriorityList, kVmidTable, kVmidUpdate };
/* The library status of a non-zero libvrk result. */
uint32_t MapDriverStatus(int result, Operation op);

/* Fills `list` (its count the capacity on entry) from a priority list
 * request the driver answered (`request`: its header and entries). More
 * entries than the capacity: RM_STATUS_ERROR_MORE_DATA with the count set
 * and no entry touched. Else 0, the version set to 1. */
uint32_t ConvertPriorityList(std::span<const uint8_t> request, QfpaPriorityList* list);

/* Fills `list` from a VM-ID request the driver answered, each entry's
 * groupId from the first of `ranges` holding its priority. More entries
 * than the capacity: RM_STATUS_ERROR_MORE_DATA with the count set. */
uint32_t ConvertVmidTable(std::span<const uint8_t> request, VmidMappingList* list,
                          std::span<const QfpaPriorityEntry> ranges);

}  // namespace fabric_priority

#endif
