/* Board environment: the diagnostic state machine, reset, the induced
 * dump, the dump-region descriptor and configuration-region reads. */
#include <algorithm>
#include <cstring>
#include <vector>

#include "driver_command.h"
#include "port/clock.h"
#include "region_reads.h"
#include "vrk/board_env.h"
#include "vrk/driver_info.h"
#include "vrk/mailbox.h"
#include "vrk/setup.h"
#include "wire_bytes.h"

namespace vrk {
namespace {

constexpr std::uint32_t kStateOffline = 2;
constexpr std::uint32_t kCodeQuery = 16;

/* The SETDIAG code of an environment; 0 for one that is never sent. */
std::uint32_t DiagCode(std::uint32_t env) {
  switch (env) {
    case 0: return 16;
    case 1: return 17;
    case 2: return 18;
    case 3: return 19;
    case 5: return 20;
    default: return 0;
  }
}

/* One SETDIAG command; false on failure, else *state the board's state. */
bool SendDiag(int board, std::uint32_t code, std::uint32_t* state) {
  DriverCommand cmd(BRFC_MGMT_SETDIAG, "SetBrdEnv");
  if (!cmd.ForBoard(board).Set(6, code).Send()) return false;
  *state = cmd.Word(4);
  return true;
}

/* Dump statuses of the firmware mapped onto the library's results. */
int MapDumpStatus(std::uint32_t status, int otherwise) {
  switch (status) {
    case 0xFFFD: return 4;
    case 0xFFF7: return 5;
    case 0xFFF6: return 6;
    default: return otherwise;
  }
}

/* env 2 waits while the driver reports the board offline and this library
 * has not taken it offline itself. 1 go on, 2 already offline, 0 failure
 * or time-out. */
int WaitForOfflineRelease(int board) {
  for (unsigned polls = 0;; ++polls) {
    std::uint32_t state = 0;
    if (!SendDiag(board, kCodeQuery, &state)) return 0;
    const bool busy = state == kStateOffline;
    if (vrk_state[board] == static_cast<std::int32_t>(kStateOffline)) return busy ? 2 : 1;
    if (!busy) return 1;
    if (polls >= VRK_OFFLINE_WAIT_SECONDS) return 0;
    port::SleepSeconds(1);
  }
}

bool SliMode(int board, std::uint32_t* mode) { return get_sli_mode(board, mode) == 0; }

}  // namespace

int LEG_IssueDumpMBox(int board, void* data, std::uint32_t* /*length*/, std::uint32_t region) {
  /* Each step asks 128 words; the firmware answers with the bytes it gave. */
  constexpr std::uint32_t kStepWords = 128;
  constexpr std::uint32_t kStep = kStepWords * 4;
  const std::uint32_t size = valid_region(region);
  if (size == 0 || data == nullptr) return 3;
  /* Room for the whole region and one more full step past its end. */
  std::vector<std::uint8_t> area(std::max<std::uint32_t>(2048, size + kStep), 0);
  std::uint32_t offset = 0;
  while (offset < size) {
    VRK_MAILBOX m{};
    auto* b = reinterpret_cast<std::uint8_t*>(&m);
    m.mbxCommand = 0x17;
    b[4] = 0x32;
    StoreLE(b, 8, static_cast<std::uint16_t>(region));
    StoreLE(b, 10, static_cast<std::uint16_t>(offset));
    StoreLE(b, 16, kStepWords);
    const int rc = VRK_IssueMboxWithRetryEx(board, &m, area.data() + offset, 5, 0, kStepWords, 1, 100);
    if (rc != 0) return m.mbxStatus == 0 ? rc : MapDumpStatus(m.mbxStatus, m.mbxStatus);
    const auto got = LoadLE<std::uint32_t>(b, 16);
    if (got == 0) break;
    offset += std::min(got, kStep);
  }
  std::fill(area.begin() + size, area.end(), 0);
  std::memcpy(data, area.data(), std::min(offset, size));
  return 0;
}

}  // namespace vrk

using namespace vrk;

extern "C" int SetBrdEnv(int board, std::uint32_t env) {
  const std::uint32_t code = DiagCode(env);
  if (code == 0 || !ValidBoard(board)) return 0;
  if (env == 2) {
    const int wait = WaitForOfflineRelease(board);
    if (wait != 1) return wait;
  }
  std::uint32_t state = 0;
  if (!SendDiag(board, code, &state)) return 0;
  vrk_state[board] = static_cast<std::int32_t>(state);
  return static_cast<int>(state);
}

extern "C" int SetDiagEnv(std::uint32_t env) {
  int result = 0;
  for (std::uint32_t b = 0; b < dfbrfc_brdCnt && b < VRK_MAX_BOARDS; ++b) {
    result = SetBrdEnv(static_cast<int>(b), env);
    if (result == 0) break;
  }
  return result;
}

extern "C" int VRK_ResetAdapter(int board, std::uint32_t type) {
  if (!ValidBoard(board)) return 3;
  std::uint32_t revision[3] = {};
  DriverCommand rev(BRFC_MGMT_GET_VRK_REV, "VRK_ResetAdapter");
  if (!rev.Send(revision)) return 1;
  if (type == 0 || type > 3 || (type == 3 && revision[2] == 0)) return 4;
  DriverCommand cmd(BRFC_MGMT_RESET, "VRK_ResetAdapter");
  return cmd.ForBoard(board).Set(6, type).Send() ? 0 : 1;
}

extern "C" int VRK_SetDumpEnv(int board, std::uint32_t env) {
  /* A board outside the enumeration has no SLI mode to read: 1. */
  std::uint32_t sli = 0;
  if (!SliMode(board, &sli)) return 1;
  if (env == VRK_ENV_DUMP) {
    DriverCommand cmd(BRFC_MGMT_INDUCE_DUMP, "VRK_SetDumpEnv");
    return cmd.ForBoard(board).Send() ? 4 : 0;
  }
  if (sli == 4) return 0;
  const int state = SetBrdEnv(board, env == VRK_ENV_OFFLINE ? VRK_ENV_DUMP_OFFLINE : env);
  return state == 4 || state == 5 ? 2 : state;
}

extern "C" int VRK_IssueDumpMBox(int board, std::uint32_t type, std::uint32_t selector, std::uint32_t region,
                                 std::uint32_t offset, void* buffer, std::uint32_t* length) {
  if (length == nullptr) return 3;
  std::uint32_t sli = 0;
  if (!SliMode(board, &sli)) return 1;
  if (sli < 4 || type < 1 || type > 4) return 2;
  if (*length == 0) return 7;
  if (buffer == nullptr) return 4;
  const std::uint32_t size = valid_region(region);
  if (size == 0) return 3;
  WorkBuffer data(4096);
  if (!data) return 12;
  std::uint32_t selectors[3] = {type, selector, region};
  std::uint32_t status = 0;
  DriverCommand cmd(BRFC_MGMT_HBA_ISSUE_DMP_MBX, "VRK_IssueDumpMBox");
  const bool ok = cmd.ForBoard(board).Set(1, offset).Set(2, size).Send(selectors, data.data(), &status);
  if (status != 0) {
    *length = 0;
    return MapDumpStatus(status, cmd.InvokeResult());
  }
  const std::uint32_t n = std::min<std::uint32_t>(cmd.Word(3), 4096);
  if (offset < n) {
    *length = std::min(*length, n - offset);
    std::memcpy(buffer, data.data() + offset, *length);
  } else {
    *length = 0;
  }
  return ok ? 0 : 1;
}

extern "C" int VRK_GetDriverDumpRegion(int board, std::uint32_t kind, void* buffer, std::uint32_t* length) {
  if (buffer == nullptr || length == nullptr) return 3;
  std::uint32_t sli = 0;
  if (!SliMode(board, &sli)) return 1;
  if (sli >= 4) return 2;
  std::uint8_t reply[16] = {};
  const std::uint32_t capacity = *length;
  DriverCommand cmd(BRFC_MGMT_GET_DUMPREGION, "VRK_GetDriverDumpRegion");
  const bool ok = cmd.ForBoard(board).Set(2, capacity).Set(6, kind).Send(reply);
  *length = cmd.Word(3);
  if (!ok) {
    switch (cmd.Status()) {
      case 0xBAD0003: return 4;
      case 0xBAD0007: return 2;
      case 0xBAD0014: return 3;
      default: return 1;
    }
  }
  /* *length keeps the driver's count; the copy stops at the 16-byte
   * descriptor and at the caller's capacity. */
  const std::uint32_t copied = std::min<std::uint32_t>({cmd.Word(3), sizeof reply, capacity});
  std::memcpy(buffer, reply, copied);
  return 0;
}
