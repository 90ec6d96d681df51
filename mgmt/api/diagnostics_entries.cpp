/*
 * The diagnostic entry points with logic of their own: the PCI register
 * reads, the D_Port test start and its results. The others forward to the
 * diagnostic engine (mavrik/entry_points.def).
 */
#include <algorithm>
#include <cstring>

#include "api/diagnostic_records.h"
#include "api/forwarding_targets.h"
#include "base/shared_services.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kDPortSettleMicroseconds = 1000000;
/* The job's words of a D_Port record the caller gets: words 0 to 10. */
constexpr size_t kDPortJobWordBytes = 11 * sizeof(uint32_t);
/* PCI kinds whose configuration space is read as 256 bytes. */
constexpr uint32_t kLastClassicPciKind = 3;
/* The `pciregs` answer that asks for the classic read whatever the kind. */
constexpr uint32_t kPciRegsClassicOnly = 2;

bool FeatureAnswerIs(HBA_NAME port, uint32_t tag, uint32_t expected) {
  uint32_t answer = 0;
  return Targets()._IntGetHBAFeature(port, tag, &answer) == RM_STATUS_OK && answer == expected;
}

/* The read failed in a way the classic read may not: anything but the
 * adapter being stopped or the port being handled remotely. */
bool WorthClassicRetry(uint32_t status) {
  return status != RM_STATUS_OK && status != RM_STATUS_ERROR_ADAPTER_STOPPED &&
         status != RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
}

}  // namespace

uint32_t LRM_DiagReadPCIRegisters(HBA_NAME port, void* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint8_t space[kPciClassicBytes] = {};
  const uint32_t status = Targets()._IntDiagReadPCIRegisters(port, 0, space, kPciClassicBytes);
  if (status == RM_STATUS_OK) std::memcpy(record, space, kPciClassicBytes);
  return status;
}

uint32_t LRM_DiagReadPCIRegistersV2(HBA_NAME port, void* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto* registers = static_cast<PciRegistersV2*>(record);
  const int32_t kind = Targets().IsPCIExpressUsingHbaName(port);
  if (kind == -1) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  const uint32_t pciKind =
      FeatureAnswerIs(port, FEATURE_TAG_PCIREGS, kPciRegsClassicOnly) ? 0 : static_cast<uint32_t>(kind);
  registers->pciKind = pciKind;

  const uint32_t length = pciKind <= kLastClassicPciKind ? kPciClassicBytes : kPciExpressBytes;
  uint8_t space[kPciExpressBytes] = {};
  const uint32_t status = Targets()._IntDiagReadPCIRegistersV2(port, 0, space, length);
  if (status == RM_STATUS_OK) std::memcpy(registers->space, space, length);
  if (!WorthClassicRetry(status)) return status;

  /* A NIC or iSCSI function has no classic read to fall back on: its
   * failure is reported as it stands (the record holds only its kind). */
  if (FeatureAnswerIs(port, FEATURE_TAG_IS_MW_NIC_OR_iSCSI, 1)) return status;
  uint8_t classic[kPciClassicBytes] = {};
  const uint32_t classicStatus = LRM_DiagReadPCIRegisters(port, classic);
  std::memset(registers, 0, sizeof *registers);
  std::memcpy(registers->space, classic, kPciClassicBytes);
  return classicStatus;
}

uint32_t LRM_DiagDPortTest(HBA_NAME port, uint32_t, uint32_t* handle) {
  const uint32_t status = Targets()._IntDiagRunDPort(port, handle);
  cvn_usleep(kDPortSettleMicroseconds);
  return status;
}

uint32_t LRM_DiagGetResultsDPort(HBA_NAME port, uint32_t handle, void* record) {
  if (record == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  _RM_DIAG_RESULTS_DPORT results = {};
  const uint32_t status = Targets()._IntDPortGetResults(port, handle, &results);
  if (status != RM_STATUS_OK) return status;

  auto* out = static_cast<_RM_DIAG_RESULTS_DPORT*>(record);
  std::memcpy(out, &results, kDPortJobWordBytes);
  out->OverallTestResult = results.OverallTestResult;
  out->NumPhases = results.NumPhases;
  out->RoundTripLatency = results.RoundTripLatency;
  out->LinkDistance = results.LinkDistance;
  out->FrameSize = results.FrameSize;
  out->BuffersRequired = results.BuffersRequired;
  const uint32_t phases = std::min<uint32_t>(results.NumPhases, RM_DPORT_MAX_PHASES);
  for (uint32_t i = 0; i < phases; ++i) {
    const DPortPhase& from = results.phases[i];
    DPortPhase& to = out->phases[i];
    to.PhaseResult = from.PhaseResult;
    to.Phase = from.Phase;
    to.flags = static_cast<uint8_t>((to.flags & ~RM_DPORT_PHASE_ERR) | (from.flags & RM_DPORT_PHASE_ERR));
    to.PhaseLatency = from.PhaseLatency;
    if ((from.flags & RM_DPORT_PHASE_ERR) != 0) to.RemDetErrs = from.RemDetErrs;
  }
  return RM_STATUS_OK;
}
