/* The Fibre Channel loopback test and the reconfiguring of its loop. */
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "diag/fc/cycle_tests.h"
#include "diag/fc/diag_log.h"
#include "diag/fc/fc_tests.h"
#include "diag/fc/result_codes.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/board_env.h"
#include "vrk/loopback.h"

namespace {

constexpr uint32_t kBufferBytes = 4096;
constexpr uint32_t kLoopValue = 15;
constexpr uint32_t kUnknownConfigStatus = 4;
constexpr unsigned kBusyRepeats = 3;

/* Answers of the loopback exchange. */
enum : int {
  kAnswerDone = 0,
  kAnswerNotReady = 1,  // on the first cycle; a failure later
  kAnswerLinkDown = 2,
  kAnswerTransmit = 6,
  kAnswerBusy = 9,
};
/* libvrk's configuration answers that a retry may mend. */
constexpr int kConfigFailed = 1, kConfigPortState = 2;
constexpr int kResetAnswered2 = 2, kResetAnswered3 = 3;

uint32_t LoopType(uint8_t internal) { return internal != 0 ? 1 : 2; }

uint32_t FailedAnswerCode(int answer) {
  switch (answer) {
    case 3: return kDiagResultLoopback3;
    case 4: return kDiagResultLoopback4;
    case 5: return kDiagResultLoopback5;
    case kAnswerTransmit: return kDiagResultTransmitError;
    case 7: return kDiagResultLoopback7;
    case 8: return kDiagResultLoopback8;
    default: return kDiagResultFailed;
  }
}

/* A failed reset while reconfiguring: logged, result code by its answer. */
uint32_t ResetFailed(rm_diag_results* r, int reset, uint32_t type) {
  DIAG_LOG("[RetryConfigLoopback] VRK_ResetAdapter failed (Status=%d, TestType=%" PRIu32 "). Returning...\n", reset,
           type);
  r->DiagStatus = reset == kResetAnswered2   ? kDiagResultResetAnswered2
                  : reset == kResetAnswered3 ? kDiagResultResetAnswered3
                                             : kDiagResultFailed;
  return 1;
}

std::unique_ptr<uint8_t[]> Buffer() { return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kBufferBytes]); }

class LoopbackRun {
 public:
  LoopbackRun(uint32_t board, uint8_t internal, uint32_t cycles, uint8_t stop, rm_diag_results* r, uint8_t infinite)
      : board_(board), internal_(internal), stop_(stop != 0), r_(r), frame_(r, cycles, infinite != 0) {}

  /* The cycles over the filled buffers; the status. */
  uint32_t Cycles(uint8_t* xmit, uint8_t* rcv) {
    VRK_LOOPBACK descriptor{kBufferBytes, xmit, rcv};
    while (frame_.More()) {
      std::memset(rcv, 0, kBufferBytes);
      const int answer = TheCycleExchanges().run_loopback(static_cast<int>(board_), &descriptor);
      AddCompleted(r_, 1);
      if (answer == kAnswerNotReady && first_ && notReady_ < 2) StoreWord(r_->ComplCycles, 0);
      if (answer != kAnswerBusy) busy_ = 0;
      const Outcome outcome = Judge(answer, xmit, rcv);
      if (outcome == Outcome::kRepeat) continue;
      if (outcome == Outcome::kEnd) break;
      first_ = false;
      if (outcome == Outcome::kFailed) {
        status_ = RM_STATUS_ERROR;
        if (stop_) break;
      }
      if (frame_.Advance())
        DIAG_LOG("[Diag_RunLoopbackTest] Cycle count=(%" PRIu32 ")x%" PRIu32 ". TestType=%u. CycleErrors=%" PRIu32
                 ". RecvErrors=%" PRIu32 ". XmitErrors=%" PRIu32 "\n",
                 frame_.Rounds(), kCyclesPerRound, internal_, r_->CycleErrors, r_->RecvErrors, r_->XmitErrors);
    }
    return status_;
  }

 private:
  enum class Outcome { kPassed, kFailed, kRepeat, kEnd };

  uint32_t Cycle() const { return frame_.Counter(); }

