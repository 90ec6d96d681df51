/* NPIV virtual ports, and the entry points this library does not support. */
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "driver_command.h"
#include "driver_status.h"
#include "hba_layout.h"
#include "npiv_layout.h"
#include "vrk/npiv.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

using namespace vrk;

namespace {

/* The port identifier with the port's name. */
struct PortRequest {
  std::uint8_t bytes[port_identifier::kBytes] = {};
  explicit PortRequest(const HBA_WWN& name) { StoreBytes(bytes, port_identifier::kPortName, name.wwn); }
};

/* The list entries reach the caller as the driver laid them out. */
static_assert(sizeof(VRK_VPORT_ENTRY) == vport_list::kEntryBytes);
static_assert(offsetof(VRK_VPORT_ENTRY, word) == vport_list::kWord.at);
static_assert(offsetof(VRK_NPIV_NODE, scsiId) == node_list::kScsiId.at);
static_assert(sizeof(HBA_SCSIID) == node_list::kScsiId.size);
static_assert(offsetof(VRK_NPIV_NODE, fcId) == node_list::kFcId.at);
static_assert(offsetof(VRK_NPIV_NODE, nodeWwn) == node_list::kNodeWwn.at);
static_assert(offsetof(VRK_NPIV_NODE, portWwn) == node_list::kPortWwn.at);
static_assert(offsetof(VRK_NPIV_NODE, fcpLun) == node_list::kFcpLun.at);
static_assert(offsetof(VRK_NPIV_NODE, flags) == node_list::kFlags.at);

}  // namespace

extern "C" int VRK_NPIVReadyTest(int board, std::uint32_t* bits) {
  if (!ValidBoard(board) || bits == nullptr) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_NPIV_READY, "VRK_NPIVReadyTest");
  if (!cmd.ForBoard(board).Send()) return VRK_ERR_FAILED;
  *bits = cmd.Word(npiv_ready::kWordBits);
  return VRK_SUCCESS;
}

extern "C" int VRK_VPGetResource(int board, VRK_VPORT_RESOURCES* resources) {
  if (!ValidBoard(board) || resources == nullptr) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_VPORT_GET_RESRC, "VRK_VPGetResource");
  return cmd.ForBoard(board).Send(resources) ? VRK_SUCCESS : VRK_ERR_FAILED;
}

extern "C" int VRK_VPGetList(int board, VRK_VPORT_LIST* list) {
  using namespace vport_list;
  if (!ValidBoard(board) || list == nullptr) return VRK_ERR_BAD_ARGUMENT;
  const std::uint32_t capacity = list->count;
  WorkBuffer reply(kBytes);
  if (!reply) return VRK_ERR_NO_MEMORY;
  DriverCommand cmd(BRFC_MGMT_VPORT_GET_LIST, "VRK_VPGetList");
  if (!cmd.ForBoard(board).Set(kWordCapacity, capacity).Send(reply.data()))
    return cmd.Status() == kDriverListTooSmall ? VRK_ERR_TOO_SMALL : VRK_ERR_FAILED;
  const std::uint32_t total = Load(reply.data(), kCount);
  const std::uint32_t n = std::min<std::uint32_t>({total, capacity, VRK_MAX_VPORTS});
  std::memcpy(list->entry, reply.data() + kEntriesAt, n * kEntryBytes);
  list->count = total;
  return VRK_SUCCESS;
}

extern "C" int VRK_VPGetAttrib(int board, const HBA_WWN* portName, VRK_VPORT_ATTRIBUTES* attributes) {
  if (!ValidBoard(board) || portName == nullptr || attributes == nullptr) return VRK_ERR_BAD_ARGUMENT;
  PortRequest request(*portName);
  DriverCommand cmd(BRFC_MGMT_VPORT_GET_ATTRIB, "VRK_VPGetAttrib");
  if (cmd.ForBoard(board).Send(request.bytes, attributes)) return VRK_SUCCESS;
  return cmd.Word(vport_attributes::kWordFilled) != 0 ? VRK_ERR_FAILED : VRK_NPIV_UNKNOWN_PORT;
}

extern "C" int VRK_GetAllNodeInfoByWWN(int board, const HBA_WWN* portName, VRK_NPIV_NODE_LIST* nodes) {
  using namespace node_list;
  if (!ValidBoard(board) || portName == nullptr || nodes == nullptr) return VRK_ERR_BAD_ARGUMENT;
  const std::uint32_t capacity = nodes->count;
  WorkBuffer reply(kBytes);
  if (!reply) return VRK_ERR_NO_MEMORY;
  Store(reply.data(), kCount, capacity);
  PortRequest request(*portName);
  DriverCommand cmd(BRFC_MGMT_VPORT_GET_NODE_INFO, "VRK_GetAllNodeInfoByWWN");
  const bool ok = cmd.ForBoard(board).Set(kWordCapacity, capacity).Send(request.bytes, reply.data());
  const std::uint32_t total = Load(reply.data(), kCount);
  nodes->count = total;
  if (!ok) {
    if (cmd.Status() == kDriverListTooSmall && capacity < total) return VRK_ERR_TOO_SMALL;
    return cmd.Status() == kDriverPortRefused ? VRK_ERR_NOT_SUPPORTED : VRK_ERR_FAILED;
  }
  const std::uint32_t n = std::min<std::uint32_t>({total, capacity, VRK_MAX_NPIV_NODES});
  for (std::uint32_t i = 0; i < n; ++i)
    std::memcpy(&nodes->node[i], reply.data() + kEntriesAt + i * kEntryBytes, kCopiedBytes);
  return VRK_SUCCESS;
}

extern "C" int VRK_VPCreate(int, void*) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_VPDelete(int, const std::uint8_t*) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_VPDeleteV2(std::uint32_t, const std::uint8_t*, std::uint32_t, std::uint32_t) {
  return VRK_ERR_NOT_SUPPORTED;
}
extern "C" int VRK_GetFcpTargetMappingByWWN(int, const HBA_WWN*, void*) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_GetAuthConfig(int, void*) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_SetAuthConfig(int, const void*, const void*) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_DeleteAuthConfig(int, HBA_WWN, HBA_WWN, const void*) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_GetAuthPassword(int, void*) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_SetAuthPassword(int, const void*) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_InitiateAuthentication(int, HBA_WWN, HBA_WWN) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_EnableAuthentication(int) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_DisableAuthentication(int) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_GetAuthStatus(int, void*) { return VRK_ERR_NOT_SUPPORTED; }
extern "C" int VRK_GetAuthConfigList(int, HBA_WWN, void*) { return VRK_ERR_NOT_SUPPORTED; }
