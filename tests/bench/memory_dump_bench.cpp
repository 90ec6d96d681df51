/* The adapter's memory dump and the dump's config regions on an SLI-2/3
 * port: a dump table of 16 areas of 64 KiB read with DUMP_MEMORY (24 words
 * a command, so 683 commands an area, 2,731 words' worth of pieces), and
 * the 33 config regions, one flash read a region. */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "adapter_state.h"
#include "base/options.h"
#include "diag/dumps/adapter_memory_dump.h"
#include "diag/dumps/dump_sections.h"
#include "fc_driver.h"
#include "mailbox.h"
#include "program_lists.h"
#include "sim_boards.h"

namespace {

constexpr std::uint32_t kTable = 0x1000;
constexpr std::uint32_t kAreas = 16;
constexpr std::uint32_t kAreaBytes = 64 * 1024;
constexpr std::uint32_t kAreaBase = 0x100000;

sim::fc::Board& Board0() { return *sim::fc::TheDriver().FindBoard(0); }
std::vector<std::vector<std::uint8_t>>& Images() { return Board0().Area<sim::fc::MailboxState>().images; }

/* The table's entries (blocks of 64 KiB) and an end word; the areas read
 * as zeros except their first word. */
void LayTable() {
  sim::fc::PutMemoryWord(Board0(), 0x654, kTable);
  for (std::uint32_t i = 0; i < kAreas; ++i) {
    const std::uint32_t area = kAreaBase + i * kAreaBytes;
    sim::fc::PutMemoryWord(Board0(), kTable + 8 * i, kAreaBytes);
    sim::fc::PutMemoryWord(Board0(), kTable + 8 * i + 4, area);
    sim::fc::PutMemoryWord(Board0(), area, 0xA0000000 | i);
  }
  sim::fc::PutMemoryWord(Board0(), kTable + 8 * kAreas, 0x02000000);
}

/* One timed pass of `dump` on fresh scratch files: the mailboxes it sent
 * into *mailboxes, its status the result. */
template <class Dump>
std::uint32_t TimedPass(benchmark::State& state, Dump&& dump, std::uint64_t* mailboxes) {
  state.PauseTiming();
  Images().clear();
  FILE* txt = std::tmpfile();
  FILE* dmp = std::tmpfile();
  state.ResumeTiming();
  const std::uint32_t status = dump(txt, dmp);
  state.PauseTiming();
  *mailboxes += Images().size();
  std::fclose(txt);
  std::fclose(dmp);
  state.ResumeTiming();
  return status;
}

void BM_MemoryDump16AreasOf64KiB(benchmark::State& state) {
  SetOptionsDefaults();
  bench::UseFcPort(0xF100);
  LayTable();
  std::uint64_t mailboxes = 0, dumps = 0, failed = 0;
  for (auto _ : state) {
    if (TimedPass(state, [](FILE* txt, FILE* dmp) { return Dump_HbaDump(0, txt, dmp); }, &mailboxes) != 0) ++failed;
    ++dumps;
  }
  if (failed != 0) state.SkipWithError("a dump failed");
  const double perDump = static_cast<double>(mailboxes) / static_cast<double>(dumps);
  state.counters["mailboxes_per_dump"] = perDump;
  // The pointer twice, two walks of 17 entries, then the areas.
  state.counters["mailboxes_per_area"] = (perDump - 2 - 2 * (kAreas + 1)) / kAreas;
  state.counters["ms_per_dump"] =
      benchmark::Counter(static_cast<double>(dumps) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MemoryDump16AreasOf64KiB)->Unit(benchmark::kMillisecond);

void BM_DumpConfigRegions(benchmark::State& state) {
  SetOptionsDefaults();
  bench::UseFcPort(0xF100);
  std::uint64_t mailboxes = 0, dumps = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        TimedPass(state, [](FILE* txt, FILE* dmp) { return Dump_ConfigRegions(0, txt, dmp); }, &mailboxes));
    ++dumps;
  }
  state.counters["mailboxes_per_region"] = static_cast<double>(mailboxes) / static_cast<double>(dumps * 33);
  state.counters["ms_per_dump"] =
      benchmark::Counter(static_cast<double>(dumps) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DumpConfigRegions)->Unit(benchmark::kMillisecond);

}  // namespace
