/*
 * The tests of a converged physical port: the loopback test in batches
 * (host-to-DDR DMA, MAC, PHY and external loopback), the 10GBASE-T PHY's
 * MDIO self test and the cable TDR. The firmware runs them; the routines
 * of diag/model_tests start them through the model.
 */
#include "cna/model/port_diagnostics.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "cna/model/cna_adapter.h"
#include "cna/model/cna_port.h"
#include "fc/inventory/conversions.h"
#include "mavrik/status.h"

namespace {

// The rows fill LoopbackKind in field order. FindLoopbackKind searches by value and hands out
// pointers to these rows, which stay valid because the table is static.
constexpr LoopbackKind kLoopbackKinds[] = {
    {RM_DIAG_TEST_HOST_TO_DDR_DMA, "HostToDDRDMA", LoopbackRoutine::kDma, 0, 4096, 500},
    {RM_DIAG_TEST_MAC_LOOPBACK, "MACLoopback", LoopbackRoutine::kNetwork, 1, 4056, 500},
    {RM_DIAG_TEST_PHY_LOOPBACK, "PHYLoopback", LoopbackRoutine::kNetwork, 2, 8192, 2500},
    {RM_DIAG_TEST_EXTERNAL_LOOPBACK, "ExternalLoopback", LoopbackRoutine::kNetwork, 3, 8192, 2500},
};

/* Batches of kinds other than these four are about this large (an unknown
 * kind ends before its first batch runs). */
constexpr int kOtherKindsBatch = 2500;

constexpr char kDefaultPattern[] = "12345678";
constexpr size_t kPatternBytes = 8;

/* Words of the job's result record: the caller's thread polls them while
 * the test writes them. */
std::atomic_ref<uint32_t> Word(uint32_t& word) { return std::atomic_ref<uint32_t>(word); }
// Relaxed order keeps each word whole but sets no order between words, so a poller may see one
// counter of a batch before another.
void Put(uint32_t& word, uint32_t value) { Word(word).store(value, std::memory_order_relaxed); }
void Add(uint32_t& word, uint32_t n) { Word(word).fetch_add(n, std::memory_order_relaxed); }
uint32_t Get(uint32_t& word) { return Word(word).load(std::memory_order_relaxed); }

bool CancelAsked(rm_diag_results& r) {
  return Word(r.DiagState).load(std::memory_order_acquire) == RM_DIAG_STATE_CANCELING;
}

/* State 2 as the test begins, unless a cancel came first. */
void MarkRunning(rm_diag_results& r) {
  // A plain store could overwrite a cancel that arrives between the load and the write. Here the
  // exchange then fails and reloads the state, and the loop ends with the cancel still in place.
  // The weak form may also fail without cause, which the loop covers.
  uint32_t state = Word(r.DiagState).load(std::memory_order_acquire);
  while (state != RM_DIAG_STATE_CANCELING &&
         !Word(r.DiagState).compare_exchange_weak(state, RM_DIAG_STATE_RUNNING, std::memory_order_acq_rel)) {
  }
}

std::string Dec(uint32_t n) { return std::to_string(n); }

/* The caller's pattern as text, read no further than eight bytes. */
std::string PatternText(const char* pattern) { return std::string(pattern, strnlen(pattern, kPatternBytes)); }

/* Takes a batch of `batch` cycles off `*remaining`, or the whole
 * remainder when that is no larger; the batch's cycles. */
uint32_t TakeBatch(uint32_t batch, uint32_t* remaining) {
  // The remainder never wraps below zero. With 10000 cycles left and batches of 2503, the calls
  // leave 7497, 4994 and 2491, and the fourth takes the last 2491.
  if (batch >= *remaining) {
    batch = *remaining;
    *remaining = 0;
  } else {
    *remaining -= batch;
  }
  return batch;
}

uint32_t BatchSize(const LoopbackKind* kind) {
  return static_cast<uint32_t>(Convert::GenerateRandomNear(kind != nullptr ? kind->cyclesPerBatch : kOtherKindsBatch));
}

/* Adds what the batch's run block gathered to the result record, then
 * clears those counters so that the next batch adds only its own. */
void MoveCounters(VORI_DiagCtl& ctl, rm_diag_results& r) {
  Add(r.CycleErrors, ctl.ErrorCycles);
  Add(r.DataMiscompares, ctl.DataMiscompares);
  Add(r.RecvErrors, ctl.RecvErrors);
  Add(r.XmitErrors, ctl.XmitErrors);
  // ComplCycles is cleared without being added, because CNALoopback itself adds the batch size
  // when a batch passes.
  ctl.ErrorCycles = ctl.DataMiscompares = ctl.RecvErrors = ctl.XmitErrors = ctl.ComplCycles = 0;
}

}  // namespace

const LoopbackKind* FindLoopbackKind(uint32_t value) {
  for (const LoopbackKind& k : kLoopbackKinds)
    if (k.value == value) return &k;
  return nullptr;
}

const char* LoopbackKindName(uint32_t value) {
  const LoopbackKind* k = FindLoopbackKind(value);
  return k != nullptr ? k->logName : "Unknown";
}

// The array has no terminator: a pattern of eight characters fills it, so users must go by its
// size and not treat it as a C string.
std::array<char, 8> LoopbackPattern(const char* pattern) {
  std::array<char, 8> used{};
  const size_t n = strnlen(pattern, kPatternBytes);
  if (n == 0) {
    std::memcpy(used.data(), kDefaultPattern, kPatternBytes);
  } else if (n <= 2) {
    // The index wraps at n, so "A" gives AAAAAAAA and "AB" gives ABABABAB.
    for (size_t i = 0; i < kPatternBytes; ++i) used[i] = pattern[i % n];
  } else {
    // n is 3 to 8 here, so the copy fits. The bytes after it keep the zeros of the initialisation:
    // "ABC" is followed by five zero bytes.
    std::memcpy(used.data(), pattern, n);
  }
  return used;
}

uint32_t FailedBatchStatus(const VORI_DiagCtl& ctl) {
  // Receive trouble is tested first and hides transmit errors: 3 receive and 2 transmit errors
  // give 6, not 5.
  if (ctl.RecvErrors != 0 || ctl.DataMiscompares != 0) return kPortDiagReceiveErrors;
  if (ctl.XmitErrors != 0) return kPortDiagTransmitErrors;
  return kPortDiagFailed;
}

