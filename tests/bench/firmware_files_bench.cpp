/* Firmware files: a 2 MiB GRP download into "/prg" of a simulated Tessaly
 * port (1024 bytes a command: "commands" against the 2048 the format
 * needs), and the flash directory search of a 16 MiB UFI file whose
 * directory lies near its end ("blocks": the 32-byte blocks compared,
 * "reads": the reads of the file). */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "fc_driver.h"
#include "sim_boards.h"
#include "firmware/ufi_files.h"
#include "firmware_images.h"
#include "flash_object_state.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "vrk/setup.h"

namespace {

using bench::UseSli4Port;

constexpr size_t kGrpBytes = 2u << 20;
constexpr size_t kUfiBytes = 16u << 20;
constexpr size_t kDirectoryAt = kUfiBytes - 64 * 1024;

void BM_GrpDownload2MiB(benchmark::State& state) {
  UseSli4Port();
  sim::fc::Board& board = *sim::fc::TheDriver().FindBoard(0);
  std::filesystem::create_directories("/tmp/bench");
  const std::string path = "/tmp/bench/image.grp";
  testing_support::WriteImage(path, testing_support::GrpFile(false, kGrpBytes));
  for (auto _ : state) {
    board.Area<sim::fc::FlashObjectState>().writes.clear();
    if (FFS_DownloadFirmware(0, path.c_str()) != RM_STATUS_OK) state.SkipWithError("download failed");
  }
  state.counters["commands"] = static_cast<double>(board.Area<sim::fc::FlashObjectState>().writes.size());
  state.counters["format_commands"] = static_cast<double>(kGrpBytes / 1024);
  sim::fc::ResetFlashObjects(board);
  std::filesystem::remove(path);
  VRK_FreeDiagEnv();
}
BENCHMARK(BM_GrpDownload2MiB)->Unit(benchmark::kMicrosecond);

void BM_UfiDirectoryNearTheEnd(benchmark::State& state) {
  std::filesystem::create_directories("/tmp/bench");
  const std::string path = "/tmp/bench/big.ufi";
  testing_support::UfiLayout layout;
  layout.size = kUfiBytes;
  layout.directory_at = kDirectoryAt;
  layout.slot_devices = {0x0700};
  testing_support::WriteImage(path, testing_support::UfiFile(layout));
  UfiFlashDirectory directory{};
  for (auto _ : state)
    if (ReadUFIFlashDir(path.c_str(), &directory, 0) != RM_STATUS_OK) state.SkipWithError("no directory");
  state.counters["blocks"] = static_cast<double>(kDirectoryAt / kUfiCookieBytes + 1);
  state.counters["reads"] = static_cast<double>(kDirectoryAt / (64 * 1024) + 2);  // 64 KiB windows, the directory
  std::filesystem::remove(path);
}
BENCHMARK(BM_UfiDirectoryNearTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace
