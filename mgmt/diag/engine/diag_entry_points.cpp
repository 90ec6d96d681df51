/* The diagnostic entry points: each checks the port's feature gates, then
 * calls the engine; and the finish of a D_Port test. */
#include <initializer_list>

#include "base/feature_query.h"
#include "diag/engine/diag_engine.h"
#include "fc/attributes/diag_services.h"
#include "fc/inventory/board_map.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

constexpr uint32_t kNoTag = ~0u;
/* The tags of the MDIO self-test and the TDR test (no text of their own). */
constexpr uint32_t kTagMdioSelfTest = 427, kTagTdrTest = 428;

/* The gates of one entry point: whether a port in target mode is refused,
 * then the tags that must be set, in the order checked. */
struct GateRow {
  bool refusesTargetMode;
  uint32_t tags[2];
};

enum GateName {
  kGatePciRegs, kGateWakeup, kGateLoadList, kGateLoopMap, kGateBeacon, kGatePost, kGateLoopback,
  kGatePciLoop, kGatePciLoopV2, kGateEcho, kGateEchoV2, kGateMdio, kGateTdr, kGateCount
};

constexpr GateRow kGates[kGateCount] = {
    /* kGatePciRegs */ {true, {FEATURE_TAG_PCIREGS, kNoTag}},
    /* kGateWakeup */ {true, {FEATURE_TAG_WAKEUPS, kNoTag}},
    /* kGateLoadList */ {true, {FEATURE_TAG_FLASHLOADLIST, kNoTag}},
    /* kGateLoopMap */ {true, {FEATURE_TAG_LOOPMAP, kNoTag}},
    /* kGateBeacon */ {true, {FEATURE_TAG_BEACON, kNoTag}},
    /* kGatePost */ {true, {FEATURE_TAG_POSTTEST, kNoTag}},
    /* kGateLoopback: the type's tag, the infinite and pattern tags given per call */
    {true, {kNoTag, kNoTag}},
    /* kGatePciLoop */ {true, {FEATURE_TAG_PCILOOP, kNoTag}},
    /* kGatePciLoopV2: infinite runs asked whatever the flag */
    {true, {FEATURE_TAG_PCILOOP, FEATURE_TAG_INFINITETEST}},
    /* kGateEcho */ {true, {FEATURE_TAG_ECHOTEST, kNoTag}},
    /* kGateEchoV2 */ {true, {FEATURE_TAG_ECHOTEST, FEATURE_TAG_INFINITETEST}},
    /* kGateMdio */ {false, {kTagMdioSelfTest, kNoTag}},
    /* kGateTdr */ {false, {kTagTdrTest, kNoTag}},
};

bool HasPattern(const char* pattern) { return pattern != nullptr && pattern[0] != '\0'; }

/* Answers of a tag that refuse: the query succeeded and the answer is
 * `refusing` (set) or not (clear). */
bool Refuses(HBA_NAME port, uint32_t tag, bool refuseWhenSet) {
  if (tag == kNoTag) return false;
  uint32_t answer = 0;
  if (AskHbaFeature(port, tag, &answer) != RM_STATUS_OK) return false;
  return (answer != 0) == refuseWhenSet;
}

/* Checks the row's gates, then `more` (kNoTag entries skipped), in order.
 * Return: RM_STATUS_OK passed; 9 target mode; 251 a tag clear. */
