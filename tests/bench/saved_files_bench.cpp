/* The saved iSCSI files: one field update of a target in a savetgt.txt of
 * 16,384 lines, as each login-option set and each of the six writes of a
 * CHAP configuration makes it (read whole, rewrite, flush, rename). */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "cna_sim.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"
#include "backend/iscsi/nodes/iscsi_nodes.h"
#include "backend/iscsi/sessions/iscsi_refresh.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/command/node_context.h"
#include "vori/core/hm.h"
#include "vori/vori_api.h"

namespace {

constexpr int kLines = 16384;

/* A Target made under the first LogicalHBA, and its name. */
node* MakeTarget(std::string* name) {
  node* root = hm_get_root(vori_current_hierarchy);
  for (node* vg = get_first_instance(root, "Vortigen"); vg != nullptr; vg = vori_next_instance(vg))
    for (node* f = get_first_instance(vg, "iSCSIPhysicalHBA"); f != nullptr; f = vori_next_instance(f))
      if (node* lhba = get_first_instance(f, "LogicalHBA")) {
        *name = "iqn.2001-04.com.example:bench";
        char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
        return setup_target(lhba, name->c_str(), nullptr, nullptr, params, 0);
      }
  return nullptr;
}

/* kLines lines of the target's function, one of them the target's. */
void WriteTargets(node* target, const std::string& name) {
  std::vector<std::string> key;
  vori_saved::FunctionKey(target, &key);
  const std::string prefix = key[0] + "," + key[1] + "," + key[2] + ",";
  std::ofstream out(VORI_SAVED_TARGETS, std::ios::trunc);
  for (int i = 0; i < kLines; ++i)
    out << prefix << (i == kLines / 2 ? name : "iqn.2001-04.com.example:t" + std::to_string(i)) << ",10.0.0."
        << i % 250 << ",3260,,iqn.init,Yes,Yes,None,None,None,,,,,Static,Prohibited,Prohibited,Prohibited,False\n";
}

void BM_SavedTargetFieldUpdate(benchmark::State& state) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.Reset();
  /* Served through the device, as the iSCSI tests start it. */
  sim::cna::Drivers drivers = sim.GetDrivers();
  drivers.iscsi_callbacks = false;
  sim.SetDrivers(drivers);
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
  vori_register_iscsi_backend();
  if (VORI_init() != 0) {
    state.SkipWithError("VORI_init failed");
    return;
  }
  std::string name;
  node* target = MakeTarget(&name);
  if (target == nullptr) {
    state.SkipWithError("no target");
  } else {
    WriteTargets(target, name);
    bool crc = false;
    for (auto _ : state) {
      crc = !crc;
      if (VORI_set_target_loginoptions(target, nullptr, nullptr, "HeaderDigest", crc ? "CRC32C" : "None") != 0)
        state.SkipWithError("update failed");
    }
    state.counters["lines"] = kLines;
  }
  std::remove(VORI_SAVED_TARGETS);
  VORI_exit();
  sim.Reset();
}
BENCHMARK(BM_SavedTargetFieldUpdate)->Unit(benchmark::kMillisecond);

}  // namespace
