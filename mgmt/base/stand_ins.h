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


/* IP-address table: empty, so every name gives 301. */
uint32_t IPAddrTbl_GetIpAddress(HBA_NAME name, _RM_IP_INFO* address);

/* The secure-management switch (getSecureEnabled) lives in base. */
#include "mavrik/secure_management.h"

#endif
