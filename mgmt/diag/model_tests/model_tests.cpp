/*
 * The converged port tests run by the firmware through the model: the
 * DMA and loopback runs in passes, one pass of each, and the PHY's self-test
 * and cable TDR.
 */
#include "diag/model_tests/model_tests.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "base/shared_services.h"
#include "mal/loopback_types.h"
#include "mal/model_access.h"
#include "mavrik/controller_settings.h"
#include "mavrik/status.h"

namespace {

/* Loops of one pass at most, and what a run without a count starts with. */
constexpr uint32_t kLoopsPerPass = 4096;
constexpr uint32_t kEndlessLoops = 8192;
/* The pause between entering loopback and starting the test. */
constexpr uint32_t kLoopbackSettleMicroseconds = 1000000;
/* The status of a run stopped by its continue flag. */
constexpr uint32_t kRunStopped = RM_STATUS_ERROR_INITIATOR_NOT_FOUND;

/* The byte counts each test accepts. */
struct ByteRange {
  uint32_t least;
  uint32_t most;
};
constexpr ByteRange kDmaBytes = {4, 4096};
constexpr ByteRange kLoopbackBytes = {64, 8192};

constexpr const char* kDiagnosticsGroup = "Diagnostics";
constexpr const char* kDmaAction = "HostToDDRDMATest";
constexpr const char* kLoopbackAction = "NetworkLoopBackTest";

/* The counters a pass reads, in the order it reads them, and the block's
 * fields they are added to. */
struct Counter {
  const char* name;
  uint32_t CNA_DIAG_RUN_PARAMS::*field;
};
constexpr Counter kCounters[] = {
    {"TotalCompleteCycles", &CNA_DIAG_RUN_PARAMS::ComplCycles},
    {"TotalErrorCycles", &CNA_DIAG_RUN_PARAMS::ErrorCycles},
    {"ReceiveErrorCount", &CNA_DIAG_RUN_PARAMS::RecvErrors},
    {"SendErrorCount", &CNA_DIAG_RUN_PARAMS::XmitErrors},
    {"DataMiscompareCount", &CNA_DIAG_RUN_PARAMS::DataMiscompares},
};

/* The action's parameter slots of both tests. */
enum Slot { kPattern = 0, kByteCount = 1, kLoopCount = 2, kSourcePort = 3, kDestinationPort = 4, kLoopbackType = 5 };

void PutNumber(MalActionBlock& block, Slot slot, uint32_t value) {
  std::snprintf(block.params[slot], MAL_VALUE_SIZE, "%" PRIu32, value);
}

/* The pattern, the byte count and the pass's loops, as both tests take them.
 * The pattern is read no further than its field, whether or not it ends. */
void PutCommonParams(MalActionBlock& block, const CNA_DIAG_RUN_PARAMS& p, uint32_t loops) {
  const size_t n = strnlen(p.TestPattern, sizeof p.TestPattern - 1);
  std::memcpy(block.params[kPattern], p.TestPattern, n);
  block.params[kPattern][n] = '\0';
  PutNumber(block, kByteCount, p.ByteCount);
  PutNumber(block, kLoopCount, loops);
}

/* Adds the five counters of the last pass to the block.
 * Return: 0, or the first failing look-up's or read's status. */
uint32_t AddCounters(uint32_t diagnostics, CNA_DIAG_RUN_PARAMS& p) {
  for (const Counter& c : kCounters) {
    char value[MAL_VALUE_SIZE] = {};
    if (const uint32_t st = MalValueText(diagnostics, c.name, value); st != RM_STATUS_OK) return st;
    p.*c.field += DiagCounterValue(std::string_view(value, strnlen(value, sizeof value)));
  }
  return RM_STATUS_OK;
}

/* A node tag and the caller's record: tag 0 is the model's root, never a
 * controller or a port. */
bool Given(uint32_t tag, const void* record) { return tag != 0 && record != nullptr; }

/* The passes of a run over `pass` (RunOneDmaTest or a loopback pass). */
template <class Pass>
uint32_t RunPasses(CNA_DIAG_RUN_PARAMS& p, ByteRange bytes, Pass pass) {
  if (p.ByteCount < bytes.least || p.ByteCount > bytes.most) return RM_STATUS_ERROR_EXCEEDS_MAXIMUM;
  const bool endless = p.Cycles == 0;
  uint32_t remaining = endless ? kEndlessLoops : p.Cycles;
  uint32_t status = RM_STATUS_OK;
  while (remaining > 0) {
    const uint32_t loops = std::min(remaining, kLoopsPerPass);
    remaining -= loops;
    if (!DiagRunMayGoOn(p)) return kRunStopped;
    if (endless) remaining = kEndlessLoops;
    status = pass(loops);
    if (status != RM_STATUS_OK && p.StopOnError != 0) return status;
  }
  return status;
}

}  // namespace

