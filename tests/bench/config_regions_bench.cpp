/* Config regions: every region from 0 to 32 read on an SLI-2/3 port (one
 * dump mailbox a read) and on a Tessaly SLI-4 port (one region command a
 * read), and the write of a region the adapter reports missing (the
 * write, five rebuild mailboxes and the write again: seven mailboxes). */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "adapter_state.h"
#include "base/options.h"
#include "fc_driver.h"
#include "mailbox.h"
#include "mavrik/config_regions.h"
#include "program_lists.h"
#include "sim_boards.h"

namespace {

constexpr std::uint32_t kLastRegion = 32;
constexpr std::uint32_t kDescriptorAt = 0x3000;

sim::fc::Board& Board0() { return *sim::fc::TheDriver().FindBoard(0); }
std::vector<std::vector<std::uint8_t>>& Images() { return Board0().Area<sim::fc::MailboxState>().images; }

/* Reads regions 0 to 32 once; the reads that succeeded. */
std::uint32_t ReadAllRegions() {
  std::vector<std::uint8_t> buffer(BFS_REGION_DATA_BYTES);
  std::uint32_t good = 0;
  for (std::uint32_t region = 0; region <= kLastRegion; ++region) {
    std::uint32_t delivered = BFS_REGION_DATA_BYTES;
    if (BFS_ReadConfigRegion(0, region, BFS_REGION_DATA_BYTES, &delivered, buffer.data()) == 0) ++good;
  }
  return good;
}

void BM_ReadRegions0To32Sli3(benchmark::State& state) {
  SetOptionsDefaults();
  bench::UseFcPort(0xF100);
  std::uint64_t mailboxes = 0, reads = 0;
  for (auto _ : state) {
    Images().clear();
    benchmark::DoNotOptimize(ReadAllRegions());
    mailboxes += Images().size();
    reads += kLastRegion + 1;
  }
  state.counters["mailboxes_per_read"] = static_cast<double>(mailboxes) / static_cast<double>(reads);
  state.counters["us_per_read"] =
      benchmark::Counter(static_cast<double>(reads) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadRegions0To32Sli3)->Unit(benchmark::kMicrosecond);

void BM_ReadRegions0To32Sli4(benchmark::State& state) {
  SetOptionsDefaults();
  bench::UseSli4Port();
  sim::fc::Driver& driver = sim::fc::TheDriver();
  std::uint64_t commands = 0, reads = 0;
  const auto reader = driver.HandlerOf(sim::fc::cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX);
  if (!reader) {
    state.SkipWithError("no region command");
    return;
  }
  driver.SetHandler(sim::fc::cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX,
                    [&commands, h = reader->first](sim::fc::Call& call) {
                      ++commands;
                      return h(call);
                    },
                    reader->second);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadAllRegions());
    reads += kLastRegion + 1;
  }
  driver.Reset();
  state.counters["mailboxes_per_read"] = static_cast<double>(commands) / static_cast<double>(reads);
  state.counters["us_per_read"] =
      benchmark::Counter(static_cast<double>(reads) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadRegions0To32Sli4)->Unit(benchmark::kMicrosecond);

void BM_WriteMissingRegion(benchmark::State& state) {
  SetOptionsDefaults();
  bench::UseFcPort(0xF100);
  sim::fc::PutMemoryWord(Board0(), 0x79C, kDescriptorAt);
  sim::fc::PutMemoryWord(Board0(), kDescriptorAt + 8, 0x20000);
  const std::vector<std::uint8_t> record(BFS_REGION9_BYTES, 0x5A);
  std::uint64_t mailboxes = 0, writes = 0, failed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Images().clear();
    sim::fc::Regions(Board0()).missing[9] = 0;
    Board0().Area<sim::fc::RegionUpkeepState>().requests.clear();
    state.ResumeTiming();
    if (BFS_WriteConfigRegion9(0, record.data()) != 0) ++failed;
    mailboxes += Images().size();
    ++writes;
  }
  if (failed != 0) state.SkipWithError("a write failed");
  state.counters["mailboxes_per_write"] = static_cast<double>(mailboxes) / static_cast<double>(writes);
}
BENCHMARK(BM_WriteMissingRegion)->Unit(benchmark::kMicrosecond);

}  // namespace
