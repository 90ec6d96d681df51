/* The boot-session check of an iSCSI function through its exported
 * operation, over the converged model of one ASIC whose initiator holds
 * 200 (or 20) targets of 4 sessions each as stored values (the tests'
 * controller backend), none of them a boot session: the check reads the
 * target list (first with room for 128, then whole with room for 232),
 * finds each listed target by name over one listing of the targets, and
 * reads each target's sessions once. The counters give the model calls
 * the model access layer's trace counts for one check and the sessions it
 * reads; the 200-target run also gives its calls over those of 20 targets
 * ("calls_200/calls_20": about 10 for a check that reads each target and
 * session once, about 100 when every read looks its target up again). */
#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "iscsi_initiator.h"
#include "iscsi_stored_model.h"
#include "mavrik/iscsi.h"
#include "model_trace.h"

namespace {

using namespace iscsi_initiator;

constexpr int kSessionsPerTarget = 4;
const HBA_NAME kIscsi = {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0}};

/* `targets` targets of kSessionsPerTarget sessions, none a boot session. */
std::function<void()> FillTargets(int targets) {
  return [targets] {
    for (int i = 0; i < targets; ++i) {
      node* t = NewTarget(("iqn.2026-12.com.example:boot" + std::to_string(i)).c_str());
      for (int k = 0; k < kSessionsPerTarget; ++k) {
        node* s = NewSession(t, i * kSessionsPerTarget + k + 1, k);
        SetStored(s, "iSCSIBoot", "False");
      }
    }
  };
}

/* The model calls of one check over `targets` targets. */
double TracedCheck(int targets, uint32_t* status, uint8_t* boot) {
  StoredModel model(FillTargets(targets));
  if (!model.ok) {
    *status = UINT32_MAX;
    return 0;
  }
  ModelTrace trace(true);
  *status = CRM_iSCSI_isBootEnabled(kIscsi, boot);
  return trace.Calls();
}

void BM_IscsiBootCheckOf4Sessions(benchmark::State& state) {
  const int targets = static_cast<int>(state.range(0));
  uint8_t boot = 0;
  uint32_t status = 0;
  const double calls = TracedCheck(targets, &status, &boot);
  if (status == UINT32_MAX) return state.SkipWithError("no converged model");
  if (targets > 20) {
    uint32_t small = 0;
    uint8_t smallBoot = 0;
    const double smallCalls = TracedCheck(20, &small, &smallBoot);
    state.counters["calls_200/calls_20"] = smallCalls > 0 ? calls / smallCalls : 0;
  }
  {
    StoredModel model(FillTargets(targets));
    for (auto _ : state) benchmark::DoNotOptimize(CRM_iSCSI_isBootEnabled(kIscsi, &boot));
  }
  state.counters["status"] = status;
  state.counters["boot"] = boot;
  state.counters["model_calls"] = calls;
  state.counters["sessions_read"] = targets * kSessionsPerTarget;
  state.counters["model_calls/session"] = calls / (targets * kSessionsPerTarget);
  if (status != 0) state.SkipWithError("the check failed");
}
BENCHMARK(BM_IscsiBootCheckOf4Sessions)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
