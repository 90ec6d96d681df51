/*
 * Feature queries of the feature list: the answer of a tag for a port,
 * from the list's flags, the converged model, the port's cached vector or,
 * on the port's first query, the feature rules for all 512 tags at once.
 */
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "base/feature_query.h"
#include "fc/inventory/converged_model.h"
#include "fc/features/feature_list.h"
#include "fc/features/feature_predicates.h"
#include "fc/features/feature_rules.h"
#include "fc/features/feature_tag_names.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

/* Tag answered by the list's flag of a read-only root file system. */
constexpr uint32_t kTagReadOnlyFs = 444;
constexpr uint32_t kHighestTag = FEATURE_TAG_COUNT - 1;

/* States of a port's m_FeatureCacheValid. Only the thread that moves it
 * from empty to filling writes the bytes; the release store of "valid"
 * publishes them, and a reader touches them only after an acquire load has
 * seen "valid". Filling is never seen as valid. */
constexpr uint8_t kCacheEmpty = 0;
constexpr uint8_t kCacheValid = 1;
constexpr uint8_t kCacheFilling = 2;

using AnswerVector = std::array<uint8_t, FEATURE_TAG_COUNT>;

bool CacheValid(HbaPort& port) {
  return std::atomic_ref<uint8_t>(port.m_FeatureCacheValid).load(std::memory_order_acquire) == kCacheValid;
}

/* Stores the vector in the port's cache unless another thread stores (or
 * has stored) it; both computed the same bytes. */
void PublishCache(HbaPort& port, const AnswerVector& answers) {
  std::atomic_ref<uint8_t> flag(port.m_FeatureCacheValid);
  uint8_t expected = kCacheEmpty;
  if (!flag.compare_exchange_strong(expected, kCacheFilling, std::memory_order_acquire)) return;
  std::memcpy(port.m_FeatureCache, answers.data(), answers.size());
  flag.store(kCacheValid, std::memory_order_release);
}

fc::FeaturePort FactsOf(const HbaPort& port) {
  fc::FeaturePort facts;
  facts.family = port.m_AdapterFamily;
  facts.devId = port.m_DevId;
  facts.subVendorId = port.m_SubVendorId;
  facts.subDeviceId = port.m_SubDeviceId;
  facts.drvType = port.m_drvType;
  facts.drvFeatureList = port.m_drvFeatureList;
  facts.portType = port.m_PortType;
  facts.isIbm = port.m_IsIBM != 0;
  facts.vpdModel = port.m_VpdModel;
  facts.chip = fc::ReadChipFacts(port.m_Board);
  return facts;
}

/* A converged function's port, or a name the list does not hold, is asked
 * of the converged model once the model exists and is built. */
bool TakesConvergedRoad(const CCvnCNAMgmt* model, const HbaPort* port) {
  const bool fcoeFunction =
      port != nullptr && port->m_PortType != kPortFibreChannel && port->m_PortType != kPortTessalyFC;
  return (port == nullptr || fcoeFunction) && model != nullptr && TheConvergedModel().is_built(model);
}

/* The converged model's answer; 190 for a name it does not know. */
uint32_t ConvergedFeature(HBA_NAME name, uint32_t tag, uint32_t* answer) {
  const ConvergedModel& converged = TheConvergedModel();
  if (!converged.knows_function(name)) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  return converged.feature(name, tag, answer);
}

uint32_t ConvergedFeatureList(HBA_NAME name, uint32_t count, uint8_t* answers) {
  const ConvergedModel& converged = TheConvergedModel();
  if (!converged.knows_function(name)) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  return converged.feature_list(name, count, answers);
}

std::string BoardLine(const char* function, bool cached, uint32_t board) {
  return std::string("[") + function + "] " + (cached ? "Cached. " : "") + "Board " + std::to_string(board);
}

std::string TagLine(uint32_t tag, const std::string& answer) {
  return std::string("tag[") + fc::ConvertTagToString(tag) + ":" + std::to_string(tag) + "]:" + answer;
}

std::string Hex(unsigned value) {
  char text[4];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

}  // namespace

const char* CCvnFeatureList::ConvertTagToString(uint32_t tag) { return fc::ConvertTagToString(tag); }

void CCvnFeatureList::ComputeFeatureVector(const HbaPort& port, std::span<uint8_t> answers) const {
  fc::ComputeFeatureAnswers(FactsOf(port), m_SubFeatureLists, answers);
}

