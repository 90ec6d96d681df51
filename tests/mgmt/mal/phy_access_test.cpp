/* The 10GBASE-T PHY operations over a port this program builds under the
 * fake backend's first controller (with its "BaseT10G" group), a port whose
 * PHY lacks "NVPValue", and a port without a PHY. The actions note what
 * they were given and store their results as the backend does. */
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

// Shared by the handlers and the tests through the global g. The framework calls the handlers
// through plain function pointers, so a global is how a test sees what reached them.
struct Handlers {
  std::vector<std::string> writes;                // NVP texts written
  std::vector<std::vector<std::string>> runs;     // action name, then its first three texts
};
Handlers g;

// Serves both directions of one property, chosen by op. A set records the text first and then
// stores it, so a later read returns what was written; for other values of op the stored text is
// copied out into value. Both copies are bounded by their buffers.
VORI_status_t Noted(node* p, char* value, int op) {
  if (op == VORI_PROP_SET) {
    g.writes.emplace_back(value);
    std::snprintf(p->u.prop->val, sizeof p->u.prop->val, "%s", value);
    return VORI_STATUS_SUCCESS;
  }
  std::snprintf(value, VORI_VALUE_SIZE, "%s", p->u.prop->val);
  return VORI_STATUS_SUCCESS;
}

// Reads three texts whatever the action's real argument count, so an action that uses it must be
// called with at least three parameter slots.
void Note(const char* name, char params[][VORI_VALUE_SIZE]) { g.runs.push_back({name, params[0], params[1], params[2]}); }

/* As the backend: the test's result lands in the group's property. */
VORI_status_t SelfTest(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  Note("SelfTest", params);
  // The result depends on the argument: "Noise" stores "5" and other texts store "1". A test that
  // later reads 5 therefore also shows that the right test name arrived here.
  SetStored(context, "SelfTestResult", std::strcmp(params[0], "Noise") == 0 ? "5" : "1");
  return VORI_STATUS_SUCCESS;
}
VORI_status_t RunTdr(node* context, node*, char params[][VORI_VALUE_SIZE]) {
  Note("RunTDR", params);
  // The schema starts NVPUsed at "0", so 69 in a result can only come from a run of this action.
  SetStored(context, "NVPUsed", "69");
  return VORI_STATUS_SUCCESS;
}
VORI_status_t Clear(node*, node*, char params[][VORI_VALUE_SIZE]) {
  Note("ClearCounters", params);
  return VORI_STATUS_SUCCESS;
}

