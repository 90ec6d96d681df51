/* The start and cancel of the D_Port (diagnostic port) test. */
#include <vector>

#include "diag/fc/diag_log.h"
#include "diag/fc/dport_qualification.h"
#include "diag/fc/fc_tests.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"

namespace {

/* SC_Perform_FcoeSetLinkDiagState flags: 0x4 with 0x1 enters the link
 * diagnostic state, 0x4 alone leaves it. */
constexpr uint32_t kLinkDiagEnter = 0x5;
constexpr uint32_t kLinkDiagLeave = 0x4;
constexpr uint32_t kDPortStart = 0, kDPortStop = 1;

/* Ends a start that did not get the test running. */
uint32_t Refuse(uint32_t board, _RM_DIAG_RESULTS_DPORT* r, uint32_t state, uint32_t status) {
  ClearInUse(board, kInUseDPort);
  StoreWord(r->DPortState, state);
  StoreWord(r->TestFailed, 1);
  return status;
}

uint32_t RefuseWithResult(uint32_t board, _RM_DIAG_RESULTS_DPORT* r, uint32_t status) {
  StoreByte(r->OverallTestResult, static_cast<uint8_t>(status));
  return Refuse(board, r, RM_DPORT_STATE_REFUSED, status);
}

}  // namespace

uint32_t Diag_RunDPortTest(uint32_t board, _RM_DIAG_RESULTS_DPORT* r) {
  DIAG_LOG("[Diag_RunDPortTest] Entered\n");
  Diag_Init();
  if (r == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (!TryStartTest(board, kInUseDPort)) {
    StoreWord(r->DPortState, RM_DPORT_STATE_ALREADY_RUNNING);
    StoreWord(r->TestFailed, 1);
    return RM_STATUS_ERROR;
  }
  StoreWord(r->DPortState, RM_DPORT_STATE_STARTING);
  StoreWord(r->TestFailed, 0);
  StoreWord(r->StartCleared12, 0);
  for (auto& word : r->StartCleared28) StoreWord(word, 0);

  HBA_NAME wwpn{};
  if (const uint32_t status = CvnGetWwpn(board, &wwpn); status != RM_STATUS_OK)
    // Not left "starting": the finishing call would answer 60 for ever.
    return Refuse(board, r, RM_DPORT_STATE_START_FAILED, status);
  if (isTessalyFCBlade(board)) return RefuseWithResult(board, r, RM_STATUS_ERROR_HW_NOT_SUPPORTED);

  std::vector<uint8_t> record(RM_SFF_DATA_SIZE);
  uint32_t length = RM_SFF_DATA_SIZE;
  if (CRM_GetSffData(wwpn, record.data(), &length) != RM_STATUS_OK || length < RM_SFF_DATA_SIZE)
    return RefuseWithResult(board, r, RM_STATUS_ERROR_SFP_UNREADABLE);
  if (!QualifiesForDPort(record)) return RefuseWithResult(board, r, RM_STATUS_ERROR_SFP_NOT_SUPPORTED);

  StoreWord(r->DPortState, RM_DPORT_STATE_STARTING);
  if (SC_Perform_FcoeSetLinkDiagState(board, kLinkDiagEnter) != RM_STATUS_OK)
    return Refuse(board, r, RM_DPORT_STATE_START_FAILED, RM_STATUS_ERROR);
  if (SC_Perform_FcoeSetDPortMode(board, 0, kDPortStart) != RM_STATUS_OK) {
    // Only a mode the adapter took means running; leave the link state again.
    SC_Perform_FcoeSetLinkDiagState(board, kLinkDiagLeave);
    return Refuse(board, r, RM_DPORT_STATE_START_FAILED, RM_STATUS_ERROR);
  }
  StoreWord(r->DPortState, RM_DPORT_STATE_STARTED);
  DIAG_LOG("[Diag_RunDPortTest] Exit \n");
  return RM_STATUS_OK;
}

uint32_t Diag_CancelDPortTest(uint32_t board) {
  SC_Perform_FcoeSetDPortMode(board, 0, kDPortStop);
  return RM_STATUS_OK;
}
