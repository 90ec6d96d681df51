#include "fc/features/attribute_getters.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "fc/features/feature_list.h"
#include "fc/mailbox/port_facts.h"
#include "mavrik/features.h"
#include "mavrik/status.h"

namespace {

/* Attribute ids the getters answer. */
constexpr uint32_t kAttrSerialNumber = 515;
constexpr uint32_t kAttrDeviceId = 526;
constexpr uint32_t kAttrVpdModel = 537;
constexpr uint32_t kAttrVpdV3 = 547;
constexpr uint32_t kAttrDriverFeatures = 550;
constexpr uint32_t kAttrVpdPort = 553;
constexpr uint32_t kAttrPciBus = 555;
constexpr uint32_t kAttrProtocol = 556;
constexpr uint32_t kAttrPciFunction = 560;
constexpr uint32_t kAttrPortNames = 586;
constexpr uint32_t kAttrRevisionId = 594;
constexpr uint32_t kAttrOemIndicator = 597;
constexpr uint32_t kAttrPortProtocol = 800;

/* Protocol kinds of ids 556 and 800. */
constexpr uint32_t kProtocolOther = 0;
constexpr uint32_t kProtocolFcoe = 2;
constexpr uint32_t kProtocolTessalyFc = 4;

/* The VPD port number before it is set. */
constexpr uint32_t kVpdPortUnset = 0xFFFFFFFF;

bool HasDriverInfo(const HbaPort& port) { return port.m_drvInfoVer != 0; }

uint32_t ProtocolKind(const HbaPort& port) {
  if (!HasDriverInfo(port)) return kProtocolOther;
  if (port.m_FcoeMapped != 0 || port.m_PortType == kPortVortigenFCoE || port.m_PortType == kPortTessalyFCoE)
    return kProtocolFcoe;
  return port.m_PortType == kPortTessalyFC ? kProtocolTessalyFc : kProtocolOther;
}

/* Copies the text and its NUL, cut so the buffer still ends with a NUL
 * within size bytes. */
void CopyText(std::string_view text, uint8_t* buffer, uint32_t size) {
  if (size == 0) return;
  const size_t length = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = 0;
}

/* Looks the port up in the process-wide list; not built: none. */
const HbaPort* PortByBoard(uint32_t board) { return gMainFeatureList.GetHbaPortObject(board); }
const HbaPort* PortByName(HBA_NAME name) { return gMainFeatureList.GetHbaPortObject(name); }

}  // namespace

