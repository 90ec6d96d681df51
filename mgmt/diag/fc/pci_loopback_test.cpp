/* The PCI loopback test: the adapter moves a buffer across the PCI bus. */
#include <cinttypes>
#include <memory>
#include <new>
#include <random>

#include "diag/fc/cycle_tests.h"
#include "diag/fc/diag_log.h"
#include "diag/fc/fc_tests.h"
#include "diag/fc/mailbox_status.h"
#include "diag/fc/pci_loopback_layout.h"
#include "diag/fc/result_codes.h"
#include "fc/mailbox/mailbox_image.h"
#include "fc/mailbox/sli_config.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/mailbox.h"

namespace {

namespace pl = diag::pci_loopback;

// The trailing () zeroes the bytes. A failed allocation gives a null pointer, not an exception, so
// the caller has to test it.
std::unique_ptr<uint8_t[]> Buffer() {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[pl::kBufferBytes]());
}

/* The built-in fill: random bytes from a generator of this test's own
 * (the C library's is shared with the other workers). */
void FillRandom(uint8_t* bytes) {
  // The clock seeds the generator, so the bytes differ from run to run.
  std::minstd_rand generator(static_cast<uint32_t>(port::Now()));
  for (uint32_t i = 0; i < pl::kBufferBytes; ++i) bytes[i] = static_cast<uint8_t>(generator() >> 8);
}

// Builds the image anew for each cycle, since the caller reads the mailbox status back from the
// same object after the call. Clear must come first, as it would wipe the command and sizes. The
// extended call passes 64 words and no reply size, the other 32 words and a 32-byte reply.
int IssuePciLoopback(uint32_t board, bool extended, fc::Sli3Mailbox& mb, const VRK_MBOX_DATA& data) {
  mb.Clear();
  mb.SetCommand(pl::kCommand);
  mb.SetWord(pl::kSendSizeWord, pl::kBufferBytes & pl::kSizeMask);
  mb.SetWord(pl::kReceiveSizeWord, pl::kBufferBytes);
  const int b = static_cast<int>(board);
  if (extended) return VRK_IssueMboxWithRetryV2Data(b, mb.Record(), pl::kSli4Words, pl::kTries, pl::kWaitMs, &data);
  return VRK_IssueMboxWithRetryData(b, mb.Record(), pl::kSli3Words, pl::kSli3ReplyBytes, pl::kTries, pl::kWaitMs,
                                    &data);
}

// Every return after StartCycleTest has succeeded goes through here; one that did not would leave
// the in-use bit set.
uint32_t EndPciLoopback(uint32_t board, uint32_t status) {
  ClearInUse(board, kInUsePciLoopback);
  DIAG_LOG("[Diag_RunPCILoopbackTest] Exit \n");
  return status;
}

}  // namespace

uint32_t Diag_RunPCILoopbackTest(uint32_t board, uint32_t cycles, uint8_t stopFlag, rm_diag_results* r,
                                 uint8_t infinite, const char* pattern) {
  Diag_Init();
  if (r == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  // A refused start returns directly, because this call holds no in-use bit to clear.
  if (!StartCycleTest(board, kInUsePciLoopback, r)) return RM_STATUS_ERROR_RESULTS_NOT_READY;
  const std::string_view fill = PatternOf(pattern);
  // The pattern is a view with its own length, hence the bounded %.*s.
  DIAG_LOG("[Diag_RunPCILoopbackTest] Entered (NumCycles: %" PRIu32 ", StopFlag: %u, Infinite: %u,  Pattern: %.*s)\n",
           cycles, stopFlag, infinite, static_cast<int>(fill.size()), fill.data());

  const auto xmit = Buffer();
  const auto rcv = Buffer();
  if (!xmit || !rcv) {
    LogMessage(LogFp, !xmit ? "[Diag_RunPCILoopbackTest] Failed to malloc XmtBuffer. Returning...\n"
                            : "[Diag_RunPCILoopbackTest] Failed to malloc RcvBuffer. Returning...\n");
    StoreWord(r->DiagStatus, kDiagResultFailed);
    return EndPciLoopback(board, RM_STATUS_ERROR);  // the bit cleared, as on every other way out
  }
  // Filled once before the loop, so every cycle sends the same bytes. Random data is used only
  // when FillWithPattern returns false.
  if (!FillWithPattern(std::span(xmit.get(), pl::kBufferBytes), fill)) FillRandom(xmit.get());
  const bool extended = IsIssueMboxV2ExtSupported(board) == 1;
  // Holds bare pointers into both buffers, which must outlive the loop.
  const VRK_MBOX_DATA data{xmit.get(), pl::kBufferBytes, rcv.get(), pl::kBufferBytes};

  CycleFrame frame(r, cycles, infinite != 0);
  uint32_t status = RM_STATUS_OK;
  fc::Sli3Mailbox mb;
  while (frame.More()) {
    const int call = IssuePciLoopback(board, extended, mb, data);
    // Overheating ends the run whatever stopFlag says, and before the cycle is counted as
    // completed.
    if (call == kMboxCallOverheated) {
      DIAG_LOG("[Diag_RunPCILoopbackTest] Board is overheat during test. Returning...\n");
      StoreWord(r->DiagStatus, kDiagResultOverheated);
      status = RM_STATUS_ERROR_ADAPTER_STOPPED;
      break;
    }
    AddCompleted(r, 1);
    if (call != 0) {
      AddToWord(r->CycleErrors, 1);
      // A later good cycle does not reset status, so the run returns its last failure. With three
      // cycles and only the second answering mailbox status 0xFD, CycleErrors rises by 1,
      // DiagStatus becomes 7 and the return value is 150.
      status = MapMailboxStatus(call, mb.Status(), MailboxUse::kOther);
      StoreWord(r->DiagStatus, PciLoopbackResultCode(status));
      DIAG_LOG("[Diag_RunPCILoopbackTest](Error) ReturnStat=%" PRIu32 " (mbx.mbxStatus=%x, rslt=%x). Cycle=%" PRIu32
               "\n",
               status, mb.Status(), call, frame.Counter());
      // With stopFlag 0 a failed cycle still reaches Advance and the run goes on.
      if (stopFlag != 0) break;
    }
    if (frame.Advance())
      DIAG_LOG("[Diag_RunPCILoopbackTest] Cycle count=(%" PRIu32 ")x%" PRIu32 ". CycleErrors=%" PRIu32
               ". RecvErrors=%" PRIu32 ". XmitErrors=%" PRIu32 "\n",
               frame.Rounds(), kCyclesPerRound, r->CycleErrors, r->RecvErrors, r->XmitErrors);
  }
  return EndPciLoopback(board, status);
}
