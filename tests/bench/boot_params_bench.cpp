/* Boot parameters: Get and Set of each record on an SLI-2/3 port and a
 * Tessaly SLI-4 port. A Get reads up to four regions (x86: 0, 8, 9 and the
 * wake-up parameters), a Set writes up to three (x86: 0, 8, 9) and updates
 * the boot BIOS switch: the counters give the driver calls and the time of
 * one call. The boards are not started, so a Set's boot BIOS switch finds
 * no port lock and answers 64 after its region writes ("failed" counts
 * those). */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "base/options.h"
#include "fc_driver.h"
#include "mavrik/boot_params.h"
#include "sim_boards.h"

namespace {

template <class Record>
struct Kind {
  uint32_t (*get)(int32_t, void*);
  uint32_t (*set)(int32_t, const void*);
  void (*init)(Record*);
};

const Kind<BootParamsX86> kX86{CRM_GetBootParamsX86, CRM_SetBootParamsX86, BFS_InitBootStructX86};
const Kind<BootParamsEFI> kEfi{CRM_GetBootParamsEFI, CRM_SetBootParamsEFI, BFS_InitBootStructEFI};
const Kind<BootParamsOB> kOb{CRM_GetBootParamsOB, CRM_SetBootParamsOB, BFS_InitBootStructOB};

void UseBoard(bool sli4) {
  SetOptionsDefaults();
  if (sli4)
    bench::UseSli4Port();
  else
    bench::UseFcPort(0xF100);
  sim::fc::TheDriver().SetJournaling(true);
}

template <class Record>
void Run(benchmark::State& state, const Kind<Record>& kind, bool sli4, bool set) {
  UseBoard(sli4);
  sim::fc::Driver& driver = sim::fc::TheDriver();
  Record record;
  kind.init(&record);
  std::uint64_t calls = 0, done = 0, failed = 0;
  for (auto _ : state) {
    driver.ClearJournal();
    const uint32_t s = set ? kind.set(0, &record) : kind.get(0, &record);
    if (s != 0) ++failed;
    calls += driver.Journal().size();
    ++done;
  }
  driver.Reset();
  if (failed != 0) state.counters["failed"] = static_cast<double>(failed);
  state.counters["driver_calls_per_call"] = static_cast<double>(calls) / static_cast<double>(done);
  state.counters["us_per_call"] =
      benchmark::Counter(static_cast<double>(done) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BootGetX86(benchmark::State& s) { Run(s, kX86, s.range(0) != 0, false); }
void BM_BootSetX86(benchmark::State& s) { Run(s, kX86, s.range(0) != 0, true); }
void BM_BootGetEFI(benchmark::State& s) { Run(s, kEfi, s.range(0) != 0, false); }
void BM_BootSetEFI(benchmark::State& s) { Run(s, kEfi, s.range(0) != 0, true); }
void BM_BootGetOB(benchmark::State& s) { Run(s, kOb, s.range(0) != 0, false); }
void BM_BootSetOB(benchmark::State& s) { Run(s, kOb, s.range(0) != 0, true); }
/* Argument 0: an SLI-2/3 port; 1: a Tessaly SLI-4 port. */
BENCHMARK(BM_BootGetX86)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BootSetX86)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BootGetEFI)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BootSetEFI)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BootGetOB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BootSetOB)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
