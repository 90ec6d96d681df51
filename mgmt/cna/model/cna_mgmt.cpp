#include "cna/model/cna_mgmt.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <set>
#include <sstream>

#include "cna/model/cna_model.h"
#include "fc/features/feature_list.h"
#include "fc/features/feature_predicates.h"
#include "fc/inventory/conversions.h"
#include "mavrik/model_access.h"
#include "mavrik/status.h"
#include "vori/core/tree_lock.h"

namespace {
constexpr char kLogTitle[] = "CNA Board Management";
constexpr char kSyntheticPrefix[] = "MWN-";
/* The hierarchy version the property model reports at its start. */
char VoriHierarchyVersion[256] = {};

/* The models whose property model is started. The process-wide feature
 * list deletes its model only when the process ends, after the property
 * model's own statics are gone; so at the first start a handler is
 * registered that stops every started model before them (an exit handler
 * registered later runs earlier). Never destroyed. */
std::mutex& StartedLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::set<CCvnCNAMgmt*>& Started() {
  static auto* models = new std::set<CCvnCNAMgmt*>;
  return *models;
}

/* True while the property model's root can be reached. */
bool TreeBuilt() {
  uint32_t tag = 0;
  return MAL_get_node_tag(0, "VORIServiceVersion", &tag, MAL_NODE_PROPERTY) == RM_STATUS_OK;
}

/* A PCIe text that says the value is not known ("Not Available", "n/a"). */
bool UnknownPcieText(const std::string& text) { return !text.empty() && (text[0] == 'N' || text[0] == 'n'); }

}  // namespace

std::string SyntheticSerial(const std::string& macText) {
  std::string serial = kSyntheticPrefix;
  bool appended = false;
  for (const char c : macText) {
    if (c == '-' || (c == '0' && !appended)) continue;
    serial += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    appended = true;
  }
  return serial;
}

CCvnCNAMgmt::CCvnCNAMgmt(CCvnFeatureList* featureList, const char* logPath) : FeatureList(featureList) {
  if (logPath != nullptr) {
    LogFile = std::make_unique<HBAFeatureLogFile>(logPath);
    if (LogFile->isLogValid())
      LogFile->writeHeader(kLogTitle);
    else
      LogFile.reset();
  }
  if (FeatureList != nullptr && !FeatureList->IsInit()) FeatureList->InitFeatureList();
  {
    LockHolder hold(Lock);
    InitVortigenMgmt();
    int next = static_cast<int>(NextBoardNum);
    for (CnaAdapter* a : CnaAdapters) {
      a->Init(&next);
      FCoECount += a->FCoECount;
      ISCSICount += a->ISCSICount;
      NICCount += a->NICCount;
    }
    NextBoardNum = static_cast<uint32_t>(next);
    if (CnaAdapters.size() > 1) GroupBySerial();
    if (!CnaSerialMap.empty()) NumberAsics();
  }
  WriteDebug();
}

bool CCvnCNAMgmt::OnPresentTree() const { return !VoriStarted || TreeBuild == vori_tree_build(); }

CCvnCNAMgmt* ModelOnPresentTree(CCvnCNAMgmt* model) {
  if (model == nullptr || !model->OnPresentTree()) return nullptr;
  if (model->IsVORIInitialized()) vori_pin_tree_build(model->TreeBuildOf());
  return model;
}

void CCvnCNAMgmt::NoteStarted() {
  static std::once_flag registered;
  std::call_once(registered, [] { std::atexit(StopStartedModels); });
  std::lock_guard<std::mutex> hold(StartedLock());
  Started().insert(this);
}

void CCvnCNAMgmt::StopStartedModels() {
  std::lock_guard<std::mutex> hold(StartedLock());
  for (CCvnCNAMgmt* model : Started()) model->StopVori();
  Started().clear();
}