uint32_t GetFCAttrInt32(const HbaPort* port, uint32_t id, uint32_t* value) {
  if (port == nullptr || value == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  switch (id) {
    case kAttrDeviceId: *value = port->m_DevId; return RM_STATUS_OK;
    case kAttrSliMode:
      if (!HasDriverInfo(*port)) return RM_STATUS_ERROR_NOT_SUPPORTED;
      *value = port->m_SliMode;
      return RM_STATUS_OK;
    case kAttrPciBus: *value = port->m_PciBus; return RM_STATUS_OK;
    case kAttrProtocol:
    case kAttrPortProtocol: *value = ProtocolKind(*port); return RM_STATUS_OK;
    case kAttrPciFunction: *value = port->m_PciFunc; return RM_STATUS_OK;
    case kAttrRevisionId: *value = port->m_RevisionId; return RM_STATUS_OK;
    case kAttrOemIndicator:
      *value = port->m_pAdapter == nullptr ? 0 : port->m_pAdapter->m_OEMIndicator;
      return RM_STATUS_OK;
    default: return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
}

uint32_t GetFCAttrInt64(const HbaPort* port, uint32_t id, uint64_t* value) {
  if (port == nullptr || value == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  if (id != kAttrDriverFeatures || !HasDriverInfo(*port)) return RM_STATUS_ERROR_NOT_SUPPORTED;
  *value = port->m_drvFeatureList;
  return RM_STATUS_OK;
}

uint32_t GetFCAttrString(const HbaPort* port, uint32_t id, uint8_t* buffer, uint32_t size) {
  if (port == nullptr || buffer == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const HbaAdapter* adapter = port->m_pAdapter;
  switch (id) {
    case kAttrSerialNumber:
      CopyText(adapter != nullptr ? adapter->m_Name : port->m_SerialNum, buffer, size);
      return RM_STATUS_OK;
    case kAttrVpdModel:
      if (port->m_VpdValid == 0 || port->m_VpdModel.empty()) return RM_STATUS_ERROR;
      CopyText(port->m_VpdModel, buffer, size);
      return RM_STATUS_OK;
    case kAttrVpdV3:
      if (port->m_VpdValid == 0 || port->m_VpdV3.empty() || port->m_PortType == kPortVortigenFCoE)
        return RM_STATUS_ERROR;
      CopyText(port->m_VpdV3, buffer, size);
      return RM_STATUS_OK;
    case kAttrVpdPort: {
      CopyText("", buffer, size);
      if (port->m_VpdPortValid == 0 || port->m_VpdPort == kVpdPortUnset) return RM_STATUS_ERROR;
      char number[16];
      std::snprintf(number, sizeof number, "%" PRId32, static_cast<int32_t>(port->m_VpdPort));
      CopyText(number, buffer, size);
      return RM_STATUS_OK;
    }
    case kAttrPortNames:
      if (adapter == nullptr) return RM_STATUS_OK;
      if (adapter->m_PortNames.empty()) return RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED;
      CopyText(adapter->m_PortNames, buffer, size);
      return RM_STATUS_OK;
    default: return RM_STATUS_ERROR_NOT_SUPPORTED;
  }
}

/* The wrappers: a null value gives 4 before any lookup, a port the list
 * does not hold 190, else the getter's answer. */
template <typename Find, typename Get>
uint32_t FromPort(bool nullOutput, Find find, Get get) {
  if (nullOutput) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  const HbaPort* port = find();
  if (port == nullptr) return RM_STATUS_ERROR_NOT_CORVANE_PORT;
  return get(port);
}

extern "C" uint32_t CvnGetFCAttrInt32ByWwn(HBA_NAME port, uint32_t id, uint32_t* value) {
  return FromPort(value == nullptr, [&] { return PortByName(port); },
                  [&](const HbaPort* p) { return GetFCAttrInt32(p, id, value); });
}

extern "C" uint32_t CvnGetFCAttrInt32ByBoardNum(uint32_t board, uint32_t id, uint32_t* value) {
  // While the list is not built (on the building thread during the build,
  // say) the driver still tells the SLI mode, so that the adapter helpers
  // choose the mailbox form the board speaks.
  if (value != nullptr && id == kAttrSliMode && PortByBoard(board) == nullptr && !gMainFeatureList.IsInit()) {
    uint32_t mode = 0;
    if (!ReadBoardSliMode(board, &mode)) return RM_STATUS_ERROR_NOT_SUPPORTED;
    *value = mode;
    return RM_STATUS_OK;
  }
  return FromPort(value == nullptr, [&] { return PortByBoard(board); },
                  [&](const HbaPort* p) { return GetFCAttrInt32(p, id, value); });
}

extern "C" uint32_t CvnGetFCAttrInt64ByWwn(HBA_NAME port, uint32_t id, uint64_t* value) {
  return FromPort(value == nullptr, [&] { return PortByName(port); },
                  [&](const HbaPort* p) { return GetFCAttrInt64(p, id, value); });
}

extern "C" uint32_t CvnGetFCAttrInt64ByBoardNum(uint32_t board, uint32_t id, uint64_t* value) {
  return FromPort(value == nullptr, [&] { return PortByBoard(board); },
                  [&](const HbaPort* p) { return GetFCAttrInt64(p, id, value); });
}

extern "C" uint32_t CvnGetFCAttrStringByWwn(HBA_NAME port, uint32_t id, uint8_t* buffer, uint32_t size) {
  return FromPort(buffer == nullptr, [&] { return PortByName(port); },
                  [&](const HbaPort* p) { return GetFCAttrString(p, id, buffer, size); });
}

extern "C" uint32_t CvnGetFCAttrStringByBoardNum(uint32_t board, uint32_t id, uint8_t* buffer, uint32_t size) {
  return FromPort(buffer == nullptr, [&] { return PortByBoard(board); },
                  [&](const HbaPort* p) { return GetFCAttrString(p, id, buffer, size); });
}
