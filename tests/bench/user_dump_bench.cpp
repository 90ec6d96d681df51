/* A user-initiated dump of a simulated Fibre Channel port (a Holvick
 * board) through CRM_GenerateDump: its mailboxes, driver calls, files and
 * time. The memory dump's table is the board's default (no table), so
 * the counts are those of the report sections, the config regions (33
 * region reads), the SLI structures and the environments; a
 * DUMP_MEMORY takes 24 words. */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "dump_boards.h"
#include "fc_driver.h"
#include "mailbox.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/library.h"

namespace {

constexpr char kBenchDir[] = "/vmfs/volumes/user-dump-bench";

void BM_UserInitiatedDumpOfFcPort(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::remove_all(kBenchDir);
  fs::create_directories(kBenchDir);
  fs::create_directories(fs::path(paths::kMainConfigFile).parent_path());
  std::ofstream(paths::kMainConfigFile) << "DumpDir:" << kBenchDir << "\n";
  sim::fc::TheDriver().SetBoards({sim::fc::MakeHolvickBoard(0)});
  if (LRM_InitLib() != 0) state.SkipWithError("start failed");
  sim::fc::Board& board = *sim::fc::TheDriver().FindBoard(0);
  HBA_NAME port;
  std::memcpy(port.wwn, board.port_wwn.data(), 8);
  std::uint64_t mailboxes = 0, calls = 0, files = 0, dumps = 0, failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(kBenchDir);
    fs::create_directories(kBenchDir);
    board.Area<sim::fc::MailboxState>().images.clear();
    sim::fc::TheDriver().ClearJournal();
    state.ResumeTiming();
    if (CRM_GenerateDump(port, port) != 0) ++failed;
    state.PauseTiming();
    mailboxes += board.Area<sim::fc::MailboxState>().images.size();
    calls += sim::fc::TheDriver().Journal().size();
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(kBenchDir)) ++files;
    ++dumps;
    state.ResumeTiming();
  }
  LRM_ExitLib();
  sim::fc::TheDriver().Reset();
  fs::remove_all(kBenchDir);
  if (failed != 0) state.SkipWithError("a dump failed");
  const auto per = [&](std::uint64_t n) { return static_cast<double>(n) / static_cast<double>(dumps); };
  state.counters["mailboxes_per_dump"] = per(mailboxes);
  state.counters["driver_calls_per_dump"] = per(calls);
  state.counters["files_per_dump"] = per(files);
  state.counters["ms_per_dump"] =
      benchmark::Counter(static_cast<double>(dumps) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UserInitiatedDumpOfFcPort)->Unit(benchmark::kMillisecond);

}  // namespace
