/* The ELS echo test. */
#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "diag/fc/cycle_tests.h"
#include "diag/fc/diag_log.h"
#include "diag/fc/echo_layout.h"
#include "diag/fc/fc_tests.h"
#include "diag/fc/result_codes.h"
#include "mavrik/status.h"

namespace diag::echo {

EchoReply ReadEchoReply(const EchoRequest& request, std::span<const uint8_t> reply, uint32_t length) {
  EchoReply r{};
  r.code = reply.empty() ? 0 : reply[0];
  r.reason = reply.size() > kRejectReason ? reply[kRejectReason] : 0;
  const std::size_t n = std::min<std::size_t>(std::min<std::size_t>(length, reply.size()), kReplyBytes);
  if (n < kDataOffset) {
    // A reply without room for the header echoes nothing.
    r.dataDiffers = true;
    return r;
  }
  r.dataDiffers = std::memcmp(reply.data() + kDataOffset, request.data, n - kDataOffset) != 0;
  return r;
}

}  // namespace diag::echo

namespace {

namespace el = diag::echo;

constexpr int kAnswerLinkDown = 2, kAnswerUnreachable = 3;

class EchoRun {
 public:
  EchoRun(uint32_t board, const HBA_NAME& to, uint32_t cycles, uint8_t stop, rm_diag_results* r, uint8_t infinite,
          std::string_view pattern)
      : board_(board), stop_(stop != 0), r_(r), frame_(r, cycles, infinite != 0) {
    request_.command = el::kEchoCommand;
    if (!FillWithPattern(request_.data, pattern))
      for (std::size_t i = 0; i < el::kDataBytes; ++i) request_.data[i] = static_cast<uint8_t>(i);
    destination_.port = to;
  }

  uint32_t Cycles() {
    while (frame_.More()) {
      const Outcome outcome = Cycle();
      if (outcome == Outcome::kEnd) break;
      if (outcome == Outcome::kFailed && stop_) break;
      if (frame_.Advance())
        DIAG_LOG("[Diag_RunEchoTest] Cycle count=(%" PRIu32 ")x%" PRIu32 ". CycleErrors=%" PRIu32
                 ". RecvErrors=%" PRIu32 ". XmitErrors=%" PRIu32 "\n",
                 frame_.Rounds(), kCyclesPerRound, r_->CycleErrors, r_->RecvErrors, r_->XmitErrors);
    }
    return status_;
  }

 private:
  enum class Outcome { kPassed, kFailed, kEnd };

  Outcome Cycle() {
    uint8_t reply[el::kReplyBytes] = {};
    // Every request offers the whole buffer, whatever the last reply's length.
    uint32_t length = el::kReplyBytes;
    const int answer =
        TheCycleExchanges().send_els(static_cast<int>(board_), &destination_, &request_, el::kRequestBytes, reply, &length);
    AddCompleted(r_, 1);
    const uint32_t cycle = frame_.Counter();
    if (answer == kAnswerLinkDown) {
      status_ = RM_STATUS_ERROR_LINK_UNAVAILABLE;
      return Fail(kDiagResultLinkDown, "[Diag_RunEchoTest](Error) RM_DIAG_STATUS_ERROR_LINK_DOWN\n", true);
    }
    if (answer == kAnswerUnreachable) {
      status_ = RM_STATUS_ERROR;
      return Fail(kDiagResultEchoUnreachable, "[Diag_RunEchoTest](Error) RM_DIAG_STATUS_ECHO_TARGET_UNREACHABLE\n",
                  true);
    }
    if (answer != 0) {
      status_ = static_cast<uint32_t>(answer);
      AddToWord(r_->CycleErrors, 1);
      StoreWord(r_->DiagStatus, kDiagResultEchoFailed);
      DIAG_LOG("[Diag_RunEchoTest](Error/Unknown) RM_DIAG_STATUS_ERROR_ECHO_FAILED. ReturnStat = %d, Cycle = %" PRIu32
               "\n",
               answer, cycle);
      return ++callFailures_ >= 2 ? Outcome::kEnd : Outcome::kFailed;
    }
    status_ = RM_STATUS_OK;
    const el::EchoReply got = el::ReadEchoReply(request_, reply, length);
    if (got.dataDiffers) invalid_ = true;
    if (got.code == el::kAccept) {
      if (!invalid_) {
        StoreWord(r_->DiagStatus, kDiagResultPassed);
        return Outcome::kPassed;
      }
      StoreWord(r_->DiagStatus, kDiagResultEchoInvalidData);
      DIAG_LOG("[Diag_RunEchoTest](Reject) RM_DIAG_STATUS_ECHO_INVALID_DATA (%u). Cycle = %" PRIu32 "\n", got.reason,
               cycle);
      return Outcome::kEnd;
    }
    if (got.code == el::kReject) return Rejected(got.reason, cycle);
    StoreWord(r_->DiagStatus, kDiagResultEchoNotSupported);
    DIAG_LOG("[Diag_RunEchoTest](Reject) UNKNOWN ERROR!!! (%u); Cycle = %" PRIu32 "\n", got.reason, cycle);
    return Outcome::kPassed;
  }

