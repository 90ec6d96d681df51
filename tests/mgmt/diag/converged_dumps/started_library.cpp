/* The library started once per program over the default simulated boards
 * (a Holvick adapter on instances 0 and 1, a Tessaly one on 2 and 3) and
 * the default converged adapter, stopped after the last test. */
#include <gtest/gtest.h>

#include <memory>

#include "cna_sim.h"
#include "fc_driver.h"
#include "mavrik/library.h"
#include "port/char_devices.h"
#include "scoped_paths.h"
#include "vg/vori-backend/backend_core.h"
#include "vori/core/backend.h"

namespace {

class StartedLibrary : public testing::Environment {
 public:
  void SetUp() override {
    paths_ = std::make_unique<testing_support::ScopedPaths>(std::initializer_list<std::string>{"/scratch/Corvane"});
    sim::fc::TheDriver().SetBoards(sim::fc::DefaultBoards());
    sim::cna::TheSimulator().Reset();
    vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
    vori_register_converged_backend();
    ASSERT_EQ(LRM_InitLib(), 0u);
  }
  void TearDown() override {
    LRM_ExitLib();
    sim::fc::TheDriver().Reset();
    paths_.reset();
  }

 private:
  std::unique_ptr<testing_support::ScopedPaths> paths_;
};
[[maybe_unused]] testing::Environment* const kStarted = testing::AddGlobalTestEnvironment(new StartedLibrary);

}  // namespace