uint32_t PassGates(HBA_NAME port, GateName gate, std::initializer_list<uint32_t> more = {}) {
  const GateRow& row = kGates[gate];
  if (row.refusesTargetMode && Refuses(port, FEATURE_TAG_COMSTAR, true)) return RM_STATUS_ERROR_TARGET_MODE_ADAPTER;
  for (uint32_t tag : row.tags)
    if (Refuses(port, tag, false)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  for (uint32_t tag : more)
    if (Refuses(port, tag, false)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return RM_STATUS_OK;
}

uint32_t PatternTag(const char* pattern) { return HasPattern(pattern) ? uint32_t{FEATURE_TAG_PATTERNTEST} : kNoTag; }

bool FeatureSet(HBA_NAME port, uint32_t tag) {
  uint32_t answer = 0;
  return AskHbaFeature(port, tag, &answer) == RM_STATUS_OK && answer != 0;
}

uint32_t EngineDiagAvailable(HBA_NAME port, uint32_t* version) { return gMainDiagnostic.DiagAvailable(port, version); }

constexpr DiagServices kEngineServices = {EngineDiagAvailable};
const bool kEngineServicesRegistered = (TheDiagServices().Register(&kEngineServices), true);

}  // namespace

uint32_t _IntDiagInit() { return RM_STATUS_OK; }

uint32_t _IntDiagReadPCIRegisters(HBA_NAME port, uint32_t offset, uint8_t* buffer, uint32_t length) {
  if (const uint32_t status = PassGates(port, kGatePciRegs); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagReadPCIRegisters(port, offset, buffer, length);
}

uint32_t _IntDiagReadPCIRegistersV2(HBA_NAME port, uint32_t offset, uint8_t* buffer, uint32_t length) {
  if (const uint32_t status = PassGates(port, kGatePciRegs); status != RM_STATUS_OK) return status;
  if (FeatureSet(port, FEATURE_TAG_IS_MW_NIC_OR_iSCSI))
    return gMainDiagnostic.DiagReadPCIExpressRegisters(port, offset, buffer, length);
  const int32_t pciClass = IsPCIExpressUsingHbaName(port);
  if (pciClass < 0) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  if (pciClass <= 5) return gMainDiagnostic.DiagReadPCIRegistersV2(port, offset, buffer, length);
  return gMainDiagnostic.DiagReadPCIExpressRegisters(port, offset, buffer, length);
}

uint32_t _IntDiagGetWakeupParams(HBA_NAME port, void* params) {
  if (const uint32_t status = PassGates(port, kGateWakeup); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagGetWakeupParams(port, static_cast<RM_WAKEUP_PARAMS*>(params));
}

uint32_t _IntDiagGetLoadListParams(HBA_NAME port, void* params) {
  if (const uint32_t status = PassGates(port, kGateLoadList); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagGetLoadListParams(port, static_cast<RM_FLASHLOADLIST_PARAMS*>(params));
}

uint32_t _IntDiagGetLoopMap(HBA_NAME port, void* map) {
  if (const uint32_t status = PassGates(port, kGateLoopMap); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagGetLoopMap(port, static_cast<_RM_LOOPMAP*>(map));
}

uint32_t _IntDiagBeacon(HBA_NAME port, uint32_t state) {
  if (const uint32_t status = PassGates(port, kGateBeacon); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagBeacon(port, state);
}

uint32_t _IntDiagBeaconState(HBA_NAME port, uint32_t* state) {
  if (const uint32_t status = PassGates(port, kGateBeacon); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagBeaconState(port, state);
}

uint32_t _IntDiagRunPOST(HBA_NAME port, uint32_t* handle) {
  if (const uint32_t status = PassGates(port, kGatePost); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagRunPOST(port, handle);
}

uint32_t _IntDiagLoopBackTestV3(HBA_NAME port, uint32_t type, int32_t cycles, uint8_t stopFlag, uint32_t* handle,
                                uint8_t infinite, const char* pattern) {
  const auto row = LoopbackTypeOf(type);
  const uint32_t typeTag = row ? row->featureTag : kNoTag;
  const uint32_t infiniteTag = infinite != 0 ? uint32_t{FEATURE_TAG_INFINITETEST} : kNoTag;
  if (const uint32_t status = PassGates(port, kGateLoopback, {typeTag, infiniteTag, PatternTag(pattern)});
      status != RM_STATUS_OK)
    return status;
  return gMainDiagnostic.DiagLoopBackTest(port, static_cast<RM_DIAG_LB_TYPE>(type), static_cast<uint32_t>(cycles),
                                          stopFlag != 0, handle, infinite != 0, pattern);
}

uint32_t _IntDiagLoopBackTestV2(HBA_NAME port, uint8_t internal, int32_t cycles, uint8_t stopFlag,
                                uint32_t* handle, uint8_t infinite, const char* pattern) {
  const uint32_t type = internal != 0 ? RM_DIAG_LB_INTERNAL : RM_DIAG_LB_EXTERNAL;
  return _IntDiagLoopBackTestV3(port, type, cycles, stopFlag, handle, infinite, pattern);
}

uint32_t _IntDiagLoopBackTest(HBA_NAME port, uint8_t internal, int32_t cycles, uint8_t stopFlag, uint32_t* handle) {
  return _IntDiagLoopBackTestV2(port, internal, cycles, stopFlag, handle, 0, nullptr);
}

uint32_t _IntDiagPciLoopBackTest(HBA_NAME port, int32_t cycles, uint8_t stopFlag, uint32_t* handle) {
  if (const uint32_t status = PassGates(port, kGatePciLoop); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagPciLoopBackTest(port, static_cast<uint32_t>(cycles), stopFlag != 0, handle, 0,
                                             nullptr);
}

uint32_t _IntDiagPciLoopBackTestV2(HBA_NAME port, int32_t cycles, uint8_t stopFlag, uint32_t* handle,
                                   uint8_t infinite, const char* pattern) {
  if (const uint32_t status = PassGates(port, kGatePciLoopV2, {PatternTag(pattern)}); status != RM_STATUS_OK)
    return status;
  return gMainDiagnostic.DiagPciLoopBackTest(port, static_cast<uint32_t>(cycles), stopFlag != 0, handle,
                                             infinite != 0, pattern);
}

uint32_t _IntDiagEchoTest(HBA_NAME port, HBA_NAME destination, uint32_t cycles, uint8_t stopFlag,
                          uint32_t* handle) {
  if (const uint32_t status = PassGates(port, kGateEcho); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagEchoTest(port, destination, cycles, stopFlag != 0, handle, 0, nullptr);
}

uint32_t _IntDiagEchoTestV2(HBA_NAME port, HBA_NAME destination, uint32_t cycles, uint8_t stopFlag,
                            uint32_t* handle, uint8_t infinite, const char* pattern) {
  if (const uint32_t status = PassGates(port, kGateEchoV2, {PatternTag(pattern)}); status != RM_STATUS_OK)
    return status;
  return gMainDiagnostic.DiagEchoTest(port, destination, cycles, stopFlag != 0, handle, infinite != 0, pattern);
}

uint32_t _IntDiagDownloadFW(HBA_NAME port, const char* file, uint32_t flags, uint32_t* handle) {
  return gMainDiagnostic.DiagDownloadFW(port, file, flags, handle);
}

uint32_t _IntDiagRunMDIOSelfTest(HBA_NAME port, uint32_t* handle) {
  if (const uint32_t status = PassGates(port, kGateMdio); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagRunMDIOSelfTest(port, handle);
}

uint32_t _IntDiagRunTDRTest(HBA_NAME port, uint32_t* handle, uint32_t) {
  if (const uint32_t status = PassGates(port, kGateTdr); status != RM_STATUS_OK) return status;
  return gMainDiagnostic.DiagRunTDRTest(port, handle);
}

uint32_t _IntDiagGetResults(HBA_NAME port, uint32_t handle, void* results) {
  return gMainDiagnostic.DiagGetResults(port, handle, static_cast<rm_diag_results*>(results));
}

uint32_t _IntDiagCancelDiagnostic(HBA_NAME port, uint32_t handle) {
  return gMainDiagnostic.CancelDiagnostic(port, handle);
}

uint32_t _IntDiagRunDPort(HBA_NAME port, uint32_t* handle) { return gMainDiagnostic.DiagRunDPort(port, handle); }
