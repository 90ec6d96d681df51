/*
 * The model's lookups: functions, adapters and ports by name, board number
 * or current MAC address, and the names, board numbers and node tags the
 * management operations address the property model with; they only read
 * the tree. Then the model's members that only forward to a function, its
 * port or its adapter.
 */
#include <algorithm>
#include <cstring>

#include "cna/model/cna_mgmt.h"
#include "cna/model/model_lock.h"
#include "mavrik/status.h"

namespace {

template <typename Key>
CnaFunction* Find(const std::map<Key, CnaFunction*>& map, Key key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : it->second;
}

bool SameName(const HBA_NAME& a, const HBA_NAME& b) { return std::memcmp(a.wwn, b.wwn, sizeof a.wwn) == 0; }

bool IsNicKind(uint32_t kind) { return kind == kCnaTypeNIC || kind == kCnaTypeRoCE; }

CnaAdapter* AdapterOf(const CnaFunction* f) { return f == nullptr ? nullptr : f->Adapter; }
CnaPort* PortOf(const CnaFunction* f) { return f == nullptr ? nullptr : f->Port; }

uint32_t PortTags(const CnaFunction* f, uint32_t* asicTag, uint32_t* portTag) {
  if (f == nullptr || f->Adapter == nullptr || f->Port == nullptr || asicTag == nullptr || portTag == nullptr)
    return RM_STATUS_ERROR_NOT_SUPPORTED;
  *asicTag = f->Adapter->GetHandle();
  *portTag = f->Port->GetHandle();
  return RM_STATUS_OK;
}

}  // namespace

CnaFunction* CCvnCNAMgmt::GetCnaFunction(HBA_NAME name) const { return Find(CnaHbaNameMap, NameAsKey(name)); }
CnaFunction* CCvnCNAMgmt::GetCnaFunction(uint32_t board) const { return Find(CnaBoardNumMap, board); }
CnaFunction* CCvnCNAMgmt::GetCnaFunctionFromCurrentMAC(HBA_NAME name) const {
  return Find(CnaTempMACMap, NameAsKey(name));
}
CnaAdapter* CCvnCNAMgmt::GetCnaAdapter(HBA_NAME name) const { return AdapterOf(GetCnaFunction(name)); }
CnaAdapter* CCvnCNAMgmt::GetCnaAdapter(uint32_t board) const { return AdapterOf(GetCnaFunction(board)); }
CnaPort* CCvnCNAMgmt::GetCnaPort(HBA_NAME name) const { return PortOf(GetCnaFunction(name)); }
CnaPort* CCvnCNAMgmt::GetCnaPort(uint32_t board) const { return PortOf(GetCnaFunction(board)); }

uint32_t CCvnCNAMgmt::GetTags(HBA_NAME name, uint32_t* vortigenTag, uint32_t* physicalHbaTag,
                              uint32_t* logicalHbaTag, uint32_t* logicalIndex) const {
  CnaFunction* f = GetCnaFunction(name);
  const CnaAdapter* adapter = AdapterOf(f);
  if (adapter == nullptr || vortigenTag == nullptr || physicalHbaTag == nullptr) return RM_STATUS_ERROR;
  const uint32_t kind = f->GetCNAType();
  if (IsNicKind(kind)) {
    *vortigenTag = adapter->GetHandle();
    *physicalHbaTag = f->GetHandle();
    return RM_STATUS_OK;
  }
  if (kind != kCnaTypeISCSI) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const auto* iscsi = static_cast<const iSCSI*>(f);
  const auto logicalCount = static_cast<uint32_t>(iscsi->LogicalHBAs.size());
  if (SameName(f->HbaName, name)) {
    *vortigenTag = adapter->GetHandle();
    *physicalHbaTag = iscsi->PhysicalHbaTag;
    if (logicalHbaTag == nullptr || logicalIndex == nullptr) return RM_STATUS_ERROR;
    constexpr uint32_t kMaxLogicalIndex = 16;
    const uint32_t wanted = *logicalIndex;
    *logicalIndex = logicalCount;
    if (wanted >= kMaxLogicalIndex || wanted >= logicalCount) return RM_STATUS_ERROR_ILLEGAL_INDEX;
    *logicalHbaTag = iscsi->LogicalHBAs[wanted]->LogicalHbaTag;
    return RM_STATUS_OK;
  }
  const auto it = std::find_if(iscsi->LogicalHBAs.begin(), iscsi->LogicalHBAs.end(),
                               [&](const iSCSILogicalHBA* l) { return SameName(l->HbaName, name); });
  if (it == iscsi->LogicalHBAs.end()) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (logicalHbaTag == nullptr) return RM_STATUS_ERROR;
  *vortigenTag = adapter->GetHandle();
  *physicalHbaTag = iscsi->PhysicalHbaTag;
  *logicalHbaTag = (*it)->LogicalHbaTag;
  return RM_STATUS_OK;
}

