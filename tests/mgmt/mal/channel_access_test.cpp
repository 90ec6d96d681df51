/* Channel management over groups this program builds under the fake
 * backend's first controller: an adapter with its ChannelManagement group,
 * one that also keeps its types in a profile manager, a port of channels
 * and a port without any. Handlers note what they were given. */
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mal_fixture.h"
#include "mavrik/phy_channels.h"
#include "test_groups.h"
#include "vori/core/tree_lock.h"

using namespace test_groups;

namespace {

// The handlers are plain functions with no context of their own, so what they note and how they
// answer sits in one object that they share with the tests. SetUp replaces it before each test; a
// test then sets `refuse`, calls into the library, and compares `writes` and `runs` with what it
// expected to arrive.
struct Handlers {
  std::vector<std::string> writes;                 // property=text
  std::vector<std::vector<std::string>> runs;      // first two texts of each action run
  bool refuse = false;                             // actions fail with a reason
};
Handlers g;

// One handler serves reads and writes: any `op` other than VORI_PROP_SET counts as a read. A write
// is noted first and then stored in the node, so a later read returns the new text.
VORI_status_t Noted(node* p, char* value, int op) {
  if (op == VORI_PROP_SET) {
    g.writes.push_back(std::string(p->node_name) + "=" + value);
    std::snprintf(p->u.prop->val, sizeof p->u.prop->val, "%s", value);
    return VORI_STATUS_SUCCESS;
  }
  std::snprintf(value, VORI_VALUE_SIZE, "%s", p->u.prop->val);
  return VORI_STATUS_SUCCESS;
}

// Notes the run before it looks at `refuse`, so a refused action still appears in `runs`. Only the
// first two slots are kept; a text in a later slot would go unnoticed here.
VORI_status_t Run(node*, node*, char params[][VORI_VALUE_SIZE]) {
  g.runs.push_back({params[0], params[1]});
  if (!g.refuse) return VORI_STATUS_SUCCESS;
  // The status must be left before the failure is returned: its text is what the log test searches
  // for behind the caller's name.
  vori_set_last_status(VORI_STATUS_FAILURE, "minimum above maximum");
  return VORI_STATUS_FAILURE;
}
constexpr action kRun = {.func = Run, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

// Differs from the channel's "Type", which has the same handler but is declared without the
// read-write flag, so that a write to it is refused before `Noted` runs.
constexpr NodeSchema Writable(const char* name, const char* value) {
  return Handled(name, Noted, value, VORI_FLAG_READWRITE);
}

// Current and configured type differ so that a reader that swapped them would be noticed. The
// group made from this table is used under both adapters.
constexpr NodeSchema kCmChildren[] = {Value("SupportedMCTypes", "UFP,NPAR"), Value("CurrentManagementType", "UFP"),
                                      Value("ConfiguredManagementType", "NPAR"),
                                      Act("ConfigureChannelManagement", &kRun)};
constexpr GroupSchema kCm = {.name = "ChannelManagement", .desc = "cm", .children = kCmChildren};
constexpr NodeSchema kCnaChildren[] = {Sub(kCm)};
constexpr GroupSchema kCna = {.name = "TestCna", .desc = "an adapter", .max_instance = 1, .children = kCnaChildren};

constexpr NodeSchema kActivePortChildren[] = {Value("MCType", "vNIC1")};
constexpr GroupSchema kActivePort = {.name = "Port0", .desc = "p", .children = kActivePortChildren};
// The same property name as in the active port but another value, and neither value occurs in
// kCmChildren. A result of "vNIC1" and "vNIC2" therefore proves that the types came from the two
// profiles and not from ChannelManagement.
constexpr NodeSchema kConfPortChildren[] = {Value("MCType", "vNIC2")};
constexpr GroupSchema kConfPort = {.name = "Port0", .desc = "p", .children = kConfPortChildren};
constexpr NodeSchema kActiveChildren[] = {Sub(kActivePort)};
constexpr GroupSchema kActive = {.name = "ActiveProfile", .desc = "a", .children = kActiveChildren};
constexpr NodeSchema kConfChildren[] = {Sub(kConfPort)};
constexpr GroupSchema kConf = {.name = "ConfiguredProfile", .desc = "c", .children = kConfChildren};
constexpr NodeSchema kPmChildren[] = {Sub(kActive), Sub(kConf)};
constexpr GroupSchema kPm = {.name = "ProfileManagement", .desc = "pm", .children = kPmChildren};
constexpr NodeSchema kWrfChildren[] = {Sub(kCm), Sub(kPm)};
constexpr GroupSchema kWrf = {
    .name = "TestWrf", .desc = "an adapter with profiles", .max_instance = 1, .children = kWrfChildren};

// The values cover the forms a reader must convert: hexadecimal "0x3" to 3, plain "7" to 7, and
// the words "Unknown" and "N/A", which are not numbers, to 2 and 0.
constexpr NodeSchema kChannelChildren[] = {
    Handled("Type", Noted, "NIC"), Value("FunctionNumber", "0x3"), Writable("LogicalLinkState", "Unknown"),
    Value("MACAddress", "00-11-22-33-44-55"), Writable("LPVID", "N/A"), Value("OuterVLANID", "7"),
    Value("vNICName", "vnic"), Value("MinBandWidth", "10"), Value("MaxBandWidth", "90"), Act("ConfigureQoS", &kRun)};
// Twenty instances are more than the 16 records that the port reader fills, which lets a test
// reach that bound.
constexpr GroupSchema kChannel = {
    .name = "Channel", .desc = "a channel", .max_instance = 20, .children = kChannelChildren};
// Declared without children: SetUp adds channels below one port only, so the other has the group
// but nothing in it.
constexpr GroupSchema kPortCm = {.name = "ChannelManagement", .desc = "cm"};
constexpr NodeSchema kPortChildren[] = {Sub(kPortCm)};
constexpr GroupSchema kPort = {.name = "TestCmPort", .desc = "a port", .max_instance = 2, .children = kPortChildren};

class ChannelAccess : public testing::Test {
 protected:
  // Build needs the parent held exclusively, so the writer lock is taken before the adapter is
  // looked up and kept until the last channel exists.
  void SetUp() override {
    g = Handlers{};
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    cna_ = Build<kCna>(adapter);
    wrf_ = Build<kWrf>(adapter);
    port_ = Build<kPort>(adapter);
    empty_ = Build<kPort>(adapter);
    ASSERT_TRUE(cna_ != nullptr && wrf_ != nullptr && port_ != nullptr && empty_ != nullptr);
    node* cm = internal_get_node(port_, "ChannelManagement", VORI_NODE_GROUP);
    // Uses up all 20 instances of kChannel. Build gives none once they run out, so checking the
    // last element is enough to catch a shortage.
    for (int i = 0; i < 20; ++i) channels_.push_back(Build<kChannel>(cm));
    ASSERT_NE(channels_.back(), nullptr);
  }
  // Build keeps its instance bitmap in a static and kCna and kWrf allow one instance each, so
  // groups left behind would make the next test's SetUp fail. Members may still be null if SetUp
  // stopped at an assertion.
  void TearDown() override {
    VoriTreeWriter hold;
    for (node* n : {cna_, wrf_, port_, empty_})
      if (n != nullptr) delete_node(n);
  }
  node* cna_ = nullptr;
  node* wrf_ = nullptr;
  node* port_ = nullptr;
  node* empty_ = nullptr;
  std::vector<node*> channels_;
};

TEST_F(ChannelAccess, AdapterTypes) {
  MAL_CHANNEL_MGMT_CNA_INFO info{};
  ASSERT_EQ(MAL_GetChannelMgmtCnaInfo(TagOf(cna_), &info), 0u);
  EXPECT_STREQ(info.CurrentType, "UFP");
  EXPECT_STREQ(info.ConfiguredType, "NPAR");
  EXPECT_STREQ(info.SupportedTypes, "UFP,NPAR");

  MAL_CHANNEL_MGMT_CNA_INFO wrf{};
  ASSERT_EQ(MAL_GetChannelMgmtCnaInfoWrf(TagOf(wrf_), &wrf), 0u);
  EXPECT_STREQ(wrf.CurrentType, "vNIC1");
  EXPECT_STREQ(wrf.ConfiguredType, "vNIC2");
  EXPECT_STREQ(wrf.SupportedTypes, "UFP,NPAR");

  MAL_CHANNEL_MGMT_CNA_INFO kept{};
  // A failed call must leave the caller's record as it was, so a marker is put in beforehand.
  std::snprintf(kept.CurrentType, sizeof kept.CurrentType, "caller");
  EXPECT_EQ(MAL_GetChannelMgmtCnaInfoWrf(TagOf(cna_), &kept), 114u);  // no profile manager
  EXPECT_STREQ(kept.CurrentType, "caller");
}

TEST_F(ChannelAccess, ConfiguredTypeIsChecked) {
  struct Case {
    const char* type;
    uint32_t want;
    std::vector<std::vector<std::string>> sent;
  };
  // "N/A" is sent as "Disabled" with a second slot of the single byte 0xFF; an accepted type is
  // sent as "Enabled" and its name. "vNIC2" passes although the group's own list is "UFP,NPAR",
  // and "npar" fails because case counts. Refused types give 21 and run no action.
  const Case cases[] = {{"N/A", 0, {{"Disabled", "\xFF"}}},
                        {"vNIC2", 0, {{"Enabled", "vNIC2"}}},
                        {"npar", 21, {}},
                        {"HPFlex", 21, {}}};
  for (const Case& c : cases) {
    g = Handlers{};
    MAL_CHANNEL_MGMT_CNA_INFO info{};
    std::snprintf(info.ConfiguredType, sizeof info.ConfiguredType, "%s", c.type);
    EXPECT_EQ(MAL_SetChannelMgmtCnaInfo(TagOf(cna_), &info), c.want) << c.type;
    EXPECT_EQ(g.runs, c.sent) << c.type;
  }
}

TEST_F(ChannelAccess, ChannelsOfAPort) {
  // One record more than the reader fills. The port has 20 channels, so index 15 is the last one
  // written and the marker at index 16 shows that the array was not overrun.
  std::vector<MAL_CHANNEL_INFO> records(17);
  records[16].FunctionNumber = 99;
  ASSERT_EQ(MAL_GetChannelMgmtPortInfo(TagOf(port_), records.data()), 0u);
  const MAL_CHANNEL_INFO& c = records[15];
  EXPECT_STREQ(c.Type, "NIC");
  EXPECT_EQ(c.FunctionNumber, 3u);
  EXPECT_EQ(c.LogicalLinkState, 2u);  // "Unknown"
  EXPECT_EQ(c.LPVID, 0u);             // "N/A"
  EXPECT_EQ(c.OuterVLANID, 7u);
  EXPECT_EQ(c.MinBandwidth, 10u);
  EXPECT_EQ(c.MaxBandwidth, 90u);
  EXPECT_EQ(c.MACAddress[5], 0x55);
  EXPECT_EQ(records[16].FunctionNumber, 99u);  // the seventeenth stays

  MAL_CHANNEL_INFO untouched{};
  untouched.FunctionNumber = 42;
  EXPECT_EQ(MAL_GetChannelMgmtPortInfo(TagOf(empty_), &untouched), 1u);
  EXPECT_EQ(untouched.FunctionNumber, 42u);
}

TEST_F(ChannelAccess, ChannelWriters) {
  const uint32_t channel = TagOf(channels_[0]);
  // The reader reports 2 for "Unknown", but as a value to set 2 is refused with 21 and never
  // reaches the handler; only 1 and 0 become "Enabled" and "Disabled".
  EXPECT_EQ(MAL_SetChannelMgmtLogicalLinkState(channel, 2), 21u);
  EXPECT_EQ(MAL_SetChannelMgmtLogicalLinkState(channel, 1), 0u);
  EXPECT_EQ(MAL_SetChannelMgmtLogicalLinkState(channel, 0), 0u);
  EXPECT_EQ(MAL_SetChannelMgmtLPVID(channel, -5), 0u);
  const std::vector<std::string> want = {"LogicalLinkState=Enabled", "LogicalLinkState=Disabled", "LPVID=-5"};
  EXPECT_EQ(g.writes, want);

  EXPECT_EQ(MAL_SetChannelMgmtPortType(channel, "iSCSI"), 114u);  // the type is read-only
  int32_t code = 0;
  char text[MAL_STATUS_TEXT_SIZE];
  ASSERT_EQ(MAL_get_last_status(&code, text), 0u);
  EXPECT_EQ(code, 10);
  // Still the three earlier writes: the refused type did not get as far as the handler.
  EXPECT_EQ(g.writes.size(), 3u);
}

TEST_F(ChannelAccess, RefusedActionsAreLoggedWhateverTheBits) {
  // With no log bit set, the successful change logs nothing while both refusals still do.
  CapturedLog log(0);
  EXPECT_EQ(MAL_SetChannelMgmtBandwidth(TagOf(channels_[0]), 20, 80), 0u);
  EXPECT_EQ(log.Text(), "");
  g.refuse = true;
  EXPECT_EQ(MAL_SetChannelMgmtBandwidth(TagOf(channels_[0]), 90, 10), 114u);
  MAL_CHANNEL_MGMT_CNA_INFO info{};
  std::snprintf(info.ConfiguredType, sizeof info.ConfiguredType, "UFP");
  EXPECT_EQ(MAL_SetChannelMgmtCnaInfo(TagOf(cna_), &info), 114u);
  const std::vector<std::vector<std::string>> sent = {{"20", "80"}, {"90", "10"}, {"Enabled", "UFP"}};
  EXPECT_EQ(g.runs, sent);
  const std::string text = log.Text();
  EXPECT_NE(text.find("MAL_SetChannelMgmtBandwidth: \nminimum above maximum"), std::string::npos) << text;
  EXPECT_NE(text.find("MAL_SetChannelMgmtCnaInfo: \nminimum above maximum"), std::string::npos) << text;
}

}  // namespace
