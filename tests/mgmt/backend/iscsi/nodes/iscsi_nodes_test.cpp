/* Node primitives of the iSCSI back end: address and status texts, the
 * session record's properties, look-ups, creators and the targets'
 * extended time-out. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;

TEST(IscsiTexts, AddressesAndSessionStatuses) {
  const std::uint8_t v4[16] = {10, 1, 2, 3, 9, 9, 9, 9};
  const std::uint8_t v6[16] = {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34};
  const struct {
    const std::uint8_t* bytes;
    std::uint8_t type;
    const char* text;
  } kAddresses[] = {
      {v4, 0, "0.0.0.0"},
      {v4, 1, "10.1.2.3"},
      {v4, 3, "10.1.2.3"},
      {v4, 5, "10.1.2.3"},
      {v6, 0x10, "FE80:0000:0000:0000:0000:0000:0000:1234"},
  };
  for (const auto& c : kAddresses) {
    char out[VORI_IPV6_TEXT_SIZE];
    // The buffer starts full of x, so a text left without its terminating NUL would run on into
    // them and fail the comparison.
    std::memset(out, 'x', sizeof out);
    ipaddr_to_string(c.bytes, out, c.type);
    EXPECT_STREQ(out, c.text) << "type " << int{c.type};
  }
  // The text depends on more than one bit: 0x21 and 0x2020 share bit 0x20, yet the first reads
  // Open and the second Closed.
  const struct {
    std::uint32_t status;
    const char* text;
  } kStatuses[] = {{0x21, "Open"}, {0x40, "In Recovery"}, {0x1000, "In Recovery"}, {0x2020, "Closed"},
                   {0x102, "Login in Progress"}, {0, "Unknown"}, {0x10, "Unknown"}};
  for (const auto& c : kStatuses) EXPECT_STREQ(vori_session_status_text(c.status), c.text) << c.status;
}

class IscsiNodesTest : public IscsiTest {};

/* One session whose options show the rules of the negotiated texts. */
TEST_F(IscsiNodesTest, SessionPropertiesFollowTheRecord) {
  const char secret[] = "0123456789ABCDEF"; /* 16 characters, no NUL in the field */
  StartWith([&](IscsiFunction& fw) {
    // The target has to be there before the session that names it can hang below it in the tree,
    // so both are set up with the same iqn text.
    fw.targets.push_back(Target(1, "iqn.2001-04.com.example:t1", {Portal(5)}, 7));
    IscsiSession s = Session(3, "iqn.2001-04.com.example:t1");
    s.options[0] = 0x1; /* InitialR2T set, ImmediateData clear */
    // The length is little-endian: 0x00 in byte 4 and 0x20 in byte 5 make 0x2000, which is 8192.
    s.options[4] = 0x00;
    s.options[5] = 0x20; /* first_burst_length 8192 */
    s.flags = 0x1;       /* not persistent */
    auto& o = s.connections[0].options;
    o[1] = 1;                          /* header digest CRC32C */
    o[20] = 1;                         /* CHAP */
    o[24] = 1;                         /* mutual */
    std::memcpy(&o[284], secret, 16);  /* intr_secret */
    fw.sessions.push_back(s);
  });
  // The name is given in another letter case than the firmware's, so this also shows that target
  // names are compared without regard to case.
  node* target = TargetNamed("IQN.2001-04.com.example:T1");
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(Cached(target, "TargetType"), "Static");
  node* session = get_first_instance(target, "Session");
  ASSERT_NE(session, nullptr);
  node* negotiated = Group(session, "SessionNegotiatedLoginOptions");
  EXPECT_EQ(Cached(negotiated, "InitialR2T"), "Yes");
  EXPECT_EQ(Cached(negotiated, "ImmediateData"), "No");
  // The record does hold 8192, but iSCSI uses FirstBurstLength only for unsolicited data.
  // InitialR2T Yes together with ImmediateData No rules such data out, so the number is not shown.
  EXPECT_EQ(Cached(negotiated, "FirstBurstLength"), "Irrelevant");
  node* auth = Group(Group(session, "SessionLoginOptions"), "Authentication");
  EXPECT_EQ(Cached(auth, "AuthenticationMethod"), "Mutual CHAP");
  // The secret fills its 16 bytes and has no terminator there, so the stored text must be ended by
  // its length. A plain string copy would run into the option bytes behind it.
  EXPECT_EQ(Cached(auth, "InitiatorSecret"), secret);
  EXPECT_NE(Got(auth, "InitiatorSecret"), secret) << "a secret is never shown in the clear";
  EXPECT_EQ(Cached(Group(session, "SessionLoginOptions"), "HeaderDigest"), "CRC32C");

  node* conn = get_first_instance(session, "Connection");
  ASSERT_NE(conn, nullptr);
  EXPECT_EQ(Got(conn, "RedirectedDestinationPort"), "N/A");
  EXPECT_EQ(Cached(conn, "RedirectedDestinationIPAddress"), "N/A");
  EXPECT_EQ(Cached(conn, "Status"), "Logged-in");
  EXPECT_EQ(Cached(conn, "SourceIPAddress"), "10.0.0.100");
  EXPECT_EQ(Got(session, "SessionStatus"), "Open");
  // The qualifier is the last two bytes of the six-byte ISID: 0003 out of 800000000003.
  EXPECT_EQ(Cached(session, "ISID"), "800000000003");
  EXPECT_EQ(Cached(session, "ISIDQualifier"), "0003");
  EXPECT_EQ(Cached(session, "Persistent"), "False");
  EXPECT_EQ(Cached(session, "iSCSIBoot"), "False");
}

TEST_F(IscsiNodesTest, ANodeWithoutHandleDataAnswersOne) {
  StartWith([](IscsiFunction& fw) { fw.targets.push_back(Target(1, "iqn.t", {Portal(5)})); });
  node* target = TargetNamed("iqn.t");
  ASSERT_NE(target, nullptr);
  // A session node made with three null arguments exists in the tree but has no firmware handle
  // behind it. Calls that need the handle must answer 1, or an error status for a property read,
  // instead of following it.
  node* session = initialize_Session(target, nullptr, nullptr, nullptr);
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(get_session_attribs(Function(), 0, Port(), session), 1);
  std::string value;
  EXPECT_NE(Get(session, "SessionStatus", &value), VORI_STATUS_SUCCESS);
  EXPECT_EQ(VORI_update_connection_props(nullptr, session), 1);
  // The node was made by hand in this test, so it is also taken out by hand, together with
  // whatever handles hang on it.
  ASSERT_EQ(vori_delete_with_handles(session), VORI_STATUS_SUCCESS);
}

TEST_F(IscsiNodesTest, LookUpsOfPortalsAndTargets) {
  StartWith([](IscsiFunction& fw) {
    // The first argument becomes the last number of the address, so Portal(7, 3261) is 10.0.0.7.
    // Two portals share port 3261 on purpose: a search by port alone is then ambiguous and must
    // settle on the first.
    fw.targets.push_back(Target(1, "iqn.t", {Portal(5, 3260), Portal(6, 3261), Portal(7, 3261)}));
  });
  node* target = TargetNamed("iqn.t");
  ASSERT_NE(target, nullptr);
  const auto portals = Instances(target, "TargetPortal");
  ASSERT_EQ(portals.size(), 3u);
  EXPECT_EQ(find_target_portal(target, "", "3261"), portals[1]) << "an empty address matches the first of the port";
  EXPECT_EQ(find_target_portal(target, "", ""), portals[0]);
  EXPECT_EQ(find_target_portal(target, "10.0.0.7", "3261"), portals[2]);
  EXPECT_EQ(find_target_portal(target, "10.0.0.7", "3260"), nullptr);
  // The start value -1 is no instance of a portal, so the comparison below can only hold if the
  // call stored one.
  std::int32_t instance = -1;
  EXPECT_EQ(validate_target_portal(target, &instance, "10.0.0.7", ""), 0) << "an empty port gives the instance";
  EXPECT_EQ(instance, portals[2]->u.grp->multi_instance->instance);
  // Here an empty address is no wildcard, unlike in find_target_portal, where the same pair finds
  // portals[1].
  EXPECT_EQ(validate_target_portal(target, &instance, "", "3261"), 1) << "the address must match";

  // The status is cleared first, so a success code afterwards proves that the refused set-up
  // itself left it alone.
  vori_reset_last_status();
  EXPECT_EQ(setup_target(Lhba(), "IQN.T", nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS) << "a name taken sets no status";
  EXPECT_EQ(TargetNames().size(), 1u);
}

TEST_F(IscsiNodesTest, The257thTargetIsRefused) {
  // The function starts without targets, so the loop below fills the table from the first place to
  // the 256th.
  StartWith([](IscsiFunction&) {});
  for (int i = 0; i < 256; ++i) {
    const std::string name = "iqn.t" + std::to_string(i);
    // The last argument marks a discovered target. It is 1 for odd numbers, which is why iqn.t1 is
    // checked for Discovered below.
    ASSERT_NE(setup_target(Lhba(), name.c_str(), nullptr, nullptr, nullptr, i % 2), nullptr) << i;
  }
  EXPECT_EQ(Cached(TargetNamed("iqn.t1"), "TargetType"), "Discovered");
  EXPECT_EQ(Cached(TargetNamed("iqn.t1"), "ETO"), "20") << "the controller's default";
  EXPECT_EQ(setup_target(Lhba(), "iqn.t256", nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_MAX_TARGETS_REACHED);
}

/* ---- extended time-out ---- */

class EtoTest : public IscsiTest {
 protected:
  void SetUp() override {
    IscsiTest::SetUp();
    StartWith([](IscsiFunction& fw) {
      fw.targets.push_back(Target(1, "iqn.busy", {Portal(5), Portal(6)}));
      fw.targets.push_back(Target(2, "iqn.idle", {Portal(7)}));
      fw.sessions.push_back(Session(3, "iqn.busy", 5));
      fw.sessions.push_back(Session(4, "iqn.busy", 6));
      // The two sessions hold different values, so a test can tell which of them a read came from.
      fw.sessions[0].extended_timeout = 40;
      fw.sessions[1].extended_timeout = 50;
    });
    busy_ = TargetNamed("iqn.busy");
    idle_ = TargetNamed("iqn.idle");
    ASSERT_NE(busy_, nullptr);
    ASSERT_NE(idle_, nullptr);
    ASSERT_EQ(Instances(busy_, "Session").size(), 2u);
    // Commands sent while starting are dropped from the journal, so the tests count only their
    // own.
    Sim().ClearJournal();
  }
  void TearDown() override {
    // The driver type lives in a global that outlasts the test, so the callback bit is taken off
    // here even when a test failed half-way. Function() counts from one and the array from zero,
    // hence the minus one.
    vori_glob.iscsi.driver_type[Function() - 1] =
        static_cast<char>(vori_glob.iscsi.driver_type[Function() - 1] & ~VORI_CHANNEL_CALLBACK);
    IscsiTest::TearDown();
  }
  node* busy_ = nullptr;
  node* idle_ = nullptr;
};

TEST_F(EtoTest, ASetReachesEverySessionAndAReadTheFirst) {
  EXPECT_EQ(Set(busy_, "ETO", "60"), VORI_STATUS_SUCCESS);
  // One command goes out per session. Its request holds the session's id at byte 0, the flags at
  // byte 4 and the new value at byte 8, so the ids must be 3 and 4 in the order of the sessions.
  const auto sets = Commands(kInitiator, 17);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(backend_test::Le32(Request(sets[0]), 0), 3u);
  EXPECT_EQ(backend_test::Le32(Request(sets[1]), 0), 4u);
  EXPECT_EQ(backend_test::Le32(Request(sets[1]), 4), 1u) << "param_flags";
  EXPECT_EQ(backend_test::Le32(Request(sets[1]), 8), 60u);
  EXPECT_EQ(Cached(busy_, "ETO"), "60");

  Sim().ClearJournal();
  EXPECT_EQ(Set(idle_, "ETO", "45"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Commands(kInitiator, 17).empty()) << "a target without sessions only stores";
  EXPECT_EQ(Cached(idle_, "ETO"), "45");

  // The values are changed in the firmware behind the tree's back: a read that answered from the
  // stored property would still give 60.
  Fw().sessions[0].extended_timeout = 99;
  Fw().sessions[1].extended_timeout = 11;
  EXPECT_EQ(Got(busy_, "ETO"), "99") << "the first session's value, not the stored one";
}

TEST_F(EtoTest, ACallbackFunctionShowsNotApplicable) {
  vori_glob.iscsi.driver_type[Function() - 1] =
      static_cast<char>(vori_glob.iscsi.driver_type[Function() - 1] | VORI_CHANNEL_CALLBACK);
  EXPECT_EQ(Got(busy_, "ETO"), "N/A");
  EXPECT_NE(Set(busy_, "ETO", "60"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CFG_ETO_NOT_SUPPORTED);
  EXPECT_TRUE(Commands(kInitiator, 17).empty());
}

TEST_F(EtoTest, RefreshSetsTheDefaultOnIdleTargetsOnly) {
  EXPECT_EQ(Cached(busy_, "ETO"), "40");
  Fw().default_extended_timeout = 75;
  // A value other than the default is stored first, so that 75 can only come from the refresh. The
  // busy target keeps the 40 that its first session reported at the start.
  set_prop_val(idle_, "ETO", "1");
  EXPECT_EQ(refresh_eto(Lhba(), 0, Port()), 0);
  EXPECT_EQ(Cached(idle_, "ETO"), "75");
  EXPECT_EQ(Cached(busy_, "ETO"), "40");
}

TEST_F(EtoTest, AConfigurationTooShortGivesInsufficientBuffer) {
  // The firmware's answer is made shorter than the record that holds the time-out, then longer.
  // Only the short one is an error; with 400 bytes the value is still found at its place.
  Fw().session_config_size = 200;
  EXPECT_EQ(get_eto_prop(Function(), 0, Port(), busy_, 0), VORI_STATUS_INSUFFICIENT_BUFFER);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INSUFFICIENT_BUFFER);
  Fw().session_config_size = 400;
  EXPECT_EQ(get_eto_prop(Function(), 0, Port(), busy_, 0), 0) << "a longer one is read whole, its record used";
  EXPECT_EQ(Cached(busy_, "ETO"), "40");
}

}  // namespace
}  // namespace iscsi_test
