/*
 * Functions other work in progress provides, declared as they will be, with
 * least forms that fail honestly until the real ones land (then this file
 * and its .cpp go).
 */
#ifndef MGMT_FC_PENDING_P19_QUERIES_H
#define MGMT_FC_PENDING_P19_QUERIES_H

#include <cstdint>

#include "mavrik/types.h"

/* The discovery attribute list: count 0, used 4, and RM_STATUS_ERROR_NOT_SUPPORTED. */
uint32_t buildDiscoveryAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                                  uint16_t limit);
#endif