uint32_t DiagCounterValue(std::string_view text) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) return std::numeric_limits<uint32_t>::max();
  return error == std::errc() ? value : 0;
}

uint32_t RunVORIDmaTest(uint32_t controllerTag, CNA_DIAG_RUN_PARAMS* params) {
  if (!Given(controllerTag, params)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return RunPasses(*params, kDmaBytes, [&](uint32_t loops) { return RunOneDmaTest(controllerTag, loops, params); });
}

uint32_t RunVORINWLoopbackTest(uint32_t controllerTag, uint8_t port, CNA_DIAG_RUN_PARAMS* params) {
  if (!Given(controllerTag, params)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  return RunPasses(*params, kLoopbackBytes,
                   [&](uint32_t loops) { return RunOneNWLoopbackTest(controllerTag, port, loops, params); });
}

uint32_t RunOneDmaTest(uint32_t controllerTag, uint32_t loops, CNA_DIAG_RUN_PARAMS* params) {
  if (!Given(controllerTag, params)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t diagnostics = 0;
  if (const uint32_t st = MalChildGroup(controllerTag, kDiagnosticsGroup, &diagnostics); st != RM_STATUS_OK) return st;
  MalActionBlock block;
  PutCommonParams(block, *params, loops);
  if (const uint32_t st = MalRunAction(diagnostics, kDmaAction, block); st != RM_STATUS_OK) return st;
  return AddCounters(diagnostics, *params);
}

uint32_t RunOneNWLoopbackTest(uint32_t controllerTag, uint8_t port, uint32_t loops, CNA_DIAG_RUN_PARAMS* params) {
  if (!Given(controllerTag, params)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t diagnostics = 0, action = 0;
  if (const uint32_t st = MalChildGroup(controllerTag, kDiagnosticsGroup, &diagnostics); st != RM_STATUS_OK) return st;
  if (const uint32_t st = MAL_get_node_tag(diagnostics, kLoopbackAction, &action, MAL_NODE_ACTION); st != RM_STATUS_OK)
    return st;
  MalActionBlock block;
  PutCommonParams(block, *params, loops);
  PutNumber(block, kSourcePort, port);
  PutNumber(block, kDestinationPort, port);
  const char* type = MalLoopbackText(params->LBTest);
  std::snprintf(block.params[kLoopbackType], MAL_VALUE_SIZE, "%s", type != nullptr ? type : "");

  if (const uint32_t st = MAL_EnterLoopbackMode(controllerTag, port, port, params->LBTest); st != RM_STATUS_OK) {
    MAL_ExitLoopbackMode(controllerTag, port, port);
    return st;
  }
  cvn_usleep(kLoopbackSettleMicroseconds);
  if (const uint32_t st = MAL_do_action(diagnostics, action, block.params, block.newTags, 0); st != RM_STATUS_OK) {
    MAL_ExitLoopbackMode(controllerTag, port, port);
    return st;
  }
  if (const uint32_t st = MAL_ExitLoopbackMode(controllerTag, port, port); st != RM_STATUS_OK) return st;
  return AddCounters(diagnostics, *params);
}

uint32_t RunMDIOSelfTest(uint32_t portTag, uint32_t* result) {
  if (!Given(portTag, result)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  *result = 1;
  if (const uint32_t st = MAL_10GBaseT_SelfTest(portTag); st != RM_STATUS_OK) return st;
  return MAL_10GBaseT_GetSelfTestResult(portTag, result);
}

uint32_t RunTDRTest(uint32_t portTag, MAL_10GBASET_TDR_RESULTS* results) {
  if (!Given(portTag, results)) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const uint32_t st = MAL_10GBaseT_RunTDR(portTag); st != RM_STATUS_OK) return st;
  return MAL_10GBaseT_GetTDRResult(portTag, results);
}
