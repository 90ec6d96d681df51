/*
 * Least forms of services that later parts of the library provide: each
 * answers as a query that fails, which callers treat as "cannot tell" and
 * go on. Each is replaced, with this file, when its real form lands.
 */
#ifndef MGMT_BASE_STAND_INS_H
#define MGMT_BASE_STAND_INS_H

#include <cstdint>

#include "mavrik/types.h"

/* A remote host's address record of the IP-address table. */
struct _RM_IP_INFO {
  uint8_t bytes[20];  // IPv4 address in bytes 0 to 3
};
static_assert(sizeof(_RM_IP_INFO) == 20);

/* IP-address table: empty, so every name gives 301. */
uint32_t IPAddrTbl_GetIpAddress(HBA_NAME name, _RM_IP_INFO* address);

#endif