constexpr action kSelfTest = {.func = SelfTest, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kRunTdr = {.func = RunTdr, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};
constexpr action kClear = {.func = Clear, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

// One list feeds both PHY schemas, which keeps them identical except for "NVPValue". A value added
// here appears on both ports, so a difference between the ports in a test comes from that one
// property.
#define PHY_VALUES                                                                                                 \
  Value("10GBaseTDiagStatus", "0x0a060045"), Value("TimeSinceLinkHigh", "1"), Value("TimeSinceLinkLow", "2"),     \
      Value("AverageMSEPairA", "3"), Value("AverageMSEPairB", "4"), Value("AverageMSEPairC", "5"),               \
      Value("AverageMSEPairD", "6"), Value("LDPCFrameHigh", "7"), Value("LDPCFrameLow", "8"),                    \
      Value("PHYCRC8High", "9"), Value("PHYCRC8Low", "10"), Value("Temperature", "45"), Value("PairASNR", "a"), \
      Value("PairBSNR", "b"), Value("PairCSNR", "c"), Value("PairDSNR", "d"), Value("PHYLinkDownReason", "3"),  \
      Value("PHYFrameCounter", "4294967296"), Value("MDIPLLEventCounter", "11"),                                 \
      Value("10GEMIEventCounter", "12"), Value("IsClearCountersSupported", "True"), Value("SelfTestResult", "0"), \
      Value("PairAResult", "1"), Value("PairBResult", "2"), Value("PairCResult", "3"), Value("PairDResult", "4"), \
      Value("PairALengthEstimation", "10"), Value("PairBLengthEstimation", "20"),                               \
      Value("PairCLengthEstimation", "30"), Value("PairDLengthEstimation", "40"), Value("NVPUsed", "0"),        \
      Act("ClearCounters", &kClear), Act("SelfTest", &kSelfTest), Act("RunTDR", &kRunTdr)

// Only this property goes through Noted; the entries of PHY_VALUES are plain stored values and
// actions. Its initial text "70" is what the attributes test expects as CableNVP.
constexpr NodeSchema kPhyChildren[] = {PHY_VALUES,
                                       Handled("NVPValue", Noted, "70", VORI_FLAG_READWRITE)};
constexpr GroupSchema kPhy = {.name = "BaseT10G", .desc = "PHY", .children = kPhyChildren};
constexpr NodeSchema kPortChildren[] = {Sub(kPhy)};
constexpr GroupSchema kPort = {.name = "TestPort", .desc = "a port", .max_instance = 1, .children = kPortChildren};

constexpr NodeSchema kNoNvpChildren[] = {PHY_VALUES};
constexpr GroupSchema kNoNvpPhy = {.name = "BaseT10G", .desc = "PHY", .children = kNoNvpChildren};
constexpr NodeSchema kNoNvpPortChildren[] = {Sub(kNoNvpPhy)};
constexpr GroupSchema kNoNvpPort = {
    .name = "TestNoNvpPort", .desc = "a port without NVP", .max_instance = 1, .children = kNoNvpPortChildren};
constexpr GroupSchema kBare = {.name = "TestBarePort", .desc = "a port without a PHY", .max_instance = 1};

// Builds three fresh ports for each test under the adapter and removes them afterwards, so a value
// changed by one test does not reach the next.
class PhyAccess : public testing::Test {
 protected:
  void SetUp() override {
    // g outlives each test, so it has to be emptied here or calls from an earlier test would be
    // counted.
    g = Handlers{};
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    port_ = Build<kPort>(adapter);
    noNvp_ = Build<kNoNvpPort>(adapter);
    bare_ = Build<kBare>(adapter);
    // A fatal failure here skips the test body but still runs TearDown, which is why TearDown
    // checks each pointer before deleting.
    ASSERT_TRUE(port_ != nullptr && noNvp_ != nullptr && bare_ != nullptr);
  }
  void TearDown() override {
    VoriTreeWriter hold;
    for (node* n : {port_, noNvp_, bare_})
      if (n != nullptr) delete_node(n);
  }
  void SetPhy(const char* name, const char* value) {
    // The writer lock covers just this change and is released on return, before the test calls the
    // MAL function that reads the value.
    VoriTreeWriter hold;
    SetStored(internal_get_node(port_, "BaseT10G", VORI_NODE_GROUP), name, value);
  }
  node* port_ = nullptr;
  node* noNvp_ = nullptr;
  node* bare_ = nullptr;
};

TEST_F(PhyAccess, AttributesAndDiagStatusFields) {
  MAL_10GBASET_ATTRIBUTES a{};
  ASSERT_EQ(MAL_10GBaseT_GetAttributes(TagOf(port_), &a), 0u);
  EXPECT_EQ(a.DiagStatus, 0x0a060045u);
  struct Field {
    int shift;
    uint32_t mask;
    uint32_t want;
  };
  // 0x0a060045 has bits 0, 2, 6, 17, 18, 25 and 27 set. The table mixes fields that must read 1
  // with fields that must read 0, so a wrong shift is likely to show; the shift is printed to
  // identify the failing row.
  const Field fields[] = {{MAL_DIAG_ESTIMATED_LENGTH_SHIFT, MAL_DIAG_ESTIMATED_LENGTH_MASK, 10},
                          {MAL_DIAG_ADVERT_10GBASET_SHIFT, MAL_DIAG_BIT_MASK, 1},
                          {MAL_DIAG_ADVERT_1000BASET_SHIFT, MAL_DIAG_BIT_MASK, 1},
                          {MAL_DIAG_ADVERT_100BASET_SHIFT, MAL_DIAG_BIT_MASK, 0},
                          {MAL_DIAG_XAUI_LINK_STATE_SHIFT, MAL_DIAG_BIT_MASK, 1},
                          {MAL_DIAG_LINK_STATE_SHIFT, MAL_DIAG_BIT_MASK, 1},
                          {MAL_DIAG_LP_AUTONEG_ABILITY_SHIFT, MAL_DIAG_BIT_MASK, 1},
                          {MAL_DIAG_AUTONEG_ABILITY_SHIFT, MAL_DIAG_BIT_MASK, 0},
                          {MAL_DIAG_LINK_SPEED1_SHIFT, MAL_DIAG_BIT_MASK, 0}};
  for (const Field& f : fields) EXPECT_EQ(MAL_DIAG_FIELD(a.DiagStatus, f.shift, f.mask), f.want) << f.shift;
  EXPECT_EQ(a.Temperature, 45u);
  // The stored text is "d" without a prefix, so the SNR values are parsed as hexadecimal, whereas
  // Temperature "45" gives decimal 45.
  EXPECT_EQ(a.PairDSNR, 0xdu);
  EXPECT_EQ(a.CableNVP, 70u);
  EXPECT_EQ(a.LinkDownReason, 3u);

  MAL_10GBASET_ATTRIBUTES b{};
  EXPECT_EQ(MAL_10GBaseT_GetAttributes(TagOf(noNvp_), &b), 0u);  // the NVP read is not reported
  EXPECT_EQ(b.CableNVP, 0u);
  // A missing "NVPValue" costs only that one field: the other values are still delivered with
  // status 0.
  EXPECT_EQ(b.Temperature, 45u);
  EXPECT_EQ(MAL_10GBaseT_GetAttributes(TagOf(port_), nullptr), 4u);
}

TEST_F(PhyAccess, StatisticsKeepTheUnreadCounters) {
  MAL_10GBASET_STATISTICS s{};
  // Marks two fields with values that no property holds. They must survive the call, which shows
  // that the reader neither clears the record nor writes these counters.
  s.MDI10GLinkupTimeCounter = 77;
  s.MDICRC8Counter = 88;
  ASSERT_EQ(MAL_10GBaseT_GetStatistics(TagOf(port_), &s), 0u);
  // EXPECT_EQ takes its arguments by reference, and a reference cannot be bound to a packed,
  // possibly misaligned 64-bit member, so the value is copied first.
  const uint64_t frames = s.PHYFrameCounter;  // the record packs it at offset 12
  // The stored 4294967296 is 2^32, one more than 32 bits can hold; a reader that cut it to 32 bits
  // would give 0.
  EXPECT_EQ(frames, 0x100000000ull);
  EXPECT_EQ(s.MDIPLLEventCounter, 11u);
  EXPECT_EQ(s.EMI10GEventCounter, 12u);
  EXPECT_EQ(s.MDI10GLinkupTimeCounter, 77u);
  EXPECT_EQ(s.MDICRC8Counter, 88u);
}

TEST_F(PhyAccess, ClearCountersFollowsTheSupportFlag) {
  struct Case {
    const char* supported;
    uint32_t want;
    bool runs;
  };
  // Only "False" blocks the action, with status 14. "N/A" counts as supported, so an adapter that
  // does not report the flag still gets its counters cleared.
  const Case cases[] = {{"False", 14, false}, {"N/A", 0, true}, {"True", 0, true}};
  for (const Case& c : cases) {
    // Emptied for each row so that the size checked below counts this row's calls alone.
    g = Handlers{};
    SetPhy("IsClearCountersSupported", c.supported);
    EXPECT_EQ(MAL_10GBaseT_ClearCounters(TagOf(port_)), c.want) << c.supported;
    EXPECT_EQ(g.runs.size(), c.runs ? 1u : 0u) << c.supported;
  }
}

TEST_F(PhyAccess, CableNvpIsWrittenAsDecimal) {
  EXPECT_EQ(MAL_10GBaseT_SetCableNVP(TagOf(port_), 69), 0u);
  // Exactly one write, with the text "69" rather than the hexadecimal "0x45".
  EXPECT_EQ(g.writes, std::vector<std::string>{"69"});
  EXPECT_EQ(MAL_10GBaseT_SetCableNVP(TagOf(noNvp_), 69), 114u);
}

TEST_F(PhyAccess, SelfTestAndCableTestThenTheirResults) {
  ASSERT_EQ(MAL_10GBaseT_SelfTest(TagOf(port_)), 0u);
  const std::vector<std::string> sent = {"SelfTest", "Noise", "PairA", "\xFF"};  // no target pair
  // Has to be fatal: the next check indexes runs[0], which would be out of bounds if no action had
  // run.
  ASSERT_EQ(g.runs.size(), 1u);
  EXPECT_EQ(g.runs[0], sent);
  uint32_t result = 0;
  // The result travels through the tree: the action stored "5" in SelfTestResult and this separate
  // call reads it back.
  EXPECT_EQ(MAL_10GBaseT_GetSelfTestResult(TagOf(port_), &result), 0u);
  EXPECT_EQ(result, 5u);

  // The run must come before the read, since the results are whatever the properties hold at that
  // moment. The pair values are the schema's own; NVPUsed is the one this run changes.
  ASSERT_EQ(MAL_10GBaseT_RunTDR(TagOf(port_)), 0u);
  MAL_10GBASET_TDR_RESULTS r{};
  EXPECT_EQ(MAL_10GBaseT_GetTDRResult(TagOf(port_), &r), 0u);
  EXPECT_EQ(r.PairAResult, 1u);
  EXPECT_EQ(r.PairDLengthEstimation, 40u);
  EXPECT_EQ(r.NVPUsed, 69u);
}

TEST_F(PhyAccess, PortWithoutPhy) {
  const uint32_t port = TagOf(bare_);
  MAL_10GBASET_ATTRIBUTES a{};
  MAL_10GBASET_STATISTICS s{};
  MAL_10GBASET_TDR_RESULTS r{};
  uint32_t result = 0;
  // The elements of a braced list are evaluated from left to right, so all eight calls have
  // finished before the first status is checked. Each must give 114, and the empty run list
  // afterwards shows that no action was reached.
  const uint32_t got[] = {MAL_10GBaseT_GetAttributes(port, &a), MAL_10GBaseT_GetStatistics(port, &s),
                          MAL_10GBaseT_ClearCounters(port),      MAL_10GBaseT_GetSelfTestResult(port, &result),
                          MAL_10GBaseT_GetTDRResult(port, &r),   MAL_10GBaseT_SetCableNVP(port, 1),
                          MAL_10GBaseT_SelfTest(port),           MAL_10GBaseT_RunTDR(port)};
  for (const uint32_t st : got) EXPECT_EQ(st, 114u);
  EXPECT_TRUE(g.runs.empty());
}

}  // namespace