  Outcome Rejected(uint8_t reason, uint32_t cycle) {
    AddToWord(r_->CycleErrors, 1);
    switch (reason) {
      case el::kReasonLogicalError:
      case el::kReasonLogicalBusy:
      case el::kReasonUnableToPerform:
        StoreWord(r_->DiagStatus, kDiagResultEchoFailed);
        DIAG_LOG("[Diag_RunEchoTest](Reject) RM_DIAG_STATUS_ERROR_ECHO_FAILED (%u). Cycle = %" PRIu32 "\n", reason,
                 cycle);
        return Outcome::kFailed;
      case el::kReasonNotSupported:
      case el::kReasonInvalidCommand:
        StoreWord(r_->DiagStatus, kDiagResultEchoNotSupported);
        DIAG_LOG("[Diag_RunEchoTest](Reject) RM_DIAG_STATUS_ERROR_ECHO_NOT_SUPPORTED (%u). Cycle = %" PRIu32 "\n",
                 reason, cycle);
        return Outcome::kEnd;
      default:
        StoreWord(r_->DiagStatus, kDiagResultEchoNotSupported);
        DIAG_LOG("[Diag_RunEchoTest](Reject) UNKNOWN ERROR!!! (%u); Cycle = %" PRIu32 "\n", reason, cycle);
        return Outcome::kFailed;
    }
  }

  Outcome Fail(uint32_t code, const char* line, bool end) {
    AddToWord(r_->CycleErrors, 1);
    StoreWord(r_->DiagStatus, code);
    DIAG_LOG("%s", line);
    return end ? Outcome::kEnd : Outcome::kFailed;
  }

  uint32_t board_;
  bool stop_;
  rm_diag_results* r_;
  CycleFrame frame_;
  el::EchoRequest request_{};
  el::EchoDestination destination_{};
  uint32_t status_ = RM_STATUS_OK;
  bool invalid_ = false;
  unsigned callFailures_ = 0;
};

}  // namespace

uint32_t Diag_RunEchoTest(uint32_t board, const HBA_NAME* destination, uint32_t cycles, uint8_t stopFlag,
                          rm_diag_results* r, uint8_t infinite, const char* pattern) {
  Diag_Init();
  if (r == nullptr || destination == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (!StartCycleTest(board, kInUseEcho, r)) return RM_STATUS_ERROR_RESULTS_NOT_READY;
  const std::string_view fill = PatternOf(pattern);
  DIAG_LOG("\n[Diag_RunEchoTest] Entered (NumCycles: %" PRIu32 ", StopFlag: %u, Infinite: %u, Pattern: %.*s)\n",
           cycles, stopFlag, infinite, static_cast<int>(fill.size()), fill.data());
  EchoRun run(board, *destination, cycles, stopFlag, r, infinite, fill);
  const uint32_t status = run.Cycles();
  ClearInUse(board, kInUseEcho);
  DIAG_LOG("[Diag_RunEchoTest] Exit \n");
  return status;
}
