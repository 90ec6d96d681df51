/* Feature queries whose answers come from the feature list's first build
 * in a process: the feature log the build opens when rm.conf asks for it,
 * the converged model built once for the list, and a build whose driver
 * information or VPD read differs. Each runs as the only test of a fresh
 * process. */
#include "feature_queries.h"

namespace {

using namespace feature_test;
using FeatureQueries = FeatureQueriesBase;

TEST_F(FeatureQueries, SecondQueryIsAnsweredFromTheCacheWithoutTheDriver) {
  sim::sandbox::WriteFile(kRmConf, "LOG_MODE=0x00008000\n");
  Start(Families());
  EXPECT_EQ(Ask(kE100, FEATURE_TAG_PCIREGS), 2u);
  sim::fc::Driver& driver = sim::fc::TheDriver();
  driver.SetJournaling(true);
  driver.ClearJournal();
  EXPECT_EQ(Ask(kE100, FEATURE_TAG_FWDOWNLOAD), 0u);
  EXPECT_TRUE(driver.Journal().empty()) << "a cached answer reaches no adapter";

  const std::string log = Contents(kFeatureLog);
  const std::string board = std::to_string(kE100);
  const size_t list = log.find("[GetHbaFeatureList] Board " + board + "\n");
  ASSERT_NE(list, std::string::npos) << log;
  EXPECT_NE(log.find("tag[pciregs:9]:2\n", list), std::string::npos);
  EXPECT_NE(log.find("tag[secure mgmt:36]:1\n", list), std::string::npos);
  EXPECT_NE(log.find("tag[comstar:104]:0\n", list), std::string::npos);
  EXPECT_EQ(log.find("tag[notfound", list), std::string::npos) << "tags without a text are not listed";
  const size_t first = log.find("[GetHbaFeature] Board " + board + "\ntag[pciregs:9]:2\n", list);
  EXPECT_NE(first, std::string::npos);
  EXPECT_NE(log.find("[GetHbaFeature] Cached. Board " + board + "\ntag[fwdownload:2]:0\n", first), std::string::npos);
}


/* A built converged model that knows one function, named kFunction and
 * reached also under kCurrentMac; it answers 7 to every tag. */
namespace converged {

const HBA_NAME kFunction = {{0x10, 0, 0, 0x90, 0xFA, 0x70, 0x04, 0x01}};
const HBA_NAME kCurrentMac = {{0x00, 0x00, 0x00, 0x90, 0xFA, 0x70, 0x04, 0x99}};
int object = 0;

bool Same(HBA_NAME a, HBA_NAME b) { return std::memcmp(a.wwn, b.wwn, sizeof a.wwn) == 0; }
CCvnCNAMgmt* Make(CCvnFeatureList*, const char*) { return reinterpret_cast<CCvnCNAMgmt*>(&object); }
void Destroy(CCvnCNAMgmt*) {}
bool Built(const CCvnCNAMgmt* model) { return model != nullptr; }
bool ByMac(HBA_NAME name, HBA_NAME* own) {
  if (!Same(name, kCurrentMac)) return false;
  *own = kFunction;
  return true;
}
bool Knows(HBA_NAME name) { return Same(name, kFunction); }
uint32_t Feature(HBA_NAME, uint32_t, uint32_t* answer) {
  *answer = 7;
  return 0;
}
uint32_t Features(HBA_NAME, uint32_t count, uint8_t* answers) {
  std::memset(answers, 7, count);
  return 0;
}

ConvergedModel Table() {
  ConvergedModel table = TheConvergedModel();
  table.make = Make;
  table.destroy = Destroy;
  table.is_built = Built;
  table.function_by_current_mac = ByMac;
  table.knows_function = Knows;
  table.feature = Feature;
  table.feature_list = Features;
  return table;
}

}  // namespace converged


TEST_F(FeatureQueries, ConvergedPortsAreAskedOfTheBuiltModel) {
  std::vector<sim::fc::Board> boards = Families();
  boards.push_back(Board(kFamilies, 0x704, 4));
  Start(boards);
  const uint32_t fcoe = kFamilies;
  EXPECT_EQ(Ask(fcoe, FEATURE_TAG_BOOTFROMSAN), 2u) << "before the model is built, the rules answer";

  static const ConvergedModel table = converged::Table();
  RegisterConvergedModel(&table);
  ASSERT_EQ(CvnInitCNAMgmt(1), 0);
  uint32_t answer = 0;
  EXPECT_EQ(_IntGetHBAFeature(Name(fcoe), FEATURE_TAG_BOOTFROMSAN, &answer), RM_STATUS_ERROR_NOT_CORVANE_PORT)
      << "an FCoE port the model does not know";
  EXPECT_EQ(_IntGetHBAFeature(Unknown(), FEATURE_TAG_RESET, &answer), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_EQ(_IntGetHBAFeature(converged::kFunction, FEATURE_TAG_RESET, &answer), 0u);
  EXPECT_EQ(answer, 7u);
  answer = 0;
  EXPECT_EQ(_IntGetHBAFeature(converged::kCurrentMac, FEATURE_TAG_RESET, &answer), 0u) << "by its current MAC";
  EXPECT_EQ(answer, 7u);
  EXPECT_EQ(Ask(kE100, FEATURE_TAG_PCIREGS), 2u) << "Fibre Channel ports keep the rules";

  uint8_t vector[FEATURE_TAG_COUNT];
  EXPECT_EQ(_IntGetHBAFeatureList(converged::kFunction, FEATURE_TAG_COUNT, vector), 0u);
  EXPECT_EQ(vector[FEATURE_TAG_COUNT - 1], 7);
  EXPECT_EQ(_IntGetHBAFeatureList(converged::kCurrentMac, FEATURE_TAG_COUNT, vector), RM_STATUS_ERROR_NOT_CORVANE_PORT)
      << "the list query does no mapping by current MAC";
  RegisterConvergedModel(nullptr);
}


TEST_F(FeatureQueries, PortWithoutDriverInformation) {
  std::vector<sim::fc::Board> boards = Families();
  sim::fc::TheDriver().SetBoards(boards);
  sim::fc::TheDriver().InjectFault(sim::fc::cb::BRFC_MGMT_GET_BRFCVRK_INFO,
                                   sim::fc::Fault::InvocationFails(1, 1000, kE200));
  Start(boards);
  uint32_t value = 77;
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kE200, 549, &value), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(value, 77u) << "the value is untouched";
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kE200, 556, &value), 0u);
  EXPECT_EQ(value, 0u) << "no driver information: protocol kind 0";
  uint64_t features = 5;
  EXPECT_EQ(CvnGetFCAttrInt64ByBoardNum(kE200, 550, &features), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(features, 5u);
}


/* The build reads each port's VPD (config region 14) on the building
 * thread; the road is the adapter kind's, not the SLI mode's: an adapter
 * that is neither Tessaly nor Marlowen reads it by the dump mailbox with
 * its data area though it runs SLI-4. */
TEST_F(FeatureQueries, VpdReadDuringTheBuildTakesTheRoadOfTheAdapterKind) {
  sim::fc::Board sli4 = Board(0, 0xF100, 4);
  sim::fc::Driver& driver = sim::fc::TheDriver();
  driver.SetJournaling(true);
  driver.ClearJournal();
  Start({sli4});
  const HbaPort* port = gMainFeatureList.GetHbaPortObject(Name(0));
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->m_SliMode, 4u);
  EXPECT_EQ(port->m_VpdModel, sli4.model) << "the region was read";
  bool sli4Dump = false;
  for (const auto& entry : driver.Journal()) sli4Dump |= entry.callback_id == sim::fc::cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX;
  EXPECT_FALSE(sli4Dump) << "region 14 through the dump mailbox";
}

}  // namespace
