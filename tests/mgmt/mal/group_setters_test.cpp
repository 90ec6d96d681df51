/* The group setters and the CHAP actions over groups this program builds
 * under the fake backend's first controller, whose writable properties
 * and actions journal what they are given. */
#include <cstring>
#include <string>
#include <vector>

#include "mal_fixture.h"
#include "mavrik/iscsi_writers.h"
#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/core/tree_lock.h"
#include "vori/vori_backend_status.h"

using namespace test_groups;

namespace {

using Lines = std::vector<std::string>;

// The secret flag sets this apart from a plain stored value: the setters under test must not pass
// such a value on. When a request leaves a secret empty, the expected journal lines show "~" in
// its slot, not the text stored here.
constexpr NodeSchema Secret(const char* name, const char* value) {
  return {.kind = SchemaKind::kProperty, .name = name, .desc = name, .prop = {.maxval = 255, .value = value, .secret = true}};
}

/* As the back end does: a CHAP configuration needs the target's secret,
 * and for Mutual CHAP the initiator's too. */
VORI_status_t ConfigureChap(node* context, node* action, char params[][VORI_VALUE_SIZE]) {
  // Journals before the check, so a configuration refused below still leaves its line; the cases
  // that expect 114 together with a ConfigureCHAP line depend on this order. The status it returns
  // is not used: the outcome rests on the secrets alone.
  JournaledRun(context, action, params);
  // An absent parameter is told by a marker in its first byte, not by an empty string. Plain char
  // may be signed, so the cast makes the comparison come out the same on every platform.
  const auto absent = [&](int slot) { return static_cast<unsigned char>(params[slot][0]) == VORI_PARAM_ABSENT; };
  // Slots follow the journaled order: 0 method, 1 and 2 the initiator's name and secret, 3 and 4
  // the target's, 5 "Required". With "Mutual CHAP" in slot 0, a 12-character target secret and no
  // initiator secret, slot 4 passes but slot 2 is absent, so the action fails and the caller sees
  // 114.
  if (absent(4) || (std::strcmp(params[0], "Mutual CHAP") == 0 && absent(2))) {
    vori_set_last_status(VORI_STATUS_MISSING_MANDATORY_PARAM, "secret missing");
    return VORI_STATUS_FAILURE;
  }
  return VORI_STATUS_SUCCESS;
}
constexpr action kConfigureChap = {.func = ConfigureChap, .scope = 0, .p = {}, .builds_groups = 0, .secret_params = 0};

// These stored values decide what a partly filled request turns into. An empty name is filled in
// from here, so "iname" and "tname" turn up in the journal, while an empty secret is sent as
// absent. A request whose method and names equal these and that brings no secret runs nothing.
constexpr NodeSchema kAuthentication[] = {Value("AuthenticationMethod", "One-Way CHAP"),
                                          Value("InitiatorCHAPName", "iname"),
                                          Secret("InitiatorSecret", "storedsecret1"),
                                          Value("TargetCHAPName", "tname"),
                                          Secret("TargetSecret", "storedsecret2"),
                                          Act("ConfigureCHAP", &kConfigureChap),
                                          Run("DeleteCHAP")};
constexpr GroupSchema kAuthenticationGroup = {.name = "Authentication", .desc = "a", .children = kAuthentication};
// Shared by the three login option groups below, so the same request gives the same journal lines
// whichever setter is used, and one table of cases serves them all.
constexpr NodeSchema kOptions[] = {Writable("DataDigest"), Writable("HeaderDigest"), Writable("ImmediateData"),
                                   Writable("InitialR2T"), Sub(kAuthenticationGroup)};
constexpr GroupSchema kInitiatorOptions = {.name = "InitiatorLoginOptions", .desc = "o", .children = kOptions};
constexpr GroupSchema kPortalOptions = {.name = "SendTargetPortalLoginOptions", .desc = "o", .children = kOptions};
constexpr GroupSchema kTargetOptions = {.name = "TargetLoginOptions", .desc = "o", .children = kOptions};
// The first property has the same name as the group that holds it, so a lookup by name here must
// also go by the kind of node.
constexpr NodeSchema kNames[] = {Writable("InitiatoriSCSIName", "iqn.old"), Writable("InitiatorAlias", "old")};
constexpr GroupSchema kNamesGroup = {.name = "InitiatoriSCSIName", .desc = "n", .children = kNames};
// The switch is written as yes or no, as the stored value is, not as the 0 or 1 the caller passes.
constexpr NodeSchema kIsns[] = {Writable("iSNSEnabled", "no")};
constexpr GroupSchema kIsnsGroup = {.name = "iSNS", .desc = "i", .children = kIsns};
/* One group standing for the initiator, portal, target, iSCSI function,
 * NIC function and port at once: each setter finds its own nodes. */
constexpr NodeSchema kAll[] = {Sub(kInitiatorOptions), Sub(kPortalOptions), Sub(kTargetOptions),
                               Sub(kNamesGroup),       Sub(kIsnsGroup),     Writable("iSCSIBIOSEnable"),
                               Writable("MaxBitsPerSecond"), Writable("SRIOVState"), Writable("VEPAState"),
                               Writable("MacAddress"), Writable("PortState"), Run("Beacon"), Writable("ETO")};
constexpr GroupSchema kWriters = {.name = "TestWriterGroups", .desc = "w", .max_instance = 1, .children = kAll};
// Has no children at all, so a setter given its tag finds neither groups nor properties nor
// actions. The tests use it to tell a failed lookup, 114, from a refused value, 21, and a null
// argument, 4.
constexpr GroupSchema kBare = {.name = "TestWriterBare", .desc = "none", .max_instance = 1};

// Builds the two groups afresh for each test and removes them afterwards. Tests hand the setters
// tags, not nodes, and then compare the journal with the exact lines they expect, so an extra
// write, a lacking one or a changed order fails the test.
class GroupSetters : public testing::Test {
 protected:
  void SetUp() override {
    Journal::Reset();
    // Held over the lookup of the controller and both builds, since they read and change the
    // shared tree.
    VoriTreeWriter hold;
    node* adapter = get_node(static_cast<node_tag_t>(Adapter()));
    all_ = Build<kWriters>(adapter);
    bare_ = Build<kBare>(adapter);
    // Checked only after both members are assigned: if one build fails, the other group is still
    // known to TearDown, which gtest runs even when SetUp fails.
    ASSERT_TRUE(all_ != nullptr && bare_ != nullptr);
  }
  void TearDown() override {
    VoriTreeWriter hold;
    // Either pointer may be null here if its build failed. Deleting the two roots is enough, as
    // the other groups were built beneath them.
    for (node* n : {all_, bare_})
      if (n != nullptr) delete_node(n);
    // Also drops failures a test armed, such as the one for DeleteCHAP, so they can't reach the
    // next test.
    Journal::Reset();
  }
  uint32_t All() const { return TagOf(all_); }
  uint32_t Bare() const { return TagOf(bare_); }
  // A reference to the journal's own list, not a copy: compare it before the next Reset or setter
  // call changes it.
  static const Lines& Journaled() { return Journal::Get().lines; }
  // MAL_ConfigureCHAP takes the tag of the Authentication group itself, while the auth option
  // setters take the group above the login options and find their way down from All().
  uint32_t Authentication() const {
    node* options = internal_get_node(all_, "InitiatorLoginOptions", VORI_NODE_GROUP);
    return TagOf(internal_get_node(options, "Authentication", VORI_NODE_GROUP));
  }

