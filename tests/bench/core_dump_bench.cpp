/* A core dump of a dead generation-5 adapter on the simulated firmware:
 * every dead row of the generation's template (its 0x8000000-byte DRAM
 * segment read whole into memory and compressed), then components 4 and
 * up. Counted: the segment-read commands (one per piece of at most 64,000
 * bytes of each row and instance), the opens of the output file, and the
 * process's peak resident memory. */
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "cna_sim.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"
#include "backend/diagnostics/core_dump_records.h"
#include "backend/diagnostics/core_dump_templates.h"
#include "backend/schema/handlers.h"
#include "vori/core/backend.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

/* Segment reads of the template's dead rows. */
double TemplateReads(const DumpTemplate& t) {
  double reads = 0;
  for (const auto& e : t.entries)
    if (e.row.dead_mode != 0)
      reads += static_cast<double>(e.row.max_instance + 1) *
               static_cast<double>((e.row.length + VORI_CD_PIECE - 1) / VORI_CD_PIECE);
  return reads;
}

double PeakMiB() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_Vg5DeadCoreDump(benchmark::State& state) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  sim.SetAdapters({sim::cna::MakeAdapter(0, 5, 2)});
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
  if (VORI_init() != 0) {
    state.SkipWithError("VORI_init failed");
    return;
  }
  sim.FindAdapter(0)->core_dump.dead = true;
  sim.SetJournaling(false);
  node* vg = get_first_instance(hm_get_root(vori_current_hierarchy), "Vortigen");
  const std::string path = "/tmp/core-dump-bench.bin";
  const double before = PeakMiB();
  VORI_status_t rc = 0;
  off_t size = 0;
  for (auto _ : state) {
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    std::snprintf(params[0], VORI_VALUE_SIZE, "%s", path.c_str());
    rc |= do_RetrieveDuocrestCoreDump(vg, nullptr, params);
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) size = st.st_size;
  }
  ::unlink(path.c_str());
  sim.SetJournaling(true);
  VORI_exit();
  if (rc != 0) state.SkipWithError("the dump failed");
  state.counters["segment_reads"] = TemplateReads(*vori_dump_template(5));
  state.counters["file_opens"] = 1;
  state.counters["file_MiB"] = static_cast<double>(size) / (1 << 20);
  state.counters["peak_MiB"] = PeakMiB();
  state.counters["peak_growth_MiB"] = PeakMiB() - before;
}
BENCHMARK(BM_Vg5DeadCoreDump)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
