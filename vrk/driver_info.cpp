/* Driver information: the per-board record with its SLI mode and feature
 * bits, the adapter type, and the version and identity queries. */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "driver_command.h"
#include "vrk/driver_info.h"
#include "vrk/hba_queries.h"
#include "wire_bytes.h"

namespace {
constexpr int kVersion[4] = {11, 2, 156, 19};
constexpr std::size_t kVersionBuffer = 31;

constexpr std::size_t kDriverInfoBytes = 120;

/* Offsets in the replies the record is built from. */
constexpr std::size_t kReplySliMode = 96, kReplyFeatures = 104, kReplyFeatures2 = 108, kReplyType = 112;

}  // namespace

namespace vrk {
namespace {

/* BRFC_MGMT_GET_BRFCVRK_INFO into a 120-byte reply. */
bool ReadDriverInfo(DriverCommand& cmd, int board, std::uint8_t* reply) {
  cmd.ForBoard(board).Set(2, kDriverInfoBytes);
  return cmd.Send(reply);
}

void FillRecord(VRK_DRV_INFO* info, const std::uint8_t* reply, const HBA_ADAPTERATTRIBUTES& adapter,
                const HBA_PORTATTRIBUTES& port) {
  info->recordTag = 21;
  info->interfaceLevel[0] = 4;
  info->interfaceLevel[1] = 0;
  info->interfaceLevel[2] = 1;
  std::memcpy(info->drvVersion, adapter.DriverVersion, sizeof info->drvVersion);
  std::memcpy(info->drvName, adapter.DriverName, sizeof info->drvName);
  std::memcpy(info->driverBytes, reply, sizeof info->driverBytes);
  std::memcpy(info->driverBytes2, reply + 64, sizeof info->driverBytes2);
  std::memset(info->reserved3, 0, sizeof info->reserved3);
  info->portFcId = port.PortFcId;
  std::memcpy(info->portWwn, port.PortWWN.wwn, 8);
  std::memcpy(info->nodeWwn, port.NodeWWN.wwn, 8);
  gethostname(info->hostName, sizeof info->hostName);
  info->reserved4 = 0;
  info->sliMode = LoadLE<std::uint32_t>(reply, kReplySliMode);
  info->featureList = LoadLE<std::uint32_t>(reply, kReplyFeatures);
  info->featureList2 = LoadLE<std::uint32_t>(reply, kReplyFeatures2);
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" int VRK_GetLibVer(char* text) {
  return std::snprintf(text, text != nullptr ? kVersionBuffer : 0, "%d.%d.%d.%d", kVersion[0],
                       kVersion[1], kVersion[2], kVersion[3]);
}

extern "C" int VRK_GetPCIIds(int board, void* location) {
  if (!ValidBoard(board) || location == nullptr) return 3;
  DriverCommand cmd(BRFC_MGMT_GET_PCI_SBDF, "VRK_GetPCIIds");
  cmd.ForBoard(board).WithoutErrorLine();
  return cmd.Send(location) ? 0 : 1;
}

extern "C" int VRK_GetDrvInfo(int board, VRK_DRV_INFO* info) {
  if (!ValidBoard(board) || info == nullptr) return 3;
  WorkBuffer reply(kDriverInfoBytes);
  if (!reply) return 12;
  DriverCommand cmd(BRFC_MGMT_GET_BRFCVRK_INFO, "VRK_GetDrvInfo");
  if (!ReadDriverInfo(cmd, board, reply.data())) return 2;
  std::unique_ptr<HBA_ADAPTERATTRIBUTES> adapter(new (std::nothrow) HBA_ADAPTERATTRIBUTES());
  std::unique_ptr<HBA_PORTATTRIBUTES> port(new (std::nothrow) HBA_PORTATTRIBUTES());
  if (!adapter || !port) return 12;
  if (GetAdapterAttributes(board, adapter.get()) != HBA_STATUS_OK ||
      GetAdapterPortAttributes(board, 0, port.get()) != HBA_STATUS_OK)
    return 2;
  FillRecord(info, reply.data(), *adapter, *port);

  DriverCommand probe(BRFC_MGMT_MBOX_SLI_CFG_EXT_SUP, "VRK_GetDrvInfo");
  if (probe.ForBoard(board).Send() && info->sliMode > 3) info->featureList |= VRK_FEATURE_EXT_SLI_CONFIG;
  return 0;
}

extern "C" int get_sli_mode(int board, std::uint32_t* mode) {
  VRK_DRV_INFO info{};
  info.version = 2;
  const int rc = VRK_GetDrvInfo(board, &info);
  if (rc == 0 && mode != nullptr) *mode = info.sliMode;
  return rc;
}

extern "C" int get_hba_type(int board, std::uint32_t* type) {
  if (type == nullptr) return 3;
  *type = 0;
  if (!ValidBoard(board)) return 3;
  WorkBuffer reply(kDriverInfoBytes);
  if (!reply) return 12;
  DriverCommand cmd(BRFC_MGMT_GET_BRFCVRK_INFO, "get_hba_type");
  if (ReadDriverInfo(cmd, board, reply.data())) {
    *type = LoadLE<std::uint32_t>(reply.data(), kReplyType);
    return 0;
  }
  return cmd.InvokeResult() != 0 ? 1 : static_cast<int>(cmd.Status());
}

extern "C" int GetVrkRev(std::uint32_t* major, std::uint32_t* minor) {
  if (major == nullptr || minor == nullptr) return 3;
  *major = 4;
  *minor = 0;
  return 0;
}

extern "C" int ModInfo(void* info) {
  if (info == nullptr) return 3;
  DriverCommand cmd(BRFC_MGMT_MOD_INFO, "ModInfo");
  cmd.Send(info);
  return cmd.RawResult();
}

extern "C" int CallVer(void* driverVersion, VRK_SIGNATURE_INFO* library) {
  if (driverVersion == nullptr || library == nullptr) return 3;
  std::memset(library, 0, sizeof *library);
  library->version = kSignatureVersion;
  std::strncpy(library->name, kChannelName, sizeof library->name - 1);
  std::strncpy(library->vendor, kVendorName, sizeof library->vendor - 1);
  library->callbackCount = kCallbackCount;
  DriverCommand cmd(BRFC_MGMT_CALL_VER, "CallVer");
  cmd.Send(driverVersion);
  return cmd.RawResult();
}
