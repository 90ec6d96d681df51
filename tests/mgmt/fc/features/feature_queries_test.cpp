/* Feature queries and attribute getters through the exported functions,
 * after the library started on simulated boards of several families: every
 * test on the same boards (the board map and the feature list keep the
 * first start's for the process). */
#include "feature_queries.h"

namespace {

using namespace feature_test;

/* The family set, and one more kE100 board whose feature cache only one
 * test fills. */
enum : uint32_t { kSpareE100 = kFamilies, kAll };

class FeatureQueries : public FeatureQueriesBase {
 protected:
  // The spare board's instance is 3, the same as its place in the vector, so Name(kSpareE100)
  // finds it. kAll is then 4, the first instance without a board, and the tests use it as an
  // unknown board number.
  void SetUp() override {
    auto boards = Families();
    boards.push_back(Board(kSpareE100, 0xE100, 3));
    Start(boards);
  }
};

TEST_F(FeatureQueries, AnswersOfBoardsOfSeveralFamilies) {
  struct Case {
    uint32_t board, tag, answer;
  } const cases[] = {
      {kE100, FEATURE_TAG_FWDOWNLOAD, 0},  {kE100, FEATURE_TAG_PCIREGS, 2},     {kE100, FEATURE_TAG_BOOTFROMSAN, 1},
      {kE100, FEATURE_TAG_TEMPERATURE, 1}, {kF100, FEATURE_TAG_FWDOWNLOAD, 1},  {kF100, FEATURE_TAG_CHANGEWWN, 1},
      {kF100, FEATURE_TAG_COMSTAR, 0},     {kF100, FEATURE_TAG_CEEDOWNLOAD, 0}, {kE200, FEATURE_TAG_POSTTEST, 0},
      {kE200, FEATURE_TAG_WAKEUPS, 0},     {kE200, FEATURE_TAG_IS_TESSALY_FC, 1}, {kE200, FEATURE_TAG_FEC_ENABLE, 1},
      {kF100, 0, 255},                     {kF100, 511, 255},                   {kF100, 417, 255},
  };
  // The cases that expect 255 are tags without an answer. The query still succeeds for them, as
  // Ask checks.
  for (const auto& c : cases) EXPECT_EQ(Ask(c.board, c.tag), c.answer) << "board " << c.board << " tag " << c.tag;

  // Every single answer is the tag's byte of the whole vector, but for the
  // four tags the single query answers from the list's flags first.
  const auto byFlag = [](uint32_t tag) { return tag == 35 || tag == 36 || tag == 201 || tag == 444; };
  // The loop ends at kFamilies and so leaves out the spare board, whose cache must stay empty for
  // the test that asks for zero answers.
  for (uint32_t b = 0; b < kFamilies; ++b) {
    std::array<uint8_t, FEATURE_TAG_COUNT> vector{};
    ASSERT_EQ(_IntGetHBAFeatureList(Name(b), FEATURE_TAG_COUNT, vector.data()), 0u);
    for (uint32_t tag = 0; tag < FEATURE_TAG_COUNT; ++tag) {
      // The vector's byte may differ from the single answer for these four, so they are checked on
      // their own after the loop.
      if (byFlag(tag)) continue;
      EXPECT_EQ(Ask(b, tag), vector[tag]) << "tag " << tag;
    }
  }
  EXPECT_EQ(Ask(kF100, FEATURE_TAG_OS_SUPPORT_SRIOV), 1u) << "SR-IOV is supported on this platform";
  EXPECT_EQ(Ask(kF100, FEATURE_TAG_SECURE_MGMT), 0u) << "secure management is off";
  EXPECT_EQ(Ask(kF100, 444), 0u) << "the root file system is writable";
}

TEST_F(FeatureQueries, BadArgumentsAndUnknownPorts) {
  uint32_t answer = 7;
  // Tag 511 is still accepted, with the answer 255, while 512 is the first one rejected.
  EXPECT_EQ(_IntGetHBAFeature(Name(kF100), 512, &answer), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(_IntGetHBAFeature(Name(kF100), 1, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(_IntGetHBAFeature(Unknown(), 1, &answer), RM_STATUS_ERROR) << "no converged model is built";
  // None of the failed calls above may have written to the answer.
  EXPECT_EQ(answer, 7u);
  // These four tags do not depend on the port, so they are answered even for a name that the list
  // does not hold.
  for (uint32_t tag : {35u, 36u, 201u, 444u}) {
    // The reset to 7 makes the check for at most 1 prove that this very call wrote the answer.
    answer = 7;
    EXPECT_EQ(_IntGetHBAFeature(Unknown(), tag, &answer), 0u) << tag;
    EXPECT_LE(answer, 1u) << tag;
  }

  // The extra byte gives the request for one answer too many a buffer that is really large enough,
  // so it is rejected for its count alone.
  uint8_t vector[FEATURE_TAG_COUNT + 1];
  EXPECT_EQ(_IntGetHBAFeatureList(Name(kF100), FEATURE_TAG_COUNT + 1, vector), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(_IntGetHBAFeatureList(Name(kF100), 1, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(_IntGetHBAFeatureList(Unknown(), 1, vector), RM_STATUS_ERROR);

  // The two searches of the rules, one tag at a time.
  EXPECT_EQ(gMainFeatureList.SearchCommonHbaFeatureList(Name(kE100), FEATURE_TAG_PCIREGS, &answer), 0u);
  EXPECT_EQ(answer, 2u);
  // The search itself reports that the port is unknown, whereas the exported query above returns
  // the general error for the same name.
  EXPECT_EQ(gMainFeatureList.SearchCommonHbaFeatureList(Unknown(), 1, &answer), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_EQ(gMainFeatureList.SearchCommonHbaFeatureList(Name(kE100), 1, nullptr), RM_STATUS_ERROR_NULL_BUFFER);
  EXPECT_EQ(gMainFeatureList.SearchSpecialHbaFeatureList(Unknown(), FEATURE_TAG_COMSTAR, &answer), 0u);
  EXPECT_EQ(answer, 0u) << "an unknown port is no COMSTAR port";
  EXPECT_EQ(gMainFeatureList.SearchSpecialHbaFeatureList(Name(kE200), FEATURE_TAG_IS_TESSALY_FC, &answer), 0u);
  EXPECT_EQ(answer, 1u);
  EXPECT_EQ(gMainFeatureList.SearchSpecialHbaFeatureList(Name(kE200), 203, &answer), 0u);
  // A tag without an answer is no error here: the status is 0 and the answer 255.
  EXPECT_EQ(answer, 255u);
  EXPECT_EQ(gMainFeatureList.SearchSpecialHbaFeatureList(Name(kE200), 203, nullptr), RM_STATUS_ERROR_NULL_BUFFER);

  // Count 0 copies nothing and still fills the port's cache.
  std::memset(vector, 0xAB, sizeof vector);
  // The pointer leads to the list's own record, so the cache filled by the query below can be seen
  // through it.
  HbaPort* port = gMainFeatureList.GetHbaPortObject(Name(kSpareE100));
  ASSERT_NE(port, nullptr);
  // The list lives as long as the process, so this holds only while no other test asks for a
  // feature of the spare board.
  EXPECT_EQ(port->m_FeatureCacheValid, 0);
  EXPECT_EQ(_IntGetHBAFeatureList(Name(kSpareE100), 0, vector), 0u);
  // The 0xAB fill would show any byte written in spite of the count of 0.
  EXPECT_EQ(vector[0], 0xAB);
  EXPECT_EQ(port->m_FeatureCacheValid, 1);
  EXPECT_EQ(port->m_FeatureCache[FEATURE_TAG_PCIREGS], 2);
}

TEST_F(FeatureQueries, ComstarPortBuiltByHand) {
  // The simulated driver always reports driver type 21, so the COMSTAR
  // port is a record of its own, run through the same rules.
  HbaPort comstar = *gMainFeatureList.GetHbaPortObject(Name(kF100));
  // Only the copy is changed, so the list's own F100 port keeps its driver type for the other
  // tests.
  comstar.m_drvType = 22;
  std::array<uint8_t, FEATURE_TAG_COUNT> answers;
  gMainFeatureList.ComputeFeatureVector(comstar, answers);
  EXPECT_EQ(answers[FEATURE_TAG_CHANGEWWN], 0);
  EXPECT_EQ(answers[FEATURE_TAG_COMSTAR], 1);
  EXPECT_EQ(answers[FEATURE_TAG_TARGETMAP], 1);
  EXPECT_EQ(answers[FEATURE_TAG_BOOTFROMSAN], 0);

  EXPECT_FALSE(gMainFeatureList.IsComStarPort(Name(kF100)));
  // The call reports success, yet the port must not count as a COMSTAR port afterwards.
  EXPECT_EQ(CvnUpdateDriverType(static_cast<int>(kF100), 22), 0u);
  EXPECT_FALSE(gMainFeatureList.IsComStarPort(Name(kF100))) << "the driver type is never updated";
}

/* The whole vectors of three simulated boards against their golden files. */
TEST_F(FeatureQueries, GoldenVectorsOfSimulatedBoards) {
  // The names stand in the order of the board enum, since one index picks both the board and its
  // golden file.
  const char* const names[kFamilies] = {"sim_f100_sli3", "sim_e100_sli3", "sim_e200_sli4"};
  for (uint32_t b = 0; b < kFamilies; ++b) {
    std::array<uint8_t, FEATURE_TAG_COUNT> vector{};
    ASSERT_EQ(_IntGetHBAFeatureList(Name(b), FEATURE_TAG_COUNT, vector.data()), 0u);
    fc_test::ExpectGoldenVector(names[b], vector);
  }
}

TEST_F(FeatureQueries, SliRoadsAfterStartUp) {
  EXPECT_EQ(CvnIsSli4(kF100), 0u);
  EXPECT_EQ(CvnIsSli4(kE200), 1u);
  EXPECT_EQ(CvnIsSli4(kAll), 0u) << "a board the list does not hold";
  EXPECT_TRUE(gMainFeatureList.IsSLI4(Name(kE200)));

  // This is a reference to the driver's own board, so regions written through it are what later
  // reads return.
  sim::fc::Board& sli4 = *sim::fc::TheDriver().FindBoard(kE200);
  auto& regions = sli4.Area<sim::fc::ConfigRegionState>().regions;
  // Region 16 gets a different, recognisable value, so an address taken from there instead of
  // region 32 would fail the comparison.
  regions[16] = {1, 1, 1, 1, 1, 1, 1, 1};
  regions[32] = {0x10, 0, 0, 0x00, 0xC9, 0x12, 0x34, 0x56};
  uint8_t address[8] = {};
  ASSERT_EQ(ReadFlashIEEEAddress(kE200, address), 0u);
  const uint8_t expected[8] = {0x10, 0, 0, 0x00, 0xC9, 0x12, 0x34, 0x56};
  EXPECT_EQ(0, std::memcmp(address, expected, sizeof address)) << "read from region 32";

  uint8_t out[256];
  // The same function is called for both boards: it succeeds on the SLI-4 board and returns an
  // error on the SLI-3 one.
  EXPECT_EQ(ReadForcedLinkSpeed(kE200, out), 0u) << "the SLI-4 builder takes the SLI-4 road";
  EXPECT_EQ(ReadForcedLinkSpeed(kF100, out), RM_STATUS_ERROR);
}

TEST_F(FeatureQueries, AttributeGetters) {
  const std::vector<sim::fc::Board>& boards = boards_;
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
  // The bus is 3 plus the instance, so 3 for this board.
  EXPECT_EQ(value, boards[kF100].pci_bus);

  // The value is set to 77 once, and the check after the next failing calls shows that none of
  // them wrote to it.
  value = 77;
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kF100, 550, &value), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kAll, 526, &value), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  // Both the board and the buffer are bad here, and the status shows that the null buffer is what
  // gets reported.
  EXPECT_EQ(CvnGetFCAttrInt32ByBoardNum(kAll, 526, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CvnGetFCAttrInt32ByWwn(Unknown(), 526, &value), RM_STATUS_ERROR_NOT_CORVANE_PORT);
  EXPECT_EQ(value, 77u);

  uint64_t features = 0;
  EXPECT_EQ(CvnGetFCAttrInt64ByBoardNum(kF100, 550, &features), 0u);
  // Attribute 549 is readable as 32 bits only and 550 as 64 bits only; each getter refuses the
  // other's attribute instead of converting it.
  EXPECT_EQ(CvnGetFCAttrInt64ByBoardNum(kF100, 549, &features), RM_STATUS_ERROR_NOT_SUPPORTED);

  uint8_t text[256];
  EXPECT_EQ(CvnGetFCAttrStringByBoardNum(kF100, 515, text, sizeof text), 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "SIM1000");
  // The size counts the NUL, so 4 bytes hold three characters. Cutting the text is no error: the
  // status stays 0.
  EXPECT_EQ(CvnGetFCAttrStringByBoardNum(kF100, 515, text, 4), 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(text), "SIM") << "cut to fit with its NUL";
  // A numeric attribute is refused here too, rather than turned into text.
  EXPECT_EQ(CvnGetFCAttrStringByWwn(Name(kF100), 526, text, sizeof text), RM_STATUS_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(CvnGetFCAttrStringByWwn(Name(kF100), 515, nullptr, 0), RM_STATUS_ERROR_INVALID_ARGUMENT);
}

}  // namespace
