/* The driver command pattern. */
#include "driver_command.h"

#include <new>

#include "registration.h"
#include "trace.h"
#include "vrk/setup.h"

namespace vrk {

bool ValidBoard(int board) {
  return board >= 0 && static_cast<std::uint32_t>(board) < ReadBoardWord(dfbrfc_brdCnt) && board < VRK_MAX_BOARDS;
}

WorkBuffer::WorkBuffer(std::size_t size) : data_(new (std::nothrow) std::uint8_t[size]()), size_(size) {}

DriverCommand::DriverCommand(std::uint64_t callback, const char* function, int line)
    : row_(Callback(callback)), function_(function), line_(line) {}

DriverCommand::DriverCommand(const CallbackRow& row, vmk_MgmtHandle handle, const char* function, int line)
    : row_(row), handle_(handle), function_(function), line_(line) {}

DriverCommand& DriverCommand::ForBoard(int board) {
  header_.word[VRK_CMD_WORD_INSTANCE] = getDrvBrdNum(board);
  board_label_ = board;
  return *this;
}

DriverCommand& DriverCommand::ForInstance(std::uint32_t instance) {
  header_.word[VRK_CMD_WORD_INSTANCE] = instance;
  board_label_ = static_cast<int>(instance);
  return *this;
}

DriverCommand& DriverCommand::Set(unsigned word, std::uint32_t value) {
  header_.word[word] = value;
  return *this;
}

DriverCommand& DriverCommand::WithoutErrorLine() {
  error_line_ = false;
  return *this;
}

bool DriverCommand::Send(void* p1, void* p2, void* p3) {
  if (LogEnabled(kLogCall))
    LogLine(function_, line_, "call: %s id[%d:%ld]\n", row_.CallLineName(), TraceProcessId(), TraceThreadId());
  vmk_MgmtHandle handle = handle_ != nullptr ? handle_ : brfc_mgmt_handle;
  invoke_result_ = vmk_MgmtUserCallbackInvokeInt(handle, 0, row_.id, row_.ParamCount(), &header_, p1, p2, p3);
  const bool ok = invoke_result_ == 0 && header_.word[VRK_CMD_WORD_STATUS] == 0;
  if (!ok && error_line_ && LogEnabled(kLogErr))
    LogLine(function_, line_, "cmd err: %28s brd[%d] stat[x%x:x%x] id[%d:%ld]\n", row_.name,
            board_label_, static_cast<unsigned>(invoke_result_), header_.word[VRK_CMD_WORD_STATUS], TraceProcessId(),
            TraceThreadId());
  if (ok && LogEnabled(kLogOk))
    LogLine(function_, line_, "cmd ok:  %28s brd[%d] id[%d:%ld]\n", row_.name, board_label_,
            TraceProcessId(), TraceThreadId());
  return ok;
}

}  // namespace vrk
