#include "fc/neighbour_services.h"

#include <algorithm>
#include <mutex>

#include "api/status_codes.h"
#include "fc/adapter_mailbox.h"
#include "fc/feature_list.h"
#include "fc/mailbox_image.h"
#include "vori/vori_api.h"
#include "vori/vori_status.h"

namespace {

constexpr uint32_t kUnknownBoard = 190;
constexpr uint8_t MBX_DUMP_MEMORY = 0x17;
constexpr uint8_t kDumpConfigRegion = 2;
constexpr uint32_t kMaxDumpWords = 4096 / 4;  // the driver's region buffer

bool DriverHasBoard(uint32_t board) { return board < dfbrfc_brdCnt; }

/* The lock of the model access layer around every property-model call. */
std::mutex gModelAccessLock;

bool ReadDriverInfo(uint32_t board, uint8_t version, VRK_DRV_INFO* info) {
  *info = VRK_DRV_INFO{};
  info->version = version;
  return VRK_GetDrvInfo(static_cast<int>(board), info) == 0;
}

/* Region bytes through the SLI-4 driver command. */
uint32_t DumpRegionSli4(uint32_t board, void* buffer, uint32_t region, uint32_t capacity, uint32_t offset,
                        uint32_t* length) {
  uint32_t delivered = capacity;
  int result = VRK_IssueDumpMBox(static_cast<int>(board), kDumpConfigRegion, 0, region, offset, buffer, &delivered);
  *length = result == 0 ? delivered : 0;
  if (result != 0) gErrorData = {MBX_DUMP_MEMORY, static_cast<uint16_t>(result)};
  return static_cast<uint32_t>(result);
}

/* Region bytes through the dump-memory mailbox of SLI-2/3 boards. */
uint32_t DumpRegionMailbox(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                           uint32_t* length) {
  *length = 0;
  if (count > fc::kDumpMemoryMaxWords) return rm_status::kInvalidArgument;
  fc::Sli3Mailbox mb;
  mb.SetCommand(MBX_DUMP_MEMORY);
  mb.SetByte(4, kDumpConfigRegion);
  mb.SetU16(8, static_cast<uint16_t>(region));
  mb.SetU16(10, static_cast<uint16_t>(offset));
  mb.SetWord(4, count);
  uint32_t status = IssueMboxWithRetry(board, mb.Record(), 32, (count + 6) * 4);
  if (status != 0) {
    gErrorData = {mb.Command(), mb.Status()};
    return status;
  }
  *length = std::min(mb.Word(4), count * 4);
  mb.CopyOut(20, buffer, *length);
  return 0;
}

}  // namespace

bool ReadBoardSliMode(uint32_t board, uint32_t* mode) {
  VRK_DRV_INFO info;
  if (!ReadDriverInfo(board, 4, &info) && !ReadDriverInfo(board, 2, &info)) return false;
  *mode = info.sliMode;
  return true;
}

extern "C" uint32_t CvnIsSli4(uint32_t board) {
  if (const HbaPort* port = gMainFeatureList.GetHbaPortObject(board)) return port->m_SliMode == 4 ? 1 : 0;
  // Before the feature list holds the board (it is built at start-up), the
  // driver tells.
  uint32_t mode = 0;
  return ReadBoardSliMode(board, &mode) && mode >= 4 ? 1 : 0;
}

uint32_t CvnGetFCAttrInt32ByBoardNum(uint32_t board, uint32_t id, uint32_t* value) {
  if (value == nullptr) return rm_status::kInvalidArgument;
  if (!DriverHasBoard(board)) return kUnknownBoard;
  if (id != kAttrSliMode) return rm_status::kNotSupported;
  uint32_t mode = 0;
  if (!ReadBoardSliMode(board, &mode)) return rm_status::kNotSupported;
  *value = mode;
  return 0;
}

uint32_t CvnGetPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                      uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction) {
  if (!deviceId || !vendorId || !subsystemId || !subsystemVendorId || !revisionId || !singleFunction)
    return rm_status::kError;
  const HbaPort* port = gMainFeatureList.GetHbaPortObject(board);
  if (port == nullptr) return rm_status::kError;
  *deviceId = port->m_DevId;
  *vendorId = port->m_VendorId;
  *subsystemId = port->m_SubDeviceId;
  *subsystemVendorId = port->m_SubVendorId;
  *revisionId = port->m_RevisionId;
  *singleFunction = port->m_SingleFunc;
  return rm_status::kOk;
}

uint32_t CvnGetCNAHbaName(uint32_t, HBA_NAME*) { return rm_status::kNotSupported; }

uint32_t DumpConfigurationData(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                               uint32_t* length) {
  if (buffer == nullptr || length == nullptr || count > kMaxDumpWords) return rm_status::kInvalidArgument;
  uint32_t mode = 0;
  if (CvnGetFCAttrInt32ByBoardNum(board, kAttrSliMode, &mode) == 0 && mode >= 4)
    return DumpRegionSli4(board, buffer, region, count * 4, offset, length);
  return DumpRegionMailbox(board, buffer, region, count, offset, length);
}

uint32_t MAL_get_node_tag(uint32_t parentTag, const char* name, uint32_t* tag, uint32_t kind) {
  if (name == nullptr || tag == nullptr) return rm_status::kModelAccessFailed;
  node_tag_t found = 0;
  std::lock_guard<std::mutex> hold(gModelAccessLock);
  if (VORI_get_node_tag(static_cast<node_tag_t>(parentTag), name, &found, static_cast<int32_t>(kind)) !=
      VORI_STATUS_SUCCESS)
    return rm_status::kModelAccessFailed;
  *tag = static_cast<uint32_t>(found);
  return rm_status::kOk;
}

uint32_t MAL_get_property_val(uint32_t parentTag, uint32_t propertyTag, char* value, uint32_t size) {
  if (value == nullptr) return rm_status::kModelAccessFailed;
  std::lock_guard<std::mutex> hold(gModelAccessLock);
  const VORI_status_t status = VORI_get_property_val(static_cast<node_tag_t>(parentTag),
                                                     static_cast<node_tag_t>(propertyTag), value,
                                                     static_cast<int32_t>(std::min<uint32_t>(size, INT32_MAX)));
  if (status == VORI_STATUS_SUCCESS) return rm_status::kOk;
  return status == VORI_STATUS_ADAPTER_BUSY ? rm_status::kAdapterBusy : rm_status::kModelAccessFailed;
}

int getSecureEnabled() { return 0; }
