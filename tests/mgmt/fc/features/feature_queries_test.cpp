/* Feature queries and attribute getters through the exported functions,
 * after the library started on simulated boards of several families. */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "adapter_state.h"
#include "cna/cna_model.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/inventory/converged_model.h"
#include "fc/features/feature_list.h"
#include "fc_driver.h"
#include "feature_golden.h"
#include "file_text.h"
#include "mavrik/fc_adapter.h"
#include "mavrik/features.h"
#include "mavrik/status.h"
#include "sandbox.h"
#include "started_library.h"

namespace {

using api_test::Contents;
using api_test::NameOf;

constexpr char kFeatureLog[] = "/etc/cim/corvane//featuremgmt.log";
constexpr char kRmConf[] = "/etc/cim/corvane/rm.conf";

/* Board instances of the family set. */
enum : uint32_t { kF100, kE100, kE200, kFamilies };

sim::fc::Board Board(uint32_t instance, uint16_t device, uint32_t sli) {
  sim::fc::Board b = sim::fc::MakeBoard(instance);
  b.device_id = device;
  b.subsystem_id = device;
  b.sli_mode = sli;
  b.pci_bus = 3 + instance;
  b.serial_number = "SIM" + std::to_string(1000 + instance);
  return b;
}

std::vector<sim::fc::Board> Families() {
  return {Board(kF100, 0xF100, 3), Board(kE100, 0xE100, 3), Board(kE200, 0xE200, 4)};
}

HBA_NAME Unknown() {
  HBA_NAME name;
  std::memset(name.wwn, 0x5A, sizeof name.wwn);
  return name;
}

class FeatureQueries : public api_test::StartedLibrary {
 protected:
  HBA_NAME Name(uint32_t b) const { return NameOf(boards_[b]); }
  uint32_t Ask(uint32_t b, uint32_t tag) {
    uint32_t answer = 0xDEAD;
    EXPECT_EQ(_IntGetHBAFeature(Name(b), tag, &answer), 0u) << "board " << b << " tag " << tag;
    return answer;
  }
};

TEST_F(FeatureQueries, AnswersOfBoardsOfSeveralFamilies) {
  Start(Families());
  struct Case {
    uint32_t board, tag, answer;
  } const cases[] = {
      {kE100, FEATURE_TAG_FWDOWNLOAD, 0},  {kE100, FEATURE_TAG_PCIREGS, 2},     {kE100, FEATURE_TAG_BOOTFROMSAN, 1},
      {kE100, FEATURE_TAG_TEMPERATURE, 1}, {kF100, FEATURE_TAG_FWDOWNLOAD, 1},  {kF100, FEATURE_TAG_CHANGEWWN, 1},
      {kF100, FEATURE_TAG_COMSTAR, 0},     {kF100, FEATURE_TAG_CEEDOWNLOAD, 0}, {kE200, FEATURE_TAG_POSTTEST, 0},
      {kE200, FEATURE_TAG_WAKEUPS, 0},     {kE200, FEATURE_TAG_IS_TESSALY_FC, 1}, {kE200, FEATURE_TAG_FEC_ENABLE, 1},
      {kF100, 0, 255},                     {kF100, 511, 255},                   {kF100, 417, 255},
  };
  for (const auto& c : cases) EXPECT_EQ(Ask(c.board, c.tag), c.answer) << "board " << c.board << " tag " << c.tag;

  // Every single answer is the tag's byte of the whole vector, but for the
  // four tags the single query answers from the list's flags first.
  const auto byFlag = [](uint32_t tag) { return tag == 35 || tag == 36 || tag == 201 || tag == 444; };
  for (uint32_t b = 0; b < kFamilies; ++b) {
    std::array<uint8_t, FEATURE_TAG_COUNT> vector{};
    ASSERT_EQ(_IntGetHBAFeatureList(Name(b), FEATURE_TAG_COUNT, vector.data()), 0u);
    for (uint32_t tag = 0; tag < FEATURE_TAG_COUNT; ++tag) {
      if (byFlag(tag)) continue;
      EXPECT_EQ(Ask(b, tag), vector[tag]) << "tag " << tag;
    }
  }
  EXPECT_EQ(Ask(kF100, FEATURE_TAG_OS_SUPPORT_SRIOV), 1u) << "SR-IOV is supported on this platform";
  EXPECT_EQ(Ask(kF100, FEATURE_TAG_SECURE_MGMT), 0u) << "secure management is off";
  EXPECT_EQ(Ask(kF100, 444), 0u) << "the root file system is writable";
}

TEST_F(FeatureQueries, BadArgumentsAndUnknownPorts) {
  Start(Families());
  uint32_t answer = 7;
  EXPECT_EQ(_IntGetHBAFeature(Name(kF100), 512, &answer), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(_IntGetHBAFeature(Name(kF100), 1, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(_IntGetHBAFeature(Unknown(), 1, &answer), RM_STATUS_ERROR) << "no converged model is built";
  EXPECT_EQ(answer, 7u);
  for (uint32_t tag : {35u, 36u, 201u, 444u}) {
    answer = 7;
    EXPECT_EQ(_IntGetHBAFeature(Unknown(), tag, &answer), 0u) << tag;
    EXPECT_LE(answer, 1u) << tag;
  }

  uint8_t vector[FEATURE_TAG_COUNT + 1];
  EXPECT_EQ(_IntGetHBAFeatureList(Name(kF100), FEATURE_TAG_COUNT + 1, vector), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(_IntGetHBAFeatureList(Name(kF100), 1, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(_IntGetHBAFeatureList(Unknown(), 1, vector), RM_STATUS_ERROR);

  // The two searches of the rules, one tag at a time.
  EXPECT_EQ(gMainFeatureList.SearchCommonHbaFeatureList(Name(kE100), FEATURE_TAG_PCIREGS, &answer), 0u);
  EXPECT_EQ(answer, 2u);
  EXPECT_EQ(gMainFeatureList.SearchCommonHbaFeatureList(Unknown(), 1, &answer), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_EQ(gMainFeatureList.SearchCommonHbaFeatureList(Name(kE100), 1, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(gMainFeatureList.SearchSpecialHbaFeatureList(Unknown(), FEATURE_TAG_COMSTAR, &answer), 0u);
  EXPECT_EQ(answer, 0u) << "an unknown port is no COMSTAR port";
  EXPECT_EQ(gMainFeatureList.SearchSpecialHbaFeatureList(Name(kE200), FEATURE_TAG_IS_TESSALY_FC, &answer), 0u);
  EXPECT_EQ(answer, 1u);
  EXPECT_EQ(gMainFeatureList.SearchSpecialHbaFeatureList(Name(kE200), 203, &answer), 0u);
  EXPECT_EQ(answer, 255u);
  EXPECT_EQ(gMainFeatureList.SearchSpecialHbaFeatureList(Name(kE200), 203, nullptr), RM_STATUS_ERROR_NULL_BUFFER);

  // Count 0 copies nothing and still fills the port's cache.
  std::memset(vector, 0xAB, sizeof vector);
  HbaPort* port = gMainFeatureList.GetHbaPortObject(Name(kE100));
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->m_FeatureCacheValid, 0);
  EXPECT_EQ(_IntGetHBAFeatureList(Name(kE100), 0, vector), 0u);
  EXPECT_EQ(vector[0], 0xAB);
  EXPECT_EQ(port->m_FeatureCacheValid, 1);
  EXPECT_EQ(port->m_FeatureCache[FEATURE_TAG_PCIREGS], 2);
}

TEST_F(FeatureQueries, ComstarPortBuiltByHand) {
  // The simulated driver always reports driver type 21, so the COMSTAR
  // port is a record of its own, run through the same rules.
  Start(Families());
  HbaPort comstar = *gMainFeatureList.GetHbaPortObject(Name(kF100));
  comstar.m_drvType = 22;
  std::array<uint8_t, FEATURE_TAG_COUNT> answers;
  gMainFeatureList.ComputeFeatureVector(comstar, answers);
  EXPECT_EQ(answers[FEATURE_TAG_CHANGEWWN], 0);
  EXPECT_EQ(answers[FEATURE_TAG_COMSTAR], 1);
  EXPECT_EQ(answers[FEATURE_TAG_TARGETMAP], 1);
  EXPECT_EQ(answers[FEATURE_TAG_BOOTFROMSAN], 0);

  EXPECT_FALSE(gMainFeatureList.IsComStarPort(Name(kF100)));
  EXPECT_EQ(CvnUpdateDriverType(static_cast<int>(kF100), 22), 0u);
  EXPECT_FALSE(gMainFeatureList.IsComStarPort(Name(kF100))) << "the driver type is never updated";
}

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

/* The whole vectors of three simulated boards against their golden files. */
TEST_F(FeatureQueries, GoldenVectorsOfSimulatedBoards) {
  Start(Families());
  const char* const names[kFamilies] = {"sim_f100_sli3", "sim_e100_sli3", "sim_e200_sli4"};
  for (uint32_t b = 0; b < kFamilies; ++b) {
    std::array<uint8_t, FEATURE_TAG_COUNT> vector{};
    ASSERT_EQ(_IntGetHBAFeatureList(Name(b), FEATURE_TAG_COUNT, vector.data()), 0u);
    fc_test::ExpectGoldenVector(names[b], vector);
  }
}

TEST_F(FeatureQueries, SliRoadsAfterStartUp) {
  std::vector<sim::fc::Board> boards = Families();
  Start(boards);
  EXPECT_EQ(CvnIsSli4(kF100), 0u);
  EXPECT_EQ(CvnIsSli4(kE200), 1u);
  EXPECT_EQ(CvnIsSli4(kFamilies), 0u) << "a board the list does not hold";
  EXPECT_TRUE(gMainFeatureList.IsSLI4(Name(kE200)));

  sim::fc::Board& sli4 = *sim::fc::TheDriver().FindBoard(kE200);
  auto& regions = sli4.Area<sim::fc::ConfigRegionState>().regions;
  regions[16] = {1, 1, 1, 1, 1, 1, 1, 1};
  regions[32] = {0x10, 0, 0, 0x00, 0xC9, 0x12, 0x34, 0x56};
  uint8_t address[8] = {};
  ASSERT_EQ(ReadFlashIEEEAddress(kE200, address), 0u);
  const uint8_t expected[8] = {0x10, 0, 0, 0x00, 0xC9, 0x12, 0x34, 0x56};
  EXPECT_EQ(0, std::memcmp(address, expected, sizeof address)) << "read from region 32";

  uint8_t out[256];
  EXPECT_EQ(ReadForcedLinkSpeed(kE200, out), 0u) << "the SLI-4 builder takes the SLI-4 road";
  EXPECT_EQ(ReadForcedLinkSpeed(kF100, out), RM_STATUS_ERROR);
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
bool ByMac(const CCvnCNAMgmt*, HBA_NAME name, HBA_NAME* own) {
  if (!Same(name, kCurrentMac)) return false;
  *own = kFunction;
  return true;
}
bool Knows(const CCvnCNAMgmt*, HBA_NAME name) { return Same(name, kFunction); }
uint32_t Feature(CCvnCNAMgmt*, HBA_NAME, uint32_t, uint32_t* answer) {
  *answer = 7;
  return 0;
}
uint32_t Features(CCvnCNAMgmt*, HBA_NAME, uint32_t count, uint8_t* answers) {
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

TEST_F(FeatureQueries, AttributeGetters) {
  std::vector<sim::fc::Board> boards = Families();
  Start(boards);
  uint32_t value = 0;
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kE200, 526, &value), 0u);
  EXPECT_EQ(value, 0xE200u);
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kE200, 549, &value), 0u);
  EXPECT_EQ(value, 4u);
  EXPECT_EQ(CvnGetFCAttrInt32ByWwn(Name(kE200), 556, &value), 0u);
  EXPECT_EQ(value, 4u) << "a Tessaly Fibre Channel port";
  EXPECT_EQ(CvnGetFCAttrInt32ByWwn(Name(kF100), 800, &value), 0u);
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kF100, 555, &value), 0u);
  EXPECT_EQ(value, boards[kF100].pci_bus);

  value = 77;
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kF100, 550, &value), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kFamilies, 526, &value), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kFamilies, 526, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CvnGetFCAttrInt32ByWwn(Unknown(), 526, &value), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_EQ(value, 77u);

  uint64_t features = 0;
  EXPECT_EQ(CvnGetFCAttrInt64ByBoardNum(kF100, 550, &features), 0u);
  EXPECT_EQ(CvnGetFCAttrInt64ByBoardNum(kF100, 549, &features), RM_STATUS_ERROR_NOT_SUPPORTED);

  uint8_t text[256];
  EXPECT_EQ(CvnGetFCAttrStringByBoardNum(kF100, 515, text, sizeof text), 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "SIM1000");
  EXPECT_EQ(CvnGetFCAttrStringByBoardNum(kF100, 515, text, 4), 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "SIM") << "cut to fit with its NUL";
  EXPECT_EQ(CvnGetFCAttrStringByWwn(Name(kF100), 526, text, sizeof text), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(CvnGetFCAttrStringByWwn(Name(kF100), 515, nullptr, 0), RM_STATUS_ERROR_INVALID_ARGUMENT);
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
 * thread; an SLI-4 board's read takes the SLI-4 road though the list does
 * not hold the board yet. */
TEST_F(FeatureQueries, VpdReadDuringTheBuildKeepsTheSliRoad) {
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
  EXPECT_TRUE(sli4Dump) << "region 14 through the SLI-4 region dump";
}

}  // namespace
