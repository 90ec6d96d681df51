/*
 * Least forms of services of other parts of the library that the entry
 * points need: the converged function of a current MAC address, the
 * converged target-mode update and user authentication.
 */
#ifndef MGMT_FC_LEAST_SERVICES_H
#define MGMT_FC_LEAST_SERVICES_H

#include <cstdint>

#include "mavrik/types.h"

/* The own port name of the converged function whose name or current MAC
 * address gives `name`: the converged model knows no functions yet, so
 * RM_STATUS_ERROR (none) and `permanent` left as it was. */
uint32_t CvnGetPermanentMACFromCurrentMAC(HBA_NAME* permanent, HBA_NAME name);

/* Changes nothing. Return: RM_STATUS_OK. */
uint32_t CRM_UpdateTargetMode();

/* Return: RM_STATUS_ERROR_BAD_CREDENTIALS for an empty (or null) user name
 * (up to 32 characters looked at) or password (up to 64); else
 * RM_STATUS_ERROR_NOT_SUPPORTED: this platform has no authentication step,
 * so no user is recorded and `group` is not written. */
uint32_t SM_AuthenticateUser(const char* user, const char* password, uint32_t* group);

#endif
