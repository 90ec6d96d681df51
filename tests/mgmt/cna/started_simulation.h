/*
 * The library started once for a test program over the simulated Fibre
 * Channel boards and converged adapters (a global test environment), with
 * the ports as the start left them, so that a case can rebuild the
 * converged model from them over the adapters it sets up.
 */
#ifndef TESTS_MGMT_CNA_STARTED_SIMULATION_H
#define TESTS_MGMT_CNA_STARTED_SIMULATION_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cna/cna_model.h"
#include "cna_sim.h"
#include "fc/features/feature_list.h"
#include "mavrik/converged.h"
#include "mavrik/library.h"
#include "port/char_devices.h"
#include "scoped_paths.h"
#include "vg/vori-backend/backend_core.h"

namespace started_simulation {

/* The ports as the start left them. */
inline std::vector<HbaPort>& StartedPorts() {
  static std::vector<HbaPort> ports;
  return ports;
}

class StartedLibrary : public testing::Environment {
 public:
  void SetUp() override {
    paths_ = std::make_unique<testing_support::ScopedPaths>(std::initializer_list<std::string>{"/scratch/Corvane"});
    sim::cna::TheSimulator().Reset();
    vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
    vori_register_converged_backend();
    ASSERT_EQ(LRM_InitLib(), 0u);
    for (const HbaPort* p : *gMainFeatureList.GetHbaPortList()) StartedPorts().push_back(*p);
  }
  void TearDown() override {
    LRM_ExitLib();
    paths_.reset();
  }

 private:
  std::unique_ptr<testing_support::ScopedPaths> paths_;
};

/* Rebuilds the converged model over the simulator's adapters from the
 * ports as the start left them. */
inline void RebuildModel() {
  size_t i = 0;
  for (HbaPort* p : *gMainFeatureList.GetHbaPortList()) *p = StartedPorts().at(i++);
  CvnInitCNAMgmt(1);
}

}  // namespace started_simulation

/* Defines the program's environment (once per test program). */
#define STARTED_SIMULATION_ENVIRONMENT()                                     \
  [[maybe_unused]] testing::Environment* const kStartedSimulation =          \
      testing::AddGlobalTestEnvironment(new started_simulation::StartedLibrary)

#endif
