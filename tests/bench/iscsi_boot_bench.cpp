/* The boot-session check of an iSCSI function through its exported
 * operation, over the converged model of one ASIC whose initiator holds
 * 200 targets of 4 sessions each as stored values (the tests' controller
 * backend), none of them a boot session: the check reads the target list
 * (first with room for 128, then whole with room for 232), then every
 * target's session list and every session's details, each of which finds
 * its target by name again. The counters give the model calls the model
 * access layer's trace counts for one check and the sessions it reads. */
#include <benchmark/benchmark.h>

#include <string>

#include "iscsi_initiator.h"
#include "iscsi_stored_model.h"
#include "mavrik/iscsi.h"
#include "model_trace.h"

namespace {

using namespace iscsi_initiator;

constexpr int kTargets = 200;
constexpr int kSessionsPerTarget = 4;
const HBA_NAME kIscsi = {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0}};

void FillTargets() {
  for (int i = 0; i < kTargets; ++i) {
    node* t = NewTarget(("iqn.2026-12.com.example:boot" + std::to_string(i)).c_str());
    for (int k = 0; k < kSessionsPerTarget; ++k) {
      node* s = NewSession(t, i * kSessionsPerTarget + k + 1, k);
      SetStored(s, "iSCSIBoot", "False");
    }
  }
}

void BM_IscsiBootCheck200TargetsOf4Sessions(benchmark::State& state) {
  StoredModel model(FillTargets);
  if (!model.ok) return state.SkipWithError("no converged model");
  uint8_t boot = 0;
  uint32_t status = 0;
  double calls = 0;
  {
    ModelTrace trace(true);
    status = CRM_iSCSI_isBootEnabled(kIscsi, &boot);
    calls = trace.Calls();
  }
  for (auto _ : state) benchmark::DoNotOptimize(CRM_iSCSI_isBootEnabled(kIscsi, &boot));
  state.counters["status"] = status;
  state.counters["boot"] = boot;
  state.counters["model_calls"] = calls;
  state.counters["sessions_read"] = kTargets * kSessionsPerTarget;
  state.counters["model_calls/session"] = calls / (kTargets * kSessionsPerTarget);
  if (status != 0) state.SkipWithError("the check failed");
}
BENCHMARK(BM_IscsiBootCheck200TargetsOf4Sessions)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