  Outcome Judge(int answer, const uint8_t* xmit, const uint8_t* rcv) {
    if (answer == kAnswerDone) return Compare(xmit, rcv);
    if (answer == kAnswerLinkDown) {
      DIAG_LOG("[Diag_RunLoopbackTest] (RunTest) Error: RM_DIAG_STATUS_ERROR_LINK_DOWN.\n");
      std::printf("\nDiag_RunLoopbackTest: Error: RM_DIAG_STATUS_ERROR_LINK_DOWN.");
      AddToWord(r_->CycleErrors, 1);
      StoreWord(r_->DiagStatus, kDiagResultLinkDown);
      status_ = RM_STATUS_ERROR_LINK_UNAVAILABLE;
      return Outcome::kEnd;
    }
    if (answer == kAnswerBusy) return Busy();
    if (answer == kAnswerNotReady && first_ && notReady_ < 2) return NotReady();
    AddToWord(r_->CycleErrors, 1);
    DIAG_LOG("[Diag_RunLoopbackTest] (RunTest) Error: Status = %d. TestType: %u. Cycle = %" PRIu32 ".\n", answer,
             internal_, Cycle());
    if (answer == kAnswerTransmit) AddToWord(r_->XmitErrors, 1);
    StoreWord(r_->DiagStatus, FailedAnswerCode(answer));
    return Outcome::kFailed;
  }

  Outcome Compare(const uint8_t* xmit, const uint8_t* rcv) {
    for (uint32_t i = 0; i < kBufferBytes; ++i) {
      if (xmit[i] == rcv[i]) continue;
      DIAG_LOG("[Diag_RunLoopbackTest] (RunTest) Error: Data mis-compare. Cycle: %" PRIu32 ", Byte index: %" PRIu32
               "\n",
               Cycle(), i);
      DIAG_LOG("\tRcvBuf[%" PRIu32 "] = %x,\tXmitBuf[%" PRIu32 "] = %x\n", i, rcv[i], i, xmit[i]);
      std::printf("\nDiag_RunLoopbackTest: Error: Data mis-compare.");
      AddToWord(r_->CycleErrors, 1);
      AddToWord(r_->RecvErrors, 1);
      StoreWord(r_->DiagStatus, kDiagResultMiscompare);
      return Outcome::kFailed;
    }
    return Outcome::kPassed;
  }

  Outcome Busy() {
    if (busy_ < kBusyRepeats) {
      ++busy_;
      DIAG_LOG("[Diag_RunLoopbackTest] (RunTest) Error: DIAG_DRIVER_BUSY(9). Cycle: %" PRIu32 ", Retry#: %u", Cycle(),
               busy_);
      AddCompleted(r_, -1);
      port::SleepSeconds(1);
      return Outcome::kRepeat;
    }
    busy_ = 0;
    DIAG_LOG("[Diag_RunLoopbackTest] (RunTest) Error: DIAG_DRIVER_BUSY(9). Retry failed. Cycle: %" PRIu32, Cycle());
    AddToWord(r_->CycleErrors, 1);
    StoreWord(r_->DiagStatus, kDiagResultDriverBusy);
    return Outcome::kFailed;
  }

  Outcome NotReady() {
    const unsigned attempt = notReady_++;
    DIAG_LOG("[Diag_RunLoopbackTest] (RunTest) First cycle. Board not ready. Retrying#%u...\n", attempt);
    if (attempt == 0) {
      port::SleepSeconds(2);
      return Outcome::kRepeat;
    }
    if (RetryConfigLoopback(board_, internal_, r_) == 0) return Outcome::kRepeat;
    DIAG_LOG("[Diag_RunLoopbackTest] (RunTest) RetryConfigLoopback failed. (RetryFlag == 1). Returning...\n");
    StoreWord(r_->DiagStatus, kDiagResultFailed);
    status_ = RM_STATUS_ERROR;
    return Outcome::kEnd;
  }

  uint32_t board_;
  uint8_t internal_;
  bool stop_;
  rm_diag_results* r_;
  CycleFrame frame_;
  uint32_t status_ = RM_STATUS_OK;
  bool first_ = true;
  unsigned notReady_ = 0;
  unsigned busy_ = 0;
};

/* Leaves loopback, clears the bit and logs the way out. */
uint32_t EndLoopbackTest(uint32_t board, uint32_t status) {
  if (const int end = VRK_EndLoopback(static_cast<int>(board)); end != 0)
    DIAG_LOG("[Diag_RunLoopbackTest] (EndTest) VRK_EndLoopback failed. Status = %d\n", end);
  ClearInUse(board, kInUseLoopback);
  DIAG_LOG("[Diag_RunLoopbackTest] Exit \n");
  return status;
}

}  // namespace

