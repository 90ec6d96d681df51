/*
 * The one way every libvrk operation reaches the driver: a cleared 48-byte
 * header with the board's instance in word 0, one synchronous invocation of
 * one callback with the buffers of its row, and the three trace lines
 * ("call:" before, "cmd ok" or "cmd err" after).
 *
 *   if (!ValidBoard(board)) return VRK_ERR_BAD_ARGUMENT;
 *   DriverCommand cmd(BRFC_MGMT_LINKINFO, "VRK_GetLinkInfo");
 *   cmd.ForBoard(board);
 *   WorkBuffer reply(sizeof(VRK_LINK_INFO));
 *   if (!reply) return VRK_ERR_NO_MEMORY;
 *   if (!cmd.Send(reply.data())) return VRK_ERR_FAILED;
 *   std::memcpy(info, reply.data(), sizeof(VRK_LINK_INFO));
 *
 * Results are named in vrk/vrk_status.h, the driver's statuses in
 * driver_status.h, and the header words and records of each command in the
 * layout header of its family (hba_layout.h, mailbox_layout.h, ...).
 */
#ifndef VRK_COMMAND_PATTERN_H
#define VRK_COMMAND_PATTERN_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "callbacks.h"
#include "vrk/command.h"

namespace vrk {

/* True for a board index of the last enumeration. */
bool ValidBoard(int board);

/* The board table (vrk_brdno, vrk_state, dfbrfc_brdCnt) is read by every
 * call and rewritten by an enumeration while other threads call: each of
 * its words is read and written whole, so a reader sees the old value or
 * the new one. */
template <class Word>
Word ReadBoardWord(Word& word) {
  return std::atomic_ref<Word>(word).load(std::memory_order_relaxed);
}
/* Stores `value`; a word that already holds it is not written. */
template <class Word>
void WriteBoardWord(Word& word, Word value) {
  std::atomic_ref<Word> ref(word);
  if (ref.load(std::memory_order_relaxed) != value) ref.store(value, std::memory_order_relaxed);
}

/* A zeroed work buffer allocated per call; false when allocation failed. */
class WorkBuffer {
 public:
  explicit WorkBuffer(std::size_t size);
  explicit operator bool() const { return data_ != nullptr; }
  std::uint8_t* data() { return data_.get(); }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_;
};

/* The caller's source line, for a default argument: the line of the call
 * that takes the default (std::source_location needs a builtin that not
 * every supported compiler has). */
constexpr int CallerLine(int line = __builtin_LINE()) { return line; }

class DriverCommand {
 public:
  /* `function` names the caller in the trace lines; the source line is the
   * caller's. The header starts cleared: a driver-wide command (board -1,
   * instance 0). */
  DriverCommand(std::uint64_t callback, const char* function, int line = CallerLine());
  /* A callback of another registration than the main one: its row and the
   * handle it was registered under. */
  DriverCommand(const CallbackRow& row, vmk_MgmtHandle handle, const char* function, int line = CallerLine());

  /* The board's driver instance into its word; the lines show the board
   * index. */
  DriverCommand& ForBoard(int board);
  /* A driver instance into its word; the lines show the instance
   * (enumeration). */
  DriverCommand& ForInstance(std::uint32_t instance);
  DriverCommand& Set(unsigned word, std::uint32_t value);
  /* No "cmd err" line for this command. */
  DriverCommand& WithoutErrorLine();

  /* Invokes the callback with the header and the row's buffers, each at least
   * the row's size. True when the invocation returned 0 and the driver's
   * status is 0. */
  bool Send(void* p1 = nullptr, void* p2 = nullptr, void* p3 = nullptr);

  std::uint32_t Word(unsigned n) const { return header_.word[n]; }
  VRK_CMD_HEADER& Header() { return header_; }
  /* The invocation's own result (0 when it reached the driver). */
  int InvokeResult() const { return invoke_result_; }
  /* The driver's status (DriverStatus). */
  std::uint32_t Status() const { return header_.word[VRK_CMD_WORD_STATUS]; }
  /* The invocation's result when nonzero, else the driver's status as it
   * stands: the result of the functions that hand the raw outcome back. */
  int RawResult() const {
    return invoke_result_ != 0 ? invoke_result_ : static_cast<int>(header_.word[VRK_CMD_WORD_STATUS]);
  }

 private:
  const CallbackRow& row_;
  vmk_MgmtHandle handle_ = nullptr; /* null: the main registration's */
  const char* function_;
  int line_;
  int board_label_ = -1;
  bool error_line_ = true;
  int invoke_result_ = 0;
  VRK_CMD_HEADER header_{};
};

}  // namespace vrk

#endif
