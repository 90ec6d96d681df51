/*
 * Least forms of services of other parts of the library that the entry
 * points need: the converged function of a current MAC address and the
 * converged target-mode update.
 */
#ifndef MGMT_FC_LEAST_SERVICES_H
#define MGMT_FC_LEAST_SERVICES_H

#include <cstdint>

#include "mavrik/types.h"

/* The own port name of the converged function whose name or current MAC
 * address gives `name`: the converged model knows no functions yet, so
 * RM_STATUS_ERROR (none) and `permanent` left as it was. */
/* Changes nothing. Return: RM_STATUS_OK. */
uint32_t CRM_UpdateTargetMode();

#endif
