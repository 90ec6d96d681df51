/* The converged model manager built end to end over the converged back end
 * and the simulated adapters, rebuilt through the feature list as the
 * resynchronisation does: the default adapter, and two adapters that share
 * a serial number. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "cna/cna_mgmt.h"
#include "cna_sim.h"
#include "default_topology.h"
#include "port/char_devices.h"
#include "cna/cna_model.h"
#include "fc/features/feature_list.h"
#include "mavrik/entry_points.h"
#include "mavrik/library.h"
#include "scoped_paths.h"
#include "vg/vori-backend/backend_core.h"
#include "vori/core/backend.h"
#include "vori/vori_api.h"

namespace {

/* The library started once for the program over the simulated Fibre
 * Channel boards and converged adapters; the ports as the start left them. */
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

/* Each case rebuilds the model over its adapters from the ports as the
 * start left them, and the default model is built again afterwards. */
class SimulatedModel : public testing::Test {
 protected:
  void TearDown() override {
    sim::cna::TheSimulator().Reset();
    Build();
  }
  static void Build() {
    size_t i = 0;
    for (HbaPort* p : *gMainFeatureList.GetHbaPortList()) *p = gStartedPorts.at(i++);
    CvnInitCNAMgmt(1);
  }
  static const CCvnCNAMgmt& Model() { return *gMainFeatureList.GetCNAMgmt(); }
};

TEST_F(SimulatedModel, TheDefaultAdapter) {
  Build();
  const CCvnCNAMgmt* model_ = &Model();
  ASSERT_TRUE(model_->IsInit());
  ASSERT_EQ(model_->GetCnaCount(), 1u);
  const CnaAdapter& a = *model_->Adapters()[0];
  EXPECT_EQ(a.m_Name, sim::cna::default_adapter::kSerial);
  EXPECT_EQ(a.m_AsicIndex, 0u);
  EXPECT_EQ(a.GetPortList().size(), sim::cna::default_adapter::kPorts);
  EXPECT_EQ(a.NICCount, 2u);
  EXPECT_EQ(a.ISCSIs.size(), 2u);
  EXPECT_EQ(a.Generation, "3");
  // Numbers are dense from 256: logical HBAs first, then the NICs.
  const uint32_t boards = a.ISCSICount + a.NICCount;
  EXPECT_EQ(model_->NextBoardNumber(), 256 + boards);
  for (uint32_t b = 256; b < 256 + boards; ++b) EXPECT_EQ(model_->CnaBoardNumMap.count(b), 1u) << b;
  EXPECT_EQ(a.NICs[0]->BoardNumber, 256 + a.ISCSICount);
  EXPECT_EQ(a.FCoECount, 0u) << "the simulated driver shows no FCoE board";
}

TEST_F(SimulatedModel, TwoAdaptersSharingASerial) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
  sim::cna::Adapter second = adapters[0];
  second.instance = 1;
  second.bus = 7;
  for (auto& f : second.functions) {
    f.bus = 7;
    f.mac[4] ^= 0x10;
  }
  adapters.push_back(second);
  sim.SetAdapters(adapters);
  Build();
  const CCvnCNAMgmt* model_ = &Model();
  ASSERT_EQ(model_->GetCnaCount(), 2u);
  ASSERT_EQ(model_->SerialGroups().size(), 1u);
  const AsicContainerBase& group = *model_->SerialGroups().begin()->second;
  EXPECT_EQ(group.Serial(), sim::cna::default_adapter::kSerial);
  std::vector<uint32_t> numbers;
  for (const AdapterBase* member : group.Adapters()) numbers.push_back(member->m_AsicIndex);
  EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 2}));
  for (const CnaAdapter* a : model_->Adapters()) EXPECT_FALSE(a->m_PortNames.empty());
  EXPECT_EQ(model_->NextBoardNumber() - 256, 2 * (model_->Adapters()[0]->ISCSICount + 2));
}

}  // namespace

namespace {

/* The default adapter's event log as a front end reads it. */
TEST_F(SimulatedModel, TheDefaultAdaptersEventLog) {
  Build();
  const CnaAdapter& a = *Model().Adapters().at(0);
  ASSERT_FALSE(a.NICs.empty());
  std::vector<uint8_t> record(4 + 16 * sizeof(RM_CNA_EVENT_LOG_ENTRY), 0);
  const uint32_t slots = 16;
  std::memcpy(record.data(), &slots, 4);
  EXPECT_EQ(LRM_CNA_GetEventLog(a.NICs[0]->HbaName, record.data()), 0u);
  uint32_t count = 0;
  std::memcpy(&count, record.data(), 4);
  EXPECT_LE(count, slots);
  EXPECT_EQ(LRM_CNA_GetEventLog(a.NICs[0]->HbaName, nullptr), 1u);
}

}  // namespace
