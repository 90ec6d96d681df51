/* Loopback tests, the event test and driver configuration parameters. */
#include <algorithm>
#include <cstring>

#include "driver_command.h"
#include "driver_info_layout.h"
#include "driver_status.h"
#include "loopback_layout.h"
#include "vrk/driver_info.h"
#include "vrk/loopback.h"
#include "vrk/vrk_status.h"

using namespace vrk;

extern "C" int GetCfgParam(int board, void* table) {
  if (!ValidBoard(board) || table == nullptr) return VRK_NO_ENTRIES;
  std::memset(table, 0, VRK_CFG_TABLE_BYTES);
  DriverCommand cmd(BRFC_MGMT_GETCFG, "GetCfgParam");
  if (!cmd.ForBoard(board).Set(VRK_CMD_WORD_LENGTH_SENT, VRK_CFG_TABLE_BYTES).Send(table)) return VRK_NO_ENTRIES;
  return static_cast<int>(std::min<std::uint32_t>(cmd.Word(VRK_CMD_WORD_LENGTH_BACK), VRK_CFG_TABLE_BYTES) /
                          VRK_CFG_ENTRY_BYTES);
}

extern "C" int SetCfgParam(int board, std::uint32_t index, std::uint32_t value) {
  if (!ValidBoard(board)) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_SETCFG, "SetCfgParam");
  return cmd.ForBoard(board).Set(set_cfg::kWordIndex, index).Set(set_cfg::kWordValue, value).Send()
             ? VRK_SUCCESS
             : VRK_ERR_FAILED;
}

extern "C" int VRK_ConfigLoopback(int board, std::uint32_t type, std::uint32_t value) {
  using namespace loopback_mode;
  if (!ValidBoard(board) || (type != kType1 && type != kType2)) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_LOOPBACK_MODE, "VRK_ConfigLoopback");
  if (cmd.ForBoard(board).Set(kWordMode, type == kType1 ? kMode1 : kMode2).Set(kWordValue, value).Send())
    return VRK_SUCCESS;
  return cmd.Status() == kDriverWrongPortState ? VRK_LOOPBACK_PORT_STATE : VRK_ERR_FAILED;
}

extern "C" int VRK_RunLoopbackTest(int board, VRK_LOOPBACK* pLoopback) {
  /* A bad descriptor has a result of its own (3 is the driver's busy answer
   * here); a board outside the enumeration fails like a refused command.
   * Nothing is sent. */
  if (pLoopback == nullptr || pLoopback->bufSize > VRK_LOOPBACK_MAX) return VRK_LOOPBACK_BAD_DESCRIPTOR;
  const std::uint32_t size = pLoopback->bufSize;
  if (size != 0 && (pLoopback->send == nullptr || pLoopback->receive == nullptr))
    return VRK_LOOPBACK_BAD_DESCRIPTOR;
  if (!ValidBoard(board)) return VRK_ERR_FAILED;
  WorkBuffer send(VRK_LOOPBACK_MAX);
  if (!send) return VRK_ERR_NO_MEMORY;
  WorkBuffer receive(VRK_LOOPBACK_MAX);
  if (!receive) return VRK_ERR_NO_MEMORY;
  if (size != 0) std::memcpy(send.data(), pLoopback->send, size);
  DriverCommand cmd(BRFC_MGMT_LOOPBACK_TEST, "VRK_RunLoopbackTest");
  if (!cmd.ForBoard(board).Set(VRK_CMD_WORD_LENGTH_SENT, size).Send(send.data(), receive.data())) {
    if (cmd.Status() == kDriverBadArgument) return VRK_LOOPBACK_BAD_PARAMETER;
    return cmd.Status() == kDriverBusy ? VRK_LOOPBACK_BUSY : VRK_ERR_FAILED;
  }
  if (size != 0) std::memcpy(pLoopback->receive, receive.data(), size);
  return VRK_SUCCESS;
}

extern "C" int VRK_EndLoopback(int board) {
  if (!ValidBoard(board)) return VRK_ERR_BAD_ARGUMENT;
  std::uint32_t sli = 0;
  if (get_sli_mode(board, &sli) != VRK_SUCCESS) return VRK_ERR_FAILED;
  if (sli >= kSli4) {
    DriverCommand cmd(BRFC_MGMT_DIAG_MODE_END, "vrk_EndLoopback_sli4");
    if (cmd.ForBoard(board).Set(diag_mode_end::kWordValue, diag_mode_end::kValue).Send()) return VRK_SUCCESS;
    return cmd.Status() == kDriverWrongPortState ? VRK_LOOPBACK_PORT_STATE : VRK_ERR_FAILED;
  }
  DriverCommand cmd(BRFC_MGMT_LIP, "vrk_EndLoopback");
  return cmd.ForBoard(board).Send() ? VRK_SUCCESS : VRK_ERR_FAILED;
}

extern "C" int EventTest(int board, std::uint32_t a, std::uint32_t b) {
  if (!ValidBoard(board)) return VRK_ERR_BAD_ARGUMENT;
  DriverCommand cmd(BRFC_MGMT_EVENT_TEST, "EventTest");
  cmd.ForBoard(board).Set(event_test::kWordA, a).Set(event_test::kWordB, b).Send();
  return cmd.RawResult();
}
