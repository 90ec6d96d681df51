/* Driver information: the per-board record with its SLI mode and feature
 * bits, the adapter type, and the version and identity queries. */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "driver_command.h"
#include "driver_info_layout.h"
#include "vrk/driver_info.h"
#include "vrk/hba_queries.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

namespace {
constexpr int kVersion[4] = {11, 2, 156, 19};
constexpr std::size_t kVersionBuffer = 31;
/* The library interface revision. */
constexpr std::uint32_t kRevisionMajor = 4, kRevisionMinor = 0;
/* The fixed bytes of VRK_DRV_INFO. */
constexpr std::uint8_t kRecordTag = 21;
constexpr std::uint8_t kInterfaceLevel[3] = {4, 0, 1};
/* The record version get_sli_mode asks with. */
constexpr std::uint8_t kSliModeRecordVersion = 2;

}  // namespace

namespace vrk {
namespace {

using namespace driver_info_reply;

/* BRFC_MGMT_GET_BRFCVRK_INFO into a 120-byte reply. */
bool ReadDriverInfo(DriverCommand& cmd, int board, std::uint8_t* reply) {
  cmd.ForBoard(board).Set(VRK_CMD_WORD_LENGTH_SENT, kBytes);
  return cmd.Send(reply);
}

void FillRecord(VRK_DRV_INFO* info, const std::uint8_t* reply, const HBA_ADAPTERATTRIBUTES& adapter,
                const HBA_PORTATTRIBUTES& port) {
  info->recordTag = kRecordTag;
  std::memcpy(info->interfaceLevel, kInterfaceLevel, sizeof info->interfaceLevel);
  std::memcpy(info->drvVersion, adapter.DriverVersion, sizeof info->drvVersion);
  std::memcpy(info->drvName, adapter.DriverName, sizeof info->drvName);
  LoadBytes(info->driverBytes, reply, kDriverBytes);
  LoadBytes(info->driverBytes2, reply, kDriverBytes2);
  std::memset(info->reserved3, 0, sizeof info->reserved3);
  info->portFcId = port.PortFcId;
  std::memcpy(info->portWwn, port.PortWWN.wwn, 8);
  std::memcpy(info->nodeWwn, port.NodeWWN.wwn, 8);
  gethostname(info->hostName, sizeof info->hostName);
  info->reserved4 = 0;
  info->sliMode = Load(reply, kSliMode);
  info->featureList = Load(reply, kFeatureList);
  info->featureList2 = Load(reply, kFeatureList2);
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" int VRK_GetLibVer(char* text) {
  return std::snprintf(text, text != nullptr ? kVersionBuffer : 0, "%d.%d.%d.%d", kVersion[0],
                       kVersion[1], kVersion[2], kVersion[3]);
}

extern "C" int VRK_GetPCIIds(int board, void* location) {
  if (!ValidBoard(board) || location == nullptr) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_GET_PCI_SBDF, "VRK_GetPCIIds");
  cmd.ForBoard(board).WithoutErrorLine();
  return cmd.Send(location) ? VRK_SUCCESS : VRK_ERR_FAILED;
}

extern "C" int VRK_GetDrvInfo(int board, VRK_DRV_INFO* info) {
  if (!ValidBoard(board) || info == nullptr) return VRK_ERR_BAD_ARGUMENT;
  WorkBuffer reply(kBytes);
  if (!reply) return VRK_ERR_NO_MEMORY;
  DriverCommand cmd(BRFC_MGMT_GET_BRFCVRK_INFO, "VRK_GetDrvInfo");
  if (!ReadDriverInfo(cmd, board, reply.data())) return VRK_DRVINFO_FAILED;
  std::unique_ptr<HBA_ADAPTERATTRIBUTES> adapter(new (std::nothrow) HBA_ADAPTERATTRIBUTES());
  std::unique_ptr<HBA_PORTATTRIBUTES> port(new (std::nothrow) HBA_PORTATTRIBUTES());
  if (!adapter || !port) return VRK_ERR_NO_MEMORY;
  if (GetAdapterAttributes(board, adapter.get()) != HBA_STATUS_OK ||
      GetAdapterPortAttributes(board, 0, port.get()) != HBA_STATUS_OK)
    return VRK_DRVINFO_FAILED;
  FillRecord(info, reply.data(), *adapter, *port);

  DriverCommand probe(BRFC_MGMT_MBOX_SLI_CFG_EXT_SUP, "VRK_GetDrvInfo");
  if (probe.ForBoard(board).Send() && info->sliMode >= kSli4) info->featureList |= VRK_FEATURE_EXT_SLI_CONFIG;
  return VRK_SUCCESS;
}

extern "C" int get_sli_mode(int board, std::uint32_t* mode) {
  VRK_DRV_INFO info{};
  info.version = kSliModeRecordVersion;
  const int rc = VRK_GetDrvInfo(board, &info);
  if (rc == VRK_SUCCESS && mode != nullptr) *mode = info.sliMode;
  return rc;
}

extern "C" int get_hba_type(int board, std::uint32_t* type) {
  if (type == nullptr) return VRK_ERR_BAD_ARGUMENT;
  *type = 0;
  if (!ValidBoard(board)) return VRK_ERR_BAD_ARGUMENT;
  WorkBuffer reply(kBytes);
  if (!reply) return VRK_ERR_NO_MEMORY;
  DriverCommand cmd(BRFC_MGMT_GET_BRFCVRK_INFO, "get_hba_type");
  if (ReadDriverInfo(cmd, board, reply.data())) {
    *type = Load(reply.data(), kAdapterType);
    return VRK_SUCCESS;
  }
  return cmd.InvokeResult() != 0 ? VRK_ERR_FAILED : static_cast<int>(cmd.Status());
}

extern "C" int GetVrkRev(std::uint32_t* major, std::uint32_t* minor) {
  if (major == nullptr || minor == nullptr) return VRK_ERR_BAD_ARGUMENT;
  *major = kRevisionMajor;
  *minor = kRevisionMinor;
  return VRK_SUCCESS;
}

extern "C" int ModInfo(void* info) {
  if (info == nullptr) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_MOD_INFO, "ModInfo");
  cmd.Send(info);
  return cmd.RawResult();
}

extern "C" int CallVer(void* driverVersion, VRK_SIGNATURE_INFO* library) {
  if (driverVersion == nullptr || library == nullptr) return VRK_ERR_BAD_ARGUMENT;
  std::memset(library, 0, sizeof *library);
  library->version = kSignatureVersion;
  std::strncpy(library->name, kChannelName, sizeof library->name - 1);
  std::strncpy(library->vendor, kVendorName, sizeof library->vendor - 1);
  library->callbackCount = kCallbackCount;
  DriverCommand cmd(BRFC_MGMT_CALL_VER, "CallVer");
  cmd.Send(driverVersion);
  return cmd.RawResult();
}
