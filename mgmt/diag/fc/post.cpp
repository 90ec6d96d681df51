/* The power-on self-test of a Fibre Channel adapter. */
#include <cinttypes>

#include "diag/fc/diag_log.h"
#include "diag/fc/fc_tests.h"
#include "diag/fc/mailbox_status.h"
#include "diag/fc/result_codes.h"
#include "fc/inventory/board_map.h"
#include "fc/mailbox/mailbox_image.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/board_env.h"
#include "vrk/mailbox.h"
#include "vrk/registers.h"

namespace {

constexpr uint8_t kPostCommand = 0x1A;
constexpr uint8_t kOwnerBit = 0x01;
constexpr std::size_t kPostFlagsByte = 4;  // bit 0 cleared
constexpr uint32_t kPostWords = 32, kPostReplyBytes = 32, kPostTries = 10, kPostWaitMs = 100;
// Repeats after the first try: a mailbox that stays busy is issued four times, with three
// one-second pauses between.
constexpr unsigned kBusyRepeats = 3;
constexpr uint32_t kReadyFamily = 0xF180;
// With kReadyPollMs this bounds the wait at 1000 x 100 ms, about 100 seconds of sleeping.
constexpr unsigned kReadyPolls = 1000;
constexpr uint32_t kReadyPollMs = 100;
constexpr uint32_t kHostStatusRegister = 8;
constexpr uint32_t kMailboxReady = 0x400000, kFirmwareReady = 0x800000;

/* Offline, then warm start; false when the board refused either. */
bool EnterDiagnosticState(uint32_t board) {
  // The call answers with the board's current state, so success means getting back the very state
  // that was asked for.
  const int offline = VRK_SetDumpEnv(static_cast<int>(board), VRK_ENV_OFFLINE);
  if (offline != VRK_ENV_OFFLINE) {
    DIAG_LOG("[Diag_RunPostTest] Putting the HBA offline: VRK_SetDumpEnv(board, 2) NOT SUCCESSFUL. Current state=%d\n",
             offline);
    return false;
  }
  DIAG_LOG("[Diag_RunPostTest] Putting the HBA offline: VRK_SetDumpEnv(board, 2) SUCCESSFUL. \n");
  port::SleepSeconds(1);
  const int warm = VRK_SetDumpEnv(static_cast<int>(board), VRK_ENV_WARM_START);
  if (warm != VRK_ENV_WARM_START) {
    DIAG_LOG(
        "[Diag_RunPostTest] Putting the HBA warmstart: VRK_SetDumpEnv(board, 3) NOT SUCCESSFUL. Current state=%d\n",
        warm);
    return false;
  }
  DIAG_LOG("[Diag_RunPostTest] Putting the HBA warmstart: VRK_SetDumpEnv(board, 3) SUCCESSFUL. \n");
  return true;
}

/* The POST mailbox, repeated after a busy answer up to three times. */
uint32_t RunPostMailbox(uint32_t board, rm_diag_results* results) {
  uint32_t status = RM_STATUS_OK;
  for (unsigned repeats = 0;; ++repeats) {
    // A new image for each try, so nothing from the previous reply is sent again.
    fc::Sli3Mailbox mb;
    mb.Bytes()[0] |= kOwnerBit;
    mb.SetCommand(kPostCommand);
    mb.Bytes()[kPostFlagsByte] &= static_cast<uint8_t>(~0x01u);
    const int call =
        VRK_IssueMboxWithRetry(static_cast<int>(board), mb.Record(), kPostWords, kPostReplyBytes, kPostTries, kPostWaitMs);
    if (call == 0) return RM_STATUS_OK;
    if (call == kMboxCallOverheated) {
      DIAG_LOG("[Diag_RunPostTest] Board is overheat during test. Returning...\n");
      StoreWord(results->DiagStatus, kDiagResultOverheated);
      return RM_STATUS_ERROR_ADAPTER_STOPPED;
    }
    StoreWord(results->DiagStatus, kDiagResultFailed);
    status = MapMailboxStatus(call, mb.Status(), MailboxUse::kOther);
    DIAG_LOG("[Diag_RunPostTest] VRK_IssueMboxWithRetry failed. ReturnStat = %d (mb.mbxStatus = %x, Status = %" PRIx32
             ")\n",
             call, mb.Status(), status);
    // Only the busy status is retried, and both busy mailbox statuses map to it. Any other failure
    // returns at once, as does a busy answer on the fourth try, when repeats is 3.
    if (status != RM_STATUS_ERROR_MAILBOX_BUSY_RETRY || repeats >= kBusyRepeats) return status;
    port::SleepSeconds(1);
  }
}

/* Waits for the mailbox and firmware ready bits of an adapter of family
 * 0xF180. */
void AwaitReady(uint32_t board) {
  for (unsigned n = 0; n < kReadyPolls; ++n) {
    port::SleepMs(kReadyPollMs);
    // Zeroed before each read, so a read that stores nothing counts as not ready instead of
    // reusing the last value.
    uint32_t value = 0;
    ReadCtlReg(static_cast<int>(board), &value, kHostStatusRegister);
    // Both bits are needed: 0xC00000 is ready, 0x400000 alone is not.
    const bool ready = (value & kMailboxReady) != 0 && (value & kFirmwareReady) != 0;
    if (DiagLogOn())
      rm_fprintf(LogFp, ready ? "[Diag_RunPostTest] HS_MBRDY and HS_FFRDY ready. Issuing RESET to bring board back "
                                "online...\n"
                              : "[Diag_RunPostTest] HS_MBRDY and HS_FFRDY not ready. Retrying...\n");
    // Running out of polls is not reported; the caller resets the adapter in either case.
    if (ready) return;
  }
}

}  // namespace

uint32_t Diag_RunPostTest(uint32_t board, rm_diag_results* results) {
  DIAG_LOG("[Diag_RunPostTest] Entered \n");
  Diag_Init();
  if (results == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // From here the in-use bit is held, and both later returns clear it.
  if (!TryStartTest(board, kInUsePost)) return RM_STATUS_ERROR_RESULTS_NOT_READY;
  const uint32_t family = AdapterFamily(board);
  MarkRunning(*results);
  // Preset to passed; the failure paths below overwrite it.
  StoreWord(results->DiagStatus, kDiagResultPassed);
  uint32_t status = RM_STATUS_OK;
  if (EnterDiagnosticState(board)) {
    status = RunPostMailbox(board, results);
    // An overheated adapter leaves here, without the ready wait or the reset below.
    if (status == RM_STATUS_ERROR_ADAPTER_STOPPED) {
      ClearInUse(board, kInUsePost);
      return status;
    }
  } else {
    // No test ran: that is a failure, not a pass.
    StoreWord(results->DiagStatus, kDiagResultFailed);
    status = RM_STATUS_ERROR;
  }
  if (family == kReadyFamily) AwaitReady(board);
  // Runs after a failed start too, because the board may already be offline when the warm start is
  // refused. The in-use bit is cleared only after this call, so no second POST can start on the
  // board before the reset call returns.
  VRK_ResetAdapter(static_cast<int>(board), 1);
  ClearInUse(board, kInUsePost);
  DIAG_LOG("[Diag_RunPostTest] Exit \n");
  return status;
}
