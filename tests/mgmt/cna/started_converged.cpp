/* The program's start of the library over the simulated platform
 * (started_converged.h). */
#include "started_converged.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cna/cna_mgmt.h"
#include "cna_sim.h"
#include "fc/features/feature_list.h"
#include "mavrik/library.h"
#include "port/char_devices.h"
#include "scoped_paths.h"
#include "vg/vori-backend/backend_core.h"
#include "vori/core/backend.h"

namespace {

/* The ports as the start left them. */
std::vector<HbaPort> gStartedPorts;

class StartedLibrary : public testing::Environment {
 public:
  void SetUp() override {
    paths_ = std::make_unique<testing_support::ScopedPaths>(std::initializer_list<std::string>{"/scratch/Corvane"});
    sim::cna::TheSimulator().Reset();
    vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
    vori_register_converged_backend();
    ASSERT_EQ(LRM_InitLib(), 0u);
    for (const HbaPort* p : *gMainFeatureList.GetHbaPortList()) gStartedPorts.push_back(*p);
  }
  void TearDown() override {
    LRM_ExitLib();
    paths_.reset();
  }

 private:
  std::unique_ptr<testing_support::ScopedPaths> paths_;
};
[[maybe_unused]] testing::Environment* const kStarted = testing::AddGlobalTestEnvironment(new StartedLibrary);

}  // namespace

namespace started_converged {

void RebuildModel() {
  size_t i = 0;
  for (HbaPort* p : *gMainFeatureList.GetHbaPortList()) *p = gStartedPorts.at(i++);
  CvnInitCNAMgmt(1);
}

}  // namespace started_converged
