#include "fc/attributes/port_statistics.h"

#include <cstring>
#include <optional>

#include "base/log.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/attributes/attribute_list_writer.h"
#include "fc/inventory/board_map.h"
#include "fc/inventory/converged_model.h"
#include "fc/inventory/lock_trace.h"
#include "fc/attributes/port_reads.h"
#include "fc/mailbox/record_field.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/features.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "vrk/port_info.h"

namespace {

constexpr uint32_t kRefreshAdapterAndFunction = 10;
constexpr uint32_t kOk = RM_STATUS_OK;
constexpr uint32_t kInsufficient = RM_STATUS_ERROR_INSUFFICIENT_BUFFER_SIZE;

/* READ_STATUS (48 bytes) and READ_LNK_STAT (40 bytes) record offsets. */
namespace read_status {
constexpr size_t kBytes = 48;
constexpr size_t kActiveXri = 4, kActiveRpi = 6, kSequencesTransmitted = 24, kSequencesReceived = 28,
                 kExchangesOriginated = 32, kExchangesResponded = 36, kPBusy = 40, kFBusy = 44;
}  // namespace read_status
namespace read_link_status {
constexpr size_t kBytes = 40;
constexpr size_t kPrimitiveSeqTimeouts = 28, kElasticOverruns = 32, kArbitrationTimeouts = 36;
}  // namespace read_link_status

enum : uint16_t {
  kSecondsSinceReset = 1025, kOrigExchanges = 1026, kRespExchanges = 1027, kTxSequences = 1028,
  kRxSequences = 1029, kTxFrames = 1030, kRxFrames = 1031, kTxWords = 1032, kRxWords = 1033, kTxKBytes = 1034,
  kRxKBytes = 1035, kLipCount = 1036, kNosCount = 1037, kErrorFrames = 1038, kDumpedFrames = 1039,
  kLinkFailures = 1040, kLossOfSync = 1041, kLossOfSignal = 1042, kPrimSeqErrors = 1043, kInvalidTxWords = 1044,
  kInvalidCrc = 1045, kLinkEventTag = 1046, kActiveXri = 1047, kActiveRpi = 1048, kRxPBusy = 1049,
  kRxFBusy = 1056, kPrimSeqTimeouts = 1057, kElasticOverruns = 1058, kArbTimeouts = 1059,
  kMdiPllEvents = 1060, kCounter1061 = 1061, kEmiEvents = 1062, kPhyFrames = 1063, kCounter1064 = 1064,
};

/* Kilobytes of a word count, truncated. */
uint64_t KBytes(HBA_INT64 words) { return static_cast<uint64_t>(words) * 4 / 1024; }

/* A feature answer: nullopt when the query itself fails. */
std::optional<uint32_t> Feature(const HBA_NAME& name, uint32_t tag, uint32_t* status) {
  uint32_t answer = 0;
  *status = _IntGetHBAFeature(name, tag, &answer);
  if (*status != RM_STATUS_OK) return std::nullopt;
  return answer;
}

uint32_t ReadStatistics(const HBA_NAME& name, HBA_PORTSTATISTICS* statistics) {
  const HBA_HANDLE handle = findHbaByWwn(&name, 1);
  if (handle == 0) return RM_STATUS_ERROR_WWN_OR_MAC_NOT_FOUND;
  TraceLock("buildPortStatistics: calling acquireHbaSemaphore: ");
  if (acquireHbaSemaphore(&name) != RM_STATUS_OK) {
    TraceLockBusy("buildPortStatistics", handle);
    CloseLocalAdapter(handle);
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  StatisticsReadEnd end;
  const HBA_STATUS status = ReadPortZeroStatistics(handle, statistics, &end);
  if (LockTraceOn())
    rm_fprintf(LogFp, "buildPortStatistics: calling releaseHbaSemaphore (%u): ", static_cast<unsigned>(end));
  releaseHbaSemaphore(&name);
  CloseLocalAdapter(handle);
  return status;
}

/* The HBA API and mailbox counters of a Fibre Channel port or FCoE
 * function; RM_STATUS_FAILED when the extra counters cannot be read (the
 * list ends after 1045, with status 0). */
uint32_t AppendPortCounters(const HBA_NAME& name, fc::AttributeListWriter& list, bool tenGBaseT, uint32_t mode) {
  HBA_PORTSTATISTICS s{};
  const uint32_t status = ReadStatistics(name, &s);
  if (status != RM_STATUS_OK) return status;
  const struct {
    uint16_t id;
    HBA_INT64 value;
  } counters[] = {{kSecondsSinceReset, s.SecondsSinceLastReset}, {kTxFrames, s.TxFrames}, {kRxFrames, s.RxFrames},
                  {kTxWords, s.TxWords}, {kRxWords, s.RxWords}, {kLipCount, s.LIPCount}, {kNosCount, s.NOSCount},
                  {kErrorFrames, s.ErrorFrames}, {kDumpedFrames, s.DumpedFrames},
                  {kLinkFailures, s.LinkFailureCount}, {kLossOfSync, s.LossOfSyncCount},
                  {kLossOfSignal, s.LossOfSignalCount}, {kPrimSeqErrors, s.PrimitiveSeqProtocolErrCount},
                  {kInvalidTxWords, s.InvalidTxWordCount}, {kInvalidCrc, s.InvalidCRCCount}};
  for (const auto& c : counters) {
    if (c.id == kErrorFrames && tenGBaseT) continue;
    if (!list.Int64(c.id, static_cast<uint64_t>(c.value))) return kInsufficient;
  }
  ADDL_HBA_STATISTICS a{};
  if (getAddlHbaStatistics(&name, 0, &a) != RM_STATUS_OK) return RM_STATUS_FAILED;
  const struct {
    uint16_t id;
    uint64_t value;
  } extras[] = {{kOrigExchanges, a.exchangesOriginated}, {kRespExchanges, a.exchangesResponded},
                {kTxSequences, a.sequencesTransmitted}, {kRxSequences, a.sequencesReceived},
                {kTxKBytes, KBytes(s.TxWords)}, {kRxKBytes, KBytes(s.RxWords)}},
    detailed[] = {{kLinkEventTag, a.linkEventTag}, {kActiveXri, a.activeXri}, {kActiveRpi, a.activeRpi},
                  {kRxPBusy, a.pBusyFrames}, {kRxFBusy, a.fBusyFrames}, {kPrimSeqTimeouts, a.primitiveSeqTimeouts},
                  {kElasticOverruns, a.elasticOverruns}, {kArbTimeouts, a.arbitrationTimeouts}};
  for (const auto& c : extras)
    if (!list.Int64(c.id, c.value)) return kInsufficient;
  if (mode != kStatisticsWithExtraCounters) return kOk;
  for (const auto& c : detailed)
    if (!list.Int64(c.id, c.value)) return kInsufficient;
  return kOk;
}

/* The 10GBASE-T PHY counters the converged model answers. */
bool AppendPhyCounters(const HBA_NAME& name, fc::AttributeListWriter& list) {
  const ConvergedModel& model = TheConvergedModel();
  for (uint16_t id : {kMdiPllEvents, kCounter1061, kEmiEvents}) {
    uint32_t value = 0;
    if (model.attribute_int32(name, id, &value) == RM_STATUS_OK && !list.Int64(id, value)) return false;
  }
  uint64_t frames = 0;
  if (model.attribute_int64(name, kPhyFrames, &frames) == RM_STATUS_OK && !list.Int64(kPhyFrames, frames))
    return false;
  uint32_t value = 0;
  return model.attribute_int32(name, kCounter1064, &value) != RM_STATUS_OK || list.Int64(kCounter1064, value);
}

}  // namespace

uint32_t buildPortStatistics(const HBA_NAME* name, uint8_t* firstRecord, uint32_t* count, uint16_t* used,
                             uint16_t limit, uint32_t mode) {
  if (name == nullptr || firstRecord == nullptr || count == nullptr || used == nullptr)
    return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t status = RM_STATUS_OK;
  const std::optional<uint32_t> statistics = Feature(*name, FEATURE_TAG_STATISTICS, &status);
  if (statistics && *statistics == 0) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;

  bool iscsiOrNic = false, converged = false;
  for (uint32_t tag : {FEATURE_TAG_IS_MW_iSCSI, FEATURE_TAG_IS_MW_NIC, FEATURE_TAG_IS_MW_FCoE}) {
    const std::optional<uint32_t> answer = Feature(*name, tag, &status);
    if (!answer) return status & 0xFFu;
    if (*answer != 1) continue;
    converged = true;
    iscsiOrNic = tag != FEATURE_TAG_IS_MW_FCoE;
    break;
  }
  if (converged) TheConvergedModel().refresh(*name, kRefreshAdapterAndFunction);
  const std::optional<uint32_t> phy = Feature(*name, kTag10GBaseT, &status);
  const bool tenGBaseT = phy && *phy == 1;

  fc::AttributeListWriter list(firstRecord, count, used, limit);
  if (!iscsiOrNic) {
    status = AppendPortCounters(*name, list, tenGBaseT, mode);
    if (status == RM_STATUS_FAILED) return RM_STATUS_OK;
    if (status != RM_STATUS_OK) return status & 0xFFu;
  }
  if (tenGBaseT && !AppendPhyCounters(*name, list)) return kInsufficient;
  return RM_STATUS_OK;
}

uint32_t getAddlHbaStatistics(const HBA_NAME* name, HBA_HANDLE handle, ADDL_HBA_STATISTICS* statistics) {
  if (name == nullptr || statistics == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const int32_t found = CvnGetBoardNumber(name);
  if (found < 0) return RM_STATUS_ERROR_INVALID_HANDLE;
  *statistics = {};
  TraceLock("getAddlHbaStatistics: calling acquireHbaSemaphore: ");
  if (acquireHbaSemaphore(name) != RM_STATUS_OK) {
    TraceLockBusy("getAddlHbaStatistics", handle);
    return RM_STATUS_ERROR_ADAPTER_BUSY;
  }
  const auto board = static_cast<uint32_t>(found);
  ADDL_HBA_STATISTICS& a = *statistics;
  uint8_t status[read_status::kBytes] = {};
  if (ReadStatus(board, status, 0) == RM_STATUS_OK) {
    namespace r = read_status;
    a.exchangesOriginated = fc::LoadAt<uint32_t>(status, r::kExchangesOriginated);
    a.exchangesResponded = fc::LoadAt<uint32_t>(status, r::kExchangesResponded);
    a.sequencesTransmitted = fc::LoadAt<uint32_t>(status, r::kSequencesTransmitted);
    a.sequencesReceived = fc::LoadAt<uint32_t>(status, r::kSequencesReceived);
    a.activeXri = fc::LoadAt<uint16_t>(status, r::kActiveXri);
    a.activeRpi = fc::LoadAt<uint16_t>(status, r::kActiveRpi);
    a.pBusyFrames = fc::LoadAt<uint32_t>(status, r::kPBusy);
    a.fBusyFrames = fc::LoadAt<uint32_t>(status, r::kFBusy);
  }
  uint8_t link[read_link_status::kBytes] = {};
  if (ReadLinkStatus(board, link) == RM_STATUS_OK) {
    namespace r = read_link_status;
    a.primitiveSeqTimeouts = fc::LoadAt<uint32_t>(link, r::kPrimitiveSeqTimeouts);
    a.elasticOverruns = fc::LoadAt<uint32_t>(link, r::kElasticOverruns);
    a.arbitrationTimeouts = fc::LoadAt<uint32_t>(link, r::kArbitrationTimeouts);
  }
  VRK_LINK_INFO info{};
  if (GetLinkInfo(static_cast<int>(board), &info) == 0) a.linkEventTag = info.a_linkEventTag;
  TraceLock("getAddlHbaStatistics: calling releaseHbaSemaphore: ");
  releaseHbaSemaphore(name);
  return RM_STATUS_OK;
}
