/* Feature queries of one simulated port: the first query (the whole vector
 * computed from the rules) against a query answered from the port's cache.
 * Each reports the driver calls of one query as "driver_calls". */
#include <benchmark/benchmark.h>

#include "fc/features/feature_list.h"
#include "fc_driver.h"
#include "mavrik/features.h"
#include "mavrik/library.h"
#include "sim_boards.h"

namespace {

HBA_NAME StartedPort() {
  bench::UseBoards(2);
  LRM_InitLib();
  HBA_NAME name;
  const sim::fc::Board board = *sim::fc::TheDriver().BoardCopy(0);
  std::copy(board.port_wwn.begin(), board.port_wwn.end(), name.wwn);
  return name;
}

/* Empties the port's cache, so the next query computes it again. */
void Forget(HBA_NAME name) { gMainFeatureList.GetHbaPortObject(name)->m_FeatureCacheValid = 0; }

double DriverCallsOfOneQuery(HBA_NAME name, bool first) {
  sim::fc::Driver& driver = sim::fc::TheDriver();
  uint32_t answer = 0;
  _IntGetHBAFeature(name, FEATURE_TAG_PCIREGS, &answer);
  if (first) Forget(name);
  driver.SetJournaling(true);
  driver.ClearJournal();
  _IntGetHBAFeature(name, FEATURE_TAG_PCIREGS, &answer);
  const double calls = static_cast<double>(driver.Journal().size());
  driver.SetJournaling(false);
  return calls;
}

void Query(benchmark::State& state, bool first) {
  const HBA_NAME name = StartedPort();
  const double calls = DriverCallsOfOneQuery(name, first);
  uint32_t answer = 0;
  for (auto _ : state) {
    if (first) Forget(name);
    if (_IntGetHBAFeature(name, FEATURE_TAG_PCIREGS, &answer) != 0) state.SkipWithError("query failed");
    benchmark::DoNotOptimize(answer);
  }
  state.counters["driver_calls"] = calls;
  LRM_ExitLib();
}

void BM_FeatureFirstQuery(benchmark::State& state) { Query(state, true); }
void BM_FeatureCachedQuery(benchmark::State& state) { Query(state, false); }

BENCHMARK(BM_FeatureFirstQuery);
BENCHMARK(BM_FeatureCachedQuery);

}  // namespace
