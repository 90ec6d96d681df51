/* Access by model path over a NIC function this program builds under the
 * fake backend's first controller: look-ups, reads with the caller's
 * length, writes, and actions with name=value arguments. */
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "mal/model_path.h"
#include "mal_fixture.h"
#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"

namespace {

using namespace test_groups;

// What the last run of Configure received, and how often it ran. An empty vector together with a
// zero count means the call was turned down before the action.
std::vector<std::string> g_params;
int g_runs = 0;

// Copies two rows, one for each parameter that kConfigure declares and in the same order: VLANId
// first, then Priority. An argument that was not given shows up as "".
VORI_status_t Configure(node*, node*, char params[][VORI_VALUE_SIZE]) {
  ++g_runs;
  g_params.assign(params, params + 2);
  return VORI_STATUS_SUCCESS;
}
constexpr VORI_param kName = {.mandatory = 1, .param_name = "VLANId", .param_desc = "id",
                              .datatype = VORI_DATATYPE_STRING, .list = "", .minval = 0, .maxval = 255};
constexpr VORI_param kPriority = {.mandatory = 0, .param_name = "Priority", .param_desc = "priority",
                                  .datatype = VORI_DATATYPE_STRING, .list = "", .minval = 0, .maxval = 255};
/* A read that fails with a status of its own. */
constexpr int kUnreadCode = 55;
// Sets a specific status and returns a general failure. The caller of MAL_GetPropValFromPath gets
// 114 as the result and the 55 through its model argument.
VORI_status_t FailsWithItsStatus(node*, char*, int) {
  vori_set_last_status(kUnreadCode, "cannot read");
  return VORI_STATUS_FAILURE;
}
constexpr action kConfigure = {.func = Configure, .scope = 0, .p = {.param_count = 2, .params = {kName, kPriority}},
                               .builds_groups = 0, .secret_params = 0};

// MTUSize is spelled out in full because it must be writable. IfName is read-only, which the write
// tests use, and its value is exactly 20 characters long, which the length tests count on.
constexpr NodeSchema kNicChildren[] = {
    {.kind = SchemaKind::kProperty,
     .name = "MTUSize",
     .desc = "mtu",
     .prop = {.flag = VORI_FLAG_READWRITE, .maxval = 255, .value = "1500"}},
    Value("IfName", "vmnic-twenty-chars-x"), Act("ConfigureVLAN", &kConfigure),
    Handled("Unread", FailsWithItsStatus)};
constexpr GroupSchema kNic = {.name = "NICPhysicalHBA", .desc = "a NIC function", .max_instance = 1,
                              .children = kNicChildren};

// Builds one NIC function under the fake backend's first controller for each test. In paths it
// appears as NICPhysicalHBA0, the group's name followed by its instance number.
class PathAccess : public testing::Test {
 protected:
  void SetUp() override {
    // These are globals, so they would otherwise still hold the previous test's run.
    g_params.clear();
    g_runs = 0;
    VoriTreeWriter hold;
    nic_ = Build<kNic>(get_node(static_cast<node_tag_t>(Adapter())));
    ASSERT_NE(nic_, nullptr);
  }
  void TearDown() override {
    VoriTreeWriter hold;
    if (nic_ != nullptr) delete_node(nic_);
  }
  node* nic_ = nullptr;
};

TEST_F(PathAccess, SeparatorsAndCaseNameOneNode) {
  // The expected tag comes from a direct look-up by parent and name, which does not go through the
  // path code under test.
  const uint32_t mtu = NodeTag(TagOf(nic_), "MTUSize", MAL_NODE_PROPERTY);
  // Either slash separates names, a run of them counts as one, a trailing one is ignored and
  // letter case does not matter.
  for (const char* path : {"/Vortigen0/NICPhysicalHBA0/MTUSize", "\\VORTIGEN0\\nicphysicalhba0\\mtusize",
                           "//Vortigen0\\/NICPhysicalHBA0//MTUSize/"}) {
    uint32_t tag = 0, parent = 0;
    ASSERT_EQ(_GetVoriTagFromPath(path, &tag, &parent), 0u) << path;
    EXPECT_EQ(tag, mtu) << path;
    EXPECT_EQ(parent, TagOf(nic_)) << path;
  }
  struct Case {
    const char* path;
    uint32_t status;
  };
  // Status 4 means the text is no usable path, as it lacks the leading separator or has no names.
  // Status 27 means a well-formed path that leads to no node.
  for (const Case& c : {Case{"/", 4}, Case{"Vortigen0/x", 4}, Case{"//", 4}, Case{"///", 4},
                        Case{"/Vortigen0/NICPhysicalHBA7/MTUSize", 27}, Case{"/Vortigen9", 27}}) {
    // Starts at 5 so that the check shows a failed look-up sets the tag to 0.
    uint32_t tag = 5, parent = 5;
    EXPECT_EQ(_GetVoriTagFromPath(c.path, &tag, &parent), c.status) << c.path;
    EXPECT_EQ(tag, 0u) << c.path;
  }
}

TEST_F(PathAccess, ReadsWithTheCallersLength) {
  const char* path = "/Vortigen0/NICPhysicalHBA0/IfName";  // a 20-character value
  struct Case {
    uint32_t length;
    uint32_t status;
    uint32_t lengthAfter;
  };
  // The buffer needs room for the 20 characters and the NUL, so 20 is too short and 21 is enough.
  // On status 7 the length comes back as 20, without the NUL, so a caller must add one before
  // trying again. On success the length is left alone.
  for (const Case& c : {Case{10, 7, 20}, Case{20, 7, 20}, Case{21, 0, 21}, Case{30, 0, 30}}) {
    char value[32];
    std::memset(value, '#', sizeof value);
    uint32_t length = c.length, model = 9;
    EXPECT_EQ(MAL_GetPropValFromPath(path, value, &length, &model), c.status) << c.length;
    EXPECT_EQ(length, c.lengthAfter) << c.length;
    EXPECT_EQ(model, 0u);
    if (c.status == 0)
      EXPECT_STREQ(value, "vmnic-twenty-chars-x");
    else
      EXPECT_EQ(value[0], '#');  // nothing written
  }
  char value[8];
  uint32_t length = 0, model = 0;
  EXPECT_EQ(MAL_GetPropValFromPath(path, value, &length, &model), 4u);
  length = sizeof value;
  EXPECT_EQ(MAL_GetPropValFromPath(nullptr, value, &length, &model), 4u);
  EXPECT_EQ(MAL_GetPropValFromPath("/Vortigen0/Nothing", value, &length, &model), 27u);
  EXPECT_EQ(MAL_GetPropValFromPath("/Vortigen0/NICPhysicalHBA0", value, &length, &model), 114u);  // a group
}

TEST_F(PathAccess, Writes) {
  uint32_t model = 9;
  // The length counts the characters of "9000" without a NUL.
  ASSERT_EQ(MAL_SetPropValFromPath("/vortigen0/NICPhysicalHBA0/MTUSize", "9000", 4, &model), 0u);
  EXPECT_EQ(model, 0u);
  char value[MAL_VALUE_SIZE];
  uint32_t length = sizeof value;
  ASSERT_EQ(MAL_GetPropValFromPath("/Vortigen0/NICPhysicalHBA0/MTUSize", value, &length, &model), 0u);
  EXPECT_STREQ(value, "9000");

  // The result is the general 114, and the model argument carries the reason.
  EXPECT_EQ(MAL_SetPropValFromPath("/Vortigen0/NICPhysicalHBA0/IfName", "x", 1, &model), 114u);
  EXPECT_EQ(model, 10u);  // read-only
  EXPECT_EQ(MAL_SetPropValFromPath("/Vortigen0/NICPhysicalHBA0/MTUSize", "1", 0, &model), 4u);
  EXPECT_EQ(MAL_SetPropValFromPath("/Vortigen0/NICPhysicalHBA0/MTUSize", nullptr, 1, &model), 4u);
  EXPECT_EQ(MAL_SetPropValFromPath("/Vortigen0/NICPhysicalHBA0/Nothing", "1", 1, &model), 27u);
}

TEST_F(PathAccess, ActionsMatchArgumentsToParameters) {
  const char* path = "/Vortigen0/NICPhysicalHBA0/ConfigureVLAN";
  struct Case {
    std::vector<std::string> arguments;
    uint32_t status;
    std::vector<std::string> params;  // what the action saw; empty: not run
  };
  // Arguments are matched by name without regard to case and put in the parameter's position, not
  // the caller's order. So "priority=3", "VLANID=12" reaches the action as "12", "3".
  const Case cases[] = {
      {{"priority=3", "VLANID=12"}, 0, {"12", "3"}},
      {{"VLANId=12=x", "Other=1"}, 0, {"12", ""}},  // the value ends at '='; an unknown name is ignored
      {{"VLANId"}, 4, {}},
      {{"=12"}, 4, {}},
      {{"VLANId="}, 4, {}},
      {{"Priority=3"}, 4, {}},  // the mandatory one missing
      {{"VLANId=1", "Priority=2", "Other=3"}, 4, {}},  // more than the action's two
      {{"a=1", "b=1", "c=1", "d=1", "e=1", "f=1", "g=1"}, 4, {}},
  };
  for (const Case& c : cases) {
    g_params.clear();
    g_runs = 0;
    // The library takes writable texts, so it gets copies, which are compared with the originals
    // afterwards. The pointers in argv lead into these strings, which must not be moved or resized
    // before the call.
    std::vector<std::string> copies = c.arguments;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    uint32_t model = 9;
    EXPECT_EQ(MAL_DoActionFromPath(path, static_cast<uint32_t>(argv.size()), argv.data(), &model), c.status)
        << c.arguments[0];
    EXPECT_EQ(model, 0u);
    EXPECT_EQ(g_params, c.params) << c.arguments[0];
    EXPECT_EQ(copies, c.arguments);  // the caller's texts stay as they were
  }
  uint32_t model = 9;
  // A path that leads to a property answers 1, unlike a path that leads nowhere, which answers 27.
  EXPECT_EQ(MAL_DoActionFromPath("/Vortigen0/NICPhysicalHBA0/MTUSize", 0, nullptr, &model), 1u);
  EXPECT_EQ(MAL_DoActionFromPath("/Vortigen0/NICPhysicalHBA0/Nothing", 0, nullptr, &model), 27u);
  EXPECT_EQ(MAL_DoActionFromPath(nullptr, 0, nullptr, &model), 4u);
  EXPECT_EQ(g_runs, 0);
}

/* A failed read and a failed write by path, in two threads, each answer
 * their own model status: the other's call cannot replace it. */
TEST_F(PathAccess, AFailuresModelStatusIsItsOwnWhileOtherCallsRun) {
  std::atomic<bool> done{false};
  // The second thread only counts its wrong answers, and the main thread checks the total after
  // the join.
  std::atomic<int> wrongWrites{0};
  std::thread other([&] {
    while (!done) {
      uint32_t model = 0;
      if (MAL_SetPropValFromPath("/Vortigen0/NICPhysicalHBA0/IfName", "x", 1, &model) != 114u || model != 10u)
        ++wrongWrites;  // read-only: 10
    }
  });
  int wrongReads = 0;
  for (int i = 0; i < 2000; ++i) {
    char value[MAL_VALUE_SIZE];
    uint32_t length = sizeof value, model = 0;
    if (MAL_GetPropValFromPath("/Vortigen0/NICPhysicalHBA0/Unread", value, &length, &model) != 114u ||
        model != static_cast<uint32_t>(kUnreadCode))
      ++wrongReads;
  }
  // Must be set before the join, because the other thread loops until it sees the flag.
  done = true;
  other.join();
  EXPECT_EQ(wrongReads, 0);
  EXPECT_EQ(wrongWrites, 0);
}

TEST(PathTexts, SplitPathsAndArguments) {
  std::vector<std::string> names;
  // Runs of separators and the trailing one yield no empty names.
  EXPECT_TRUE(MalSplitPath("\\a//b\\\\c/", names));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
  std::string_view name, value;
  // The value stops at the second '=', so "v=w" is cut to "v".
  ASSERT_TRUE(MalSplitArgument("Name=v=w", name, value));
  EXPECT_EQ(name, "Name");
  EXPECT_EQ(value, "v");
}

}  // namespace