// Splits the cycles into batches of varying size, runs each through the DMA or network routine
// with one reused run block, and adds the outcome to the result record after each batch, so a
// polling thread sees progress. It ends when the cycles are used up, on a cancel, on an unknown
// kind, or on a failed batch if stopOnErrors is set.
uint32_t CnaPort::CNALoopback(uint32_t kind, unsigned int numCycles, unsigned int stopOnErrors,
                              unsigned int infinite, char* pattern, rm_diag_results* results) {
  if (results == nullptr || pattern == nullptr) return RM_STATUS_ERROR;
  rm_diag_results& r = *results;
  const uint32_t vgTag = Adapter != nullptr ? Adapter->GetHandle() : 0;
  const bool stop = stopOnErrors != 0;
  if (Log != nullptr) {
    Log->comment("CNALoopback. TestType= " + Dec(kind) + "(" + LoopbackKindName(kind) + ")" +
                 " .Time: " + HBAFeatureLogFile::todayDate());
    Log->entry("[CNALoopback] ObjectPort/MAC: " + Convert::toString(&FCoEWWPN) + "\n   vgTag=0x" + HexText(vgTag) +
               " , portTag=0x" + HexText(PortTag) + "\n   NumCycles=" + Dec(numCycles) +
               " ,StopOnErrors=" + Dec(stopOnErrors) + " ,Infinite=" + Dec(infinite) +
               " ,Pattern=" + PatternText(pattern));
  }
  const std::array<char, 8> used = LoopbackPattern(pattern);
  // The pattern in use goes back to the caller, so the buffer must be writable and hold eight
  // bytes even when its text is shorter. No terminator is added.
  std::memcpy(pattern, used.data(), used.size());

  // An endless test ignores numCycles and works through passes of 10000 cycles, refilled at the
  // end of the loop.
  uint32_t remaining = infinite != 0 ? kLoopbackPassCycles : numCycles;
  MarkRunning(r);
  const LoopbackKind* k = FindLoopbackKind(kind);
  VORI_DiagCtl ctl{};
  // The result starts as an error, so a call with zero cycles, or one cancelled before its first
  // batch, returns RM_STATUS_ERROR without having written DiagStatus.
  uint32_t result = RM_STATUS_ERROR, routineStatus = RM_STATUS_OK, passes = 0;
  // This loop looks for a cancel only between batches, so a batch already started finishes first.
  while (remaining > 0 && !CancelAsked(r)) {
    const uint32_t batch = TakeBatch(BatchSize(k), &remaining);
    // This must come before the run block is filled, since the lines below read through k.
    if (k == nullptr) {
      Put(r.DiagStatus, kPortDiagUnknownKind);
      Add(r.CycleErrors, 1);
      result = RM_STATUS_ERROR;
      break;
    }
    ctl.Cycles = batch;
    ctl.ByteCount = k->bytesPerFrame;
    ctl.RunTest = 1;
    ctl.StopOnError = stop ? 1 : 0;
    ctl.LBTest = k->lbTest;
    std::memcpy(ctl.TestPattern, used.data(), used.size());
    // The terminator goes to index 8, so TestPattern needs room for nine bytes.
    ctl.TestPattern[used.size()] = '\0';
    // The DMA routine is given only the adapter's tag, while the network routine also needs the
    // port number, passed in eight bits.
    routineStatus = k->routine == LoopbackRoutine::kDma
                        ? RunVORIDmaTest(vgTag, &ctl)
                        : RunVORINWLoopbackTest(vgTag, static_cast<uint8_t>(PortNumber), &ctl);
    const bool passed = routineStatus == RM_STATUS_OK;
    if (passed)
      Add(r.ComplCycles, batch);
    else
      Add(r.CycleErrors, Get(r.CycleErrors) == 0 && !stop ? batch : 1);
    result = passed ? RM_STATUS_OK : RM_STATUS_ERROR;
    // FailedBatchStatus reads the counters that MoveCounters clears, so these two lines must keep
    // their order.
    Put(r.DiagStatus, passed ? kPortDiagPassed : FailedBatchStatus(ctl));
    MoveCounters(ctl, r);
    if (!passed && stop) break;
    // Refilling keeps the loop condition true, so an endless test of a known kind ends only by a
    // cancel, or by a failed batch when stop is set.
    if (infinite != 0 && remaining == 0) {
      remaining = kLoopbackPassCycles;
      ++passes;
    }
  }
  if (Log == nullptr) return result;
  if (CancelAsked(r)) Log->entry("[CNALoopback]pResults->DiagState == RM_DIAG_STATE_CANCELING. Canceling test...");
  Log->entry("[CNALoopback] returnStat= " + Dec(routineStatus) + " .rmStatus= " + Dec(result) +
             " .BigLoopCount=" + Dec(passes) + "\n   VORI_DiagCtl.ComplCycles=" + Dec(ctl.ComplCycles) +
             "\n   VORI_DiagCtl.ErrorCycles=" + Dec(ctl.ErrorCycles) +
             "\n   VORI_DiagCtl.DataMiscompares=" + Dec(ctl.DataMiscompares) +
             "\n   VORI_DiagCtl.RecvErrors=" + Dec(ctl.RecvErrors) + "\n   VORI_DiagCtl.XmitErrors=" +
             Dec(ctl.XmitErrors) + "\n   VORI_DiagCtl.ByteCount=" + Dec(ctl.ByteCount) +
             "\n   VORI_DiagCtl.TestPattern=" + PatternText(ctl.TestPattern) +
             "\n   VORI_DiagCtl.LBTest=" + Dec(ctl.LBTest) + "\n   VORI_DiagCtl.RunTest=" + Dec(ctl.RunTest));
  Log->entry("   pResults->DiagStatus=" + Dec(Get(r.DiagStatus)) + "\n   pResults->DiagState=" +
             Dec(Word(r.DiagState).load()) + "\n   pResults->DiagTest=" + Dec(Get(r.DiagTest)) +
             "\n   pResults->ComplCycles=" + Dec(Get(r.ComplCycles)) + "\n   pResults->CycleErrors=" +
             Dec(Get(r.CycleErrors)) + "\n   pResults->DataMiscompares=" + Dec(Get(r.DataMiscompares)) +
             "\n   pResults->RecvErrors=" + Dec(Get(r.RecvErrors)) + "\n   pResults->XmitErrors=" +
             Dec(Get(r.XmitErrors)) + "\n   pResults->AddlErrInfo=" + Dec(Get(r.AddlErrInfo)) +
             "\n   pResults->TimeToExecute=" + Dec(Get(r.TimeToExecute)));
  return result;
}