void CCvnCNAMgmt::StopVori() {
  if (!VoriStarted) return;
  const uint32_t st = MAL_VORI_Exit();
  VoriStarted = false;
  Entry("[~CCvnCNAMgmt] MAL_VORI_Exit. rmStatus=" + std::to_string(st) + " . Time: " + HBAFeatureLogFile::todayDate());
}

CCvnCNAMgmt::~CCvnCNAMgmt() {
  {
    std::lock_guard<std::mutex> hold(StartedLock());
    Started().erase(this);
  }
  CnaSerialMap.clear();
  for (CnaAdapter* a : CnaAdapters) delete a;
  CnaAdapters.clear();
  CnaHbaNameMap.clear();
  CnaBoardNumMap.clear();
  CnaTempMACMap.clear();
  StopVori();
  LogFile.reset();
}

void CCvnCNAMgmt::Entry(const std::string& text) const {
  if (LogFile) LogFile->entry(text);
}

void CCvnCNAMgmt::Comment(const std::string& text) const {
  if (LogFile) LogFile->comment(text);
}

void CCvnCNAMgmt::InitVortigenMgmt() {
  Entry("Calling MAL_VORI_Init(). Time: " + HBAFeatureLogFile::todayDate());
  if (const uint32_t st = MAL_VORI_Init(VoriServiceVersion, VoriHierarchyVersion); st != RM_STATUS_OK) {
    Entry("[InitVortigenMgmt]MAL_VORI_Init failed. Error= " + std::to_string(st));
    Entry("MAL_VORI_Init() failed. Time: " + HBAFeatureLogFile::todayDate());
    // A start that fails after the tree was built (no adapter serial
    // numbers, an unreadable version) still counts this model as a client:
    // give it back, so that a failed start leaves no property model running.
    if (st != RM_STATUS_ERROR_ADAPTER_BUSY && TreeBuilt()) MAL_VORI_Exit();
    return;
  }
  VoriStarted = true;
  TreeBuild = vori_tree_build();
  NoteStarted();
  Entry("MAL_VORI_Init() returned OK. Time: " + HBAFeatureLogFile::todayDate());
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE, 0);
  uint32_t count = MAL_TAG_LIST_SIZE;
  if (const uint32_t st = MAL_EnumerateVortigens(&count, tags.data()); st != RM_STATUS_OK) {
    Entry("[InitVortigenMgmt]MAL_EnumerateVortigens failed. Error= " + std::to_string(st));
    return;
  }
  count = std::min<uint32_t>(count, MAL_TAG_LIST_SIZE);
  Entry("[InitVortigenMgmt]MAL_EnumerateVortigens OK. Number of Vortigens=  " + std::to_string(count));
  for (uint32_t i = 0; i < count; ++i) {
    auto* adapter = new CnaAdapter(static_cast<int>(tags[i]), LogFile.get(), this, FeatureList);
    ++CnaCount;
    if (const uint32_t st = adapter->GetProps(); st != RM_STATUS_OK) {
      Entry("[InitVortigenMgmt]GetVortiProps failed. Error= " + std::to_string(st) + "\n .VortiTag= 0x" +
            HexText(tags[i]));
      delete adapter;
      --CnaCount;
      continue;
    }
    adapter->PCIeInfoKnown = !UnknownPcieText(adapter->PCIeLinkSpeed) && !UnknownPcieText(adapter->PCIeBusWidth);
    CnaAdapters.push_back(adapter);
  }
  Initialised = true;
  Entry("[InitVortigenMgmt] ***DONE***. Time: " + HBAFeatureLogFile::todayDate());
}

