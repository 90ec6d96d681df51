/* The finish of a D_Port test: the adapter's results, leaving D_Port mode
 * and the adapter reset the outcome asks for. */
#include <cstring>

#include "base/log.h"
#include "diag/engine/diag_engine.h"
#include "diag/fc/fc_tests.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/lock_trace.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "vrk/board_env.h"

namespace {

constexpr const char* kCaller = "_IntDPortGetResults";
constexpr uint32_t kLinkDiagLeave = 0x4;
constexpr uint32_t kDPortStop = 1;
constexpr uint32_t kResetAdapter = 1;

/* The start's refusals handed on as the status when the test failed. */
bool IsStartRefusal(uint32_t result) {
  switch (result) {
    case RM_STATUS_ERROR_FW_NOT_SUPPORTED:
    case RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED:
    case RM_STATUS_ERROR_SFP_NOT_SUPPORTED:
    case RM_STATUS_ERROR_SWITCH_NOT_SUPPORTED:
    case RM_STATUS_ERROR_LINK_UNAVAILABLE:
    case RM_STATUS_ERROR_SFP_UNREADABLE:
      return true;
    default:
      return false;
  }
}

/* Adapter answers after which the port leaves the link diagnostic state
 * and the adapter is reset. */
bool EndsWithReset(uint32_t status) {
  switch (status) {
    case RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED:
    case RM_STATUS_ERROR_SWITCH_NOT_SUPPORTED:
    case RM_STATUS_ERROR_VPORT_LINK_DOWN:
    case RM_STATUS_ERROR_LINK_UNAVAILABLE:
    case RM_STATUS_ERROR_NO_SWITCH_CONNECTION:
      return true;
    default:
      return false;
  }
}

void Trace(const char* step) {
  if (LockTraceOn()) rm_fprintf(LogFp, "%s: calling %s: ", kCaller, step);
}

/* What the job's record says before the adapter is asked, or 0 to ask. */
uint32_t OutcomeOfStart(const _RM_DIAG_RESULTS_DPORT& r) {
  if (r.DPortState == RM_DPORT_STATE_STARTING) return RM_STATUS_ERROR_RESULTS_NOT_READY;
  if (r.TestFailed != 1) return RM_STATUS_OK;
  if (r.OverallTestResult == RM_STATUS_ERROR_HW_NOT_SUPPORTED) return RM_STATUS_ERROR_HW_NOT_SUPPORTED;
  if (r.DPortState == RM_DPORT_STATE_START_FAILED) return RM_STATUS_ERROR_INTERNAL_CALL_FAILED;
  if (r.DPortState == RM_DPORT_STATE_ALREADY_RUNNING) return RM_STATUS_ERROR_ADAPTER_BUSY;
  if (IsStartRefusal(r.OverallTestResult)) return r.OverallTestResult;
  return RM_STATUS_OK;
}

/* The adapter's results were fetched: leave D_Port mode and the link
 * diagnostic state, reset the adapter where the outcome asks. */
uint32_t FinishTest(uint32_t board, _RM_DIAG_RESULTS_DPORT* r) {
  SC_Perform_FcoeSetDPortMode(board, 0, kDPortStop);
  uint32_t status = SC_Perform_FcoeSetLinkDiagState(board, kLinkDiagLeave);
  const int b = static_cast<int>(board);
  if (r->DPortState == RM_DPORT_STATE_CANCEL_REQUESTED) {
    if (VRK_ResetAdapter(b, kResetAdapter) == VRK_SUCCESS)
      r->DPortState = RM_DPORT_STATE_CANCELED_AND_RESET;
    else
      r->TestFailed = 1;
  } else if (r->OverallTestResult == 0 || r->NumPhases == 0) {
    VRK_ResetAdapter(b, kResetAdapter);
  }
  if (r->OverallTestResult != 0 && r->NumPhases == 0 && r->RoundTripLatency == 0 && r->LinkDistance == 0)
    status = RM_STATUS_ERROR_VPORT_LINK_DOWN;
  return status;
}

/* Asks the adapter under the port's short-task lock. */
uint32_t FetchAndFinish(HBA_NAME port, uint32_t board, _RM_DIAG_RESULTS_DPORT* results) {
  Trace("acquireHbaSemaphore");
  if (acquireHbaSemaphore(&port) != RM_STATUS_OK) return RM_STATUS_ERROR_ADAPTER_BUSY;
  _RM_DIAG_RESULTS_DPORT adapter{};
  adapter.DPortState = results->DPortState;
  uint32_t status = SC_Perform_FcoeGetDPortResults(board, reinterpret_cast<uint8_t*>(&adapter));
  if (status == RM_STATUS_ERROR_RESULTS_NOT_READY) {
    Trace("releaseHbaSemaphore(1)");
    releaseHbaSemaphore(&port);
    return status;  // the test still runs: the in-use mark stays
  }
  if (EndsWithReset(status)) {
    SC_Perform_FcoeSetLinkDiagState(board, kLinkDiagLeave);
    VRK_ResetAdapter(static_cast<int>(board), kResetAdapter);
  } else if (status == RM_STATUS_OK) {
    *results = adapter;
    status = FinishTest(board, results);
  }
  Trace("releaseHbaSemaphore(2)");
  releaseHbaSemaphore(&port);
  ClearInUse(board, kInUseDPort);
  return status;
}

}  // namespace

uint32_t _IntDPortGetResults(HBA_NAME port, uint32_t handle, _RM_DIAG_RESULTS_DPORT* results) {
  if (results == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // Only a D_Port job of this port is finished: any other handle sends nothing.
  rm_diag_results job{};
  const uint32_t jobStatus = gMainDiagnostic.DiagGetResults(port, handle, &job);
  if (jobStatus == RM_STATUS_ERROR_DIAG_INVALID_HANDLE || jobStatus == RM_STATUS_ERROR_INVALID_ARGUMENT ||
      job.DiagTest != RM_DIAG_TEST_DPORT) {
    *results = _RM_DIAG_RESULTS_DPORT{};
    return RM_STATUS_ERROR_DIAG_INVALID_HANDLE;
  }
  gMainDiagnostic.DPortGetResults(port, handle, results);
  if (const uint32_t status = OutcomeOfStart(*results); status != RM_STATUS_OK) return status;
  const int32_t board = CvnGetBoardNumber(&port);
  if (board < 0) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  return FetchAndFinish(port, static_cast<uint32_t>(board), results);
}
