/* The extended firmware trace, the ARM log and the core dump over a
 * controller this program builds under the fake backend's first controller:
 * its ExtFATData group with modules and their mode groups, and action
 * handlers that note their parameters and answer as each case needs. */
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/log.h"
#include "mal/settings.h"
#include "mal_fixture.h"
#include "mavrik/model_settings.h"
#include "test_groups.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_backend_status.h"

using namespace test_groups;

namespace {

constexpr uint32_t kTrace = kLogModelEnumeration;

/* What the handlers saw and what they answer. */
struct Handlers {
  // The mode text is part of the entry because both mode groups of a module have properties of the
  // same names.
  std::vector<std::string> writes;               // "<Mode of the group>/<property>=<text>"
  std::vector<std::vector<std::string>> runs;    // the five texts of each action run
  // Not cleared by a run: it stays in force, like `fails`, until `g` is reset.
  int code = 0;                                  // last status the next action sets (0: none)
  bool fails = false;                            // the next action fails
};
Handlers g;

// Finds the Mode property next to the one being handled and puts its text in front of the note, as
// in "RAM/TraceLevel=4". It can therefore be used only in groups that have a Mode property, as the
// result of the look-up is not checked.
VORI_status_t NotedModeValue(node* p, char* value, int op) {
  if (op == VORI_PROP_SET) {
    const node* mode = internal_get_node(p->parent, "Mode", VORI_NODE_PROPERTY);
    g.writes.push_back(std::string(mode->u.prop->val) + "/" + p->node_name + "=" + value);
    std::snprintf(p->u.prop->val, sizeof p->u.prop->val, "%s", value);
    return VORI_STATUS_SUCCESS;
  }
  std::snprintf(value, VORI_VALUE_SIZE, "%s", p->u.prop->val);
  return VORI_STATUS_SUCCESS;
}

// Sets the last status before it answers and independently of the answer, so a run can succeed and
// still leave a status behind. The core dump test needs this for its reboot case.
VORI_status_t NoteRun(node*, node*, char params[][VORI_VALUE_SIZE]) {
  g.runs.push_back(std::vector<std::string>(params, params + 5));
  if (g.code != 0) vori_set_last_status(g.code, "status");
  return g.fails ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS;
}

constexpr action kRun = {.func = NoteRun, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

constexpr NodeSchema Writable(const char* name, const char* value) {
  return Handled(name, NotedModeValue, value, VORI_FLAG_READWRITE);
}
constexpr NodeSchema Run(const char* name) { return Act(name, &kRun); }

// Larger than the 64 modules a record reports, so that the limit can be reached with 70. In the
// same way, kMostModes is above the four modes of the record.
constexpr int kMostModules = 80;
constexpr int kMostModes = 8;
// These first texts stay in force where AddModules sets nothing.
constexpr NodeSchema kModeChildren[] = {Value("Mode", "UART"), Writable("TraceLevel", "0"), Writable("PortMask", "0xFF"),
                                        Writable("PCIFunctionMask", "0xFFFFFFFFFFFFFFFF")};
constexpr GroupSchema kMode = {.name = "ExtFATMode", .desc = "a mode", .max_instance = kMostModes, .children = kModeChildren};
constexpr NodeSchema kModuleChildren[] = {Value("ModuleString", "N/A")};
constexpr GroupSchema kModule = {
    .name = "ExtFATModule", .desc = "a module", .max_instance = kMostModules, .children = kModuleChildren};
// SupportedModes is the text from which the number of modes is counted; it is independent of how
// many mode groups a module really has.
constexpr NodeSchema kExtChildren[] = {
    Value("MaxLogEntries", "4096"),      Value("LogEntrySize", "32"),       Value("LoggingType", "synchronous"),
    Value("MaxLoggingFunctions", "8"),   Value("MaxLoggingPorts", "4"),     Value("SupportedModes", "UART,RAM"),
    Run("RetrieveARMLog"),               Run("EnableLoggingOnAllModules"), Run("DisableLoggingOnAllModules"),
    Run("SetDefaultLoggingConfiguration")};
constexpr GroupSchema kExt = {.name = "ExtFATData", .desc = "extended trace", .children = kExtChildren};
constexpr NodeSchema kControllerChildren[] = {Sub(kExt), Run("RetrieveDuocrestCoreDump")};
constexpr GroupSchema kController = {
    .name = "TestController", .desc = "a controller", .max_instance = 1, .children = kControllerChildren};
constexpr GroupSchema kBare = {.name = "TestBare", .desc = "a controller without trace nodes", .max_instance = 1};

// The modules share one ExtFATData parent, while the mode groups are spread over as many as
// kMostModules parents; the second arguments follow this.
uint8_t gModuleBuckets[vori_bucket_bytes(kModule, 1)];
uint8_t gModeBuckets[vori_bucket_bytes(kMode, kMostModules)];

void Set(node* group, const char* name, const char* value) { SetStored(group, name, value); }

// Starts each test with a controller that has its ExtFATData group but no modules, and with a bare
// one for the cases where nothing is found. Tests add as many modules and modes as they need, then
// call by tag.
class FirmwareLogging : public testing::Test {
 protected:
  void SetUp() override {
    g = Handlers{};
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    static uint8_t controllers[vori_bucket_bytes(kController, 16)];
    static uint8_t bares[vori_bucket_bytes(kBare, 16)];
    controller_ = vori_build_instance(kController, controllers, adapter, nullptr, nullptr, nullptr);
    bare_ = vori_build_instance(kBare, bares, adapter, nullptr, nullptr, nullptr);
    ASSERT_TRUE(controller_ != nullptr && bare_ != nullptr);
    ext_ = internal_get_node(controller_, "ExtFATData", VORI_NODE_GROUP);
    ASSERT_NE(ext_, nullptr);
  }
  void TearDown() override {
    VoriTreeWriter hold;
    for (node* n : {controller_, bare_})
      if (n != nullptr) delete_node(n);
  }
  /* `count` more modules "M<n>" with `modes` mode groups each: the first
   * "UART" (level 32, ports 0x1f, functions 0x1ff), the second "RAM"
   * (level 48, ports 0x3, functions all ones), further ones "X<j>". */
  void AddModules(int count, int modes) {
    VoriTreeWriter hold;
    for (int i = 0; i < count; ++i) {
      node* module = vori_build_instance(kModule, gModuleBuckets, ext_, nullptr, nullptr, nullptr);
      ASSERT_NE(module, nullptr);
      // The number goes on over several calls within a test, so names do not repeat.
      Set(module, "ModuleString", ("M" + std::to_string(modules_++)).c_str());
      for (int j = 0; j < modes; ++j) {
        node* mode = vori_build_instance(kMode, gModeBuckets, module, nullptr, nullptr, nullptr);
        ASSERT_NE(mode, nullptr);
        // The text made for a further mode lives until the end of this statement, which is long
        // enough for Set to store it.
        Set(mode, "Mode", j == 0 ? "UART" : j == 1 ? "RAM" : ("X" + std::to_string(j)).c_str());
        if (j == 0) {
          Set(mode, "TraceLevel", "32");
          Set(mode, "PortMask", "0x1f");
          Set(mode, "PCIFunctionMask", "0x1ff");
        } else if (j == 1) {
          // PCIFunctionMask is not set for this mode, so it keeps the sixteen F digits from the
          // schema.
          Set(mode, "TraceLevel", "48");
          Set(mode, "PortMask", "0x3");
        }
      }
    }
  }
  void SetSupportedModes(const char* text) {
    VoriTreeWriter hold;
    Set(ext_, "SupportedModes", text);
  }
  // Gives the tag that module settings are addressed by, or 0 if there is no module. The capacity
  // must be the full list size even though one tag is wanted.
  uint32_t FirstModule() {
    std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
    uint32_t count = MAL_TAG_LIST_SIZE;
    EXPECT_EQ(MAL_EnumerateExtFatModules(TagOf(controller_), &count, tags.data()), 0u);
    return count > 0 ? tags[0] : 0;
  }
  node* controller_ = nullptr;
  node* bare_ = nullptr;
  node* ext_ = nullptr;
  int modules_ = 0;
};

TEST_F(FirmwareLogging, ConfigurationWithTwoModes) {
  AddModules(3, 2);
  // The record starts out zeroed, so an empty text in it means that the entry was not filled.
  auto d = std::make_unique<MAL_EXTFAT_DATA>();
  ASSERT_EQ(MAL_GetExtFatData(TagOf(controller_), d.get()), 0u);
  EXPECT_EQ(d->MaxLogEntries, 4096u);
  EXPECT_EQ(d->LogEntrySize, 32u);
  EXPECT_STREQ(d->LoggingType, "synchronous");
  EXPECT_EQ(d->MaxLoggingFunctions, 8u);
  EXPECT_EQ(d->MaxLoggingPorts, 4u);
  EXPECT_STREQ(d->SupportedModes, "UART,RAM");
  EXPECT_EQ(d->NumSupportedModes, 2u);
  EXPECT_EQ(d->NumSupportedModules, 3u);
  const MAL_EXTFAT_MODULE& m = d->Modules[2];
  EXPECT_STREQ(m.ModuleString, "M2");
  EXPECT_STREQ(m.Modes[0].Mode, "UART");
  EXPECT_EQ(m.Modes[0].TraceLevel, 32u);
  // 0x1f is 11111 in binary, and the lowest four bits of it are 0xF.
  EXPECT_EQ(m.Modes[0].PortMask, 0xFu);          // "0x1f": four bits kept
  EXPECT_EQ(m.Modes[0].PCIFunctionMask, 0xFFu);  // "0x1ff": eight bits kept
  EXPECT_STREQ(m.Modes[1].Mode, "RAM");
  EXPECT_EQ(m.Modes[1].PortMask, 0x3u);
  EXPECT_EQ(m.Modes[1].PCIFunctionMask, 0xFFu);
  EXPECT_EQ(m.Modes[2].Mode[0], '\0');
  EXPECT_EQ(MAL_GetExtFatData(TagOf(bare_), d.get()), 114u);
  EXPECT_EQ(MAL_GetExtFatData(TagOf(controller_), nullptr), 4u);
}

// The text in SupportedModes, not the number of groups, decides how many modes are read per
// module. "UART,RAM,FLASH" asks for three where two exist: both are filled, the third look-up
// gives 114, and the second module is not started. Five modes are counted as 5, but only four are
// stored.
TEST_F(FirmwareLogging, ModeListsDecideWhatIsRead) {
  struct Case {
    const char* modes;
    int modeGroups;
    uint32_t want;
    uint32_t count;
    int filled;  // mode entries of the first module filled
  };
  const Case cases[] = {
      {"", 2, 0, 0, 0},                // no mode: no mode group read
      {"UART", 2, 0, 1, 1},
      {"UART,RAM,FLASH", 2, 114, 3, 2},  // no group for the third
      {"A,B,C,D,E", 5, 0, 5, 4},         // never past the record's four entries
  };
  for (const Case& c : cases) {
    // Run by hand so that each case starts with no modules. The framework's own TearDown then
    // removes the tree of the last case.
    TearDown();
    SetUp();
    AddModules(c.modeGroups == 5 ? 1 : 2, c.modeGroups);
    SetSupportedModes(c.modes);
    auto d = std::make_unique<MAL_EXTFAT_DATA>();
    CapturedLog log(kTrace);
    EXPECT_EQ(MAL_GetExtFatData(TagOf(controller_), d.get()), c.want) << c.modes;
    EXPECT_EQ(d->NumSupportedModes, c.count) << c.modes;
    for (int j = 0; j < MAL_EXTFAT_MODES; ++j)
      EXPECT_EQ(d->Modules[0].Modes[j].Mode[0] != '\0', j < c.filled) << c.modes << j;
    // The trace names a mode group only when one is looked up, so with an empty mode list its
    // absence shows that the step was skipped.
    EXPECT_EQ(log.Text().find("name=ExtFATMode") != std::string::npos, c.count > 0) << c.modes;
    if (c.want != 0) {
      EXPECT_EQ(d->Modules[1].ModuleString[0], '\0') << c.modes;  // stopped at the first module
    }
    // The entry behind the last counted module must still be empty.
    EXPECT_EQ(d->Modules[d->NumSupportedModules].ModuleString[0], '\0') << c.modes;
  }
}

// Of 70 modules the first 64 are reported, without an error; M63 is in the last entry.
TEST_F(FirmwareLogging, AtMostSixtyFourModules) {
  AddModules(70, 1);
  SetSupportedModes("UART");
  auto d = std::make_unique<MAL_EXTFAT_DATA>();
  ASSERT_EQ(MAL_GetExtFatData(TagOf(controller_), d.get()), 0u);
  EXPECT_EQ(d->NumSupportedModules, 64u);
  EXPECT_STREQ(d->Modules[63].ModuleString, "M63");
  EXPECT_STREQ(d->Modules[63].Modes[0].Mode, "UART");
}

// Each mode entry is matched to a mode group by its text. The masks are written in hexadecimal and
// the level in decimal, with the function mask ahead of the others. A 0 is a value like any other
// and is written; only the unchanged marker keeps a property out.
TEST_F(FirmwareLogging, ModuleSettings) {
  AddModules(1, 2);
  const uint32_t module = FirstModule();
  struct Case {
    MAL_EXTFAT_MODE first, second;
    uint32_t want;
    std::vector<std::string> writes;
  };
  const uint32_t all = MAL_EXTFAT_UNCHANGED;
  const Case cases[] = {
      {{"RAM", all, all, 4}, {}, 0, {"RAM/TraceLevel=4"}},
      {{"ram", all, all, 4}, {}, 21, {}},  // the mode text is compared with case
      {{"UART", 0x3, 0x81, all}, {"RAM", all, 0x2, 0}, 0,
       {"UART/PCIFunctionMask=0x81", "UART/PortMask=0x3", "RAM/PCIFunctionMask=0x2", "RAM/TraceLevel=0"}},
      {{"UART", 1, all, all}, {"FLASH", 1, 1, 1}, 21, {"UART/PortMask=0x1"}},  // the first stays written
      {{}, {"RAM", 1, 1, 1}, 0, {}},  // an empty first mode ends the list
  };
  for (const Case& c : cases) {
    g = Handlers{};
    // The entries after the second stay empty and so end the list.
    MAL_EXTFAT_MODULE m{};
    m.Modes[0] = c.first;
    m.Modes[1] = c.second;
    EXPECT_EQ(MAL_SetExtFatModule(module, &m), c.want) << c.first.Mode;
    EXPECT_EQ(g.writes, c.writes) << c.first.Mode;
  }
  // The text is a real mode, so 114 comes from the bare controller's lack of mode groups and not
  // from the name.
  MAL_EXTFAT_MODULE m{};
  std::snprintf(m.Modes[0].Mode, sizeof m.Modes[0].Mode, "RAM");
  EXPECT_EQ(MAL_SetExtFatModule(TagOf(bare_), &m), 114u);
  EXPECT_EQ(MAL_SetExtFatModule(module, nullptr), 4u);
}

TEST_F(FirmwareLogging, LoggingOnAllModules) {
  using Runs = std::vector<std::vector<std::string>>;
  EXPECT_EQ(MAL_EnableLoggingOnAllModules(TagOf(controller_), 4, 1, 0, 0, 0), 0u);
  EXPECT_EQ(MAL_DisableLoggingOnAllModules(TagOf(controller_), 0, 0, 1, 0), 0u);
  EXPECT_EQ(MAL_SetDefaultLoggingConfig(TagOf(controller_)), 0u);
  // The flags become "Yes" and "No" in the order of the arguments. Enabling sends the level first;
  // disabling has no level, so its four flags start in the first slot and the fifth stays empty.
  EXPECT_EQ(g.runs, (Runs{{"4", "Yes", "No", "No", "No"}, {"No", "No", "Yes", "No", ""}, {"", "", "", "", ""}}));
  g = Handlers{};
  // The status the action leaves behind is not passed on: a failed enable answers 114.
  g.fails = true;
  g.code = VORI_STATUS_ENABLELOGGING;
  EXPECT_EQ(MAL_EnableLoggingOnAllModules(TagOf(controller_), 8, 1, 1, 1, 1), 114u);
  EXPECT_EQ(MAL_DisableLoggingOnAllModules(TagOf(bare_), 1, 1, 0, 0), 114u);
  EXPECT_EQ(MAL_SetDefaultLoggingConfig(TagOf(bare_)), 114u);
}

// A failed run is translated by the status it left: no trace data gives 108, and both a bad path
// and no status at all give 33. Path and mode reach the action unchanged.
TEST_F(FirmwareLogging, ArmLogRetrieval) {
  struct Case {
    int code;
    bool fails;
    uint32_t want;
  };
  const Case cases[] = {{0, false, 0},
                        {VORI_STATUS_NO_EXTFAT_DATA, true, 108},  // no log entries
                        {VORI_STATUS_INVALID_FILE_PATH_NAME, true, 33},
                        {0, true, 33}};  // failed without a status
  for (const Case& c : cases) {
    // Needed for each case, since the check below expects exactly one run.
    g = Handlers{};
    g.code = c.code;
    g.fails = c.fails;
    EXPECT_EQ(MAL_RetrieveArmLog(TagOf(controller_), "/tmp/arm.log", "RAM"), c.want) << c.code;
    EXPECT_EQ(g.runs, (std::vector<std::vector<std::string>>{{"/tmp/arm.log", "RAM", "", "", ""}}));
  }
  EXPECT_EQ(MAL_RetrieveArmLog(TagOf(bare_), "/tmp/arm.log", "RAM"), 114u);
  EXPECT_EQ(MAL_RetrieveArmLog(TagOf(controller_), nullptr, "RAM"), 4u);
}

// Both an empty and a null kind are sent as "\xFF", while other texts go through as they are. The
// status left by the action matters even on success: the reboot status turns a written dump into
// 239. A bad path gives 257 here, not the 33 of the log retrieval.
TEST_F(FirmwareLogging, CoreDumpRetrieval) {
  struct Case {
    const char* kind;
    int code;
    bool fails;
    uint32_t want;
    const char* sent;
  };
  const Case cases[] = {
      {"", VORI_STATUS_IMMEDIATE_REBOOT_REQUIRED, false, 239, "\xFF"},  // written; reboot advised
      {nullptr, 0, false, 0, "\xFF"},
      {"Test live", 0, false, 0, "Test live"},
      {"Dead", VORI_STATUS_INVALID_FILE_PATH_NAME, true, 257, "Dead"},
      {"Test", 0, true, 1, "Test"},  // failed without a status: the action's own
  };
  for (const Case& c : cases) {
    g = Handlers{};
    g.code = c.code;
    g.fails = c.fails;
    EXPECT_EQ(MAL_RetrieveCoreDump(TagOf(controller_), "/tmp/core.dmp", c.kind), c.want) << c.sent;
    EXPECT_EQ(g.runs, (std::vector<std::vector<std::string>>{{"/tmp/core.dmp", c.sent, "", "", ""}}));
  }
  EXPECT_EQ(MAL_RetrieveCoreDump(TagOf(bare_), "/tmp/core.dmp", "live"), 114u);
  EXPECT_EQ(MAL_RetrieveCoreDump(TagOf(controller_), nullptr, "live"), 4u);
}

// The count is the number of commas plus one, except that an empty text gives 0; "," therefore
// counts as two modes.
TEST(ModeCount, CommasWithinTheField) {
  const std::pair<const char*, uint32_t> cases[] = {{"", 0}, {"UART", 1}, {"UART,RAM", 2}, {",", 2}, {"a,b,c,d", 4}};
  for (const auto& [text, want] : cases) EXPECT_EQ(MalModeCount(text, 32), want) << text;
  // Only the first three characters, "a,b", are looked at, so the second comma is outside the
  // field and the answer is 2.
  EXPECT_EQ(MalModeCount("a,b,c", 3), 2u);
}

}  // namespace
