/* Port information queries. */
#include <cstring>

#include "driver_command.h"
#include "driver_status.h"
#include "port_info_layout.h"
#include "vrk/port_info.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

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
  using namespace node_entry;
  const std::uint8_t* e = table + i * kBytes;
  VRK_NODE_INFO n;
  n.type = Load(e, kType);
  n.flags = Load(e, kFlags);
  n.did = Load(e, kDid);
  n.portWwnHigh = Load(e, kPortWwnHigh);
  n.portWwnLow = Load(e, kPortWwnLow);
  n.nodeWwnHigh = Load(e, kNodeWwnHigh);
  n.nodeWwnLow = Load(e, kNodeWwnLow);
  n.targetId = Load(e, kTargetId);
  return n;
}

}  // namespace
}  // namespace vrk

using namespace vrk;

extern "C" int GetVPDInfo(int board, VRK_VPD* vpd) {
  if (!ValidBoard(board) || vpd == nullptr) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_GET_VPD, "GetVPDInfo");
  cmd.ForBoard(board).Set(vpd_query::kWordVersion, vpd->version);
  if (ReadRecord(cmd, vpd)) return VRK_SUCCESS;
  return cmd.InvokeResult() == 0 && cmd.Status() == kDriverNoVpd ? VRK_VPD_NONE : VRK_VPD_FAILED;
}

extern "C" int VRK_GetLinkInfo(int board, VRK_LINK_INFO* info) {
  if (!ValidBoard(board) || info == nullptr) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_LINKINFO, "VRK_GetLinkInfo");
  cmd.ForBoard(board);
  return ReadRecord(cmd, info) ? VRK_SUCCESS : VRK_ERR_FAILED;
}

extern "C" int GetLinkInfo(int board, VRK_LINK_INFO* info) { return VRK_GetLinkInfo(board, info); }

extern "C" int GetIOinfo(int board, VRK_IO_INFO* info) {
  if (!ValidBoard(board) || info == nullptr) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_IOINFO, "GetIOinfo");
  cmd.ForBoard(board);
  return ReadRecord(cmd, info) ? VRK_SUCCESS : VRK_ERR_FAILED;
}

extern "C" int GetNodeInfo(int board, VRK_NODE_INFO* nodes) {
  if (!ValidBoard(board) || nodes == nullptr) return VRK_NO_ENTRIES;
  std::memset(nodes, 0, VRK_NODE_TABLE_BYTES);
  WorkBuffer table(VRK_NODE_TABLE_BYTES);
  if (!table) return VRK_NO_ENTRIES;
  DriverCommand cmd(BRFC_MGMT_NODEINFO, "GetNodeInfo");
  cmd.ForBoard(board).Set(VRK_CMD_WORD_LENGTH_SENT, VRK_NODE_TABLE_BYTES);
  if (!cmd.Send(table.data())) return VRK_NO_ENTRIES;
  /* The driver's byte count is bounded by the table it could fill. */
  static_assert(node_entry::kBytes == sizeof(VRK_NODE_INFO));
  const std::size_t count =
      std::min<std::size_t>(cmd.Word(VRK_CMD_WORD_LENGTH_BACK) / node_entry::kBytes, VRK_MAX_NODES);
  for (std::size_t i = 0; i < count; ++i) nodes[i] = NodeEntry(table.data(), i);
  return static_cast<int>(count);
}
