/*
 * The discovery list of one local port: adapter ids and port ids with the
 * meanings of the adapter and port lists, in one list, plus 587 = 1
 * (running in a virtual machine) when the library runs in one.
 */
#ifndef MGMT_FC_DISCOVERY_ATTRIBUTES_H
#define MGMT_FC_DISCOVERY_ATTRIBUTES_H

#include <cstdint>

#include "mavrik/types.h"

/* Builds the list into `firstRecord` (the area after the count word) with
 * `limit` the size of the whole buffer.
 * Return:
 *   RM_STATUS_OK (0)
 *   RM_STATUS_ERROR (1)                         the adapter model is unknown
 *   RM_STATUS_ERROR_INVALID_ARGUMENT (4)        a null argument
 *   RM_STATUS_ERROR_ADAPTER_BUSY (64)
 *   RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND (72)   no HBA API adapter
 *   RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE (191)
 *   RM_STATUS_ERROR_ADAPTER_STOPPED (231)       the complete list of an
 *                                               adapter stopped at its
 *                                               critical temperature
 *   an HBA API failure */
uint32_t buildDiscoveryAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                                  uint16_t limit);

#endif
