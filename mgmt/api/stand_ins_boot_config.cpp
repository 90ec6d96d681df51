/* Least form of the maintenance dump (api/stand_ins.h). */
#include "api/stand_ins.h"
#include "mavrik/status.h"

namespace {

uint32_t ForBoard(int32_t board, uint32_t answer) {
  if (board < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  return answer;
}

}  // namespace

// Replaced by the maintenance dump (mgmt/diag).
/* Sub-command 1 dumps adapter memory, a region or transceiver data, 2 the
 * config regions; others are refused. */
uint32_t CRM_SecretCommand(int32_t board, uint32_t subCommand, uint32_t, uint32_t, uint32_t) {
  if (subCommand != 1 && subCommand != 2) return RM_STATUS_ERROR_PARAM_VALUE_INVALID;
  return ForBoard(board, RM_STATUS_ERROR_NOT_SUPPORTED);
}
