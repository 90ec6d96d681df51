/* Loopback tests, the event test and driver configuration parameters. */
#include <algorithm>
#include <cstring>

#include "driver_command.h"
#include "vrk/driver_info.h"
#include "vrk/loopback.h"

namespace {
constexpr std::uint32_t kStatusPortState = 0xBAD0021;
constexpr std::uint32_t kStatusBadParam = 0xBAD000A;
constexpr std::uint32_t kStatusBusy = 0xBAD0039;
constexpr std::uint32_t kEndDiagValue = 15;
constexpr int kBadDescriptor = 4;
}  // namespace

using namespace vrk;

extern "C" int GetCfgParam(int board, void* table) {
  if (!ValidBoard(board) || table == nullptr) return 0;
  std::memset(table, 0, VRK_CFG_TABLE_BYTES);
  DriverCommand cmd(BRFC_MGMT_GETCFG, "GetCfgParam");
  if (!cmd.ForBoard(board).Set(2, VRK_CFG_TABLE_BYTES).Send(table)) return 0;
  return static_cast<int>(std::min<std::uint32_t>(cmd.Word(3), VRK_CFG_TABLE_BYTES) / VRK_CFG_ENTRY_BYTES);
}

extern "C" int SetCfgParam(int board, std::uint32_t index, std::uint32_t value) {
  if (!ValidBoard(board)) return 3;
  DriverCommand cmd(BRFC_MGMT_SETCFG, "SetCfgParam");
  return cmd.ForBoard(board).Set(1, index).Set(4, value).Send() ? 0 : 1;
}

extern "C" int VRK_ConfigLoopback(int board, std::uint32_t type, std::uint32_t value) {
  if (!ValidBoard(board) || (type != 1 && type != 2)) return 3;
  DriverCommand cmd(BRFC_MGMT_LOOPBACK_MODE, "VRK_ConfigLoopback");
  if (cmd.ForBoard(board).Set(5, type == 1 ? 1 : 4).Set(7, value).Send()) return 0;
  return cmd.Status() == kStatusPortState ? 2 : 1;
}

extern "C" int VRK_RunLoopbackTest(int board, VRK_LOOPBACK* pLoopback) {
  /* A bad descriptor gives 4 (3 is the driver's busy answer here); a board
   * outside the enumeration fails like a refused command. Nothing is sent. */
  if (pLoopback == nullptr || pLoopback->bufSize > VRK_LOOPBACK_MAX) return kBadDescriptor;
  const std::uint32_t size = pLoopback->bufSize;
  if (size != 0 && (pLoopback->send == nullptr || pLoopback->receive == nullptr)) return kBadDescriptor;
  if (!ValidBoard(board)) return 1;
  WorkBuffer send(VRK_LOOPBACK_MAX);
  if (!send) return 12;
  WorkBuffer receive(VRK_LOOPBACK_MAX);
  if (!receive) return 12;
  if (size != 0) std::memcpy(send.data(), pLoopback->send, size);
  DriverCommand cmd(BRFC_MGMT_LOOPBACK_TEST, "VRK_RunLoopbackTest");
  if (!cmd.ForBoard(board).Set(2, size).Send(send.data(), receive.data())) {
    if (cmd.Status() == kStatusBadParam) return 6;
    return cmd.Status() == kStatusBusy ? 3 : 1;
  }
  if (size != 0) std::memcpy(pLoopback->receive, receive.data(), size);
  return 0;
}

extern "C" int VRK_EndLoopback(int board) {
  if (!ValidBoard(board)) return 3;
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != 0) return 1;
  if (sli >= 4) {
    DriverCommand cmd(BRFC_MGMT_DIAG_MODE_END, "vrk_EndLoopback_sli4");
    if (cmd.ForBoard(board).Set(7, kEndDiagValue).Send()) return 0;
    return cmd.Status() == kStatusPortState ? 2 : 1;
  }
  DriverCommand cmd(BRFC_MGMT_LIP, "vrk_EndLoopback");
  return cmd.ForBoard(board).Send() ? 0 : 1;
}

extern "C" int EventTest(int board, std::uint32_t a, std::uint32_t b) {
  if (!ValidBoard(board)) return 3;
  DriverCommand cmd(BRFC_MGMT_EVENT_TEST, "EventTest");
  cmd.ForBoard(board).Set(6, a).Set(4, b).Send();
  return cmd.RawResult();
}
