#include "fc/adapter/adapter_reset.h"

#include "mavrik/status.h"
#include "port/clock.h"
#include "vrk/board_env.h"
#include "vrk/vrk_status.h"

namespace {
/* The firmware needs a moment after the link setting changed. */
constexpr uint32_t kPauseBeforeResetSeconds = 1;
}  // namespace

uint32_t RMDL_Reset(const RMDL_RESET_REQUEST* request) {
  if (request == nullptr) return RM_STATUS_ERROR_INVALID_ARGUMENT;
  port::SleepSeconds(kPauseBeforeResetSeconds);
  const int result = VRK_ResetAdapter(static_cast<int>(request->board), request->type);
  return result == VRK_SUCCESS ? RM_STATUS_OK : RM_STATUS_ERROR;
}
