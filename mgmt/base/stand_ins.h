/*
 * Least forms of services that later parts of the library provide: each
 * answers as a query that fails, which callers treat as "cannot tell" and
 * go on. Each is replaced, with this file, when its real form lands.
 */
#ifndef MGMT_BASE_STAND_INS_H
#define MGMT_BASE_STAND_INS_H

#include <cstdint>

#include "mavrik/fc_periphery.h"  // _RM_IP_INFO
#include "mavrik/types.h"


/* Port attribute list: no ports known yet, so 72 with an empty list. */
uint32_t buildPortAttributes(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                             uint16_t limit);

/* IP-address table: empty, so every name gives 301. */
uint32_t IPAddrTbl_GetIpAddress(HBA_NAME name, _RM_IP_INFO* address);

#endif
