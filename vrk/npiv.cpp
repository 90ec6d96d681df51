/* NPIV virtual ports, and the entry points this library does not support. */
#include <algorithm>
#include <cstring>

#include "driver_command.h"
#include "vrk/npiv.h"
#include "wire_bytes.h"

namespace {

constexpr std::uint32_t kStatusListTooSmall = 0xBAD00B4;
constexpr std::uint32_t kStatusRefused = 0xBAD0020;
constexpr std::size_t kVportListBytes = 81924;
constexpr std::size_t kNodeListBytes = 157700;
constexpr std::size_t kNodeEntryBytes = 308;
constexpr std::size_t kNodeCopiedBytes = 304;

/* The 28-byte port identifier: the name at bytes 8-15. */
struct PortRequest {
  std::uint8_t bytes[28] = {};
  explicit PortRequest(const HBA_WWN& name) { std::memcpy(bytes + 8, name.wwn, 8); }
};

std::uint32_t CountOf(const std::uint8_t* reply) { return vrk::LoadLE<std::uint32_t>(reply); }

}  // namespace

using namespace vrk;

extern "C" int VRK_NPIVReadyTest(int board, std::uint32_t* bits) {
  if (!ValidBoard(board) || bits == nullptr) return 3;
  DriverCommand cmd(BRFC_MGMT_NPIV_READY, "VRK_NPIVReadyTest");
  if (!cmd.ForBoard(board).Send()) return 1;
  *bits = cmd.Word(4);
  return 0;
}

extern "C" int VRK_VPGetResource(int board, VRK_VPORT_RESOURCES* resources) {
  if (!ValidBoard(board) || resources == nullptr) return 3;
  DriverCommand cmd(BRFC_MGMT_VPORT_GET_RESRC, "VRK_VPGetResource");
  return cmd.ForBoard(board).Send(resources) ? 0 : 1;
}

extern "C" int VRK_VPGetList(int board, VRK_VPORT_LIST* list) {
  if (!ValidBoard(board) || list == nullptr) return 3;
  const std::uint32_t capacity = list->count;
  WorkBuffer reply(kVportListBytes);
  if (!reply) return 12;
  DriverCommand cmd(BRFC_MGMT_VPORT_GET_LIST, "VRK_VPGetList");
  if (!cmd.ForBoard(board).Set(2, capacity).Send(reply.data()))
    return cmd.Status() == kStatusListTooSmall ? 7 : 1;
  const std::uint32_t total = CountOf(reply.data());
  const std::uint32_t n = std::min<std::uint32_t>({total, capacity, VRK_MAX_VPORTS});
  std::memcpy(list->entry, reply.data() + 4, n * sizeof(VRK_VPORT_ENTRY));
  list->count = total;
  return 0;
}

extern "C" int VRK_VPGetAttrib(int board, const HBA_WWN* portName, VRK_VPORT_ATTRIBUTES* attributes) {
  if (!ValidBoard(board) || portName == nullptr || attributes == nullptr) return 3;
  PortRequest request(*portName);
  DriverCommand cmd(BRFC_MGMT_VPORT_GET_ATTRIB, "VRK_VPGetAttrib");
  if (cmd.ForBoard(board).Send(request.bytes, attributes)) return 0;
  return cmd.Word(3) != 0 ? 1 : 5;
}

extern "C" int VRK_GetAllNodeInfoByWWN(int board, const HBA_WWN* portName, VRK_NPIV_NODE_LIST* nodes) {
  if (!ValidBoard(board) || portName == nullptr || nodes == nullptr) return 3;
  const std::uint32_t capacity = nodes->count;
  WorkBuffer reply(kNodeListBytes);
  if (!reply) return 12;
  StoreLE(reply.data(), 0, capacity);
  PortRequest request(*portName);
  DriverCommand cmd(BRFC_MGMT_VPORT_GET_NODE_INFO, "VRK_GetAllNodeInfoByWWN");
  const bool ok = cmd.ForBoard(board).Set(2, capacity).Send(request.bytes, reply.data());
  const std::uint32_t total = CountOf(reply.data());
  nodes->count = total;
  if (!ok) {
    if (cmd.Status() == kStatusListTooSmall && capacity < total) return 7;
    return cmd.Status() == kStatusRefused ? 2 : 1;
  }
  const std::uint32_t n = std::min<std::uint32_t>({total, capacity, VRK_MAX_NPIV_NODES});
  for (std::uint32_t i = 0; i < n; ++i)
    std::memcpy(&nodes->node[i], reply.data() + 4 + i * kNodeEntryBytes, kNodeCopiedBytes);
  return 0;
}

extern "C" int VRK_VPCreate(int, void*) { return 2; }
extern "C" int VRK_VPDelete(int, const std::uint8_t*) { return 2; }
extern "C" int VRK_VPDeleteV2(std::uint32_t, const std::uint8_t*, std::uint32_t, std::uint32_t) { return 2; }
extern "C" int VRK_GetFcpTargetMappingByWWN(int, const HBA_WWN*, void*) { return 2; }
extern "C" int VRK_GetAuthConfig(int, void*) { return 2; }
extern "C" int VRK_SetAuthConfig(int, const void*, const void*) { return 2; }
extern "C" int VRK_DeleteAuthConfig(int, HBA_WWN, HBA_WWN, const void*) { return 2; }
extern "C" int VRK_GetAuthPassword(int, void*) { return 2; }
extern "C" int VRK_SetAuthPassword(int, const void*) { return 2; }
extern "C" int VRK_InitiateAuthentication(int, HBA_WWN, HBA_WWN) { return 2; }
extern "C" int VRK_EnableAuthentication(int) { return 2; }
extern "C" int VRK_DisableAuthentication(int) { return 2; }
extern "C" int VRK_GetAuthStatus(int, void*) { return 2; }
extern "C" int VRK_GetAuthConfigList(int, HBA_WWN, void*) { return 2; }
