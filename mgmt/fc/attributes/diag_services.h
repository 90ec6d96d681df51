/*
 * What the attribute lists ask of the diagnostic engine. The engine lies
 * above this area: it registers its availability query here at start-up
 * (a static table). Until it does, diagnostics are never available.
 */
#ifndef MGMT_FC_DIAG_SERVICES_H
#define MGMT_FC_DIAG_SERVICES_H

#include <cstdint>

#include "base/registered_table.h"
#include "mavrik/types.h"

struct DiagServices {
  /* As _IntDiagAvailable. */
  uint32_t (*available)(HBA_NAME port, uint32_t* version);
};

/* The table in use: the least form (2 for every port) until the engine
 * registers its own. */
RegisteredTable<DiagServices>& TheDiagServices();

/* Whether diagnostics are available for the port, with the diagnostics
 * version through `version`, through the registered table.
 * Return: RM_STATUS_OK (0) available; RM_STATUS_ERROR_NOT_SUPPORTED (2)
 * not, *version untouched, while no engine is registered; the engine's
 * answer otherwise (63 not available, 190 unknown port, 4 null version). */
uint32_t _IntDiagAvailable(HBA_NAME port, uint32_t* version);

#endif
