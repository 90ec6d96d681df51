/*
 * The tests of a converged physical port (CnaPort::CNALoopback,
 * CNAMDIOSelfTest, CNATDRTest in port_diagnostics.cpp): the loopback kinds
 * as data, the pattern a loopback test runs with, and the result codes the
 * tests write to word 5 (DiagStatus) of the job's rm_diag_results.
 *
 * The tests run on a worker thread of the diagnostic job engine while the
 * caller's thread polls the result record and may ask for a cancel: every
 * word of the record a test writes, and DiagState it reads, goes through
 * std::atomic_ref, as the engine's side does.
 */
#ifndef MGMT_CNA_PORT_DIAGNOSTICS_H
#define MGMT_CNA_PORT_DIAGNOSTICS_H

#include <array>
#include <cstdint>

#include "diag/model_tests/model_tests.h"
#include "mavrik/diagnostics.h"

/* Result codes of the converged port tests (DiagStatus). */
enum : uint32_t {
  kPortDiagPassed = 0,
  kPortDiagFailed = 1,              /* no finer reason, or the test could not run */
  kPortDiagTransmitErrors = 5,      /* the failing batch showed transmit errors only */
  kPortDiagReceiveErrors = 6,       /* ... receive errors or data miscompares */
  kPortDiagUnknownKind = 20,        /* not one of the four loopback kinds */
  kPortDiagSelfTestAnswered4 = 21,  /* the PHY self test answered 4 */
  kPortDiagSelfTestInitFailed = 22  /* the PHY self test answered 1: its initialisation failed */
};

/* The PHY self test's answers. */
enum : uint32_t { kSelfTestPassed = 0, kSelfTestInitFailed = 1, kSelfTestFailed = 2, kSelfTestAnswer4 = 4 };

/* Cycles of one pass of an endless loopback test. */
inline constexpr uint32_t kLoopbackPassCycles = 10000;

/* Which routine runs a loopback kind's batches. */
enum class LoopbackRoutine { kDma, kNetwork };

/* One converged loopback kind (an RM_DIAG_TEST value). */
struct LoopbackKind {
  uint32_t value;
  const char* logName;
  LoopbackRoutine routine;
  uint8_t lbTest;          /* the run block's loopback type, 0 for the DMA test */
  uint32_t bytesPerFrame;  /* the run block's ByteCount */
  int cyclesPerBatch;      /* about this many cycles a batch (a random 0 to 9 more) */
};

/* The kind of `value`, or null when it is none of 8 to 11. */
const LoopbackKind* FindLoopbackKind(uint32_t value);
/* The log name of `value`: "Unknown" for none of the four. */
const char* LoopbackKindName(uint32_t value);

/* The eight bytes a loopback test runs with, from the caller's pattern
 * (read no further than its first zero byte or its eighth byte): none gives
 * 12345678, one character is repeated, two alternate, longer patterns are
 * used as given (zero-filled to eight bytes). */
std::array<char, 8> LoopbackPattern(const char* pattern);

/* DiagStatus of a PHY self test that answered `answer`: 0 passed, 1 gives
 * 22, 4 gives 21, any other answer 1. */
uint32_t SelfTestResultCode(uint32_t answer);

/* DiagStatus of a failed batch from the counters its run block gathered:
 * 6 receive errors or miscompares, else 5 transmit errors, else 1. */
uint32_t FailedBatchStatus(const VORI_DiagCtl& ctl);

#endif
