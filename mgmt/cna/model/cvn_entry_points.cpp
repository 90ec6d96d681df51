/*
 * The converged model's entry points (mavrik/converged.h): each fetches
 * the feature list's model under the model's shared lock and forwards to
 * one model operation, or answers its fixed status when there is no model;
 * then the few that look at the feature list's Fibre Channel ports first.
 */
#include <cstring>
#include <string>

#include "cna/model/attribute_answers.h"
#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna/model/model_lock.h"
#include "fc/features/feature_list.h"
#include "mavrik/status.h"

namespace {

/* The model, or none while its tags are stale (cna_mgmt.h). */
CCvnCNAMgmt* Model() { return ModelOnPresentTree(gMainFeatureList.GetCNAMgmt()); }

/* Board number of a name; a current MAC address resolves to its function. */
uint32_t BoardNumOf(const CCvnCNAMgmt& m, HBA_NAME name, uint32_t* board) {
  if (const CnaFunction* f = m.GetCnaFunctionFromCurrentMAC(name)) return m.GetBoardNum(f->HbaName, board);
  return m.GetBoardNum(name, board);
}


uint32_t PhySpeed(const CCvnCNAMgmt& m, HBA_NAME port, const char* speed, const void* mode, uint32_t flag) {
  if (speed == nullptr || mode == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  std::string text(speed);
  return m.SetPhyPortSpeed(port, text.data(), *static_cast<const RM_PHY_SPEED_MODE*>(mode),
                           static_cast<int32_t>(flag));
}

}  // namespace

/* entry point, parameters, answer without a model, the model's call. */
#define CVN_FORWARDING_ENTRY_POINTS(X)                                                                               \
  X(CvnGetCNABoardNum, (HBA_NAME name, uint32_t* board), RM_STATUS_ERROR_NOT_SUPPORTED, BoardNumOf(*m, name, board)) \
  X(CvnGetCNAHbaName, (uint32_t board, HBA_NAME* name), RM_STATUS_ERROR_NOT_SUPPORTED, m->GetAddress(board, name))  \
  X(CvnGetCNATags, (HBA_NAME name, uint32_t* vt, uint32_t* pt, uint32_t* lt, uint32_t* li),                         \
    RM_STATUS_ERROR_NOT_SUPPORTED, m->GetTags(name, vt, pt, lt, li))                                                 \
  X(CvnGetCNAPortDiscoConfigTags, (HBA_NAME name, uint32_t* asic, uint32_t* port), RM_STATUS_ERROR_NOT_SUPPORTED,   \
    m->GetPortDiscoConfigTags(name, asic, port))                                                                     \
  X(CvnGetCNAPortDiscoConfigTagsByBoardNum, (uint32_t board, uint32_t* asic, uint32_t* port),                       \
    RM_STATUS_ERROR_NOT_SUPPORTED, m->GetPortDiscoConfigTags(board, asic, port))                                     \
  X(CvnGetCNAEventLog, (HBA_NAME port, void* log), RM_STATUS_ERROR_NOT_SUPPORTED,                                   \
    m->GetEventLogs(port, static_cast<_RM_CNA_EVENT_LOG*>(log)))                                                     \
  X(CvnClearCNAEventLog, (HBA_NAME port), RM_STATUS_ERROR_NOT_SUPPORTED, m->ClearEventLogs(port))                    \
  X(CvnRefreshCNAAttrs, (HBA_NAME name, uint32_t scope), RM_STATUS_ERROR_NOT_SUPPORTED,                            \
    RefreshCNAAttrs(*m, name, scope))                                                                                \
  X(CvnGetCNAAttrString, (HBA_NAME name, uint32_t id, char* buffer, uint32_t length), RM_STATUS_ERROR_NOT_SUPPORTED, \
    GetCNAAttrString(*m, name, id, reinterpret_cast<uint8_t*>(buffer), length))                                     \
  X(CvnGetCNAAttrInt32, (HBA_NAME name, uint32_t id, uint32_t* value), RM_STATUS_ERROR_NOT_SUPPORTED,               \
    GetCNAAttrInt32(*m, name, id, value))                                                                            \
  X(CvnGetCNAAttrInt64, (HBA_NAME name, uint32_t id, uint64_t* value), RM_STATUS_ERROR_NOT_SUPPORTED,               \
    GetCNAAttrInt64(*m, name, id, value))                                                                            \
  X(CvnCNAGetPortSpeed, (HBA_NAME name, char* text, uint32_t id, const void* unused), RM_STATUS_ERROR_NOT_SUPPORTED, \
    GetPortSpeed(*m, name, text, id, unused))                                                                        \
  X(CvnCNAReadPCIRegisters, (HBA_NAME port, unsigned char* buffer, uint32_t length), RM_STATUS_ERROR_NOT_SUPPORTED,  \
    m->ReadPCIRegisters(port, buffer, length))                                                                       \
  X(CvnCNABeaconing, (HBA_NAME port, uint8_t op, RM_BEACON_STATE* state), RM_STATUS_ERROR_NOT_SUPPORTED,            \
    m->Beaconing(port, op, state))                                                                                   \
  X(CvnCNALoopback,                                                                                                  \
    (HBA_NAME port, uint32_t kind, uint32_t cycles, uint32_t stopOnErrors, uint32_t infinite, char* pattern,       \
     rm_diag_results* results),                                                                                      \
    RM_STATUS_ERROR_NOT_SUPPORTED, m->CNALoopback(port, kind, cycles, stopOnErrors, infinite, pattern, results))   \
  X(CvnCNAMDIOSelfTest, (HBA_NAME port, rm_diag_results* results), RM_STATUS_ERROR_NOT_SUPPORTED,                    \
    m->MDIOSelfTest(port, results))                                                                                  \
  X(CvnCNATDRTest, (HBA_NAME port, rm_diag_results* results, RM_TDR_RESULTS* tdr), RM_STATUS_ERROR_NOT_SUPPORTED,   \
    m->TDRTest(port, results, tdr))                                                                                  \
  X(CvnCNAGetFunctionsOnPort, (HBA_NAME port, HBA_NAME* names, uint32_t* count), RM_STATUS_ERROR_NOT_SUPPORTED,     \
    m->GetCnaFunctionsOnPort(port, names, count))                                                                    \
  X(CvnCNAGetAdapterPersonalityInfo, (HBA_NAME port, void* record), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED,         \
    m->GetAdapterPersonalityInfo(port, static_cast<RM_PersonalityInfo*>(record)))                                    \
  X(CvnCNAChangeAdapterPersonality, (HBA_NAME port, const char* personality), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, \
    m->ChangeAdapterPersonality(port, personality))                                                                  \
  X(CvnCNAGetPfcThrottle, (HBA_NAME port, uint32_t* value), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED,                 \
    m->TxThrottle(port, 0, value))                                                                                   \
  X(CvnCNASetPfcThrottle, (HBA_NAME port, uint32_t value), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED,                  \
    m->TxThrottle(port, 1, &value))                                                                                  \
  X(CvnCNASetVNTagState, (HBA_NAME port, uint32_t state), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED,                   \
    m->SetVNTagState(port, state))                                                                                   \
  X(CvnCNASetVNTagConfigInfo, (HBA_NAME port, void* record), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED,                \
    m->SetVNTagConfigInfo(port, static_cast<rmvntagconfigInfo*>(record)))                                            \
  X(CvnCNASetPhyPortSpeed, (HBA_NAME port, const char* speed, const void* mode, uint32_t flag),                     \
    RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED, PhySpeed(*m, port, speed, mode, flag))                                   \
  X(CvnSetVoriDebugLevel, (uint32_t level), RM_STATUS_ERROR_HW_NOT_SUPPORTED, m->SetVORIDebugLevel(level))          \
  X(CvnIsVoriRunning, (void), 0u, (m->IsVORIRunning() ? 1u : 0u))

#define CVN_DEFINE_FORWARDING(entry, params, absent, call) \
  extern "C" uint32_t entry params {                       \
    const ModelReadHold hold;                              \
    CCvnCNAMgmt* m = Model();                              \
    return m == nullptr ? static_cast<uint32_t>(absent) : static_cast<uint32_t>(call); \
  }
CVN_FORWARDING_ENTRY_POINTS(CVN_DEFINE_FORWARDING)
#undef CVN_DEFINE_FORWARDING

extern "C" int CvnInitCNAMgmt(uint8_t force) {
  const ModelRebuildHold hold;
  if (hold.Refused()) return RM_STATUS_ERROR;
  return static_cast<int>(gMainFeatureList.InitCNAMgmt(force));
}

extern "C" uint32_t CvnGetCNABoardCount(uint32_t* count) {
  const ModelReadHold hold;
  if (count != nullptr) *count = 0;
  CCvnCNAMgmt* m = Model();
  if (m == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (!m->IsInit()) return RM_STATUS_ERROR;
  if (count != nullptr && m->IsVORIRunning()) *count = m->GetiSCSICount() + m->GetNICCount();
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

extern "C" uint32_t CvnGetVpdSerialNumber(HBA_NAME port, char* buffer, uint32_t length) {
  const ModelReadHold hold;
  if (buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (const HbaPort* fc = gMainFeatureList.GetHbaPortObject(port)) {
    if (fc->m_VpdValid == 0 || fc->m_VpdSerial.empty()) return RM_STATUS_ERROR;
    CopyCutText(fc->m_VpdSerial, buffer, length);
    return RM_STATUS_OK;
  }
  CCvnCNAMgmt* m = Model();
  return m == nullptr ? uint32_t{RM_STATUS_ERROR_NOT_CORVANE_PORT} : m->GetSerialNumber(port, buffer, length);
}

extern "C" int32_t CvnGetPortNumber(uint32_t board) { return gMainFeatureList.GetPortNumber(board); }

extern "C" uint32_t CvnCNAEraseConfig(HBA_NAME port, uint32_t scope, uint32_t) {
  enum : uint32_t { kEraseAdapter = 101, kErasePort = 102, kEraseFunction = 103 };
  const ModelReadHold hold;
  CCvnCNAMgmt* m = Model();
  CnaFunction* f = m == nullptr ? nullptr : m->GetCnaFunction(port);
  if (f == nullptr) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  switch (scope) {
    case kEraseAdapter:
      return f->Port == nullptr || f->Adapter == nullptr ? uint32_t{RM_STATUS_OK} : f->Adapter->EraseConfig();
    case kErasePort:
      return f->Port == nullptr ? uint32_t{RM_STATUS_OK} : f->Port->EraseConfig();
    case kEraseFunction: {
      const uint32_t kind = f->GetCNAType();
      if (kind != kCnaTypeNIC && kind != kCnaTypeRoCE && kind != kCnaTypeISCSI)
        return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
      return f->EraseConfig();
    }
    default:
      return RM_STATUS_ERROR_INVALID_ARGUMENT;
  }
}

extern "C" uint32_t CvnIsFCoEMapped(uint32_t board) {
  const HbaPort* fc = gMainFeatureList.GetHbaPortObject(board);
  return fc != nullptr && fc->m_FcoeMapped != 0 ? 1 : 0;
}

extern "C" uint32_t CvnGetFcoeWwpn(HBA_NAME name, HBA_NAME* fcoeWwpn) {
  const ModelReadHold hold;
  CCvnCNAMgmt* m = Model();
  const CnaAdapter* a = m == nullptr ? nullptr : m->GetCnaAdapter(name);
  if (a == nullptr || a->FCoEs.empty() || fcoeWwpn == nullptr) return RM_STATUS_ERROR;
  *fcoeWwpn = a->FCoEs.front()->HbaName;
  return RM_STATUS_OK;
}

extern "C" uint32_t CvnGetFunction0(HBA_NAME name, HBA_NAME* function0) {
  const ModelReadHold hold;
  if (function0 == nullptr) return RM_STATUS_ERROR;
  CCvnCNAMgmt* m = Model();
  if (const CnaAdapter* a = m == nullptr ? nullptr : m->GetCnaAdapter(name)) {
    if (a->Function0 == nullptr) return RM_STATUS_ERROR;
    *function0 = a->Function0->HbaName;
    return RM_STATUS_OK;
  }
  const HbaPort* fc = gMainFeatureList.GetHbaPortObject(name);
  const HbaAdapter* group = fc == nullptr ? nullptr : fc->m_pAdapter;
  if (group == nullptr || group->m_pFunction0Port == nullptr) return RM_STATUS_ERROR;
  *function0 = group->m_pFunction0Port->m_HbaName;
  return RM_STATUS_OK;
}

extern "C" uint32_t CvnGetAsicNumber(HBA_NAME name) {
  const ModelReadHold hold;
  CCvnCNAMgmt* m = Model();
  if (const CnaAdapter* a = m == nullptr ? nullptr : m->GetCnaAdapter(name)) return a->m_AsicIndex;
  const HbaPort* fc = gMainFeatureList.GetHbaPortObject(name);
  return fc != nullptr && fc->m_pAdapter != nullptr ? fc->m_pAdapter->m_AsicIndex : 0;
}

extern "C" uint32_t CvnIsVG2(HBA_NAME name) {
  const ModelReadHold hold;
  CCvnCNAMgmt* m = Model();
  const CnaFunction* f = m == nullptr ? nullptr : m->GetCnaFunction(name);
  if (f == nullptr) return 0;
  const ModelValuesHold values;  // a refresh rewrites the PCI ids
  return f->DeviceId == 0x0700 || f->DeviceId == 0x0702 || f->DeviceId == 0x0704 ? 1 : 0;
}

extern "C" uint32_t CvnGetPermanentMACFromCurrentMAC(HBA_NAME* permanent, HBA_NAME name) {
  const ModelReadHold hold;
  CCvnCNAMgmt* m = Model();
  if (m == nullptr || permanent == nullptr) return RM_STATUS_ERROR;
  const CnaFunction* f = m->GetCnaFunction(name);
  if (f == nullptr) f = m->GetCnaFunctionFromCurrentMAC(name);
  if (f == nullptr) return RM_STATUS_ERROR;
  *permanent = f->HbaName;
  return RM_STATUS_OK;
}