void CCvnCNAMgmt::GroupBySerial() {
  for (CnaAdapter* a : CnaAdapters) {
    if (IsNoSerial(a->m_Name)) {
      const CnaFunction* chosen = a->NICCount >= 1 && !a->NICs.empty()         ? static_cast<CnaFunction*>(a->NICs[0])
                                  : a->ISCSICount >= 1 && !a->ISCSIs.empty() ? a->ISCSIs[0]
                                                                             : nullptr;
      if (chosen != nullptr) a->m_Name = SyntheticSerial(chosen->CurrentMacText);
      continue;
    }
    for (CnaAdapter* b : CnaAdapters) {
      if (b == a || b->m_Name != a->m_Name) continue;
      if (a->m_PortNames.empty())
        for (const CnaPort* p : a->Ports) a->m_PortNames += p->PortName;
      if (a->m_pAsicContainer == nullptr) {
        auto& group = CnaSerialMap[a->m_Name];
        if (!group) group = std::make_unique<AsicContainerBase>(a->m_Name);
        a->m_pAsicContainer = group.get();
        group->AddAdapter(a);
      }
    }
  }
}

void CCvnCNAMgmt::NumberAsics() {
  for (const auto& [serial, group] : CnaSerialMap) {
    uint32_t n = 0;
    for (AdapterBase* member : group->Adapters()) member->m_AsicIndex = ++n;
  }
}

void CCvnCNAMgmt::SetForcedRefresh() {
  LockHolder hold(Lock);
  ForcedRefresh = true;
}

bool CCvnCNAMgmt::TakeForcedRefresh() {
  LockHolder hold(Lock);
  const bool was = ForcedRefresh;
  ForcedRefresh = false;
  return was;
}

bool CCvnCNAMgmt::RefreshedWithin(const CnaFunction& f, uint64_t now, uint64_t intervalMs) {
  LockHolder hold(Lock);
  return f.Refreshed && now - f.LastRefreshMs < intervalMs;
}

void CCvnCNAMgmt::NoteRefreshed(CnaFunction& f, uint64_t now) {
  LockHolder hold(Lock);
  f.LastRefreshMs = now;
  f.Refreshed = true;
}

uint32_t CCvnCNAMgmt::SetVORIDebugLevel(uint32_t level) { return MAL_SetVoriDebugLevel(static_cast<int32_t>(level)); }

bool CCvnCNAMgmt::IsVORIRunning() {
  std::vector<uint32_t> instances(MAL_TAG_LIST_SIZE, 0);
  uint32_t count = 0;
  return MAL_get_valid_instances(0, "Vortigen", instances.data(), &count) == RM_STATUS_OK;
}

void CCvnCNAMgmt::WriteDebug() {
  if (!LogFile) return;
  Entry("Is CNA Board map initialized : " + std::to_string(Initialised ? 1 : 0) +
        "\nCNA port count (iSCSI+NIC)   : " + std::to_string(NextBoardNum - kFirstCnaBoardNumber) +
        "\nFCoE port count              : " + std::to_string(FCoECount) +
        "\niSCSI count                  : " + std::to_string(ISCSICount) +
        "\nNIC count                    : " + std::to_string(NICCount) +
        "\nCNA Count                    : " + std::to_string(CnaCount) + "\n");
  for (CnaAdapter* a : CnaAdapters) {
    a->WriteDebug(LogFile.get());
    for (const CnaPort* p : a->Ports)
      Entry("Physical Port: " + std::to_string(p->PortNumber) + "\n   NIC count: " + std::to_string(p->NICCount) +
            "\n");
  }
  Comment("FC/FCoE devices dump...");
  if (FeatureList != nullptr && FeatureList->IsInit()) {
    for (const HbaPort* p : *FeatureList->GetHbaPortList()) {
      std::ostringstream dump;
      dump << *p;
      Entry(dump.str());
    }
  }
  Comment("Done FC/FCoE devices.");
  Comment("CnaHbaNameMap dump...");
  for (const auto& [key, f] : CnaHbaNameMap)
    Entry("first:" + std::to_string(key) + " .second: " + Convert::toString(&f->HbaName));
  Comment("CnaBoardNumMap dump...");
  for (const auto& [board, f] : CnaBoardNumMap)
    Entry("first:" + std::to_string(board) + " .second: " + Convert::toString(&f->HbaName));
  Comment("CnaTempMACMap dump...");
  for (const auto& [key, f] : CnaTempMACMap) Entry("first:" + std::to_string(key) + " .second: " + f->CurrentMacText);
}