  node* all_ = nullptr;
  node* bare_ = nullptr;
};

// Takes the options in the reverse of the order they are journaled: InitialR2T comes first here
// and last in the lines. An empty argument leaves its field empty, which the setters take as
// "leave this option alone".
MAL_LOGIN_OPTIONS Options(const char* r2t, const char* immediate, const char* header, const char* data) {
  MAL_LOGIN_OPTIONS o{};
  std::snprintf(o.initial_r2t, sizeof o.initial_r2t, "%s", r2t);
  std::snprintf(o.immediate_data, sizeof o.immediate_data, "%s", immediate);
  std::snprintf(o.header_digest, sizeof o.header_digest, "%s", header);
  std::snprintf(o.data_digest, sizeof o.data_digest, "%s", data);
  return o;
}

TEST_F(GroupSetters, LoginOptions) {
  using Setter = uint32_t (*)(uint32_t, const MAL_LOGIN_OPTIONS*);
  const Setter setters[] = {MAL_SetiSCSILoginOptions, MAL_SetSendTargetPortalLoginOptions, MAL_SetTargetLoginOptions};
  // A null failing arms no failure; otherwise it names the property whose write is refused. The
  // lines include the refused write, as it is journaled too.
  struct Case {
    MAL_LOGIN_OPTIONS options;
    const char* failing;
    uint32_t want;
    Lines lines;
  };
  // In the order of writing. Refusing DataDigest, the first, ends the call with 114 and one line;
  // refusing InitialR2T, the last, leaves all four lines and still returns 0.
  const Lines all = {"DataDigest=CRC32C", "HeaderDigest=None", "ImmediateData=Yes", "InitialR2T=No"};
  const Case cases[] = {
      {Options("", "", "", ""), nullptr, 0, {}},
      {Options("No", "Yes", "None", "CRC32C"), nullptr, 0, all},
      {Options("No", "Yes", "None", "CRC32C"), "InitialR2T", 0, all},  // refused by some adapters: no failure
      {Options("No", "Yes", "None", "CRC32C"), "DataDigest", 114, {"DataDigest=CRC32C"}},
      {Options("No", "", "", ""), nullptr, 0, {"InitialR2T=No"}},
  };
  for (const Setter set : setters)
    for (const Case& c : cases) {
      Journal::Reset();
      // Must come after Reset, which clears armed failures along with the lines.
      if (c.failing != nullptr) Journal::Fail(c.failing);
      // The message is null for cases that arm no failure; gtest prints that as (null).
      EXPECT_EQ(set(All(), &c.options), c.want) << c.failing;
      EXPECT_EQ(Journaled(), c.lines) << c.failing;
    }
  const MAL_LOGIN_OPTIONS o = Options("No", "", "", "");
  for (const Setter set : setters) {
    EXPECT_EQ(set(Bare(), &o), 114u);
    EXPECT_EQ(set(All(), nullptr), 4u);
  }
}

TEST_F(GroupSetters, InitiatorNames) {
  // Zeroed, so both name and alias start as empty strings, which the setter treats differently.
  MAL_ISCSI_LOGICAL_PROPERTIES p{};
  EXPECT_EQ(MAL_SetiSCSILogicalProperties(All(), &p), 0u);
  EXPECT_EQ(Journaled(), (Lines{"InitiatorAlias="}));  // an empty alias clears it; an empty name is left
  Journal::Reset();
  std::snprintf(p.initiator_name, sizeof p.initiator_name, "iqn.2026-01.com.example:host");
  std::snprintf(p.initiator_alias, sizeof p.initiator_alias, "host");
  p.qos.max_ios_per_second = 5000;  // not written
  EXPECT_EQ(MAL_SetiSCSILogicalProperties(All(), &p), 0u);
  EXPECT_EQ(Journaled(), (Lines{"InitiatorAlias=host", "InitiatoriSCSIName=iqn.2026-01.com.example:host"}));
  Journal::Reset();
  // The alias is written first, so refusing it must stop the call before the name: one line, not
  // two, is expected.
  Journal::Fail("InitiatorAlias");
  EXPECT_EQ(MAL_SetiSCSILogicalProperties(All(), &p), 114u);
  EXPECT_EQ(Journaled(), (Lines{"InitiatorAlias=host"}));
  EXPECT_EQ(MAL_SetiSCSILogicalProperties(Bare(), &p), 114u);
  EXPECT_EQ(MAL_SetiSCSILogicalProperties(All(), nullptr), 4u);
}

TEST_F(GroupSetters, FunctionSwitches) {
  struct Case {
    uint32_t value;
    uint32_t want;
    const char* line;  // null: nothing written
  };
  // Only 0 and 1 are accepted, written as no and yes; 2 gives 21 and leaves the journal empty.
  // This setter takes a pointer to the value, hence the null check at the end of the test, while
  // the iSNS one takes the value itself.
  const Case bios[] = {{1, 0, "iSCSIBIOSEnable=yes"}, {0, 0, "iSCSIBIOSEnable=no"}, {2, 21, nullptr}};
  for (const Case& c : bios) {
    Journal::Reset();
    EXPECT_EQ(MAL_SetiSCSIPhysicalProperties(All(), &c.value), c.want) << c.value;
    EXPECT_EQ(Journaled(), c.line == nullptr ? Lines{} : Lines{c.line}) << c.value;
  }
  // MAL_UNCHANGED has no special meaning here: it is refused with 21 like any other value above 1,
  // unlike in the NIC settings, where it skips a field.
  const Case isns[] = {{1, 0, "iSNSEnabled=yes"}, {0, 0, "iSNSEnabled=no"}, {2, 21, nullptr}, {MAL_UNCHANGED, 21, nullptr}};
  for (const Case& c : isns) {
    Journal::Reset();
    EXPECT_EQ(MAL_SetiSNSState(All(), c.value), c.want) << c.value;
    EXPECT_EQ(Journaled(), c.line == nullptr ? Lines{} : Lines{c.line}) << c.value;
  }
  EXPECT_EQ(MAL_SetiSNSState(Bare(), 2), 114u);  // the group is looked up first
  EXPECT_EQ(MAL_SetiSCSIPhysicalProperties(All(), nullptr), 4u);
}

TEST_F(GroupSetters, NicSettings) {
  struct Case {
    MAL_NIC_PHYS_SETTINGS s;
    uint32_t want;
    Lines lines;
  };
  const uint32_t keep = MAL_UNCHANGED;
  // A MAC address of all 0x00 or all 0xFF counts as not given. Values are checked before anything
  // is written: a speed of 500 with SR-IOV 3 gives 21 and no lines, though the same speed with
  // SR-IOV 1 is written. Likewise VEPA 7 holds back a good speed and a good MAC address. The
  // address is written in lower case with dashes, so 0xAA becomes "aa".
  const Case cases[] = {
      {{keep, keep, {0, 0, 0, 0, 0, 0}, keep, keep}, 0, {}},
      {{keep, keep, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, keep, keep}, 0, {}},
      {{keep, 500, {0, 0, 0, 0, 0, 0}, 3, keep}, 21, {}},
      {{keep, keep, {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC}, 1, 0}, 0,
       {"MacAddress=00-11-22-aa-bb-cc", "SRIOVState=Enabled", "VEPAState=Disabled"}},
      {{keep, 10000, {0x00, 0x11, 0x22, 0xAA, 0xBB, 0xCC}, keep, 7}, 21, {}},
      {{keep, 500, {0, 0, 0, 0, 0, 0}, 1, keep}, 0, {"MaxBitsPerSecond=500", "SRIOVState=Enabled"}},
  };
  for (const Case& c : cases) {
    Journal::Reset();
    EXPECT_EQ(MAL_SetNicPhysicalProperties(All(), &c.s), c.want) << c.s.max_bits_per_second;
    EXPECT_EQ(Journaled(), c.lines) << c.s.max_bits_per_second;
  }
  EXPECT_EQ(MAL_SetNicPhysicalProperties(All(), nullptr), 4u);
}

TEST_F(GroupSetters, PortStateAndBeacon) {
  struct Case {
    MAL_PORT_PHYS_SETTINGS s;  // beacon, state
    int beaconCode;            // not 0: the beacon fails leaving this status
    uint32_t want;
    Lines lines;
  };
  const uint32_t keep = MAL_UNCHANGED;
  // Beacon is the first field but the second action: the port state is written before it. Values
  // other than 0 and 1, such as state 2 or beacon 5, are skipped with a result of 0, not refused.
  // Status 147 is kept for starting a beacon that is already active; the same status on a stop, or
  // another status on a start, gives 114.
  const Case cases[] = {
      {{keep, 2}, 0, 0, {}},
      {{5, keep}, 0, 0, {}},
      {{1, 1}, 0, 0, {"PortState=Enabled", "Beacon(60|0|Enabled)"}},
      {{0, 0}, 0, 0, {"PortState=Disabled", "Beacon(0|0|Disabled)"}},
      {{1, keep}, VORI_STATUS_BEACON_OPERATION_ALREADY_ACTIVE, 147, {"Beacon(60|0|Enabled)"}},
      {{1, keep}, VORI_STATUS_TARGET_BUSY, 114, {"Beacon(60|0|Enabled)"}},
      {{0, keep}, VORI_STATUS_BEACON_OPERATION_ALREADY_ACTIVE, 114, {"Beacon(0|0|Disabled)"}},
  };
  for (const Case& c : cases) {
    Journal::Reset();
    if (c.beaconCode != 0) Journal::Fail("Beacon", c.beaconCode);
    EXPECT_EQ(MAL_SetPortPhysicalProperties(All(), &c.s), c.want) << c.s.beacon_state << " " << c.beaconCode;
    EXPECT_EQ(Journaled(), c.lines) << c.s.beacon_state << " " << c.beaconCode;
  }
  const MAL_PORT_PHYS_SETTINGS start = {1, keep};
  EXPECT_EQ(MAL_SetPortPhysicalProperties(Bare(), &start), 114u);
  EXPECT_EQ(MAL_SetPortPhysicalProperties(All(), nullptr), 4u);
}

TEST_F(GroupSetters, TargetTimeout) {
  // The timeout is signed: -1 must be journaled as "-1" and not as a large unsigned number.
  for (const int32_t eto : {-1, 30}) {
    Journal::Reset();
    EXPECT_EQ(MAL_SetTargetProperties(All(), &eto), 0u);
    EXPECT_EQ(Journaled(), (Lines{"ETO=" + std::to_string(eto)}));
  }
  EXPECT_EQ(MAL_SetTargetProperties(All(), nullptr), 4u);
}

// Arguments follow the first five slots of the ConfigureCHAP line, so a case can be read against
// its expected line from left to right. An empty argument means the field was not given.
MAL_AUTH_OPTIONS Auth(const char* method, const char* initiatorName, const char* initiatorSecret,
                      const char* targetName, const char* targetSecret) {
  MAL_AUTH_OPTIONS a{};
  std::snprintf(a.method, sizeof a.method, "%s", method);
  std::snprintf(a.initiator_chap_name, sizeof a.initiator_chap_name, "%s", initiatorName);
  std::snprintf(a.initiator_secret, sizeof a.initiator_secret, "%s", initiatorSecret);
  std::snprintf(a.target_chap_name, sizeof a.target_chap_name, "%s", targetName);
  std::snprintf(a.target_secret, sizeof a.target_secret, "%s", targetSecret);
  return a;
}

TEST_F(GroupSetters, ConfigureChap) {
  struct Case {
    MAL_AUTH_OPTIONS auth;
    uint32_t want;
    const char* line;  // null: nothing run
  };
  MAL_AUTH_OPTIONS unterminated = Auth("One-Way CHAP", "", "", "", "");
  // snprintf would have put a NUL at the end, so the field is filled directly. The setter has to
  // bound its reading by the size of the field and refuse the secret as too long.
  std::memset(unterminated.target_secret, 'x', sizeof unterminated.target_secret);  // 20 characters, no NUL
  // A given secret must have 12 to 16 characters: 11 and 17 give 21, 12 and 16 pass. An empty one
  // is let through and sent as absent, which the action above refuses with 114. The method is
  // matched without regard to case but sent as the caller wrote it, as "one-way chap" shows.
  const Case cases[] = {
      {Auth("One-Way CHAP", "", "", "", "abcdefghijk"), 21, nullptr},         // 11 characters
      {Auth("One-Way CHAP", "", "", "", "abcdefghijklmnopq"), 21, nullptr},   // 17
      {unterminated, 21, nullptr},
      {Auth("Kerberos", "", "", "", "abcdefghijkl"), 21, nullptr},
      {Auth("", "", "", "", "abcdefghijkl"), 21, nullptr},
      {Auth("Mutual CHAP", "", "abcdefghijk", "", "abcdefghijkl"), 21, nullptr},
      /* The stored secrets read back as a mask: never sent in their place.
       * Kept, with the method and names as stored, nothing is to change. */
      {Auth("One-Way CHAP", "", "", "", ""), 0, nullptr},
      {Auth("One-Way CHAP", "iname", "", "tname", ""), 0, nullptr},
      {Auth("One-Way CHAP", "", "", "other", ""), 114, "ConfigureCHAP(One-Way CHAP|iname|~|other|~|Required)"},
      {Auth("one-way chap", "", "", "", "abcdefghijkl"), 0,
       "ConfigureCHAP(one-way chap|iname|~|tname|abcdefghijkl|Required)"},
      {Auth("One-Way CHAP", "me", "", "you", "abcdefghijklmnop"), 0,
       "ConfigureCHAP(One-Way CHAP|me|~|you|abcdefghijklmnop|Required)"},
      {Auth("Mutual CHAP", "", "", "", "abcdefghijkl"), 114,
       "ConfigureCHAP(Mutual CHAP|iname|~|tname|abcdefghijkl|Required)"},
      {Auth("Mutual CHAP", "", "ABCDEFGHIJKL", "", "abcdefghijkl"), 0,
       "ConfigureCHAP(Mutual CHAP|iname|ABCDEFGHIJKL|tname|abcdefghijkl|Required)"},
  };
  for (const Case& c : cases) {
    Journal::Reset();
    EXPECT_EQ(MAL_ConfigureCHAP(Authentication(), &c.auth), c.want) << c.auth.method << " " << c.auth.target_secret;
    EXPECT_EQ(Journaled(), c.line == nullptr ? Lines{} : Lines{c.line}) << c.auth.method;
  }
  EXPECT_EQ(MAL_ConfigureCHAP(Authentication(), nullptr), 4u);
  const MAL_AUTH_OPTIONS valid = Auth("One-Way CHAP", "", "", "", "abcdefghijkl");
  EXPECT_EQ(MAL_ConfigureCHAP(All(), &valid), 114u);  // no CHAP settings to read
}

TEST_F(GroupSetters, SecretsStayOutOfTheTrace) {
  CapturedLog log(0x80000);  // a trace line per model call
  // The two secrets differ only in case. The searches below are case-sensitive, so each finds its
  // own secret and not the other.
  const MAL_AUTH_OPTIONS mutual = Auth("Mutual CHAP", "", "ABCDEFGHIJKL", "", "abcdefghijkl");
  EXPECT_EQ(MAL_SetiSCSIAuthOptions(All(), &mutual), 0u);
  const std::string text = log.Text();
  // Shows that the call did reach the captured log. Without this, the two searches for secrets
  // would also pass on an empty log.
  EXPECT_NE(text.find("ConfigureCHAP"), std::string::npos);
  EXPECT_EQ(text.find("ABCDEFGHIJKL"), std::string::npos);
  EXPECT_EQ(text.find("abcdefghijkl"), std::string::npos);
}

TEST_F(GroupSetters, AuthOptionSetters) {
  using Setter = uint32_t (*)(uint32_t, const MAL_AUTH_OPTIONS*);
  // Each setter goes through its own login options group to the Authentication group within it.
  // The groups are built alike, so the cases expect the same lines from the three.
  const Setter setters[] = {MAL_SetiSCSIAuthOptions, MAL_SetSendTargetPortalAuthOptions, MAL_SetTargetAuthOptions};
  struct Case {
    MAL_AUTH_OPTIONS auth;
    uint32_t want;
    Lines lines;
  };
  // The method picks the action: NONE, in upper or mixed case, runs DeleteCHAP, and a CHAP method
  // goes on to ConfigureCHAP. An empty method is refused with 21 even beside a good secret; it
  // does not fall back to the stored method.
  const Case cases[] = {
      {Auth("NONE", "", "", "", ""), 0, {"DeleteCHAP(~)"}},
      {Auth("", "", "", "", "abcdefghijkl"), 21, {}},
      {Auth("Kerberos", "", "", "", ""), 21, {}},
      {Auth("One-Way CHAP", "", "", "t", "abcdefghijkl"), 0, {"ConfigureCHAP(One-Way CHAP|iname|~|t|abcdefghijkl|Required)"}},
  };
  for (const Setter set : setters)
    for (const Case& c : cases) {
      Journal::Reset();
      EXPECT_EQ(set(All(), &c.auth), c.want) << c.auth.method;
      EXPECT_EQ(Journaled(), c.lines) << c.auth.method;
    }
  const MAL_AUTH_OPTIONS none = Auth("None", "", "", "", "");
  Journal::Reset();
  Journal::Fail("DeleteCHAP");
  EXPECT_EQ(MAL_SetTargetAuthOptions(All(), &none), 114u);
  EXPECT_EQ(MAL_SetTargetAuthOptions(Bare(), &none), 114u);
  EXPECT_EQ(MAL_SetTargetAuthOptions(All(), nullptr), 4u);
}

}  // namespace
