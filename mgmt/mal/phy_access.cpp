/*
 * The 10GBASE-T PHY of a port: its "BaseT10G" group's attributes and
 * counters, self test and cable test results, cable NVP and the group's
 * three actions.
 */
#include <cstddef>
#include <cstdio>

#include "mal/record_steps.h"
#include "mal/settings.h"
#include "mavrik/phy_channels.h"

namespace {

constexpr const char* kPhyGroup = "BaseT10G";

/* Runs the PHY's action `name` with `block` (raw flag 0); on a failure the
 * model's last status is read so that its reason is logged.
 * Return: the look-ups' status (114), or the action's (0, 64, 114). */
uint32_t RunPhyAction(uint32_t port, const char* name, MalActionBlock& block) {
  return MalRunGroupAction(port, kPhyGroup, name, block);
}

}  // namespace

extern "C" {

uint32_t MAL_10GBaseT_GetAttributes(uint32_t port, MAL_10GBASET_ATTRIBUTES* a) {
  if (a == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t phy = 0;
  if (const uint32_t st = MalChildGroup(port, kPhyGroup, &phy); st != RM_STATUS_OK) return st;
  const uint32_t st = MalReads()
                          .Then(MAL_GetIntProperties, phy,
                                {MalWord("TimeSinceLinkHigh", &a->TimeSinceLinkHigh),
                                 MalWord("TimeSinceLinkLow", &a->TimeSinceLinkLow),
                                 MalWord("AverageMSEPairA", &a->AverageMSEPairA),
                                 MalWord("AverageMSEPairB", &a->AverageMSEPairB),
                                 MalWord("AverageMSEPairC", &a->AverageMSEPairC),
                                 MalWord("AverageMSEPairD", &a->AverageMSEPairD),
                                 MalWord("LDPCFrameHigh", &a->LDPCFrameHigh), MalWord("LDPCFrameLow", &a->LDPCFrameLow),
                                 MalWord("PHYCRC8High", &a->PHYCRC8High), MalWord("PHYCRC8Low", &a->PHYCRC8Low),
                                 MalWord("Temperature", &a->Temperature)})
                          .Then(MAL_GetHexProperties, phy,
                                {MalWord("10GBaseTDiagStatus", &a->DiagStatus), MalWord("PairASNR", &a->PairASNR),
                                 MalWord("PairBSNR", &a->PairBSNR), MalWord("PairCSNR", &a->PairCSNR),
                                 MalWord("PairDSNR", &a->PairDSNR)})
                          .status();
  if (st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY nvp[] = {MalWord("NVPValue", &a->CableNVP)};
  (void)MalRead(MAL_GetIntProperties, phy, nvp);  // not reported: CableNVP stays 0
  MAL_PROP_ENTRY reason[] = {MalWord("PhyLinkDownReason", &a->LinkDownReason)};
  return MalRead(MAL_GetIntProperties, phy, reason);
}

uint32_t MAL_10GBaseT_GetStatistics(uint32_t port, MAL_10GBASET_STATISTICS* s) {
  if (s == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t phy = 0;
  if (const uint32_t st = MalChildGroup(port, kPhyGroup, &phy); st != RM_STATUS_OK) return st;
  uint64_t frames = 0;
  MAL_PROP_ENTRY wide[] = {{"PHYFrameCounter", &frames, sizeof frames}};
  (void)MalRead(MAL_GetInt64Properties, phy, wide);  // not reported: the counter stays 0
  s->PHYFrameCounter = frames;
  MAL_PROP_ENTRY e[] = {MalWord("MDIPLLEventCounter", &s->MDIPLLEventCounter),
                        MalWord("10GEMIEventCounter", &s->EMI10GEventCounter)};
  return MalRead(MAL_GetIntProperties, phy, e);
}

uint32_t MAL_10GBaseT_ClearCounters(uint32_t port) {
  uint32_t phy = 0;
  if (const uint32_t st = MalChildGroup(port, kPhyGroup, &phy); st != RM_STATUS_OK) return st;
  uint32_t supported = 0;
  MAL_PROP_ENTRY e[] = {MalWord("IsClearCountersSupported", &supported)};
  if (const uint32_t st = MalRead(MAL_GetBoolProperties, phy, e); st != RM_STATUS_OK) return st;
  if (supported == 0) return RM_STATUS_ERROR_FW_NOT_SUPPORTED;  // 2 (neither true nor false) goes on
  MalActionBlock block;
  return MalRunAction(phy, "ClearCounters", block);
}

uint32_t MAL_10GBaseT_GetSelfTestResult(uint32_t port, uint32_t* result) {
  if (result == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t phy = 0;
  if (const uint32_t st = MalChildGroup(port, kPhyGroup, &phy); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {MalWord("SelfTestResult", result)};
  return MalRead(MAL_GetIntProperties, phy, e);
}

uint32_t MAL_10GBaseT_GetTDRResult(uint32_t port, MAL_10GBASET_TDR_RESULTS* r) {
  if (r == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t phy = 0;
  if (const uint32_t st = MalChildGroup(port, kPhyGroup, &phy); st != RM_STATUS_OK) return st;
  MAL_PROP_ENTRY e[] = {MalWord("PairAResult", &r->PairAResult),
                        MalWord("PairBResult", &r->PairBResult),
                        MalWord("PairCResult", &r->PairCResult),
                        MalWord("PairDResult", &r->PairDResult),
                        MalWord("PairALengthEstimation", &r->PairALengthEstimation),
                        MalWord("PairBLengthEstimation", &r->PairBLengthEstimation),
                        MalWord("PairCLengthEstimation", &r->PairCLengthEstimation),
                        MalWord("PairDLengthEstimation", &r->PairDLengthEstimation),
                        MalWord("NVPUsed", &r->NVPUsed)};
  return MalRead(MAL_GetIntProperties, phy, e);
}

uint32_t MAL_10GBaseT_SetCableNVP(uint32_t port, uint32_t nvp) {
  uint32_t phy = 0;
  if (const uint32_t st = MalChildGroup(port, kPhyGroup, &phy); st != RM_STATUS_OK) return st;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(nvp));
  return MalWriteProperty(phy, "NVPValue", text);
}

uint32_t MAL_10GBaseT_SelfTest(uint32_t port) {
  /* The action needs a test type and a source pair: empty texts would be
   * refused by the model's validation, so the test never ran. */
  MalActionBlock block;
  MalPutParam(block, 0, "Noise");  // TestType
  MalPutParam(block, 1, "PairA");  // SourceCable
  MalPutParam(block, 2, nullptr);  // TargetCable: none
  return RunPhyAction(port, "SelfTest", block);
}

uint32_t MAL_10GBaseT_RunTDR(uint32_t port) {
  MalActionBlock block;
  return RunPhyAction(port, "RunTDR", block);
}

}  // extern "C"

static_assert(sizeof(MAL_10GBASET_ATTRIBUTES) == 72 && offsetof(MAL_10GBASET_ATTRIBUTES, CableNVP) == 64);
static_assert(sizeof(MAL_10GBASET_STATISTICS) == 24 && offsetof(MAL_10GBASET_STATISTICS, PHYFrameCounter) == 12 &&
              offsetof(MAL_10GBASET_STATISTICS, MDICRC8Counter) == 20);
static_assert(sizeof(MAL_10GBASET_TDR_RESULTS) == 36 && offsetof(MAL_10GBASET_TDR_RESULTS, NVPUsed) == 32);
