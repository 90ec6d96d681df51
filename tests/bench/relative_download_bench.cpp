/* The relative download of a 1 MiB PRG program to a simulated SLI-2/3
 * board: each 64-byte piece is one DOWN_LOAD exchange. "us_per_MiB":
 * microseconds a MiB; "pieces": the DOWN_LOAD program requests;
 * "erases": the DOWN_LOAD erase requests; "other_mailbox": the other
 * mailbox commands (the wakeup record's read and write); "vpd_reads";
 * "register_reads": the control-register reads of the one adapter-state
 * poll; "other_calls": the other driver calls (the driver-interface
 * library's own queries around each mailbox command). */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "callback_ids.h"
#include "fc_driver.h"
#include "firmware/relative_download.h"
#include "firmware_images.h"
#include "flash_download_state.h"
#include "mailbox.h"
#include "mavrik/status.h"
#include "sim_boards.h"
#include "vrk/setup.h"

namespace {

constexpr std::size_t kMiB = 1u << 20;

uint32_t DownloadOnce(FILE* f) {
  std::rewind(f);
  uint8_t zeroize = 0;
  return StartRelativeDownload(0, firmware::kEraseBeforeProgram, firmware::kSwapWords, f, nullptr, 0, nullptr,
                               nullptr, 1, &zeroize);
}

void BM_RelativeDownload1MiB(benchmark::State& state) {
  bench::UseFcPort(0xFA00);
  const std::string path = "/tmp/relative-download-bench.prg";
  testing_support::PrgLayout layout;
  layout.id_word0 = 0x02810101;
  layout.body = kMiB - 52;  // header, body and check word: 1 MiB
  testing_support::WriteImage(path, testing_support::PrgImage(layout));
  FILE* f = std::fopen(path.c_str(), "rb");
  auto& images = sim::fc::TheDriver().FindBoard(0)->Area<sim::fc::MailboxState>().images;
  double micros = 0;
  for (auto _ : state) {
    images.clear();
    const auto start = std::chrono::steady_clock::now();
    if (DownloadOnce(f) != RM_STATUS_OK) state.SkipWithError("download failed");
    micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  // One more, counted.
  images.clear();
  sim::fc::TheDriver().SetJournaling(true);
  sim::fc::TheDriver().ClearJournal();
  DownloadOnce(f);
  std::map<std::string, double> counts;
  for (const auto& image : images) {
    const bool downLoad = image[1] == sim::fc::kMbxDownLoad;
    ++counts[!downLoad ? "other_mailbox" : (image[4] & 0x10) != 0 ? "erases" : "pieces"];
  }
  for (const auto& call : sim::fc::TheDriver().Journal())
    switch (call.callback_id) {
      case sim::fc::cb::BRFC_MGMT_MBOX: break;
      case sim::fc::cb::BRFC_MGMT_GET_VPD: ++counts["vpd_reads"]; break;
      case sim::fc::cb::BRFC_MGMT_READ_CTLREG: ++counts["register_reads"]; break;
      default: ++counts["other_calls"];
    }
  sim::fc::TheDriver().SetJournaling(false);
  std::fclose(f);
  std::filesystem::remove(path);
  for (const auto& [name, n] : counts) state.counters[name] = n;
  state.counters["us_per_MiB"] = micros / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RelativeDownload1MiB)->Unit(benchmark::kMillisecond);

}  // namespace
