/* The profile manager and the adapter-level accesses over an adapter this
 * program builds under the fake backend's first controller: profiles with
 * their protocols, the active and configured profile with ports and
 * functions, the FRU VPD group, the QFV name and the adapter's actions; and
 * an adapter without any of them. The schema has no SetPortProtocols
 * action, as this system's model. Handlers note what they were given. */
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "mal_fixture.h"
#include "mavrik/phy_channels.h"
#include "test_groups.h"
#include "vori/core/tree_lock.h"

using namespace test_groups;

namespace {

// Each entry in runs keeps the order of the calls, so comparing the whole vector checks the
// sequence as well as the arguments.
struct Handlers {
  std::vector<std::vector<std::string>> runs;  // action, then its first two texts
  int resetCode = -1;                          // ResetFactoryDefaults fails with this status code (-1: succeeds)
};
Handlers g;

// An action handler is not told its own name, so the name is a template argument and each
// instantiation is a separate function that records its own.
template <const char* kName>
VORI_status_t Noted(node*, node*, char params[][VORI_VALUE_SIZE]) {
  g.runs.push_back({kName, params[0], params[1]});
  return VORI_STATUS_SUCCESS;
}
// A string literal cannot be a template argument, but a constexpr array with static storage can.
// That is why these names are arrays and not literals at the point of use.
constexpr char kSetProfileId[] = "SetProfileId";
constexpr char kSetMax[] = "SetMaxFunctionNumber";
constexpr char kCli[] = "RetrieveFwCliData";
VORI_status_t Reset(node*, node*, char params[][VORI_VALUE_SIZE]) {
  g.runs.push_back({"ResetFactoryDefaults", params[0], params[1]});
  if (g.resetCode < 0) return VORI_STATUS_SUCCESS;
  // The status has to be set before the failure is returned, as the return value alone carries no
  // code. With resetCode 0 the handler fails while the last status reads 0, the case
  // FactoryResetFailuresAreNeverSuccess depends on.
  vori_set_last_status(g.resetCode, "refused");
  return VORI_STATUS_FAILURE;
}
constexpr action kSetProfileIdAct = {.func = Noted<kSetProfileId>, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kSetMaxAct = {.func = Noted<kSetMax>, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kCliAct = {.func = Noted<kCli>, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kResetAct = {.func = Reset, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

// New instances start with these texts. SetUp replaces ProtocolName but leaves FunctionCount,
// which is where the 2 in the structure test comes from.
constexpr NodeSchema kProtocolChildren[] = {Value("ProtocolName", "NIC"), Value("FunctionCount", "2")};
constexpr GroupSchema kProtocol = {.name = "Protocol", .desc = "p", .max_instance = 8, .children = kProtocolChildren};
constexpr NodeSchema kProfileChildren[] = {Value("ProfileId", "1"), Value("ProfileDescription", "two protocols")};
// The limit of 40 lets MoreProfilesThanTheRecordHolds build 33 profiles, more than the caller's
// record takes.
constexpr GroupSchema kProfile = {.name = "Profile", .desc = "p", .max_instance = 40, .children = kProfileChildren};

constexpr NodeSchema kActiveFunctionChildren[] = {Value("Protocol", "NIC"), Value("MACAddress", "00-00-c9-00-00-01"),
                                                  Value("FunctionNumber", "0x2")};
constexpr GroupSchema kActiveFunction = {
    .name = "Function", .desc = "f", .max_instance = 20, .children = kActiveFunctionChildren};
constexpr NodeSchema kConfFunctionChildren[] = {Value("Protocol", "iSCSI")};
// Allows 20 functions although a port in the record holds 16, so the cut-off can be tested.
constexpr GroupSchema kConfFunction = {
    .name = "Function", .desc = "f", .max_instance = 20, .children = kConfFunctionChildren};
constexpr NodeSchema kActivePortChildren[] = {Value("MaxRoCEPFCount", "3")};
constexpr GroupSchema kActivePort = {.name = "Port", .desc = "p", .max_instance = 4, .children = kActivePortChildren};
// Unlike the active port, this one has no MaxRoCEPFCount, so the structure test expects 0 for it.
constexpr GroupSchema kConfPort = {.name = "Port", .desc = "p", .max_instance = 4};
constexpr NodeSchema kActiveChildren[] = {Value("ProfileId", "5")};
constexpr GroupSchema kActive = {.name = "ActiveProfile", .desc = "a", .children = kActiveChildren};
constexpr NodeSchema kConfChildren[] = {Value("ProfileId", "6"), Act("SetMaxFunctionNumber", &kSetMaxAct)};
constexpr GroupSchema kConf = {.name = "ConfiguredProfile", .desc = "c", .children = kConfChildren};
constexpr NodeSchema kPmChildren[] = {Value("RebootRequired", "Yes"), Sub(kActive), Sub(kConf),
                                      Act("SetProfileId", &kSetProfileIdAct)};
constexpr GroupSchema kPm = {.name = "ProfileManagement", .desc = "pm", .children = kPmChildren};
constexpr NodeSchema kFruChildren[] = {Value("FRUVPDData0", ""), Value("FRUVPDData1", ""), Value("FRUVPDData2", ""),
                                       Value("FRUVPDData3", ""), Value("FRUVPDData4", ""), Value("FRUVPDData5", ""),
                                       Value("FRUVPDData6", ""), Value("FRUVPDData7", ""), Value("FRUVPDData8", ""),
                                       Value("FRUVPDData9", ""), Value("FRUVPDData10", "")};
constexpr GroupSchema kFru = {.name = "FRUVPD", .desc = "fru", .children = kFruChildren};
constexpr NodeSchema kCnaChildren[] = {Sub(kPm), Sub(kFru), Act("RetrieveFwCliData", &kCliAct),
                                       Act("ResetFactoryDefaults", &kResetAct)};
constexpr GroupSchema kCna = {.name = "TestPmCna", .desc = "an adapter", .max_instance = 1, .children = kCnaChildren};
constexpr GroupSchema kBare = {.name = "TestPmBare", .desc = "an adapter without profiles", .max_instance = 1};

/* As Build, with room for the instances of many dynamic ancestors. */
template <const GroupSchema& S>
node* BuildWide(node* parent) {
  // Each instantiation has its own static buffer, zeroed at program start and shared by all
  // instances built from that schema. Static storage also lets it outlive this call, since the
  // tree is handed a pointer to it.
  static uint8_t buckets[vori_bucket_bytes(S, 64)];
  return vori_build_instance(S, buckets, parent, nullptr, nullptr, nullptr);
}

node* Child(node* parent, const char* name) { return internal_get_node(parent, name, VORI_NODE_GROUP); }

// One adapter with everything and one with nothing, rebuilt for each test. Tests pass tags of
// these nodes to the MAL calls, or change values below pm_ under the writer lock.
class ProfileAccess : public testing::Test {
 protected:
  void SetUp() override {
    g = Handlers{};
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    cna_ = Build<kCna>(adapter);
    bare_ = Build<kBare>(adapter);
    ASSERT_TRUE(cna_ != nullptr && bare_ != nullptr);
    pm_ = Child(cna_, "ProfileManagement");
    node* profile = BuildWide<kProfile>(pm_);
    ASSERT_NE(profile, nullptr);
    // Gives the first profile two protocols in a fixed order, replacing the default "NIC"; the
    // tests rely on that order when they index Protocols.
    for (const char* name : {"RoCE", "NIC+RoCE"}) SetStored(BuildWide<kProtocol>(profile), "ProtocolName", name);
    // The second profile deliberately stays without protocols and must be reported with a
    // ProtocolCount of 0.
    BuildWide<kProfile>(pm_);
    node* active = BuildWide<kActivePort>(Child(pm_, "ActiveProfile"));
    for (const char* p : {"NIC", "FCoE"}) SetStored(BuildWide<kActiveFunction>(active), "Protocol", p);
    // Instances are found by the schema name followed by their index, so this is the first active
    // function, the one whose Protocol is "NIC".
    function_ = Child(active, "Function0");
    node* configured = BuildWide<kConfPort>(Child(pm_, "ConfiguredProfile"));
    // Places the only "FCoE" at index 15, the last slot a port in the record has. Reading it back
    // there shows that the first sixteen are kept in order and only the last four dropped.
    for (int i = 0; i < 20; ++i) SetStored(BuildWide<kConfFunction>(configured), "Protocol", i == 15 ? "FCoE" : "iSCSI");
  }
  void TearDown() override {
    VoriTreeWriter hold;
    // pm_ and function_ point inside the tree of cna_, so only the two roots are deleted here.
    for (node* n : {cna_, bare_})
      if (n != nullptr) delete_node(n);
  }
  node* cna_ = nullptr;
  node* bare_ = nullptr;
  node* pm_ = nullptr;
  node* function_ = nullptr;
};

TEST_F(ProfileAccess, TheWholeStructure) {
  // The comparison is case-sensitive: "yes" gives 0 and only "Yes" gives 1.
  for (const auto& [text, want] : {std::pair{"yes", 0u}, std::pair{"Yes", 1u}}) {
    SetStoredLocked(pm_, "RebootRequired", text);
    // make_unique value-initialises the record, so each round starts from zeros and cannot pass on
    // values left by the round before.
    auto info = std::make_unique<MAL_PROFILE_INFO>();
    ASSERT_EQ(MAL_GetProfileInfo(TagOf(cna_), info.get()), 0u);
    EXPECT_EQ(info->RebootRequired, want) << text;
    EXPECT_EQ(info->Complete, 1u);
    EXPECT_EQ(info->Fixed[0], 4u);
    EXPECT_EQ(info->Fixed[1], 4u);
    // The counts are checked with ASSERT because the entries are indexed right after them.
    ASSERT_EQ(info->ProfileCount, 2u);
    const MAL_PM_PROFILE& p = info->Profiles[0];
    EXPECT_EQ(p.ProfileId, 1u);
    EXPECT_STREQ(p.ProfileDescription, "two protocols");
    ASSERT_EQ(p.ProtocolCount, 2u);
    EXPECT_EQ(p.Protocols[0].Protocol, 0u);  // "RoCE"
    EXPECT_EQ(p.Protocols[1].Protocol, 4u);  // "NIC+RoCE"
    EXPECT_EQ(p.Protocols[1].FunctionCount, 2u);
    EXPECT_EQ(info->Profiles[1].ProtocolCount, 0u);

    EXPECT_EQ(info->Active.ProfileId, 5u);
    ASSERT_EQ(info->Active.PortCount, 1u);
    EXPECT_EQ(info->Active.Ports[0].MaxRoCEPFCount, 3u);
    ASSERT_EQ(info->Active.Ports[0].FunctionCount, 2u);
    // The protocol numbers used across these tests are NIC 1, iSCSI 2, FCoE 3 and NIC+RoCE 4, with
    // RoCE reported as 0.
    EXPECT_EQ(info->Active.Ports[0].Functions[0].Protocol, 1u);
    EXPECT_EQ(info->Active.Ports[0].Functions[1].Protocol, 3u);

    const MAL_PM_PORT& conf = info->Configured.Ports[0];
    EXPECT_EQ(info->Configured.ProfileId, 6u);
    EXPECT_EQ(conf.MaxRoCEPFCount, 0u);
    ASSERT_EQ(conf.FunctionCount, 16u);  // twenty in the model
    for (int i = 0; i < 16; ++i) EXPECT_EQ(conf.Functions[i].Protocol, i == 15 ? 3u : 2u) << i;
  }
}

TEST_F(ProfileAccess, MoreProfilesThanTheRecordHolds) {
  {
    VoriTreeWriter hold;
    // With the two from SetUp this makes 33 profiles.
    for (int i = 0; i < 31; ++i) ASSERT_NE(BuildWide<kProfile>(pm_), nullptr);
  }
  auto info = std::make_unique<MAL_PROFILE_INFO>();
  auto want = std::make_unique<MAL_PROFILE_INFO>();
  // Both records get the same fill, padding included, so that memcmp over the whole size is
  // meaningful. The expected one then differs only in Fixed, which means a refused call may set
  // those two values but must leave the rest untouched.
  std::memset(info.get(), 0xAB, sizeof *info);
  std::memset(want.get(), 0xAB, sizeof *want);
  want->Fixed[0] = want->Fixed[1] = 4;
  EXPECT_EQ(MAL_GetProfileInfo(TagOf(cna_), info.get()), 191u);
  EXPECT_EQ(std::memcmp(info.get(), want.get(), sizeof *info), 0);
  EXPECT_EQ(MAL_GetProfileInfo(TagOf(bare_), info.get()), 114u);
}

TEST_F(ProfileAccess, ProfileFunction) {
  MAL_PM_FUNCTION f{};
  ASSERT_EQ(MAL_GetPMFunctionProfileSetting(TagOf(function_), &f), 0u);
  EXPECT_EQ(f.Protocol, 1u);
  // The stored text is "0x2", so the number is read with its hexadecimal prefix.
  EXPECT_EQ(f.FunctionNumber, 2u);
  EXPECT_EQ(f.MACAddress[2], 0xc9);
}

TEST_F(ProfileAccess, PortProtocols) {
  struct Case {
    std::vector<std::vector<uint32_t>> ports;
    uint32_t want;
    std::vector<std::vector<std::string>> runs;
  };
  // Parentheses matter here: this is seventeen elements of value 1, while braces would give the
  // two elements 17 and 1.
  const std::vector<uint32_t> seventeen(17, 1);
  const Case cases[] = {
      {{{1, 3, 2}, {1, 9}}, 114, {{"SetProfileId", "7", ""}}},  // no SetPortProtocols on this schema
      {std::vector<std::vector<uint32_t>>(7, {1}), 4, {}},      // more ports than the block's six
      {{seventeen}, 4, {}},                                     // more functions than a port holds
  };
  for (const Case& c : cases) {
    g = Handlers{};
    auto request = std::make_unique<MAL_PM_PORT_CONFIG>();
    request->ProfileId = 7;
    request->PortCount = static_cast<uint32_t>(c.ports.size());
    // The counts state the full requested size, but the loops write only what the arrays hold. An
    // oversized request is therefore oversized in its count alone: with seven ports PortCount is 7
    // while the seventh port is never written.
    for (size_t i = 0; i < c.ports.size() && i < MAL_PM_PORTS_MOST; ++i) {
      request->Ports[i].FunctionCount = static_cast<uint32_t>(c.ports[i].size());
      for (size_t j = 0; j < c.ports[i].size() && j < MAL_PM_FUNCTIONS_MOST; ++j)
        request->Ports[i].Functions[j].Protocol = c.ports[i][j];
    }
    EXPECT_EQ(MAL_SetPortProtocols(TagOf(cna_), request.get()), c.want);
    // For the two rows that expect 4 the list must be empty: the sizes are checked before the
    // first action is sent, so a refused request changes nothing.
    EXPECT_EQ(g.runs, c.runs);
  }
}

/* The lists a request sends, checked where the action would get them: a
 * schema with the action answers them. */
TEST_F(ProfileAccess, ProtocolListsOfARequest) {
  // These are static because the schemas refer to each other by address, and a constant expression
  // or template argument may only use the address of an object with static storage.
  static constexpr char kSetPortProtocols[] = "SetPortProtocols";
  static constexpr action kAct = {
      .func = Noted<kSetPortProtocols>, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
  static constexpr NodeSchema kChildren[] = {Act("SetProfileId", &kSetProfileIdAct), Act("SetPortProtocols", &kAct)};
  static constexpr GroupSchema kFullPm = {.name = "ProfileManagement", .desc = "pm", .children = kChildren};
  static constexpr NodeSchema kFullChildren[] = {Sub(kFullPm)};
  static constexpr GroupSchema kFull = {.name = "TestFullPm", .desc = "a", .max_instance = 1, .children = kFullChildren};
  node* full = nullptr;
  {
    // The block ends the writer lock before MAL_SetPortProtocols is called.
    VoriTreeWriter hold;
    full = Build<kFull>(get_node(static_cast<node_tag_t>(Adapter())));
  }
  ASSERT_NE(full, nullptr);
  auto request = std::make_unique<MAL_PM_PORT_CONFIG>();
  request->ProfileId = 3;
  request->PortCount = 2;
  request->Ports[0].FunctionCount = 3;
  // Sent as codes 1, 3, 2 and expected as "NIC,FCoE,iSCSI", which shows that the order of the
  // request is kept and not sorted.
  const uint32_t first[] = {1, 3, 2};
  for (int j = 0; j < 3; ++j) request->Ports[0].Functions[j].Protocol = first[j];
  request->Ports[1].FunctionCount = 2;
  request->Ports[1].Functions[0].Protocol = 1;
  // 9 has no protocol name. Its item is left empty but its comma stays, so the second port's text
  // is "NIC,".
  request->Ports[1].Functions[1].Protocol = 9;
  EXPECT_EQ(MAL_SetPortProtocols(TagOf(full), request.get()), 0u);
  const std::vector<std::vector<std::string>> want = {{"SetProfileId", "3", ""},
                                                      {"SetPortProtocols", "NIC,FCoE,iSCSI", "NIC,"}};
  EXPECT_EQ(g.runs, want);
  // This adapter is unknown to the fixture, so the test deletes it itself. The lock is taken only
  // after the MAL call and is released at the end of the body, before TearDown takes its own.
  VoriTreeWriter hold;
  delete_node(full);
}

TEST_F(ProfileAccess, AdapterActions) {
  // -1 is not sent as a number: the action gets the single byte 0xFF, while 8 is sent as decimal
  // text.
  EXPECT_EQ(MAL_SetMaxFunctionNumber(TagOf(cna_), -1), 0u);
  EXPECT_EQ(MAL_SetMaxFunctionNumber(TagOf(cna_), 8), 0u);
  // An empty command and a null file name are both refused with 4 before the action runs, so the
  // expected list below has only one RetrieveFwCliData entry. Its texts are in the reverse order
  // of the call: the file first, then the command.
  EXPECT_EQ(MAL_Run_FwCli(TagOf(cna_), "", "out.txt"), 4u);
  EXPECT_EQ(MAL_Run_FwCli(TagOf(cna_), "show", nullptr), 4u);
  EXPECT_EQ(MAL_Run_FwCli(TagOf(cna_), "show", "out.txt"), 0u);
  const std::vector<std::vector<std::string>> want = {
      {"SetMaxFunctionNumber", "\xFF", ""}, {"SetMaxFunctionNumber", "8", ""}, {"RetrieveFwCliData", "out.txt", "show"}};
  EXPECT_EQ(g.runs, want);
  EXPECT_EQ(MAL_SetProfileID(TagOf(bare_), 1), 114u);
  EXPECT_EQ(MAL_PM_SaveProfile(TagOf(cna_)), 114u);  // not in this schema
}

TEST_F(ProfileAccess, FactoryResetFailuresAreNeverSuccess) {
  struct Case {
    int code;  // -1: the action succeeds
    bool success;
    uint32_t want;  // checked when not 0
  };
  // In the middle row the action fails although the last status is 0. The call must still return
  // something other than 0; which number is left open, so want stays 0 and is not compared. A real
  // code such as 33 is passed on unchanged.
  const Case cases[] = {{-1, true, 0}, {0, false, 0}, {33, false, 33}};
  for (const Case& c : cases) {
    g = Handlers{};
    g.resetCode = c.code;
    const uint32_t st = MAL_ResetFactoryDefaults(TagOf(cna_));
    EXPECT_EQ(st == 0, c.success) << c.code;
    if (c.want != 0) {
      EXPECT_EQ(st, c.want);
    }
    ASSERT_EQ(g.runs.size(), 1u);
    EXPECT_EQ(g.runs[0][1], "\xFF");  // the active profile
  }
}

TEST_F(ProfileAccess, FruVpd) {
  struct Case {
    uint32_t capacity;
    uint32_t want;
    uint32_t length;
  };
  // The length is both input and output. 1536 is the capacity that is accepted; the larger 2048 is
  // refused with 4 and the length set to 0, and 1535, one byte short, gives 7 with the length left
  // at 1535.
  const Case cases[] = {{2048, 4, 0}, {1536, 0, 0}, {1535, 7, 1535}};
  std::vector<uint8_t> buffer(2048);
  for (const Case& c : cases) {
    uint32_t length = c.capacity;
    EXPECT_EQ(MAL_GetFRUVPD(TagOf(cna_), buffer.data(), &length), c.want) << c.capacity;
    EXPECT_EQ(length, c.length) << c.capacity;
  }
  // Uses the accepted capacity, so that the 251 comes from the missing FRUVPD group and not from
  // the size.
  uint32_t length = 1536;
  EXPECT_EQ(MAL_GetFRUVPD(TagOf(bare_), buffer.data(), &length), 251u);
  EXPECT_EQ(MAL_GetFRUVPD(TagOf(cna_), nullptr, &length), 4u);
}

}  // namespace
