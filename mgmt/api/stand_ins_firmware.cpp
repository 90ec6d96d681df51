/* Least forms of the adapter reset and the Tessaly test console
 * (api/stand_ins.h). */
#include "api/stand_ins.h"
#include "fc/inventory/board_map.h"
#include "mavrik/status.h"

namespace {

uint32_t NotYetForPort(const HBA_NAME* port) {
  if (port == nullptr || CvnGetBoardNumber(port) < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

}  // namespace

// Replaced by the adapter reset that follows a firmware download (mgmt/firmware).
uint32_t RMDL_ResetHBA(const HBA_NAME* port, uint32_t) { return NotYetForPort(port); }
// Replaced by the Tessaly test console's numbered commands (mgmt/diag).
uint32_t CRM_TessalyTest(HBA_NAME, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}
