/* Board environment: the diagnostic state machine, reset, the induced
 * dump, the dump-region descriptor and configuration-region reads. */
#include <algorithm>
#include <cstring>
#include <vector>

#include "board_env_layout.h"
#include "driver_command.h"
#include "driver_info_layout.h"
#include "driver_status.h"
#include "mailbox_layout.h"
#include "port/clock.h"
#include "region_reads.h"
#include "vrk/board_env.h"
#include "vrk/driver_info.h"
#include "vrk/mailbox.h"
#include "vrk/setup.h"
#include "vrk/vrk_status.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

/* The SETDIAG code of an environment. */
std::uint32_t DiagCode(std::uint32_t env) {
  switch (env) {
    case VRK_ENV_QUERY: return set_diag::kQuery;
    case VRK_ENV_ONLINE: return set_diag::kOnline;
    case VRK_ENV_OFFLINE: return set_diag::kOffline;
    case VRK_ENV_WARM_START: return set_diag::kWarmStart;
    case VRK_ENV_DUMP_OFFLINE: return set_diag::kDumpOffline;
    default: return set_diag::kNotSent;
  }
}

/* One SETDIAG command; false on failure, else *state the board's state. */
bool SendDiag(int board, std::uint32_t code, std::uint32_t* state) {
  DriverCommand cmd(BRFC_MGMT_SETDIAG, "SetBrdEnv");
  if (!cmd.ForBoard(board).Set(set_diag::kWordCode, code).Send()) return false;
  *state = cmd.Word(set_diag::kWordState);
  return true;
}

/* Dump statuses of the firmware mapped onto the library's results. */
int MapDumpStatus(std::uint32_t status, int otherwise) {
  switch (status) {
    case dump_status::kFFFD: return VRK_REGION_STATUS_FFFD;
    case dump_status::kFFF7: return VRK_REGION_STATUS_FFF7;
    case dump_status::kFFF6: return VRK_REGION_STATUS_FFF6;
    default: return otherwise;
  }
}

/* What an env 2 request finds while it waits. */
enum class OfflineWait { kFailed, kGoOn, kAlreadyOffline };

/* env 2 waits while the driver reports the board offline and this library
 * has not taken it offline itself; a failure or the time-out ends it. */
OfflineWait WaitForOfflineRelease(int board) {
  for (unsigned polls = 0;; ++polls) {
    std::uint32_t state = 0;
    if (!SendDiag(board, set_diag::kQuery, &state)) return OfflineWait::kFailed;
    const bool busy = state == VRK_STATE_OFFLINE;
    if (ReadBoardWord(vrk_state[board]) == VRK_STATE_OFFLINE) return busy ? OfflineWait::kAlreadyOffline : OfflineWait::kGoOn;
    if (!busy) return OfflineWait::kGoOn;
    if (polls >= VRK_OFFLINE_WAIT_SECONDS) return OfflineWait::kFailed;
    port::SleepSeconds(1);
  }
}

bool SliMode(int board, std::uint32_t* mode) { return get_sli_mode(board, mode) == VRK_SUCCESS; }

}  // namespace

