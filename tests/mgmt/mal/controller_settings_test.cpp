/* The controller's loopback, personality and link configuration over a
 * controller group this program builds under the fake backend's first
 * controller, with handlers that note what they were given and answer as
 * each case needs. */
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "mal_fixture.h"
#include "mavrik/controller_settings.h"
#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_backend_status.h"

using namespace test_groups;

namespace {

/* What the handlers saw and what they answer. */
struct Handlers {
  std::vector<std::string> runs;  // action name, then its first three slots
  int availableCode = 0;          // not 0: reading "AvailablePersonalities" fails with this last status
  int configuredCode = 0;         // the same for "ConfiguredPersonality"
  bool changeFails = false;       // SetPersonality fails
  int changeCode = 0;             // the last status SetPersonality leaves (0: none of its own)
};
// Handlers have no context, so they share this object, and SetUp resets it. In the threaded test
// the codes are set before the second thread starts, and only that thread adds to `runs`; a test
// that changed either while calls run would race.
Handlers g;

// Each run adds four strings to one flat list, for example "EnterLoopBackMode", "0", "1",
// "MacLoopBack". Unused slots are noted too, as empty strings, so expected lists must include
// them.
VORI_status_t Noted(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  (void)context;
  g.runs.push_back(action->node_name);
  for (int i = 0; i < 3; ++i) g.runs.push_back(params[i]);
  return VORI_STATUS_SUCCESS;
}

// The status left and the result returned are set independently, so a case can have a success that
// leaves a status (143) or a failure that leaves none (0).
VORI_status_t ChangePersonality(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  Noted(context, action, params);
  if (g.changeCode != 0) vori_set_last_status(g.changeCode, "status");
  return g.changeFails ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

/* A cached value, unless its code says the read fails. */
VORI_status_t Personality(node* n, char* value, int) {
  // Any name other than "AvailablePersonalities" falls to `configuredCode`. Giving this handler to
  // a third property would make it fail together with the configured one.
  const int code = std::strcmp(n->node_name, "AvailablePersonalities") == 0 ? g.availableCode : g.configuredCode;
  if (code != 0) {
    // The caller turns this status into its own result, for example 176 into 311, so it has to be
    // in place before the failure is returned.
    vori_set_last_status(code, "cannot read");
    return VORI_STATUS_FAILURE;
  }
  // Reads the stored value afresh on each call, which is why a test can change it with
  // SetStoredLocked.
  std::snprintf(value, VORI_VALUE_SIZE, "%s", n->u.prop->val);
  return VORI_STATUS_SUCCESS;
}

constexpr action kNoted = {.func = Noted, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
/* As the schema declares it: one mandatory parameter from a list. */
constexpr action kSetPersonality = {
    .func = ChangePersonality,
    .scope = 0,
    .p = {.param_count = 1,
          .params = {{.mandatory = 1,
                      .param_name = "NewPersonality",
                      .param_desc = "the personality",
                      .datatype = VORI_DATATYPE_LIST,
                      .list = "NIC,iSCSI,FCoE",
                      .minval = 3,
                      .maxval = 5}}},
    .builds_groups = 0,
    .secret_params = 0};


constexpr NodeSchema kDiagnostics[] = {Act("EnterLoopBackMode", &kNoted), Act("ExitLoopBackMode", &kNoted)};
constexpr GroupSchema kDiagnosticsGroup = {.name = "Diagnostics", .desc = "d", .children = kDiagnostics};
// "CurrentPersonality" is left to the model's cached handler, so the failure codes in `g` do not
// touch it; only the other two reads can be made to fail.
constexpr NodeSchema kPersonality[] = {Value("CurrentPersonality", "iSCSI"),
                                       Value("ConfiguredPersonality", "FCoE", Personality),
                                       Value("AvailablePersonalities", "NIC/iSCSI", Personality),
                                       Act("SetPersonality", &kSetPersonality)};
constexpr GroupSchema kPersonalityGroup = {.name = "Personality", .desc = "p", .children = kPersonality};
// Placeholder values: SetUp stores an id and a description of its own in each instance it builds.
constexpr NodeSchema kLinkConfig[] = {Value("LinkConfigID", "0"), Value("LinkConfigDescription", "")};
constexpr GroupSchema kLinkConfigGroup = {.name = "LinkConfig", .desc = "l", .max_instance = 32, .children = kLinkConfig};
constexpr NodeSchema kLinks[] = {Value("ActiveLinkConfigID", "1"), Value("ConfiguredLinkConfigID", "2"),
                                 Act("SetLinkConfigID", &kNoted), Act("SetLinkConfigFactoryDefaults", &kNoted)};
// Does not list the LinkConfig group; its instances are built below it at run time, as many as a
// test needs.
constexpr GroupSchema kLinksGroup = {.name = "LinkReconfiguration", .desc = "r", .children = kLinks};
constexpr NodeSchema kControllerChildren[] = {Sub(kDiagnosticsGroup), Sub(kPersonalityGroup), Sub(kLinksGroup)};
constexpr GroupSchema kController = {
    .name = "TestSettingsController", .desc = "a controller", .max_instance = 1, .children = kControllerChildren};
// Has none of the three subgroups, so each call under test can be shown to answer 114 when its
// group is absent.
constexpr GroupSchema kBare = {.name = "TestSettingsBare", .desc = "a controller without them", .max_instance = 1};

class ControllerSettings : public testing::Test {
 protected:
  // Everything is built under one hold of the tree, as Build and SetStored require; the variant
  // that locks for itself is meant for the test bodies, which do not hold the tree.
  void SetUp() override {
    g = Handlers{};
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    controller_ = Build<kController>(adapter);
    bare_ = Build<kBare>(adapter);
    ASSERT_TRUE(controller_ != nullptr && bare_ != nullptr);
    personality_ = internal_get_node(controller_, "Personality", VORI_NODE_GROUP);
    links_ = internal_get_node(controller_, "LinkReconfiguration", VORI_NODE_GROUP);
    // Instances are made in this order and the reader is expected to return them in it. The id 0
    // comes last and is there to be told apart from the real ids 1 and 2.
    const char* ids[] = {"1", "2", "0"};
    for (const char* id : ids) {
      node* config = Build<kLinkConfigGroup>(links_);
      ASSERT_NE(config, nullptr);
      SetStored(config, "LinkConfigID", id);
      // Gives "2x10G", "2x20G" and "2x00G". The temporary string lives until the call returns, and
      // SetStored copies the text, so the pointer does not outlive it.
      SetStored(config, "LinkConfigDescription", (std::string("2x") + id + "0G").c_str());
    }
  }
  // Only the two top groups are deleted by name. Both allow a single instance, so one left over
  // would stop the next SetUp.
  void TearDown() override {
    VoriTreeWriter hold;
    for (node* n : {controller_, bare_})
      if (n != nullptr) delete_node(n);
  }
  uint32_t Controller() const { return TagOf(controller_); }

  node* controller_ = nullptr;
  node* bare_ = nullptr;
  node* personality_ = nullptr;
  node* links_ = nullptr;
};

TEST_F(ControllerSettings, Loopback) {
  // The kinds on either side of the valid range, 4 and 0, are refused with 21 before any action
  // runs, hence the empty list afterwards.
  EXPECT_EQ(MAL_EnterLoopbackMode(Controller(), 0, 0, 4), 21u);
  EXPECT_EQ(MAL_EnterLoopbackMode(Controller(), 0, 0, 0), 21u);
  EXPECT_TRUE(g.runs.empty());
  EXPECT_EQ(MAL_EnterLoopbackMode(Controller(), 0, 1, MAL_LOOPBACK_MAC), 0u);
  EXPECT_EQ(g.runs, (std::vector<std::string>{"EnterLoopBackMode", "0", "1", "MacLoopBack"}));
  g.runs.clear();
  EXPECT_EQ(MAL_EnterLoopbackMode(Controller(), 2, 2, MAL_LOOPBACK_ONE_PORT), 0u);
  EXPECT_EQ(g.runs.back(), "OnePortLoopBack");
  g.runs.clear();
  EXPECT_EQ(MAL_ExitLoopbackMode(Controller(), 3, 1), 0u);
  // Leaving loopback passes only two values; the empty third slot shows that no kind is sent
  // along.
  EXPECT_EQ(g.runs, (std::vector<std::string>{"ExitLoopBackMode", "3", "1", ""}));
  EXPECT_EQ(MAL_EnterLoopbackMode(TagOf(bare_), 0, 0, MAL_LOOPBACK_PHY), 114u);
  EXPECT_EQ(MAL_ExitLoopbackMode(TagOf(bare_), 0, 0), 114u);
}

TEST_F(ControllerSettings, PersonalityTexts) {
  struct Case {
    std::string available;
    std::vector<std::string> pieces;
  };
  std::string many;
  // Forty-nine names, each followed by a slash, make 186 characters, under the 255 that Value
  // declares. One name more than the 48 expected back shows that the list is cut and not overrun.
  for (int i = 0; i < 49; ++i) many += "P" + std::to_string(i) + "/";
  std::vector<std::string> first48;
  for (int i = 0; i < 48; ++i) first48.push_back("P" + std::to_string(i));
  // "N/A" stays whole although it contains the separator, and empty pieces are dropped, so
  // "/NIC//FCoE/" gives two names.
  const Case cases[] = {
      {"NIC/iSCSI", {"NIC", "iSCSI"}},
      {"N/A", {"N/A"}},
      {"/NIC//FCoE/", {"NIC", "FCoE"}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {"ABCDEFGHIJKLMNOPQRS"}},  // cut to 19 characters
      {many, first48},
  };
  for (const Case& c : cases) {
    SetStoredLocked(personality_, "AvailablePersonalities", c.available.c_str());
    MAL_PERSONALITY_INFO info;
    // Filling the record with a nonzero byte shows that the count and the string ends are really
    // written and were not zero by chance.
    std::memset(&info, 0x5A, sizeof info);
    ASSERT_EQ(MAL_GetAdapterPersonalityInfo(Controller(), &info), 0u) << c.available;
    EXPECT_STREQ(info.current_personality, "iSCSI");
    EXPECT_STREQ(info.configured_personality, "FCoE");
    ASSERT_EQ(info.count, c.pieces.size()) << c.available;
    for (size_t i = 0; i < c.pieces.size(); ++i) EXPECT_EQ(info.available_personalities[i], c.pieces[i]) << c.available;
  }
  EXPECT_EQ(MAL_GetAdapterPersonalityInfo(Controller(), nullptr), 4u);
  MAL_PERSONALITY_INFO info{};
  EXPECT_EQ(MAL_GetAdapterPersonalityInfo(TagOf(bare_), &info), 114u);
}

TEST_F(ControllerSettings, PersonalityReadFailures) {
  struct Case {
    int available, configured;
    uint32_t want;
  };
  // 176 on the available list gives 311 and 177 on the configured personality gives 312. When both
  // fail, the configured one decides; a code without a mapping, such as 140, gives 114.
  const Case cases[] = {{176, 0, 311}, {0, 177, 312}, {176, 177, 312}, {140, 0, 114}};
  for (const Case& c : cases) {
    g.availableCode = c.available;
    g.configuredCode = c.configured;
    MAL_PERSONALITY_INFO info;
    std::memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(MAL_GetAdapterPersonalityInfo(Controller(), &info), c.want) << c.available << " " << c.configured;
    // Four bytes of the 0x5A fill: a failed read must not leave a half-filled record.
    EXPECT_EQ(info.count, 0x5A5A5A5Au);  // untouched
    EXPECT_EQ(info.current_personality[0], 0x5A);
  }
}

/* A failed personality read answers its own failure while another
 * thread's refused changes, each leaving a status of its own, run beside
 * it; and each refusal stays the change's own. */
TEST_F(ControllerSettings, APersonalityReadFailureIsTheReadsOwnWhileOtherCallsRun) {
  g.configuredCode = 177;  // the configured personality cannot be read: 312
  g.changeFails = true;
  // The two failures map to different results, 312 and 320, so a status that leaked from one
  // thread's call into the other's would show up as a wrong count.
  g.changeCode = 151;  // the adapter does not support it: 320
  const uint32_t controller = Controller();
  std::atomic<bool> done{false};
  std::atomic<int> wrongChanges{0};
  // Wrong answers are only counted here and checked after the join. The counter is atomic because
  // it belongs to this thread while `wrongReads` stays with the main one.
  std::thread other([&] {
    while (!done)
      if (MAL_ChangeAdapterPersonality(controller, "FCoE") != 320u) ++wrongChanges;
  });
  int wrongReads = 0;
  for (int i = 0; i < 2000; ++i) {
    MAL_PERSONALITY_INFO info{};
    if (MAL_GetAdapterPersonalityInfo(controller, &info) != 312u) ++wrongReads;
  }
  // Must come before the join, since the other thread loops until it sees this flag.
  done = true;
  other.join();
  EXPECT_EQ(wrongReads, 0);
  EXPECT_EQ(wrongChanges, 0);
}

TEST_F(ControllerSettings, PersonalityChange) {
  struct Case {
    const char* text;
    bool fails;
    int code;
    uint32_t want;
  };
  // The outcome decides first: a success gives 0 even if it leaves 143. Only for a failure does
  // the status choose between 320 and 114.
  const Case cases[] = {
      {"FCoE", false, 0, 0},
      {"FCoE", false, 143, 0},    // the reboot notice of a success
      {"RDMA", false, 0, 320},    // the model's list check (6)
      {"FCoE", true, 151, 320},   // the adapter does not support it
      {"FCoE", true, 283, 114},
      {"FCoE", true, 0, 114},     // refused without a status of its own: not done
  };
  for (const Case& c : cases) {
    g.changeFails = c.fails;
    g.changeCode = c.code;
    EXPECT_EQ(MAL_ChangeAdapterPersonality(Controller(), c.text), c.want) << c.text << " " << c.code;
  }
  // Six cases but five runs of four strings: "RDMA" was stopped by the parameter's list and never
  // reached the handler.
  EXPECT_EQ(g.runs, (std::vector<std::string>{"SetPersonality", "FCoE", "", "", "SetPersonality", "FCoE", "", "",
                                              "SetPersonality", "FCoE", "", "", "SetPersonality", "FCoE", "", "",
                                              "SetPersonality", "FCoE", "", ""}));
  EXPECT_EQ(MAL_ChangeAdapterPersonality(Controller(), nullptr), 4u);
  EXPECT_EQ(MAL_ChangeAdapterPersonality(TagOf(bare_), "NIC"), 114u);
}

TEST_F(ControllerSettings, LinkConfigurations) {
  MAL_LINK_RECONFIG_INFO info;
  std::memset(&info, 0x5A, sizeof info);
  ASSERT_EQ(MAL_GetPortLinkReconfigInfo(Controller(), &info), 0u);
  EXPECT_EQ(info.active_id, 1);
  EXPECT_EQ(info.configured_id, 2);
  // Three entries are written but the count is 2; the one with id 0 still stands at index 2.
  EXPECT_EQ(info.count, 2u);
  const char* descriptions[] = {"2x10G", "2x20G", "2x00G"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(info.entries[i].id, i == 2 ? 0 : i + 1) << i;
    EXPECT_STREQ(info.entries[i].description, descriptions[i]) << i;
  }
  // The entry after the last instance keeps its fill, so nothing is written past the three.
  EXPECT_EQ(info.entries[3].id, 0x5A5A5A5A);

  SetStoredLocked(links_, "ActiveLinkConfigID", "N/A");
  SetStoredLocked(links_, "ConfiguredLinkConfigID", "N/A");
  // The same record is used again and still holds ids 1 and 2, so the zeros below prove that "N/A"
  // is written as 0 and not skipped.
  ASSERT_EQ(MAL_GetPortLinkReconfigInfo(Controller(), &info), 0u);
  EXPECT_EQ(info.active_id, 0);
  EXPECT_EQ(info.configured_id, 0);
  EXPECT_EQ(MAL_GetPortLinkReconfigInfo(Controller(), nullptr), 4u);
  EXPECT_EQ(MAL_GetPortLinkReconfigInfo(TagOf(bare_), &info), 114u);
}

TEST_F(ControllerSettings, LinkConfigurationChoice) {
  struct Case {
    int32_t id;
    uint8_t factory;
    std::vector<std::string> run;
  };
  // Any nonzero `factory`, 2 as well as 1, selects the factory defaults, and the id is passed
  // along in both cases.
  const Case cases[] = {{5, 0, {"SetLinkConfigID", "5", "", ""}},
                        {5, 1, {"SetLinkConfigFactoryDefaults", "5", "", ""}},
                        {0, 2, {"SetLinkConfigFactoryDefaults", "0", "", ""}}};
  for (const Case& c : cases) {
    g.runs.clear();
    EXPECT_EQ(MAL_SetPortLinkReConfigInfo(Controller(), c.id, c.factory), 0u);
    EXPECT_EQ(g.runs, c.run);
  }
  EXPECT_EQ(MAL_SetPortLinkReConfigInfo(TagOf(bare_), 1, 0), 114u);
}

}  // namespace
