#include "fc/adapter/adapter_reset.h"

#include <map>
#include <mutex>

#include "fc/inventory/adapter_identification.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/board_env.h"
#include "vrk/vrk_status.h"

namespace {

/* The firmware needs a moment before it is reset. */
constexpr uint32_t kPauseBeforeResetSeconds = 1;
constexpr uint32_t kTessalyResetType = 1;

std::mutex gBoardStatusMutex;
std::map<uint32_t, uint32_t> gBoardStatus;  // GUARDED_BY(gBoardStatusMutex)

}  // namespace

bool MarkBoardBusy(uint32_t board, uint32_t flag) {
  const std::lock_guard<std::mutex> hold(gBoardStatusMutex);
  uint32_t& word = gBoardStatus[board];
  if ((word & flag) != 0) return false;
  word |= flag;
  return true;
}

void ClearBoardBusy(uint32_t board, uint32_t flag) {
  const std::lock_guard<std::mutex> hold(gBoardStatusMutex);
  const auto it = gBoardStatus.find(board);
  if (it == gBoardStatus.end()) return;
  it->second &= ~flag;
  if (it->second == 0) gBoardStatus.erase(it);
}

uint32_t BoardStatusWord(uint32_t board) {
  const std::lock_guard<std::mutex> hold(gBoardStatusMutex);
  const auto it = gBoardStatus.find(board);
  return it == gBoardStatus.end() ? 0 : it->second;
}

uint32_t RMDL_Reset(const ResetRequest* request) {
  port::SleepSeconds(kPauseBeforeResetSeconds);
  if (request == nullptr) return RM_STATUS_ERROR_BUFFER_ALLOCATION;
  const uint32_t board = request->board;
  MarkBoardBusy(board, kBoardResetting);
  bool done = false;
  if (isTessalyFC(board) != 0) {
    done = VRK_ResetAdapter(static_cast<int>(board), kTessalyResetType) == VRK_SUCCESS;
  } else {
    AutomaticRestart(board);
    done = SetBrdEnv(static_cast<int>(board), VRK_ENV_ONLINE) != VRK_ENV_FAILED;
  }
  ClearBoardBusy(board, kBoardResetting);
  /* A reset the driver refused is not reported as done. */
  return done ? RM_STATUS_OK : RM_STATUS_ERROR;
}
