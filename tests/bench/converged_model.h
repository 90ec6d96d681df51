/* The converged model built over the simulator's adapters for one
 * benchmark, and taken down after it. */
#ifndef TESTS_BENCH_CONVERGED_MODEL_H
#define TESTS_BENCH_CONVERGED_MODEL_H

#include <benchmark/benchmark.h>

#include <optional>

#include "cna/model/cna_mgmt.h"
#include "cna/model/cna_model.h"
#include "cna/port/operation_tables.h"
#include "cna_sim.h"
#include "fc/attributes/port_calls.h"
#include "fc/features/feature_list.h"
#include "fc/inventory/converged_model.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"
#include "vori/core/backend.h"

namespace bench {

/* Builds the model over the simulator's adapters as they are, without the
 * journal. Return: the first adapter's first NIC function; none when the
 * model has no such function. */
inline std::optional<HBA_NAME> StartConvergedModel() {
  sim::cna::TheSimulator().SetJournaling(false);
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
  RegisterConvergedOperations();
  CvnInitCNAMgmt(1);
  const CCvnCNAMgmt* m = gMainFeatureList.GetCNAMgmt();
  if (m == nullptr || m->Adapters().empty() || m->Adapters()[0]->NICs.empty()) return std::nullopt;
  return m->Adapters()[0]->NICs[0]->HbaName;
}

/* StartConvergedModel for `state`: the first NIC function's name, or an
 * all-zero name with the benchmark marked skipped when there is none. */
inline HBA_NAME StartedNicOrSkip(benchmark::State& state) {
  const std::optional<HBA_NAME> nic = StartConvergedModel();
  if (nic) return *nic;
  state.SkipWithError("no NIC function");
  return HBA_NAME{};
}

/* Takes the model, its back end and the simulator's device seam down. */
inline void StopConvergedModel() {
  RegisterConvergedModel(nullptr);
  CvnInitCNAMgmt(1);
  RegisterPortCalls(nullptr);
  sim::cna::TheSimulator().SetJournaling(true);
  vori_register_backend(nullptr);
  vori_set_device_ops(nullptr);
}

}  // namespace bench

#endif