uint32_t CCvnFeatureList::GetHbaFeature(HBA_NAME port, uint32_t tag, uint32_t* answer) {
  if (answer == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (tag > kHighestTag) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  InitFeatureList();

  // One shared hold of the converged model for the whole answer: no
  // rebuild frees the model between the steps below.
  const ConvergedModelReadHold hold;
  const CCvnCNAMgmt* model = GetCNAMgmt();
  HBA_NAME name = port;
  HBA_NAME own;
  if (model != nullptr && TheConvergedModel().function_by_current_mac(port, &own)) name = own;

  switch (tag) {
    case FEATURE_TAG_OS_SUPPORT_SRIOV: *answer = IsSriovSupportedByOs() ? 1 : 0; return RM_STATUS_OK;
    case kTagReadOnlyFs: *answer = IsReadOnlyFS() ? 1 : 0; return RM_STATUS_OK;
    case FEATURE_TAG_SECURE_MGMT: *answer = IsSecureMgmtEnabled() ? 1 : 0; return RM_STATUS_OK;
    case FEATURE_TAG_IS_TESSALY_CNA: *answer = is_Tessaly_CNA(name) != 0 ? 1 : 0; return RM_STATUS_OK;
    default: break;
  }

  HbaPort* found = GetHbaPortObject(name);
  if (TakesConvergedRoad(model, found)) return ConvergedFeature(name, tag, answer);
  if (found == nullptr) return RM_STATUS_ERROR;

  const bool cached = CacheValid(*found);
  uint32_t status = RM_STATUS_OK;
  if (cached) {
    *answer = found->m_FeatureCache[tag];
  } else {
    AnswerVector answers{};
    status = GetHbaFeatureList(name, FEATURE_TAG_COUNT, answers.data());
    if (status == RM_STATUS_OK) *answer = answers[tag];
  }
  if (HBAFeatureLogFile* log = FeatureLog()) {
    log->entry(BoardLine("GetHbaFeature", cached, found->m_Board));
    log->entry(TagLine(tag, std::to_string(*answer)));
  }
  return status;
}

uint32_t CCvnFeatureList::GetHbaFeatureList(HBA_NAME port, uint32_t count, uint8_t* answers) {
  if (answers == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (count > FEATURE_TAG_COUNT) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  InitFeatureList();

  const ConvergedModelReadHold hold;  // as in GetHbaFeature
  const CCvnCNAMgmt* model = GetCNAMgmt();
  HbaPort* found = GetHbaPortObject(port);
  if (TakesConvergedRoad(model, found)) return ConvergedFeatureList(port, count, answers);
  if (found == nullptr) return RM_STATUS_ERROR;

  const bool cached = CacheValid(*found);
  if (cached) {
    std::memcpy(answers, found->m_FeatureCache, count);
  } else {
    AnswerVector computed;
    ComputeFeatureVector(*found, computed);
    PublishCache(*found, computed);
    std::memcpy(answers, computed.data(), count);
  }
  if (HBAFeatureLogFile* log = FeatureLog()) {
    log->entry(BoardLine("GetHbaFeatureList", cached, found->m_Board));
    for (uint32_t tag = 0; tag < count; ++tag)
      if (std::strcmp(fc::ConvertTagToString(tag), fc::kTagNotFound) != 0) log->entry(TagLine(tag, Hex(answers[tag])));
  }
  return RM_STATUS_OK;
}

uint32_t CCvnFeatureList::SearchCommonHbaFeatureList(HBA_NAME port, uint32_t tag, uint32_t* answer) {
  if (answer == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  const HbaPort* found = GetHbaPortObject(port);
  if (found == nullptr) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  *answer = fc::CommonFeatureAnswer(FactsOf(*found), tag, m_SubFeatureLists);
  return RM_STATUS_OK;
}

uint32_t CCvnFeatureList::SearchSpecialHbaFeatureList(HBA_NAME port, uint32_t tag, uint32_t* answer) {
  if (answer == nullptr) return RM_STATUS_ERROR_NULL_BUFFER;
  if (std::strcmp(fc::ConvertTagToString(tag), fc::kTagNotFound) == 0) {
    *answer = fc::kNoRule;
    return RM_STATUS_OK;
  }
  const HbaPort* found = GetHbaPortObject(port);
  *answer = found == nullptr ? 0 : fc::IdentityFeatureAnswer(FactsOf(*found), tag);
  return RM_STATUS_OK;
}

bool CCvnFeatureList::IsComStarPort(HBA_NAME port) {
  const HbaPort* found = GetHbaPortObject(port);
  return found != nullptr && found->m_drvType == fc::kComstarDriverType;
}

bool CCvnFeatureList::IsSLI4(HBA_NAME port) {
  const HbaPort* found = GetHbaPortObject(port);
  return found != nullptr && found->m_SliMode == 4;
}

bool CCvnFeatureList::IsSLI4(unsigned board) {
  const HbaPort* found = GetHbaPortObject(static_cast<uint32_t>(board));
  return found != nullptr && found->m_SliMode == 4;
}

int CCvnFeatureList::UpdateDriverType(int, uint8_t) { return RM_STATUS_OK; }

extern "C" uint32_t _IntGetHBAFeature(HBA_NAME port, uint32_t tag, uint32_t* answer) {
  return gMainFeatureList.GetHbaFeature(port, tag, answer);
}

extern "C" uint32_t _IntGetHBAFeatureList(HBA_NAME port, uint32_t count, uint8_t* answers) {
  return gMainFeatureList.GetHbaFeatureList(port, count, answers);
}

extern "C" uint32_t CvnUpdateDriverType(int board, uint8_t driverType) {
  return static_cast<uint32_t>(gMainFeatureList.UpdateDriverType(board, driverType));
}

namespace {

/* The shared services ask features through this table (base/feature_query.h),
 * registered when the library is loaded. */
constexpr FeatureQuery kFeatureQuery = {.get = _IntGetHBAFeature};
const bool kFeatureQueryRegistered = (RegisterFeatureQuery(&kFeatureQuery), true);

}  // namespace
