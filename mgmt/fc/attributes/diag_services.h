/*
 * What the attribute lists ask of the diagnostic engine. The engine is not
 * part of this library yet: diagnostics are never available.
 */
#ifndef MGMT_FC_DIAG_SERVICES_H
#define MGMT_FC_DIAG_SERVICES_H

#include <cstdint>

#include "mavrik/types.h"

/* Whether diagnostics are available for the port, with the diagnostics
 * version through `version`.
 * Return: RM_STATUS_OK (0) available; RM_STATUS_ERROR_NOT_SUPPORTED (2)
 * not, *version untouched (always, until the engine exists). */
uint32_t _IntDiagAvailable(HBA_NAME port, uint32_t* version);

#endif
