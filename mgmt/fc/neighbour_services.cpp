#include "fc/neighbour_services.h"

#include <algorithm>
#include <mutex>

#include "fc/adapter_mailbox.h"
#include "fc/feature_list.h"
#include "fc/mailbox_image.h"
#include "fc/mailbox_layout.h"
#include "mavrik/status.h"
#include "vori/vori_api.h"
#include "vori/vori_status.h"

namespace {

namespace mbx = fc::mailbox;
namespace region_cmd = fc::mailbox::region_command;
constexpr uint32_t kMaxDumpWords = 4096 / 4;  // the driver's region buffer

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
  int result = VRK_IssueDumpMBox(static_cast<int>(board), region_cmd::kTypeConfigRegion, 0, region, offset, buffer,
                                 &delivered);
  *length = result == 0 ? delivered : 0;
  if (result != 0) gErrorData = {mbx::dump_memory::kCode, static_cast<uint16_t>(result)};
  return static_cast<uint32_t>(result);
}

/* Region bytes through the dump-memory mailbox of SLI-2/3 boards. */
uint32_t DumpRegionMailbox(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                           uint32_t* length) {
  *length = 0;
  if (count > mbx::dump_memory::kMaxWords) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  fc::Sli3Mailbox mb;
  mb.SetCommand(mbx::dump_memory::kCode);
  mb.Set<region_cmd::kType>(region_cmd::kTypeConfigRegion);
  mb.Set<region_cmd::kRegion>(static_cast<uint16_t>(region));
  mb.Set<region_cmd::kU16At10>(static_cast<uint16_t>(offset));
  mb.Set<region_cmd::kCount>(count);
  uint32_t status = IssueMboxWithRetry(board, mb.Record(), VRK_MBOX_WORDS_SLI3,
                                       (count + mbx::dump_memory::kReplyExtraWords) * 4);
  if (status != 0) {
    gErrorData = {mb.Command(), mb.Status()};
    return status;
  }
  *length = std::min(mb.Get<mbx::dump_memory::kReplyDelivered>(), count * 4);
  mb.CopyOut<region_cmd::kData>(buffer, *length);
  return RM_STATUS_OK;
}

}  // namespace

bool ReadBoardSliMode(uint32_t board, uint32_t* mode) {
  VRK_DRV_INFO info;
  if (!ReadDriverInfo(board, 4, &info) && !ReadDriverInfo(board, 2, &info)) return false;
  *mode = info.sliMode;
  return true;
}

extern "C" uint32_t CvnIsSli4(uint32_t board) {
  if (gMainFeatureList.IsSLI4(static_cast<unsigned>(board))) return 1;
  if (gMainFeatureList.IsInit() || gMainFeatureList.GetHbaPortObject(board) != nullptr) return 0;
  // While the list is not built (on the building thread during the build,
  // say), the driver tells, so the adapter helpers choose the mailbox form
  // the board speaks.
  uint32_t mode = 0;
  return ReadBoardSliMode(board, &mode) && mode >= 4 ? 1 : 0;
}

uint32_t CvnGetPciIds(uint32_t board, uint16_t* deviceId, uint16_t* vendorId, uint16_t* subsystemId,
                      uint16_t* subsystemVendorId, uint8_t* revisionId, uint8_t* singleFunction) {
  if (!deviceId || !vendorId || !subsystemId || !subsystemVendorId || !revisionId || !singleFunction)
    return RM_STATUS_ERROR;
  const HbaPort* port = gMainFeatureList.GetHbaPortObject(board);
  if (port == nullptr) return RM_STATUS_ERROR;
  *deviceId = port->m_DevId;
  *vendorId = port->m_VendorId;
  *subsystemId = port->m_SubDeviceId;
  *subsystemVendorId = port->m_SubVendorId;
  *revisionId = port->m_RevisionId;
  *singleFunction = port->m_SingleFunc;
  return RM_STATUS_OK;
}

uint32_t DumpConfigurationData(uint32_t board, void* buffer, uint32_t region, uint32_t count, uint32_t offset,
                               uint32_t* length) {
  if (buffer == nullptr || length == nullptr || count > kMaxDumpWords) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  uint32_t mode = 0;
  if (CvnGetFCAttrInt32ByBoardNum(board, kAttrSliMode, &mode) == 0 && mode >= 4)
    return DumpRegionSli4(board, buffer, region, count * 4, offset, length);
  return DumpRegionMailbox(board, buffer, region, count, offset, length);
}

uint32_t ReadConfigRegionInPieces(uint32_t board, uint32_t region, void* buffer, uint32_t capacity,
                                  uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  auto* out = static_cast<uint8_t*>(buffer);
  *length = 0;
  while (*length + 4 <= capacity) {
    const uint32_t words = std::min<uint32_t>((capacity - *length) / 4, fc::mailbox::dump_memory::kMaxWords);
    uint32_t delivered = 0;
    const uint32_t status = DumpConfigurationData(board, out + *length, region, words, *length, &delivered);
    if (status != RM_STATUS_OK) return status;
    *length += std::min(delivered, words * 4);
    if (delivered < words * 4) break;
  }
  return RM_STATUS_OK;
}

uint32_t MAL_get_node_tag(uint32_t parentTag, const char* name, uint32_t* tag, uint32_t kind) {
  if (name == nullptr || tag == nullptr) return RM_STATUS_ERROR_MAL_OR_VORI;
  node_tag_t found = 0;
  std::lock_guard<std::mutex> hold(gModelAccessLock);
  if (VORI_get_node_tag(static_cast<node_tag_t>(parentTag), name, &found, static_cast<int32_t>(kind)) !=
      VORI_STATUS_SUCCESS)
    return RM_STATUS_ERROR_MAL_OR_VORI;
  *tag = static_cast<uint32_t>(found);
  return RM_STATUS_OK;
}

uint32_t MAL_get_property_val(uint32_t parentTag, uint32_t propertyTag, char* value, uint32_t size) {
  if (value == nullptr) return RM_STATUS_ERROR_MAL_OR_VORI;
  std::lock_guard<std::mutex> hold(gModelAccessLock);
  const VORI_status_t status = VORI_get_property_val(static_cast<node_tag_t>(parentTag),
                                                     static_cast<node_tag_t>(propertyTag), value,
                                                     static_cast<int32_t>(std::min<uint32_t>(size, INT32_MAX)));
  if (status == VORI_STATUS_SUCCESS) return RM_STATUS_OK;
  return status == VORI_STATUS_ADAPTER_BUSY ? RM_STATUS_ERROR_ADAPTER_BUSY : RM_STATUS_ERROR_MAL_OR_VORI;
}

int getSecureEnabled() { return 0; }
