/*
 * The model's lookups: functions, adapters and ports by name, board number
 * or current MAC address, and the names, board numbers and node tags the
 * management operations address the property model with. They only read
 * the tree.
 */
#include <algorithm>
#include <cstring>

#include "cna/cna_mgmt.h"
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