// An answer of 2 (kSelfTestFailed) has no case of its own and takes the default, as unlisted
// answers do.
uint32_t SelfTestResultCode(uint32_t answer) {
  switch (answer) {
    case kSelfTestPassed:
      return kPortDiagPassed;
    case kSelfTestInitFailed:
      return kPortDiagSelfTestInitFailed;
    case kSelfTestAnswer4:
      return kPortDiagSelfTestAnswered4;
    default:
      return kPortDiagFailed;
  }
}

// The return value tells whether the routine ran, and DiagStatus carries the verdict: a run that
// answers 4 returns RM_STATUS_OK with DiagStatus 21.
uint32_t CnaPort::CNAMDIOSelfTest(rm_diag_results* results) {
  if (results == nullptr) return RM_STATUS_ERROR;
  // Failure is stored first, so a run that returns an error leaves 1 in the record and not an
  // older value.
  Put(results->DiagStatus, kPortDiagFailed);
  if (Log != nullptr) Log->entry("PhysicalPort::CNAMDIOSelfTest(): executing...");
  // Starting from the failed-initialisation answer means that a routine which succeeds without
  // writing an answer is reported as 22, not as passed.
  uint32_t answer = kSelfTestInitFailed;
  const uint32_t st = RunMDIOSelfTest(GetHandle(), &answer);
  if (st == RM_STATUS_OK) Put(results->DiagStatus, SelfTestResultCode(answer));
  return st;
}

uint32_t CnaPort::CNATDRTest(rm_diag_results* results, RM_TDR_RESULTS* tdr) {
  if (results == nullptr || tdr == nullptr) return RM_STATUS_ERROR;
  *tdr = RM_TDR_RESULTS{};
  Put(results->DiagStatus, kPortDiagFailed);
  // The routine fills a local record, so when it fails the caller's tdr stays zeroed.
  MAL_10GBASET_TDR_RESULTS m{};
  const uint32_t st = RunTDRTest(GetHandle(), &m);
  if (st != RM_STATUS_OK) {
    if (Log != nullptr) Log->entry("PortDiscoConfig::CNATDRTest(): RunTDRTest() returned " + Dec(st));
    return st;
  }
  // Each result is cut to eight bits so that it fits its own byte of the packed word below:
  // results 1, 2, 3 and 4 for pairs A to D give 0x04030201.
  const uint8_t pairs[] = {static_cast<uint8_t>(m.PairAResult), static_cast<uint8_t>(m.PairBResult),
                           static_cast<uint8_t>(m.PairCResult), static_cast<uint8_t>(m.PairDResult)};
  tdr->PairAResult = pairs[0];
  tdr->PairBResult = pairs[1];
  tdr->PairCResult = pairs[2];
  tdr->PairDResult = pairs[3];
  tdr->PairALength = m.PairALengthEstimation;
  tdr->PairBLength = m.PairBLengthEstimation;
  tdr->PairCLength = m.PairCLengthEstimation;
  tdr->PairDLength = m.PairDLengthEstimation;
  // Word 6 holds the four results, pair A in its lowest byte; words 7 to
  // 10 the four lengths.
  Put(results->AddlErrInfo, uint32_t{pairs[0]} | uint32_t{pairs[1]} << 8 | uint32_t{pairs[2]} << 16 |
                                uint32_t{pairs[3]} << 24);
  // For this test the counter words carry cable lengths. They are overwritten, not added to, and
  // pair B goes to XmitErrors and pair C to RecvErrors.
  Put(results->CycleErrors, tdr->PairALength);
  Put(results->XmitErrors, tdr->PairBLength);
  Put(results->RecvErrors, tdr->PairCLength);
  Put(results->DataMiscompares, tdr->PairDLength);
  // Passed means here that the test ran. The pair results are stored for the reader and not
  // judged.
  Put(results->DiagStatus, kPortDiagPassed);
  return RM_STATUS_OK;
}