int LEG_IssueDumpMBox(int board, void* data, std::uint32_t* /*length*/, std::uint32_t region) {
  using namespace dump_memory;
  /* Each step asks 128 words; the firmware answers with the bytes it gave. */
  constexpr std::uint32_t kStepWords = 128;
  constexpr std::uint32_t kStep = kStepWords * 4;
  constexpr std::uint32_t kStepTries = 1, kStepDelayMs = 100;
  const std::uint32_t size = valid_region(region);
  if (size == VRK_REGION_UNKNOWN || data == nullptr) return VRK_ERR_BAD_ARGUMENT;
  /* Room for the whole region and one more full step past its end. */
  constexpr std::uint32_t kAreaBytes = 2048;
  std::vector<std::uint8_t> area(std::max<std::uint32_t>(kAreaBytes, size + kStep), 0);
  std::uint32_t offset = 0;
  while (offset < size) {
    VRK_MAILBOX m{};
    auto* b = reinterpret_cast<std::uint8_t*>(&m);
    m.mbxCommand = kCommand;
    Store(b, kType, kRegionType);
    Store(b, kRegion, static_cast<std::uint16_t>(region));
    Store(b, kOffset, static_cast<std::uint16_t>(offset));
    Store(b, kCount, kStepWords);
    const int rc = VRK_IssueMboxWithRetryEx(board, &m, area.data() + offset, kExtensionFlag, 0, kStepWords,
                                            kStepTries, kStepDelayMs);
    if (rc != VRK_SUCCESS)
      return m.mbxStatus == MAILBOX_STATUS_SUCCESS ? rc : MapDumpStatus(m.mbxStatus, m.mbxStatus);
    const auto got = Load(b, kCount);
    if (got == 0) break;
    offset += std::min(got, kStep);
  }
  std::fill(area.begin() + size, area.end(), 0);
  std::memcpy(data, area.data(), std::min(offset, size));
  return VRK_SUCCESS;
}

}  // namespace vrk

using namespace vrk;

extern "C" int SetBrdEnv(int board, std::uint32_t env) {
  const std::uint32_t code = DiagCode(env);
  if (code == set_diag::kNotSent || !ValidBoard(board)) return VRK_ENV_FAILED;
  if (env == VRK_ENV_OFFLINE) {
    switch (WaitForOfflineRelease(board)) {
      case OfflineWait::kFailed: return VRK_ENV_FAILED;
      case OfflineWait::kAlreadyOffline: return VRK_STATE_OFFLINE;
      case OfflineWait::kGoOn: break;
    }
  }
  std::uint32_t state = 0;
  if (!SendDiag(board, code, &state)) return VRK_ENV_FAILED;
  WriteBoardWord(vrk_state[board], static_cast<std::int32_t>(state));
  return static_cast<int>(state);
}

extern "C" int SetDiagEnv(std::uint32_t env) {
  int result = VRK_ENV_FAILED;
  for (std::uint32_t b = 0; b < ReadBoardWord(dfbrfc_brdCnt) && b < VRK_MAX_BOARDS; ++b) {
    result = SetBrdEnv(static_cast<int>(b), env);
    if (result == VRK_ENV_FAILED) break;
  }
  return result;
}

extern "C" int VRK_ResetAdapter(int board, std::uint32_t type) {
  if (!ValidBoard(board)) return VRK_ERR_BAD_ARGUMENT;
  std::uint8_t revision[revision_reply::kBytes] = {};
  DriverCommand rev(BRFC_MGMT_GET_VRK_REV, "VRK_ResetAdapter");
  if (!rev.Send(revision)) return VRK_ERR_FAILED;
  if (type == 0 || type > reset::kAllFirmware ||
      (type == reset::kAllFirmware && Load(revision, revision_reply::kResetType3) == 0))
    return VRK_ERR_BAD_TYPE;
  DriverCommand cmd(BRFC_MGMT_RESET, "VRK_ResetAdapter");
  return cmd.ForBoard(board).Set(reset::kWordType, type).Send() ? VRK_SUCCESS : VRK_ERR_FAILED;
}

extern "C" int VRK_SetDumpEnv(int board, std::uint32_t env) {
  /* A board outside the enumeration has no SLI mode to read. */
  std::uint32_t sli = 0;
  if (!SliMode(board, &sli)) return VRK_ERR_FAILED;
  if (env == VRK_ENV_DUMP) {
    DriverCommand cmd(BRFC_MGMT_INDUCE_DUMP, "VRK_SetDumpEnv");
    return cmd.ForBoard(board).Send() ? VRK_STATE_DUMP : VRK_ENV_FAILED;
  }
  if (sli == kSli4) return VRK_ENV_FAILED;
  const int state = SetBrdEnv(board, env == VRK_ENV_OFFLINE ? VRK_ENV_DUMP_OFFLINE : env);
  return state == VRK_STATE_DUMP || state == VRK_STATE_DUMP_OFFLINE ? VRK_STATE_OFFLINE : state;
}

