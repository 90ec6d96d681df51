/* A function another branch builds, in its least form until it lands. */
#ifndef MGMT_FC_PENDING_P24_CT_H
#define MGMT_FC_PENDING_P24_CT_H

#include <cstdint>

#include "mavrik/types.h"

/* The current value of the driver parameter `name` of a Fibre Channel
 * port: 0 with *value pointing at the parameter's current-value word in the
 * shared parameter table; 2 when the port's driver lists no such
 * parameter; 5 without HBA API adapter; 185 when the driver type cannot be
 * read. */
uint32_t getDriverParamVal(HBA_NAME port, const char* name, uint32_t** value);

#endif
