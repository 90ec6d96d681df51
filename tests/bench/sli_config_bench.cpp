/* SLI_CONFIG commands of one simulated SLI-4 port: a D_Port result read
 * (its port-number lookup first: a driver-information call and a mailbox)
 * and a read of the whole FRU EEPROM (one mailbox per 128 bytes). Each
 * reports the driver calls of one read as "driver_calls" and what the
 * commands need at least as "command_calls". */
#include <benchmark/benchmark.h>

#include <vector>

#include "fc/mailbox/sli_config_adapter_data.h"
#include "fc/mailbox/sli_config_fcoe.h"
#include "fc_driver.h"
#include "sim_boards.h"
#include "mavrik/status.h"
#include "vrk/setup.h"

namespace {

using bench::UseSli4Port;

template <class Read>
double DriverCallsOf(Read read) {
  sim::fc::Driver& driver = sim::fc::TheDriver();
  driver.SetJournaling(true);
  driver.ClearJournal();
  read();
  const double calls = static_cast<double>(driver.Journal().size());
  driver.SetJournaling(false);
  return calls;
}

void BM_DPortResults(benchmark::State& state) {
  UseSli4Port();
  _RM_DIAG_RESULTS_DPORT record{};
  auto read = [&] { return SC_Perform_FcoeGetDPortResults(0, reinterpret_cast<uint8_t*>(&record)); };
  const double calls = DriverCallsOf(read);
  for (auto _ : state)
    if (read() != RM_STATUS_OK) state.SkipWithError("D_Port results failed");
  state.counters["driver_calls"] = calls;
  state.counters["command_calls"] = 2;  // the port-number lookup and the results
  VRK_FreeDiagEnv();
}
BENCHMARK(BM_DPortResults)->Unit(benchmark::kMicrosecond);

void BM_WholeFruEeprom(benchmark::State& state) {
  UseSli4Port();
  std::vector<uint8_t> eeprom(SLI_CFG_FRU_EEPROM_BYTES);
  auto read = [&] {
    uint32_t length = static_cast<uint32_t>(eeprom.size());
    return SC_GetFRUVPD(0, eeprom.data(), &length);
  };
  const double calls = DriverCallsOf(read);
  for (auto _ : state)
    if (read() != RM_STATUS_OK) state.SkipWithError("FRU read failed");
  state.counters["driver_calls"] = calls;
  state.counters["command_calls"] = SLI_CFG_FRU_EEPROM_BYTES / 128;
  VRK_FreeDiagEnv();
}
BENCHMARK(BM_WholeFruEeprom)->Unit(benchmark::kMicrosecond);

}  // namespace