uint32_t CCvnCNAMgmt::GetBoardNum(HBA_NAME name, uint32_t* board) const {
  CnaFunction* f = GetCnaFunction(name);
  if (f == nullptr || board == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  switch (f->GetCNAType()) {
    case kCnaTypeNIC:
    case kCnaTypeRoCE:
      *board = static_cast<const NIC*>(f)->BoardNumber;
      return RM_STATUS_OK;
    case kCnaTypeFCoE:
      *board = static_cast<uint32_t>(static_cast<const FCoE*>(f)->FcBoardNumber);
      return RM_STATUS_OK;
    case kCnaTypeISCSI:
      for (const iSCSILogicalHBA* l : static_cast<const iSCSI*>(f)->LogicalHBAs) {
        if (!SameName(l->HbaName, name)) continue;
        *board = l->BoardNumber;
        return RM_STATUS_OK;
      }
      return RM_STATUS_ERROR_NOT_SUPPORTED;
    default:
      return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
}

uint32_t CCvnCNAMgmt::GetAddress(uint32_t board, HBA_NAME* name) const {
  CnaFunction* f = GetCnaFunction(board);
  if (f == nullptr || name == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (f->GetCNAType() != kCnaTypeISCSI) {
    *name = f->HbaName;
    return RM_STATUS_OK;
  }
  for (const iSCSILogicalHBA* l : static_cast<const iSCSI*>(f)->LogicalHBAs) {
    if (l->BoardNumber != board) continue;
    *name = l->HbaName;
    return RM_STATUS_OK;
  }
  return RM_STATUS_ERROR_NOT_SUPPORTED;
}

uint32_t CCvnCNAMgmt::GetPortDiscoConfigTags(HBA_NAME name, uint32_t* asicTag, uint32_t* portTag) const {
  return PortTags(GetCnaFunction(name), asicTag, portTag);
}

uint32_t CCvnCNAMgmt::GetPortDiscoConfigTags(uint32_t board, uint32_t* asicTag, uint32_t* portTag) const {
  return PortTags(GetCnaFunction(board), asicTag, portTag);
}

uint32_t CCvnCNAMgmt::GetSerialNumber(HBA_NAME name, char* buffer, uint32_t length) const {
  if (buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const CnaFunction* f = GetCnaFunction(name);
  if (f == nullptr) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  CopyCutText(f->SerialNumber, buffer, length);
  return RM_STATUS_OK;
}

uint32_t CCvnCNAMgmt::GetCnaFunctionsOnPort(HBA_NAME name, HBA_NAME* names, uint32_t* count) const {
  const CnaPort* port = GetCnaPort(name);
  if (names == nullptr || count == nullptr || port == nullptr) return RM_STATUS_ERROR;
  const auto needed = static_cast<uint32_t>(port->Functions.size());
  if (*count < needed) {
    *count = needed;
    return RM_STATUS_ERROR_MORE_DATA;
  }
  for (uint32_t i = 0; i < needed; ++i) names[i] = port->Functions[i]->HbaName;
  *count = needed;
  return RM_STATUS_OK;
}

void CopyCutText(const std::string& text, char* buffer, uint32_t length) {
  std::memcpy(buffer, text.c_str(), std::min<size_t>(length, text.size() + 1));
}

/* The model's members that only forward to a port or an adapter. */

namespace {

/* A refresh of the adapter rewrites its generation under the values lock. */
bool SecondGeneration(const CnaAdapter* a) {
  if (a == nullptr) return false;
  const ModelValuesHold hold;
  return a->Generation.rfind('2', 0) == 0;
}

}  // namespace

uint32_t CCvnCNAMgmt::ReadPCIRegisters(HBA_NAME name, unsigned char* buffer, uint32_t length) const {
  if (buffer == nullptr) return RM_STATUS_ERROR;
  CnaFunction* f = GetCnaFunction(name);
  if (f == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  return f->ReadPCIRegisters(buffer, length);
}

uint32_t CCvnCNAMgmt::Beaconing(HBA_NAME name, uint8_t operation, RM_BEACON_STATE* state) const {
  if (state == nullptr) return RM_STATUS_ERROR;
  CnaPort* port = GetCnaPort(name);
  if (port == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  const RM_BEACON_STATE current = port->GetBeaconing();
  switch (operation) {
    case 0:
      *state = current;
      return RM_STATUS_OK;
    case 1:
      return current == RM_BEACON_UNKNOWN ? uint32_t{RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED} : port->SetBeaconing(*state);
    default:
      return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
}

uint32_t CCvnCNAMgmt::CNALoopback(HBA_NAME name, uint32_t test, uint32_t cycles, uint32_t stopOnErrors,
                                  uint32_t infinite, char* pattern, rm_diag_results* results) const {
  if (results == nullptr) return RM_STATUS_ERROR;
  CnaPort* port = GetCnaPort(name);
  if (port == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  return port->CNALoopback(test, cycles, stopOnErrors, infinite, pattern, results);
}

uint32_t CCvnCNAMgmt::MDIOSelfTest(HBA_NAME name, rm_diag_results* results) const {
  if (results == nullptr) return RM_STATUS_ERROR;
  CnaPort* port = GetCnaPort(name);
  return port == nullptr ? uint32_t{RM_STATUS_ERROR_NOT_SUPPORTED} : port->CNAMDIOSelfTest(results);
}

uint32_t CCvnCNAMgmt::TDRTest(HBA_NAME name, rm_diag_results* results, RM_TDR_RESULTS* tdr) const {
  if (results == nullptr) return RM_STATUS_ERROR;
  CnaPort* port = GetCnaPort(name);
  return port == nullptr ? uint32_t{RM_STATUS_ERROR_NOT_SUPPORTED} : port->CNATDRTest(results, tdr);
}

uint32_t CCvnCNAMgmt::TxThrottle(HBA_NAME name, uint8_t operation, uint32_t* value) const {
  if (value == nullptr) return RM_STATUS_ERROR;
  const CnaFunction* f = GetCnaFunction(name);
  if (f == nullptr || f->Port == nullptr || !SecondGeneration(f->Adapter)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return operation == 1 ? f->Port->SetTxThrottle(*value) : f->Port->GetTxThrottle(value);
}

uint32_t CCvnCNAMgmt::SetVNTagState(HBA_NAME name, uint32_t state) const {
  CnaAdapter* a = GetCnaAdapter(name);
  return SecondGeneration(a) ? a->SetVNTagState(state) : uint32_t{RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED};
}

uint32_t CCvnCNAMgmt::SetVNTagConfigInfo(HBA_NAME name, rmvntagconfigInfo* info) const {
  CnaFunction* f = GetCnaFunction(name);
  if (f == nullptr || f->Port == nullptr || f->GetCNAType() != kCnaTypeNIC || !SecondGeneration(f->Adapter))
    return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  constexpr uint16_t kFunctionBits = 7;
  return f->Port->SetVNTagConfigInfo(info, f->DeviceAndFunction & kFunctionBits);
}

uint32_t CCvnCNAMgmt::SetPhyPortSpeed(HBA_NAME name, char* speed, RM_PHY_SPEED_MODE mode, int32_t flag) const {
  CnaPort* port = GetCnaPort(name);
  if (port == nullptr) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  if (port->Adapter == nullptr) return RM_STATUS_ERROR;
  if (SecondGeneration(port->Adapter)) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
  return port->SetPhyPortSpeed(speed, mode, flag);
}

uint32_t CCvnCNAMgmt::GetAdapterPersonalityInfo(HBA_NAME name, RM_PersonalityInfo* info) const {
  if (info == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  CnaAdapter* a = GetCnaAdapter(name);
  return a == nullptr ? uint32_t{RM_STATUS_ERROR} : a->GetAdapterPersonalityInfo(info);
}

uint32_t CCvnCNAMgmt::ChangeAdapterPersonality(HBA_NAME name, const char* personality) const {
  if (personality == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  CnaAdapter* a = GetCnaAdapter(name);
  return a == nullptr ? uint32_t{RM_STATUS_ERROR} : a->ChangeAdapterPersonality(personality);
}

uint32_t CCvnCNAMgmt::GetEventLogs(HBA_NAME name, _RM_CNA_EVENT_LOG* log) const {
  if (log == nullptr) return RM_STATUS_ERROR;
  const CnaFunction* f = GetCnaFunction(name);
  if (f == nullptr) return RM_STATUS_ERROR_NOT_SUPPORTED;
  if (f->Adapter == nullptr) return RM_STATUS_ERROR;
  return f->Adapter->GetEventLogObject()->HandOut(log);
}

uint32_t CCvnCNAMgmt::ClearEventLogs(HBA_NAME name) const {
  CnaAdapter* a = GetCnaAdapter(name);
  return a == nullptr ? uint32_t{RM_STATUS_ERROR_NOT_SUPPORTED} : a->GetEventLogObject()->ClearEventLogs();
}
