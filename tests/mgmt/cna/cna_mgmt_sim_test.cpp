/* The converged model manager built end to end over the converged back end
 * and the simulated adapters, rebuilt through the feature list as the
 * resynchronisation does: the default adapter, and two adapters that share
 * a serial number. */
#include <gtest/gtest.h>

#include <cstddef>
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
#include "mavrik/model_access.h"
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

/* A record of `slots` event log entries, as a front end passes it. */
std::vector<uint8_t> LogRecord(uint32_t slots) {
  std::vector<uint8_t> record(offsetof(_RM_CNA_EVENT_LOG, Entries) + slots * sizeof(RM_CNA_EVENT_LOG_ENTRY), 0xAB);
  std::memcpy(record.data(), &slots, sizeof slots);
  return record;
}
uint32_t CountOf(const std::vector<uint8_t>& record) {
  uint32_t count = 0;
  std::memcpy(&count, record.data(), sizeof count);
  return count;
}
RM_CNA_EVENT_LOG_ENTRY EntryOf(const std::vector<uint8_t>& record, size_t i) {
  RM_CNA_EVENT_LOG_ENTRY e;
  std::memcpy(&e, record.data() + offsetof(_RM_CNA_EVENT_LOG, Entries) + i * sizeof e, sizeof e);
  return e;
}

/* An adapter's firmware log of three records as a front end reads it:
 * too small a record, the whole log in order, a log whose read fails. */
TEST_F(SimulatedModel, AnAdaptersEventLog) {
  sim::cna::Simulator& sim = sim::cna::TheSimulator();
  std::vector<sim::cna::Adapter> adapters = sim::cna::DefaultAdapters();
  adapters[0].phy.event_log = {sim::cna::EventRecord(0, 0, 11, 100), sim::cna::EventRecord(0, 0, 12, 200),
                               sim::cna::EventRecord(0, 0, 13, 300)};
  sim.SetAdapters(adapters);
  Build();
  const CnaAdapter& a = *Model().Adapters().at(0);
  ASSERT_FALSE(a.NICs.empty());
  const HBA_NAME nic = a.NICs[0]->HbaName;

  auto small = LogRecord(2);
  EXPECT_EQ(LRM_CNA_GetEventLog(nic, small.data()), 7u);
  EXPECT_EQ(CountOf(small), 3u);

  auto whole = LogRecord(4);
  ASSERT_EQ(LRM_CNA_GetEventLog(nic, whole.data()), 0u);
  ASSERT_EQ(CountOf(whole), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(EntryOf(whole, i).SequenceNumber, 11 + i) << i;
    EXPECT_EQ(EntryOf(whole, i).TimeStamp, 100 * (i + 1)) << i;
    EXPECT_NE(EntryOf(whole, i).Description[0], '\0') << i;
  }
  EXPECT_EQ(EntryOf(whole, 3).SequenceNumber, 0xABABABABu) << "a slot past the log is left alone";

  constexpr uint8_t kIscsiNetwork = 2, kReadEventLog = 63;
  sim.InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kIscsiNetwork, kReadEventLog));
  auto failed = LogRecord(4);
  EXPECT_EQ(LRM_CNA_GetEventLog(nic, failed.data()), 0u) << "a log that cannot be read hands out no entry";
  EXPECT_EQ(CountOf(failed), 0u);
  EXPECT_EQ(LRM_CNA_GetEventLog(nic, nullptr), 1u);
}

/* The model's trace level set through the library's trace selector. */
TEST_F(SimulatedModel, ModelTraceLevelThroughTheTraceSelector) {
  Build();
  ASSERT_EQ(LRM_SetDebugTraces('j', 3), 0u);
  uint32_t tag = 0;
  ASSERT_EQ(MAL_get_node_tag(0, "VORIDebugLevel", &tag, MAL_NODE_PROPERTY), 0u);
  char value[MAL_VALUE_SIZE] = {};
  ASSERT_EQ(MAL_get_property_val(0, tag, value, sizeof value), 0u);
  EXPECT_STREQ(value, "3");
  EXPECT_EQ(LRM_SetDebugTraces('j', 7), 4u) << "above the highest level";
  EXPECT_EQ(LRM_SetDebugTraces('k', 3), 4u) << "another selector";
  ASSERT_EQ(LRM_SetDebugTraces('j', 0), 0u);
}

}  // namespace
