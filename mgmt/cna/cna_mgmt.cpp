#include "cna/cna_mgmt.h"

#include "cna/cna_model.h"
#include "fc/feature_list.h"

namespace {
constexpr char kLogTitle[] = "CNA Board Management";
}  // namespace

CCvnCNAMgmt::CCvnCNAMgmt(CCvnFeatureList* list, const char* logPath) {
  if (logPath != nullptr) {
    m_pLogFile = std::make_unique<HBAFeatureLogFile>(logPath);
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
