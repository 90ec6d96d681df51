/* The 2 MB absolute download of a 2 MiB `.all` file (an AWC area and a
 * BWC area of 1 MiB each) to a simulated SLI-2/3 board: each 64-byte piece
 * is one LOAD_AREA exchange. "us_per_MiB": microseconds a MiB of the file;
 * "pieces": the LOAD_AREA download requests; "erase_steps": the LOAD_AREA
 * erase requests; "memory_word": the DUMP_MEMORY reads (the running AWC's
 * word, the wakeup record); "wakeup_writes": the UPDATE_CFG writes;
 * "other_mailbox": the rest. The second run skips the AWC the adapter
 * runs already. */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "fc_driver.h"
#include "firmware/absolute_download.h"
#include "firmware/aif_files.h"
#include "firmware/relative_download.h"
#include "firmware_images.h"
#include "flash_area_state.h"
#include "mailbox.h"
#include "mavrik/status.h"
#include "program_lists.h"
#include "sim_boards.h"
#include "vrk/setup.h"

namespace {

constexpr uint32_t kMiB = 1u << 20;
constexpr uint32_t kAwcVersion = 0x01800203;
constexpr uint8_t kDumpMemory = 0x17, kUpdateConfig = 0x1B;

testing_support::ImageBytes TwoMiBFile() {
  testing_support::AifArea awc;
  awc.kind = testing_support::kAreaAwc;
  awc.version = kAwcVersion;
  awc.data.assign(kMiB - 128, 0x5A);
  awc.awc_id_word = 0xFF800000;  // device 0xFA00
  awc.area_id = 1;
  awc.area_size = kMiB;
  testing_support::PrgLayout boot;
  boot.id_word0 = 0x03810301;
  boot.body_start = testing_support::OptionRom(0xFA00);
  boot.body = kMiB - 128 - 52;
  testing_support::AifArea bwc;
  bwc.kind = testing_support::kAreaBwc;
  bwc.version = boot.id_word0;
  bwc.data = testing_support::PrgImage(boot);
  bwc.area_id = 3;
  bwc.imagebase = kMiB;
  bwc.area_size = kMiB;
  return testing_support::AifFile({awc, bwc});
}

uint32_t DownloadOnce(FILE* f) {
  uint32_t ids[2 * firmware::kAbsoluteIdListEntries] = {};
  uint8_t count = 0, zeroize = 0;
  return StartAbsDownload2Mb(0, kFileKindAll, f, static_cast<int>(kChecksumNone), ids, &count, &zeroize);
}

void Run(benchmark::State& state, bool awcRunning) {
  bench::UseFcPort(0xFA00);
  sim::fc::Board& board = *sim::fc::TheDriver().FindBoard(0);
  sim::fc::PutMemoryWord(board, sim::fc::kRunningAwcVersionAt, awcRunning ? kAwcVersion : 0);
  const std::string path = "/tmp/absolute-download-bench.all";
  const testing_support::ImageBytes bytes = TwoMiBFile();
  testing_support::WriteImage(path, bytes);
  FILE* f = std::fopen(path.c_str(), "rb");
  auto& images = board.Area<sim::fc::MailboxState>().images;
  // The first run, from the board's fresh wakeup record, is the one counted.
  images.clear();
  DownloadOnce(f);
  std::map<std::string, double> counts;
  for (const auto& image : images) {
    const char* name = "other_mailbox";
    if (image[1] == sim::fc::kMbxLoadArea) name = image[6] <= 2 ? "erase_steps" : "pieces";
    if (image[1] == kDumpMemory) name = "memory_word";
    if (image[1] == kUpdateConfig) name = "wakeup_writes";
    ++counts[name];
  }
  double micros = 0;
  for (auto _ : state) {
    images.clear();
    const auto start = std::chrono::steady_clock::now();
    if (DownloadOnce(f) != RM_STATUS_OK) state.SkipWithError("download failed");
    micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  std::fclose(f);
  std::filesystem::remove(path);
  sim::fc::EraseFlashFile(board);
  for (const auto& [name, n] : counts) state.counters[name] = n;
  const double mib = static_cast<double>(bytes.size()) / static_cast<double>(kMiB);
  state.counters["us_per_MiB"] = micros / static_cast<double>(state.iterations()) / mib;
}

void BM_AbsoluteDownload2MiB(benchmark::State& state) { Run(state, false); }
void BM_AbsoluteDownload2MiBAwcSkipped(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_AbsoluteDownload2MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AbsoluteDownload2MiBAwcSkipped)->Unit(benchmark::kMillisecond);

}  // namespace
