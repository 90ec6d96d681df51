/*
 * Functions other work in progress provides, declared as they will be, with
 * least forms that fail honestly until the real ones land (then this file
 * and its .cpp go).
 */
#ifndef MGMT_FC_PENDING_P19_QUERIES_H
#define MGMT_FC_PENDING_P19_QUERIES_H

#include <cstdint>

#include "fc/driver_settings.h"
#include "mavrik/types.h"

/* Attribute-list builders: count 0, used 4, and RM_STATUS_ERROR_NOT_SUPPORTED. */
uint32_t buildDiscoveryAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                                  uint16_t limit);
uint8_t buildPortStatistics(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                            uint16_t limit, uint32_t mode);
uint8_t buildServerAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                              uint16_t limit);

/* The process-wide driver parameter buffer and its adapter-scope read
 * (least form: RM_STATUS_ERROR_NOT_SUPPORTED, nothing read). */
extern DriverParam gDriverParamsBuf1[fc::kMaxDriverParams];
uint32_t GetDriverParams(HBA_NAME port, uint32_t* count);

#endif