extern "C" int VRK_IssueDumpMBox(int board, std::uint32_t type, std::uint32_t selector, std::uint32_t region,
                                 std::uint32_t offset, void* buffer, std::uint32_t* length) {
  using namespace region_read;
  if (length == nullptr) return VRK_ERR_BAD_ARGUMENT;
  std::uint32_t sli = 0;
  if (!SliMode(board, &sli)) return VRK_ERR_FAILED;
  if (sli < kSli4 || type < kFirstType || type > kLastType) return VRK_ERR_NOT_SUPPORTED;
  if (*length == 0) return VRK_ERR_TOO_SMALL;
  if (buffer == nullptr) return VRK_REGION_NO_BUFFER;
  const std::uint32_t size = valid_region(region);
  if (size == VRK_REGION_UNKNOWN) return VRK_ERR_BAD_ARGUMENT;
  WorkBuffer data(kDataBytes);
  if (!data) return VRK_ERR_NO_MEMORY;
  std::uint8_t selectors[kSelectorBytes] = {};
  Store(selectors, kType, type);
  Store(selectors, kSelector, selector);
  Store(selectors, kRegion, region);
  std::uint32_t status = 0;
  DriverCommand cmd(BRFC_MGMT_HBA_ISSUE_DMP_MBX, "VRK_IssueDumpMBox");
  const bool ok =
      cmd.ForBoard(board).Set(kWordOffset, offset).Set(kWordRegionLength, size).Send(selectors, data.data(), &status);
  if (status != 0) {
    *length = 0;
    return MapDumpStatus(status, cmd.InvokeResult());
  }
  const std::uint32_t n = std::min<std::uint32_t>(cmd.Word(VRK_CMD_WORD_LENGTH_BACK), kDataBytes);
  if (offset < n) {
    *length = std::min(*length, n - offset);
    std::memcpy(buffer, data.data() + offset, *length);
  } else {
    *length = 0;
  }
  return ok ? VRK_SUCCESS : VRK_ERR_FAILED;
}

extern "C" int VRK_GetDriverDumpRegion(int board, std::uint32_t kind, void* buffer, std::uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return VRK_ERR_BAD_ARGUMENT;
  std::uint32_t sli = 0;
  if (!SliMode(board, &sli)) return VRK_ERR_FAILED;
  if (sli >= kSli4) return VRK_ERR_NOT_SUPPORTED;
  std::uint8_t reply[dump_region::kBytes] = {};
  const std::uint32_t capacity = *length;
  DriverCommand cmd(BRFC_MGMT_GET_DUMPREGION, "VRK_GetDriverDumpRegion");
  const bool ok =
      cmd.ForBoard(board).Set(VRK_CMD_WORD_LENGTH_SENT, capacity).Set(dump_region::kWordKind, kind).Send(reply);
  *length = cmd.Word(VRK_CMD_WORD_LENGTH_BACK);
  if (!ok) {
    switch (cmd.Status()) {
      case kDriverNotFound: return VRK_DUMP_REGION_NOT_FOUND;
      case kDriverNotSupported: return VRK_ERR_NOT_SUPPORTED;
      case kDriverNoResources: return VRK_DUMP_REGION_NO_RESOURCES;
      default: return VRK_ERR_FAILED;
    }
  }
  /* *length keeps the driver's count; the copy stops at the 16-byte
   * descriptor and at the caller's capacity. */
  const std::uint32_t copied =
      std::min<std::uint32_t>({cmd.Word(VRK_CMD_WORD_LENGTH_BACK), sizeof reply, capacity});
  std::memcpy(buffer, reply, copied);
  return VRK_SUCCESS;
}
