/* Port information queries. */
#include <cstring>

#include "driver_command.h"
#include "vrk/port_info.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

constexpr std::uint32_t kStatusNoVpd = 0xBAD0084;
constexpr std::size_t kNodeEntryBytes = 28;

/* One command whose whole reply, on success, becomes the caller's record. */
template <class Record>
bool ReadRecord(DriverCommand& cmd, Record* record) {
  Record reply{};
  if (!cmd.Send(&reply)) return false;
  std::memcpy(record, &reply, sizeof reply);
  return true;
}

/* Entry i of the driver's node table, field by field. */
VRK_NODE_INFO NodeEntry(const std::uint8_t* table, std::size_t i) {
  const std::uint8_t* e = table + i * kNodeEntryBytes;
  VRK_NODE_INFO n;
  n.type = LoadLE<decltype(n.type)>(e, 0);
  n.flags = LoadLE<decltype(n.flags)>(e, 2);
  n.did = LoadLE<decltype(n.did)>(e, 4);
  n.portWwnHigh = LoadLE<decltype(n.portWwnHigh)>(e, 8);
  n.portWwnLow = LoadLE<decltype(n.portWwnLow)>(e, 12);
  n.nodeWwnHigh = LoadLE<decltype(n.nodeWwnHigh)>(e, 16);
  n.nodeWwnLow = LoadLE<decltype(n.nodeWwnLow)>(e, 20);
  n.targetId = LoadLE<decltype(n.targetId)>(e, 24);
  return n;
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" int GetVPDInfo(int board, VRK_VPD* vpd) {
  if (!ValidBoard(board) || vpd == nullptr) return 3;
  DriverCommand cmd(BRFC_MGMT_GET_VPD, "GetVPDInfo");
  cmd.ForBoard(board).Set(6, vpd->version);
  if (ReadRecord(cmd, vpd)) return 0;
  return cmd.InvokeResult() == 0 && cmd.Status() == kStatusNoVpd ? 1 : 3;
}

extern "C" int VRK_GetLinkInfo(int board, VRK_LINK_INFO* info) {
  if (!ValidBoard(board) || info == nullptr) return 3;
  DriverCommand cmd(BRFC_MGMT_LINKINFO, "VRK_GetLinkInfo");
  cmd.ForBoard(board);
  return ReadRecord(cmd, info) ? 0 : 1;
}

extern "C" int GetLinkInfo(int board, VRK_LINK_INFO* info) { return VRK_GetLinkInfo(board, info); }

extern "C" int GetIOinfo(int board, VRK_IO_INFO* info) {
  if (!ValidBoard(board) || info == nullptr) return 3;
  DriverCommand cmd(BRFC_MGMT_IOINFO, "GetIOinfo");
  cmd.ForBoard(board);
  return ReadRecord(cmd, info) ? 0 : 1;
}

extern "C" int GetNodeInfo(int board, VRK_NODE_INFO* nodes) {
  if (!ValidBoard(board) || nodes == nullptr) return 0;
  std::memset(nodes, 0, VRK_NODE_TABLE_BYTES);
  WorkBuffer table(VRK_NODE_TABLE_BYTES);
  if (!table) return 0;
  DriverCommand cmd(BRFC_MGMT_NODEINFO, "GetNodeInfo");
  cmd.ForBoard(board).Set(2, VRK_NODE_TABLE_BYTES);
  if (!cmd.Send(table.data())) return 0;
  /* The driver's byte count is bounded by the table it could fill. */
  const std::size_t count = std::min<std::size_t>(cmd.Word(3) / kNodeEntryBytes, VRK_MAX_NODES);
  for (std::size_t i = 0; i < count; ++i) nodes[i] = NodeEntry(table.data(), i);
  return static_cast<int>(count);
}
