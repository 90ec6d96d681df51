/* The flash load list of one simulated SLI-2/3 port holding 20 programs,
 * read with their descriptions: each entry is one 6-word memory read and
 * four description reads (header flags, text pointer, load address, the
 * text). Reports the DUMP_MEMORY commands of one list read as
 * "dump_commands", what the list needs at least as "least_commands" (the
 * head word, then five reads per entry), and the time per entry. */
#include <benchmark/benchmark.h>

#include <vector>

#include "adapter_state.h"
#include "fc/adapter/boot_bios.h"
#include "fc_driver.h"
#include "mailbox.h"
#include "mavrik/status.h"
#include "program_lists.h"
#include "vrk/setup.h"

namespace {

constexpr unsigned kPrograms = 20;
constexpr double kLeastCommands = 1 + kPrograms * 5;

/* A 48-byte program header (load address 0x100000), a body whose word 2
 * points at the text right after it, and the text. */
std::vector<std::uint32_t> Image() {
  std::vector<std::uint32_t> w(12, 0);
  w[7] = 0x100000;
  const std::vector<std::uint32_t> rest = {0, 0, 0x100010, 0, 0x50726F67, 0x72616D00, 0, 0, 0, 0};
  w.insert(w.end(), rest.begin(), rest.end());
  return w;
}

void BM_FlashLoadListWithDescriptions(benchmark::State& state) {
  sim::fc::Driver& driver = sim::fc::TheDriver();
  driver.Reset();
  sim::fc::Board board = sim::fc::MakeBoard(0);
  board.device_id = 0xF900;
  driver.SetBoards({board});
  driver.SetJournaling(false);
  static VRK_ADAPTER_INFO records[VRK_MAX_BOARDS];
  InitDiagEnv(records);
  sim::fc::Board& sim = *driver.FindBoard(0);
  std::vector<sim::fc::ListedProgram> programs;
  for (unsigned i = 0; i < kPrograms; ++i) programs.push_back({{0x02000101u + (i << 16), i}, Image()});
  sim::fc::LayOutPrograms(sim, programs, {});

  auto& images = sim.Area<sim::fc::MailboxState>().images;
  fc::LoadList list{};
  images.clear();
  if (ReadFlashLoadList(0, &list) != RM_STATUS_OK || list.count != kPrograms) state.SkipWithError("list read failed");
  double dumps = 0;
  for (const auto& image : images) dumps += image.size() > 1 && image[1] == 0x17 ? 1 : 0;
  for (auto _ : state) {
    images.clear();
    benchmark::DoNotOptimize(ReadFlashLoadList(0, &list));
  }
  state.counters["dump_commands"] = dumps;
  state.counters["least_commands"] = kLeastCommands;
  state.counters["seconds_per_entry"] =
      benchmark::Counter(static_cast<double>(kPrograms), benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
  VRK_FreeDiagEnv();
}
BENCHMARK(BM_FlashLoadListWithDescriptions)->Unit(benchmark::kMicrosecond);

}  // namespace
