/*
 * The automatic core dump: the body of the management daemon's thread that
 * polls every converged controller once a minute and takes one core dump
 * of a controller found dead on two polls in a row.
 */
#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>

#include "base/log.h"
#include "base/shared_services.h"
#include "diag/dumps/converged_dump_model.h"
#include "diag/dumps/converged_dumps.h"
#include "diag/dumps/dump_steps.h"
#include "fc/periphery/periphery_neighbours.h"
#include "mavrik/dumps.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

volatile sig_atomic_t g_bStopAutoDumpFlag = 0;

void autoDumpSignalHandler(int /*signal*/) { g_bStopAutoDumpFlag = 1; }

namespace {

constexpr uint32_t kPollMicroseconds = 60000000;

/* A controller's state between polls: (seen-alive, dumped) of (1, 0),
 * (0, 0) and (any, 1). */
enum class Watch : uint8_t { kWatching, kDeadOnce, kDumped };

/* What one poll does to a controller: its next state, whether the core
 * dump is taken now, and the trace line of the step. */
struct Move {
  Watch next;
  bool dump;
  const char* trace;
};
constexpr char kSkipAlive[] = "  bIsControllerAlive=T, skipping";
constexpr char kSkipDumped[] = "  bVgDumped=T, skipping";
/* By state, then by the poll's finding: dead, alive. */
constexpr Move kMoves[3][2] = {
    /* watching */ {{Watch::kDeadOnce, false, "  bIsControllerAlive=F, marking it dead"},
                    {Watch::kWatching, false, kSkipAlive}},
    /* dead once */ {{Watch::kDumped, true, nullptr}, {Watch::kWatching, false, kSkipAlive}},
    /* dumped */ {{Watch::kDumped, false, kSkipDumped}, {Watch::kDumped, false, kSkipDumped}},
};

void Trace(const char* text) {
  if (DumpTraceOn()) LogMessage(LogFp, text);
}

bool InstallHandler() {
  struct sigaction action{};
  action.sa_handler = autoDumpSignalHandler;
  sigemptyset(&action.sa_mask);
  return ::sigaction(SIGUSR2, &action, nullptr) == 0;
}

}  // namespace

void Dump_VGAutoDump(void) {
  const ConvergedDumpModel& model = TheConvergedDumpModel().Get();
  std::array<uint32_t, kMalTagListSize> tags{};
  uint32_t count = kMalTagListSize;
  const uint32_t st = model.enumerate_vortigens(&count, tags.data());
  if (DumpTraceOn()) {
    LogMessage(LogFp, "Dump_VGAutoDump: MAL_EnumerateVortigens: ");
    rm_fprintf(LogFp, "malStatus=%d", static_cast<int>(st));
    if (st == RM_STATUS_OK) rm_fprintf(LogFp, ", nVgCount=%d", static_cast<int>(count));
  }
  if (st != RM_STATUS_OK || count == 0) {
    LogMessage(LogFp, "Dump_VGAutoDump: MAL_EnumerateVortigens returned 0 VGs. Exiting.");
    return;
  }
  count = std::min(count, kMalTagListSize);
  std::array<Watch, kMalTagListSize> states;
  states.fill(Watch::kWatching);
  LogMessage(LogFp, InstallHandler() ? "Dump_VGAutoDump: Registered autoDumpSignalHandler"
                                     : "Dump_VGAutoDump: Can't catch SIGUSR2");
  for (;;) {
    cvn_usleep(kPollMicroseconds);
    if (g_bStopAutoDumpFlag != 0) {
      rm_fprintf(LogFp, "autoDumpSignal SIGUSR2 Caught!!\n");
      LogMessage(LogFp, "Dump_VGAutoDump: auto-dump thread terminated.");
      return;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const bool alive = model.is_controller_alive(tags[i]) == 1;
      if (DumpTraceOn()) {
        LogMessage(LogFp, "Dump_VGAutoDump: ");
        rm_fprintf(LogFp, "Vortigen Idx=%d, bIsControllerAlive=%d", static_cast<int>(i), alive ? 1 : 0);
      }
      const Move& move = kMoves[static_cast<int>(states[i])][alive ? 1 : 0];
      states[i] = move.next;
      if (move.trace != nullptr) Trace(move.trace);
      if (!move.dump) continue;
      Trace("  Starting VG Auto Core Dump");
      Dump_RetrieveCoreDump(tags[i], "");
      Trace("  Finished VG Auto Core Dump");
    }
  }
}
