/*
 * What callers of the former stand-ins include: the host-name table and
 * the secure-management switch, both real now.
 */
#ifndef MGMT_BASE_STAND_INS_H
#define MGMT_BASE_STAND_INS_H

#include "mavrik/host_names.h"
#include "mavrik/secure_management.h"

#endif
