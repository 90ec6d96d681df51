/*
 * The D_Port result record (512 bytes, little-endian): the diagnostic
 * engine's summary words, then what the adapter reports of the test, which
 * SC_Perform_FcoeGetDPortResults fills and the diagnostic entry points copy
 * out to the caller.
 */
#ifndef MGMT_FC_SLI_CONFIG_DPORT_RECORD_H
#define MGMT_FC_SLI_CONFIG_DPORT_RECORD_H

#include <cstddef>
#include <cstdint>

/* One phase of a D_Port test, as the adapter returns it. */
struct DPortPhase {
  uint8_t PhaseResult;
  uint8_t Phase;
  uint8_t flags;  // bit 0 Err: PhaseLatency holds the local errors, RemDetErrs is present
  uint8_t reserved;
  uint32_t PhaseLatency;  // LocDetErrs when Err is set
  uint32_t RemDetErrs;
};
static_assert(sizeof(DPortPhase) == 12);
static_assert(offsetof(DPortPhase, PhaseLatency) == 4 && offsetof(DPortPhase, RemDetErrs) == 8);

inline constexpr uint8_t kDPortPhaseErr = 0x1;
inline constexpr uint32_t kDPortMaxPhases = 32;

struct _RM_DIAG_RESULTS_DPORT {
  uint32_t summary[11];  // words 0 to 10: job state (1), failure flag (5), ...
  uint32_t reserved11;
  uint8_t OverallTestResult;
  uint8_t NumPhases;
  uint8_t reserved50[2];
  uint32_t RoundTripLatency;
  uint32_t LinkDistance;
  uint16_t FrameSize;
  uint16_t BuffersRequired;
  DPortPhase phases[kDPortMaxPhases];
  uint8_t reserved448[64];
};
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, OverallTestResult) == 48);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, NumPhases) == 49);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, RoundTripLatency) == 52);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, LinkDistance) == 56);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, FrameSize) == 60);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, BuffersRequired) == 62);
static_assert(offsetof(_RM_DIAG_RESULTS_DPORT, phases) == 64);
static_assert(sizeof(_RM_DIAG_RESULTS_DPORT) == 512);

#endif
