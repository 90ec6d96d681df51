/* Simulated converged adapters for the benchmarks. */
#ifndef TESTS_BENCH_SIM_ADAPTERS_H
#define TESTS_BENCH_SIM_ADAPTERS_H

#include <utility>
#include <vector>

#include "cna_sim.h"
#include "port/char_devices.h"
#include "backend/startup/backend_core.h"

namespace bench {

/* `adapters` on the simulator as the converged back end's devices, served
 * through the device (the iSCSI driver without callbacks, as the iSCSI
 * tests start it). */
inline void UseAdapters(std::vector<sim::cna::Adapter> adapters) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  sim.SetAdapters(std::move(adapters));
  sim::cna::Drivers drivers = sim.GetDrivers();
  drivers.iscsi_callbacks = false;
  sim.SetDrivers(drivers);
  vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
  vori_register_converged_backend();
}

}  // namespace bench

#endif
