/*
 * Supplies a converged model that opens its log and readies the feature list but holds no
 * adapters. The free functions are the entries that RegisterCnaModel puts in its table.
 * GetCnaAdapter finds nothing and construction leaves Initialised false, so lookups and
 * IsCnaMgmtBuilt answer false, while feature queries succeed with 255.
 */
#include "cna/cna_mgmt.h"

#include <algorithm>

#include "cna/cna_model.h"
#include "fc/features/feature_list.h"
#include "mavrik/status.h"

namespace {
constexpr char kLogTitle[] = "CNA Board Management";
/* The model's answer to a feature tag it does not know. */
constexpr uint8_t kUnknownTagAnswer = 255;
}  // namespace

CCvnCNAMgmt::CCvnCNAMgmt(CCvnFeatureList* list, const char* logPath) {
  if (logPath != nullptr) {
    m_pLogFile = std::make_unique<HBAFeatureLogFile>(logPath);
    // A log that reports itself invalid is dropped, so later code need only test the pointer for
    // null.
    if (m_pLogFile->isLogValid())
      m_pLogFile->writeHeader(kLogTitle);
    else
      m_pLogFile.reset();
  }
  if (list != nullptr && !list->IsInit()) list->InitFeatureList();
}

CCvnCNAMgmt::~CCvnCNAMgmt() = default;

CnaAdapter* CCvnCNAMgmt::GetCnaAdapter(HBA_NAME) const { return nullptr; }

extern "C" int CvnInitCNAMgmt(uint8_t rebuild) { return static_cast<int>(gMainFeatureList.InitCNAMgmt(rebuild)); }

CCvnCNAMgmt* MakeCnaMgmt(CCvnFeatureList* list, const char* logPath) { return new CCvnCNAMgmt(list, logPath); }

// A null model is allowed, as delete ignores it.
void DeleteCnaMgmt(CCvnCNAMgmt* model) { delete model; }

bool IsCnaMgmtBuilt(const CCvnCNAMgmt* model) { return model != nullptr && model->IsInit(); }

bool GetCnaAdapterFacts(const CCvnCNAMgmt* model, HBA_NAME name, ConvergedAdapterFacts* facts) {
  const CnaAdapter* adapter = model != nullptr ? model->GetCnaAdapter(name) : nullptr;
  // On false, `facts` is left untouched.
  if (adapter == nullptr || facts == nullptr) return false;
  facts->model_tag = adapter->VortigenTag;
  facts->tessaly = adapter->m_bTessaly != 0;
  facts->wrenfold = adapter->m_bWrenfold != 0;
  return true;
}

bool GetCnaFunctionFromCurrentMAC(const CCvnCNAMgmt*, HBA_NAME, HBA_NAME*) { return false; }

bool IsCnaFunction(const CCvnCNAMgmt*, HBA_NAME) { return false; }

uint32_t GetCNAFeature(CCvnCNAMgmt*, HBA_NAME, uint32_t, uint32_t* answer) {
  *answer = kUnknownTagAnswer;
  return RM_STATUS_OK;
}

// `answers` must hold `count` bytes: a count of 3 stores 255, 255, 255, and 0 writes nothing.
uint32_t GetCNAFeatureList(CCvnCNAMgmt*, HBA_NAME, uint32_t count, uint8_t* answers) {
  std::fill_n(answers, count, kUnknownTagAnswer);
  return RM_STATUS_OK;
}