uint32_t RetryConfigLoopback(uint32_t board, uint8_t internal, rm_diag_results* r) {
  const uint32_t type = LoopType(internal);
  const int b = static_cast<int>(board);
  DIAG_LOG("[RetryConfigLoopback] Calling VRK_EndLoopback...\n");
  if (const int end = VRK_EndLoopback(b); end != 0) {
    DIAG_LOG("[RetryConfigLoopback] VRK_EndLoopback failed (Status=%d, TestType=%" PRIu32
             "). Trying VRK_ResetAdapter...\n",
             end, type);
    if (const int reset = VRK_ResetAdapter(b, 1); reset != 0) return ResetFailed(r, reset, type);
  }
  DIAG_LOG("[RetryConfigLoopback] Calling VRK_ConfigLoopback...\n");
  int config = VRK_ConfigLoopback(b, type, kLoopValue);
  if (config == 0) {
    StoreWord(r->DiagStatus, kDiagResultPassed);
    return 0;
  }
  DIAG_LOG("[RetryConfigLoopback] VRK_ConfigLoopback failed (Status=%d, TestType=%" PRIu32
           "). Trying reset and retry...\n",
           config, type);
  if (const int reset = VRK_ResetAdapter(b, 1); reset != 0) return ResetFailed(r, reset, type);
  config = VRK_ConfigLoopback(b, type, kLoopValue);
  if (config == 0) {
    StoreWord(r->DiagStatus, kDiagResultPassed);
    return 0;
  }
  DIAG_LOG("[RetryConfigLoopback] VRK_ConfigLoopback failed. (Status=%d, TestType=%" PRIu32 ").\n", config, type);
  r->DiagStatus = config == kConfigPortState ? kDiagResultConfigOrTimeout : kDiagResultFailed;
  VRK_ResetAdapter(b, 1);
  return 1;
}

uint32_t Diag_RunLoopbackTest(uint32_t board, uint8_t internal, uint32_t cycles, uint8_t stopFlag,
                              rm_diag_results* r, uint8_t infinite, const char* pattern) {
  Diag_Init();
  if (r == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (!StartCycleTest(board, kInUseLoopback, r)) {
    StoreWord(r->DiagStatus, kDiagResultFailed);
    return RM_STATUS_ERROR_RESULTS_NOT_READY;
  }
  StoreWord(r->XmitErrors, 0);
  StoreWord(r->RecvErrors, 0);
  const std::string_view fill = PatternOf(pattern);
  DIAG_LOG("[Diag_RunLoopbackTest] Entered (TestType: %u, NumCycles: %" PRIu32
           ", StopFlag: %u, Infinite: %u, Pattern: %.*s)\n",
           internal, cycles, stopFlag, infinite, static_cast<int>(fill.size()), fill.data());

  const uint32_t type = LoopType(internal);
  const int config = VRK_ConfigLoopback(static_cast<int>(board), type, kLoopValue);
  if (config == kConfigFailed || config == kConfigPortState) {
    DIAG_LOG("[Diag_RunLoopbackTest] VRK_ConfigLoopback failed (Status = %d, TestType = %" PRIu32 "). Retrying...\n",
             config, type);
    if (RetryConfigLoopback(board, internal, r) != 0) return EndLoopbackTest(board, RM_STATUS_ERROR);
  } else if (config != 0) {
    DIAG_LOG("[Diag_RunLoopbackTest] VRK_ConfigLoopback failed (Unknown error). Status = %d, TestType = %" PRIu32
             ". Returning...\n",
             config, type);
    std::printf("\nDiag_RunLoopbackTest: Failed VRK_ConfigLoopback (Unknown error). Status = %d, TestType = %" PRIu32
                "\n",
                config, type);
    StoreWord(r->DiagStatus, kDiagResultFailed);
    ClearInUse(board, kInUseLoopback);
    return kUnknownConfigStatus;
  }

  const auto xmit = Buffer();
  const auto rcv = Buffer();
  if (!xmit || !rcv) {
    LogMessage(LogFp, !xmit ? "[Diag_RunLoopbackTest] Failed to malloc XmitBuf. Returning...\n"
                            : "[Diag_RunLoopbackTest] Failed to malloc RcvBuf. Returning...\n");
    StoreWord(r->DiagStatus, kDiagResultFailed);
    // Leave the loop and clear the bit, as every other way out does.
    return EndLoopbackTest(board, RM_STATUS_ERROR);
  }
  if (!FillWithPattern(std::span(xmit.get(), kBufferBytes), fill))
    for (uint32_t i = 0; i < kBufferBytes; ++i) xmit[i] = static_cast<uint8_t>(i % 256);

  LoopbackRun run(board, internal, cycles, stopFlag, r, infinite);
  const uint32_t status = run.Cycles(xmit.get(), rcv.get());
  return EndLoopbackTest(board, status);
}
