/* The program's start of the library over the simulated platform
 * (started_library.h). */
#include "started_library.h"

#include <memory>

#include "mavrik/library.h"
#include "port/char_devices.h"
#include "scoped_paths.h"
#include "backend/startup/backend_core.h"
#include "vori/core/backend.h"

namespace started_library {

namespace {

// Brings the library up once per test program. SetUp puts the simulated boards and adapters in
// place, installs the simulator's device operations and registers the converged back end, and then
// calls LRM_InitLib. The ports found in the feature list after that are copied into this vector,
// which StartedPorts hands out by reference. TearDown stops the library first and then resets the
// simulated platform under it.
std::vector<HbaPort> gStartedPorts;

class StartedLibrary : public testing::Environment {
 public:
  StartedLibrary(Boards boards, Adapters adapters) : boards_(boards), adapters_(adapters) {}
  void SetUp() override {
    paths_ = std::make_unique<testing_support::ScopedPaths>(std::initializer_list<std::string>{"/scratch/Corvane"});
    if (boards_ != nullptr) sim::fc::TheDriver().SetBoards(boards_());
    sim::cna::TheSimulator().Reset();
    if (adapters_ != nullptr) sim::cna::TheSimulator().SetAdapters(adapters_());
    vori_set_device_ops(&sim::cna::Simulator::DeviceOps());
    vori_register_converged_backend();
    // A failed start returns from SetUp here, so the port list stays empty.
    ASSERT_EQ(LRM_InitLib(), 0u);
    for (const HbaPort* p : *gMainFeatureList.GetHbaPortList()) gStartedPorts.push_back(*p);
  }
  void TearDown() override {
    LRM_ExitLib();
    if (adapters_ != nullptr) sim::cna::TheSimulator().Reset();
    if (boards_ != nullptr) sim::fc::TheDriver().Reset();
    gStartedPorts.clear();
    paths_.reset();
  }

 private:
  Boards boards_;
  Adapters adapters_;
  std::unique_ptr<testing_support::ScopedPaths> paths_;
};

}  // namespace

testing::Environment* Register(Boards boards, Adapters adapters) {
  // googletest takes ownership of the registered environment and deletes it, so nothing here frees
  // it.
  return testing::AddGlobalTestEnvironment(new StartedLibrary(boards, adapters));
}

const std::vector<HbaPort>& StartedPorts() { return gStartedPorts; }

}  // namespace started_library
