/* Least form of the Tessaly test console (api/stand_ins.h). */
#include "api/stand_ins.h"
#include "mavrik/status.h"

// Replaced by the Tessaly test console's numbered commands (mgmt/diag).
uint32_t CRM_TessalyTest(HBA_NAME, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
