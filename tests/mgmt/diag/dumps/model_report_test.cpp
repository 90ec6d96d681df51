/* The property model report: the line form of a property, the error text
 * of an unreadable value, and the report of groups built under the model
 * root of the started library (and of its whole tree). */
#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <string>

#include "diag/dumps/model_report.h"
#include "logs_fixture.h"
#include "mal/model_access.h"
#include "mavrik/fc_periphery.h"
#include "test_groups.h"
#include "vori/core/hm.h"
#include "vori/core/tree_lock.h"

using namespace test_groups;

namespace {

using logs_test::ReadBack;

constexpr int kMostKids = 4400;
constexpr NodeSchema kKidChildren[] = {Value("Leaf", "1")};
constexpr GroupSchema kKid = {.name = "Kid", .desc = "a child", .max_instance = kMostKids, .children = kKidChildren};
constexpr NodeSchema kTopChildren[] = {Value("Name", "top"), Broken("Lost"), Value("Empty", "")};
constexpr GroupSchema kTop = {
    .name = "ReportTop", .desc = "a group to report", .max_instance = 4, .children = kTopChildren};

uint8_t gKidBuckets[vori_bucket_bytes(kKid, 4)];

/* A value whose read runs out of memory. */
VORI_status_t OutOfMemory(node*, char*, int) { throw std::bad_alloc(); }
constexpr NodeSchema kStarvedChildren[] = {Value("Before", "1"), Handled("Starved", OutOfMemory), Value("After", "2")};
constexpr GroupSchema kStarved = {
    .name = "ReportStarved", .desc = "a group whose value read fails", .max_instance = 1, .children = kStarvedChildren};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class ModelReport : public testing::Test {
 protected:
  void SetUp() override {
    out_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
    VoriTreeWriter hold;
    top_ = Build<kTop>(get_node(0));
    ASSERT_NE(top_, nullptr);
  }
  void TearDown() override {
    {
      VoriTreeWriter hold;
      delete_node(top_);
    }
    std::fclose(out_);
  }
  void AddKids(int n) {
    VoriTreeWriter hold;
    for (int i = 0; i < n; ++i)
      ASSERT_NE(vori_build_instance(kKid, gKidBuckets, top_, nullptr, nullptr, nullptr), nullptr);
  }
  uint32_t Top() const { return TagOf(top_); }

  node* top_ = nullptr;
  FILE* out_ = nullptr;
};

TEST(ReportLines, ValuesWrapAtSeventyNineColumns) {
  const std::string value(200, 'v');
  const std::string indent(13, ' ');
  EXPECT_EQ(ReportPropertyLine("TenLetters", value), "  TenLetters=" + std::string(66, 'v') + "\n" + indent +
                                                         std::string(66, 'v') + "\n" + indent + std::string(66, 'v') +
                                                         "\n" + indent + "vv\n");
  EXPECT_EQ(ReportPropertyLine("N", std::string(75, 'v')), "  N=" + std::string(75, 'v') + "\n") << "fits";
  EXPECT_EQ(ReportPropertyLine("N", std::string(76, 'v')), "  N=" + std::string(75, 'v') + "\n    v\n");
  EXPECT_EQ(ReportPropertyLine("N", ""), "  N=\n");
  for (size_t name : {76u, 77u, 90u}) {
    const std::string n(name, 'n');
    EXPECT_EQ(ReportPropertyLine(n, std::string(100, 'v')), "  " + n + "=" + std::string(100, 'v') + "\n")
        << "a name of " << name << " characters is not wrapped";
  }
}

TEST(ReportLines, ErrorTextsOfAnUnreadableValue) {
  struct Case {
    VORI_status_t status;
    int32_t code;
    const char* message;
    std::string text;
  };
  const Case cases[] = {
      {1, 5, "no such thing", "ERROR: VORI_get_property_val - get_last_status code=5, Error msg='no such thing'"},
      {1, 5, "", "ERROR: VORI_get_property_val - get_last_status code=5, no error msg."},
      {14, 0, "",
       "ERROR: VORI_get_property_val - vori_status=14 (Failed to execute command because adapter is in busy state.)"},
      {1, 0, nullptr, "ERROR: VORI_get_property_val - vori_status=1 (Failed)"},
      {15, 0, "", "ERROR: VORI_get_property_val - vori_status=15"},
      {0, 0, "", "ERROR: VORI_get_property_val - vori_status=0"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReportValueError(c.status, c.code, c.message), c.text);
  EXPECT_EQ(std::size(vori_error_strings), 15u);
}

TEST_F(ModelReport, PropertiesUnreadableOnesCounted) {
  EXPECT_EQ(_LocalDmp_ReportVoriProperties(Top(), out_), 3u);
  const std::string text = ReadBack(out_);
  EXPECT_EQ(text.substr(0, 13), "  Name=top\n  ");
  EXPECT_NE(text.find("  Lost=ERROR: VORI_get_property_val - "), std::string::npos) << text;
  EXPECT_NE(text.find("\n  Empty=\n"), std::string::npos);
}

TEST_F(ModelReport, DepthLimitShowsTheChildrensPathsOnly) {
  AddKids(2);
  char name[VORI_NAME_SIZE] = {};
  ASSERT_EQ(VORI_get_node_name(static_cast<node_tag_t>(Top()), name, VORI_NODE_GROUP), VORI_STATUS_SUCCESS);
  const std::string path = std::string("/") + name;
  EXPECT_EQ(_LocalDmp_ReportVoriNode(Top(), path.c_str(), 0, 1, out_), 1u + 3u + 2u);
  const std::string text = ReadBack(out_);
  EXPECT_EQ(text.substr(0, path.size() + 15), "\n" + path + " :\n  Name=top\n");
  EXPECT_EQ(Count(text, "\n" + path + "/Kid"), 2u);
  EXPECT_EQ(Count(text, "Leaf="), 0u) << "the children's properties are below the limit";

  std::rewind(out_);
  EXPECT_EQ(_LocalDmp_ReportVoriNode(Top(), path.c_str(), 0, 0, out_), 1u + 3u + 2u * 2u) << "no limit";
}

TEST_F(ModelReport, ListsHoldAtMost4300Children) {
  AddKids(4301);
  EXPECT_EQ(_LocalDmp_ReportVoriGroups(Top(), "/T", 0, 1, out_), 4300u);
  EXPECT_EQ(Count(ReadBack(out_), "\n/T/Kid"), 4300u);
}

/* A model call that runs out of memory fails that call only: the report
 * goes on, and gives the model's lock back, so that the next model call of
 * any thread does not wait for ever. */
TEST_F(ModelReport, AValueReadOutOfMemoryFailsThatValueOnly) {
  node* starved = nullptr;
  {
    VoriTreeWriter hold;
    starved = Build<kStarved>(get_node(0));
  }
  ASSERT_NE(starved, nullptr);
  uint32_t nodes = 0;
  EXPECT_NO_THROW(nodes = CRM_DumpVoriReport(0, out_));
  /* A call that unwound out of the report left the lock held by this
   * thread: give it back, so that the tests after this one do not wait. */
  const bool lockFree = pthread_mutex_trylock(&gVoriMutex) == 0;
  pthread_mutex_unlock(&gVoriMutex);
  {
    VoriTreeWriter hold;
    delete_node(starved);
  }
  EXPECT_TRUE(lockFree) << "the model's lock is still held";
  const std::string text = ReadBack(out_);
  EXPECT_NE(text.find("\n/ReportStarved0 :\n  Before=1\n"
                      "  Starved=ERROR: VORI_get_property_val - vori_status=1 (Failed)\n  After=2\n"),
            std::string::npos)
      << text;
  EXPECT_GT(nodes, 4u);
}

/* A model access call whose model call throws gives the lock back as the
 * exception leaves it: the next model call of any thread does not wait. */
TEST_F(ModelReport, AModelAccessCallThatThrowsGivesTheLockBack) {
  node* starved = nullptr;
  {
    VoriTreeWriter hold;
    starved = Build<kStarved>(get_node(0));
  }
  ASSERT_NE(starved, nullptr);
  char value[MAL_VALUE_SIZE] = {};
  EXPECT_THROW(MalValueText(starved->node_tag, "Starved", value), std::bad_alloc);
  const bool lockFree = pthread_mutex_trylock(&gVoriMutex) == 0;
  pthread_mutex_unlock(&gVoriMutex);  // taken by the try, or left held by the call
  EXPECT_TRUE(lockFree) << "the model's lock is still held";
  EXPECT_EQ(MalValueText(starved->node_tag, "Before", value), 0u);
  EXPECT_STREQ(value, "1");
  VoriTreeWriter hold;
  delete_node(starved);
}

TEST_F(ModelReport, TheWholeTree) {
  const uint32_t shallow = Dmp_VoriReport(1, out_);
  const std::string text = ReadBack(out_);
  EXPECT_EQ(text.substr(0, 5), "\n/ :\n");
  EXPECT_NE(text.find("\n/ReportTop"), std::string::npos) << "a child of the root: \"/\" and its name";
  std::rewind(out_);
  const ModelReportCounters& c = TheModelReportCounters();
  const uint64_t calls = c.modelCalls, takes = c.lockTakes;
  const uint32_t whole = Dump_VoriReport(0, out_);
  EXPECT_GT(whole, shallow);
  EXPECT_EQ(c.modelCalls - calls, c.lockTakes - takes) << "one lock take a call";
}

}  // namespace
