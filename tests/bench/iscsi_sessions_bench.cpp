/* The session and LUN lists of an iSCSI target through the exported
 * operations, over the converged model of one ASIC whose initiator holds a
 * target with 64 sessions and 512 LUNs as stored values (the tests'
 * controller backend). The session list reads every session once (the
 * TSIH duplicate check and the identifiers use the same records): 64
 * session reads. The LUN
 * list reads every LUN once after one rescan: 512 LUN reads. The counters
 * give the model calls the model access layer's trace counts for one list,
 * and those reads. */
#include <benchmark/benchmark.h>

#include <memory>

#include "iscsi_initiator.h"
#include "iscsi_stored_model.h"
#include "mavrik/iscsi.h"
#include "model_trace.h"

namespace {

using namespace iscsi_initiator;

constexpr int kSessions = 64;
constexpr int kLuns = 512;
const HBA_NAME kIscsi = {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0, 0}};
constexpr char kTarget[] = "iqn.2026-12.com.example:bench";

/* The stored target with its sessions and LUNs. */
void FillTarget() {
  node* t = NewTarget(kTarget);
  for (int i = 0; i < kSessions; ++i) NewSession(t, i + 1, i);
  for (int i = 0; i < kLuns; ++i) NewLun(t, i);
}

template <class List, class Entry, uint32_t (*Operation)(HBA_NAME, const char*, List*)>
void ListOnce(benchmark::State& state, int entries, double reads) {
  StoredModel model(FillTarget);
  if (!model.ok) return state.SkipWithError("no converged model");
  List* list = nullptr;
  auto bytes = ListOf<List, Entry>(static_cast<uint32_t>(entries), &list);
  double calls = 0;
  uint32_t status = 0;
  {
    ModelTrace trace(true);
    status = Operation(kIscsi, kTarget, list);
    calls = trace.Calls();
  }
  for (auto _ : state) {
    list->Count = static_cast<uint32_t>(entries);
    benchmark::DoNotOptimize(Operation(kIscsi, kTarget, list));
  }
  state.counters["status"] = status;
  state.counters["entries"] = list->Count;
  state.counters["model_calls/list"] = calls;
  state.counters["record_reads/list"] = reads;
  state.counters["model_calls/read"] = calls / reads;
}

void BM_SessionList64(benchmark::State& state) {
  ListOnce<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID, CRM_iSCSI_GetSessions>(state, kSessions, kSessions);
}
BENCHMARK(BM_SessionList64)->Unit(benchmark::kMillisecond);

void BM_LunList512(benchmark::State& state) {
  ListOnce<RM_ISCSI_LUN_LIST, RM_ISCSI_LUN, CRM_iSCSI_GetLuns>(state, kLuns, kLuns);
}
BENCHMARK(BM_LunList512)->Unit(benchmark::kMillisecond);

}  // namespace
