/* Send-target portals and SendTargets discovery: additions and deletions
 * with their savestp.txt lines, the Discovery refresh, discovery through
 * one portal and the refresh of all available targets. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "scoped_paths.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/targets/send_targets.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using backend_test::Le32;
using sim::cna::IscsiSendTargetPortal;
using vori_iscsi::Put;

// Codes by which Commands() picks requests out of the journal. One discovery through a portal is
// expected to show one login, one kSendTargets and one logout, with kMoreTargets between them only
// where the first answer was cut short and the limit leaves room.
constexpr std::uint8_t kLogin = 23, kLogout = 24, kSendTargets = 33, kMoreTargets = 34;
// The first three fields of a saved line name the function it belongs to; a line that starts with
// iSCSIPhysicalHBA1 instead is another function's and must not touch this tree.
const std::string kKey = "Vortigen0,iSCSIPhysicalHBA0,LogicalHBA0";

/* A send-target portal at 10.0.0.`last` listing `count` targets, each
 * with `entries` entries of one portal. */
IscsiSendTargetPortal StPortal(std::uint8_t last, int count, int entries = 1, const std::string& prefix = "t") {
  IscsiSendTargetPortal p{Portal(last), {}, {}};
  for (int i = 0; i < count; ++i) {
    // The entries are copies of one portal: they make each target's record longer without adding
    // targets, which is how a test fills an answer with few targets.
    const std::vector<IscsiPortal> at(static_cast<std::size_t>(entries), Portal(100));
    // Names count from 0, so a `count` of 2 gives t0 and t1; the ids run from 1000 in step with
    // them.
    p.targets.push_back(Target(static_cast<std::uint32_t>(1000 + i),
                               "iqn.2001-04.com.example:" + prefix + std::to_string(i), at));
  }
  return p;
}

/* A savestp.txt line of function 0 with empty option fields. */
std::string Line(const std::string& ip, const std::string& port, const std::string& chap_param = "") {
  // With `chap_param` left empty the field is still there, between its commas, so the fields after
  // it keep their places.
  return kKey + "," + ip + "," + port + ",00-00-00-00-00-00,Yes,Yes,None,None,None,,,,," + chap_param +
         ",Prohibited,Prohibited\n";
}

class SendTargetPortalsTest : public IscsiTest {
 protected:
  // Hides the base's StartWith. The initiator's line is written after the start, so it replaces
  // whatever the start left in that file.
  void StartWith(const std::function<void(IscsiFunction&)>& fill, int generation = 3) {
    IscsiTest::StartWith(fill, generation);
    WriteText(VORI_SAVED_INITIATOR, kDefaultInitiatorLine);
  }
  // Looked up again on each call, as are the portals, so a test that starts twice or deletes a
  // node does not hold on to a node of the former tree.
  static node* Discovery() { return Group(Lhba(), "Discovery"); }
  static std::vector<node*> Portals() { return Instances(Discovery(), "SendTargetPortal"); }
  static VORI_status_t Add(const char* ip, const char* port = "3260") {
    return Act(Discovery(), "AddSendTargetPortal", {ip, port});
  }
  testing_support::ScopedPaths files_{VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR};
};

// Either a node or a saved line is enough to make an addition a duplicate, and the port counts as
// part of the portal's identity.
TEST_F(SendTargetPortalsTest, AddRefusesDuplicatesInTreeAndFile) {
  StartWith([](IscsiFunction&) {});
  ASSERT_EQ(Add("10.0.0.7"), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Portals().size(), 1u);
  EXPECT_EQ(Cached(Portals()[0], "PortNumber"), "3260");
  EXPECT_EQ(Cached(Group(Group(Portals()[0], "SendTargetPortalLoginOptions"), "Authentication"), "CHAPParam"),
            "Prohibited");
  EXPECT_NE(ReadText(VORI_SAVED_SEND_TARGETS).find(kKey + ",10.0.0.7,3260,"), std::string::npos);
  EXPECT_EQ(Add("10.0.0.7"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_DUPLICATE_STP);
  /* The node gone by hand, its line kept. */
  ASSERT_EQ(vori_delete_with_handles(Portals()[0]), VORI_STATUS_SUCCESS);
  // The tree no longer has the portal, so this refusal can come only from the line that the first
  // Add saved.
  EXPECT_EQ(Add("10.0.0.7"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_DUPLICATE_STP);
  EXPECT_EQ(Add("10.0.0.7", "3261"), VORI_STATUS_SUCCESS);
}

TEST_F(SendTargetPortalsTest, AddressesByGeneration) {
  StartWith([](IscsiFunction&) {}, 3);
  EXPECT_EQ(Add("fe80::7"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_IPV6_NOT_SUPPORTED);
  EXPECT_TRUE(Portals().empty());

  StartWith([](IscsiFunction&) {}, 5);
  ASSERT_EQ(Add("fe80::7"), VORI_STATUS_SUCCESS);
  // The :: of fe80::7 stands for six zero groups. Tree and file both hold the full form in
  // capitals, so one address has one spelling when lines are compared as text.
  const std::string full = "FE80:0000:0000:0000:0000:0000:0000:0007";
  EXPECT_EQ(Cached(Portals()[0], "IPAddress"), full);
  EXPECT_NE(ReadText(VORI_SAVED_SEND_TARGETS).find("," + full + ",3260,"), std::string::npos);
}

TEST_F(SendTargetPortalsTest, NotEnabledRefusesEveryAction) {
  StartWith([](IscsiFunction&) {});
  ASSERT_EQ(Add("10.0.0.7"), VORI_STATUS_SUCCESS);
  Put(Lhba(), "Enabled", "False");
  EXPECT_EQ(Add("10.0.0.8"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ISCSI_NOT_ENABLED);
  // Cleared so that the next check cannot pass on the code left by the refusal before it.
  vori_reset_last_status();
  EXPECT_EQ(Act(Portals()[0], "DiscoverTargets"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ISCSI_NOT_ENABLED);
  vori_reset_last_status();
  EXPECT_EQ(Act(Discovery(), "RefreshAvailableTargets"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ISCSI_NOT_ENABLED);
}

TEST_F(SendTargetPortalsTest, DeleteRemovesLineOrKeepsNode) {
  StartWith([](IscsiFunction&) {});
  ASSERT_EQ(Add("10.0.0.7"), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Add("10.0.0.8"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Act(Discovery(), "DeleteSendTargetPortal", {"5"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_INSTANCE_NUM);
  ASSERT_EQ(Act(Discovery(), "DeleteSendTargetPortal", {"0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(ReadText(VORI_SAVED_SEND_TARGETS).find("10.0.0.7"), std::string::npos);
  ASSERT_EQ(Portals().size(), 1u);
  /* An empty line: the file cannot be rewritten. */
  WriteText(VORI_SAVED_SEND_TARGETS, ReadText(VORI_SAVED_SEND_TARGETS) + "\n");
  // The node has to stay when its line cannot be taken out; otherwise the tree would lack a portal
  // that the file still lists.
  EXPECT_EQ(Act(Discovery(), "DeleteSendTargetPortal", {"1"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(Portals().size(), 1u);
}

TEST_F(SendTargetPortalsTest, LinesMatchWholeFields) {
  StartWith([](IscsiFunction&) {});
  ASSERT_EQ(Add("10.0.0.7"), VORI_STATUS_SUCCESS);
  node* stp = Portals()[0];
  EXPECT_EQ(VORI_sync_stp_with_file(nullptr, nullptr, Lhba(), stp, "10.0.0.7", "3260"), 0);
  EXPECT_EQ(VORI_sync_stp_with_file(nullptr, nullptr, Lhba(), stp, "10.0.0.7", "326"), 1);
  EXPECT_EQ(VORI_sync_stp_with_file(nullptr, nullptr, Lhba(), stp, "10.0.0.70", "3260"), 1);
  EXPECT_EQ(VORI_sync_stp_with_file(nullptr, nullptr, Lhba(), nullptr, "10.0.0.7", "3260"), 1);
  // The result runs the other way round here: 1 means the portal is in the tree, 0 that it is not.
  EXPECT_EQ(check_for_stp_in_VORI(Discovery(), "10.0.0.7", "3260"), 1);
  EXPECT_EQ(check_for_stp_in_VORI(Discovery(), "10.0.0.7", "326"), 0);
}

TEST_F(SendTargetPortalsTest, DiscoveryRefreshFollowsTheFile) {
  StartWith([](IscsiFunction&) {});
  ASSERT_EQ(Add("10.0.0.7"), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Add("10.0.0.8"), VORI_STATUS_SUCCESS);
  /* The first portal's line gone, two lines without nodes, one of another
   * function. */
  WriteText(VORI_SAVED_SEND_TARGETS, Line("10.0.0.8", "3260", "Required") + Line("10.0.0.9", "3261") +
                                         Line("10.0.0.10", "3262", "Preferred") +
                                         "Vortigen0,iSCSIPhysicalHBA1,LogicalHBA0,10.0.0.11,3260\n");
  ASSERT_EQ(group_Discovery(Discovery()), VORI_STATUS_SUCCESS);
  std::vector<std::string> seen;
  for (node* p : Portals()) seen.push_back(Cached(p, "IPAddress") + ":" + Cached(p, "PortNumber"));
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"10.0.0.10:3262", "10.0.0.8:3260", "10.0.0.9:3261"}));
  for (node* p : Portals()) {
    node* auth = Group(Group(p, "SendTargetPortalLoginOptions"), "Authentication");
    const std::string ip = Cached(p, "IPAddress");
    EXPECT_EQ(Cached(auth, "CHAPParam"), ip == "10.0.0.9" ? "Prohibited" : ip == "10.0.0.10" ? "Preferred" : "Prohibited")
        << ip;
  }
}

TEST_F(SendTargetPortalsTest, DiscoverThroughOnePortal) {
  StartWith([](IscsiFunction& fw) { fw.send_target_portals.push_back(StPortal(7, 2)); });
  ASSERT_EQ(Add("10.0.0.7"), VORI_STATUS_SUCCESS);
  node* stp = Portals()[0];
  // The journal is emptied so that the counts below cover this one discovery.
  Sim().ClearJournal();
  ASSERT_EQ(Act(stp, "DiscoverTargets"), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Fw().text_keys.back(), "SendTargets=All");
  const auto logins = Commands(kInitiator, kLogin);
  ASSERT_EQ(logins.size(), 1u);
  const auto r = Request(logins[0]);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data())), "iSCSI");
  EXPECT_EQ(r[508] & 0x10, 0x10);
  EXPECT_EQ(Le32(r, 520), 0xFFFFFFFFu);
  // The discovery session is ended by the action itself: one logout for the one login, and no
  // session left in the firmware.
  EXPECT_EQ(Commands(kInitiator, kLogout).size(), 1u);
  EXPECT_TRUE(Fw().discovery_sessions.empty());
  EXPECT_EQ(TargetNames().size(), 2u);
  EXPECT_NE(TargetNamed("iqn.2001-04.com.example:t1"), nullptr);
  EXPECT_EQ(Cached(TargetNamed("iqn.2001-04.com.example:t1"), "TargetType"), "Discovered");

  /* A name in capitals is asked for in lower case. */
  ASSERT_EQ(Act(stp, "DiscoverTargets", {"IQN.X"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Fw().text_keys.back(), "SendTargets=iqn.x");
  EXPECT_EQ(Act(stp, "DiscoverTargets", {"iqn_bad"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_ISCSI_NAME);

  /* Without its line: no login. */
  WriteText(VORI_SAVED_SEND_TARGETS, "");
  Sim().ClearJournal();
  // The node is still in the tree, but the action needs the saved line too and gives up before it
  // sends a login.
  EXPECT_EQ(Act(stp, "DiscoverTargets"), VORI_STATUS_FAILURE);
  EXPECT_TRUE(Commands(kInitiator, kLogin).empty());
}

// The portal offers 40 targets and the first answer holds 29. Generation 5 asks for the rest only
// up to the sum of the two queue counts: 17 + 18 = 35 leaves 6 to ask for, while 10 + 10 = 20 is
// already passed. Generation 3 asks for none, though its counts would allow it.
TEST_F(SendTargetPortalsTest, AnswersThatDidNotFit) {
  /* 60 entries a target: 2,148 bytes a record, 29 of them in one answer. */
  const struct {
    int generation;
    std::array<std::uint32_t, 2> sq_counts;
    std::size_t asked_more, targets;
  } kCases[] = {
      {3, {128, 128}, 0, 29},
      {5, {17, 18}, 1, 35},
      /* The first answer holds more than the largest count: none asked. */
      {5, {10, 10}, 0, 29},
  };
  for (const auto& c : kCases) {
    StartWith(
        [&](IscsiFunction& fw) {
          fw.send_target_portals.push_back(StPortal(7, 40, 60));
          fw.send_target_portals.push_back(StPortal(7, 0));
        },
        c.generation);
    // Set after the start and before the discovery, as it is the discovery that has to see these
    // counts.
    Sim().FindAdapter(0)->sq_counts = c.sq_counts;
    ASSERT_EQ(Add("10.0.0.7"), VORI_STATUS_SUCCESS);
    Sim().ClearJournal();
    // A list cut short still counts as success, even though some of the 40 targets get no node.
    EXPECT_EQ(Act(Portals()[0], "DiscoverTargets"), VORI_STATUS_SUCCESS) << c.generation;
    EXPECT_EQ(Commands(kInitiator, kSendTargets).size(), 1u);
    const auto more = Commands(kInitiator, kMoreTargets);
    ASSERT_EQ(more.size(), c.asked_more) << c.generation;
    if (!more.empty()) {
      // Two 16-bit fields, low byte first: the position to go on from, 29 as the first answer held
      // 0 to 28, and the number of targets wanted, 35 - 29 = 6.
      EXPECT_EQ(Request(more[0])[0] | Request(more[0])[1] << 8, 29);
      EXPECT_EQ(Request(more[0])[2] | Request(more[0])[3] << 8, 6);
    }
    EXPECT_EQ(TargetNames().size(), c.targets) << c.generation;
    EXPECT_TRUE(Fw().discovery_sessions.empty());
    std::remove(VORI_SAVED_SEND_TARGETS);
    std::remove(VORI_SAVED_TARGETS); /* the next start would replay them */
  }
}

// One portal that fails makes the whole refresh report failure, with the count in the status text,
// but it does not undo or prevent what the other portal finds.
TEST_F(SendTargetPortalsTest, RefreshCountsFailedPortals) {
  StartWith([](IscsiFunction& fw) { fw.send_target_portals.push_back(StPortal(7, 2)); });
  ASSERT_EQ(Add("10.0.0.7"), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Add("10.0.0.8"), VORI_STATUS_SUCCESS); /* nothing answers there */
  Sim().ClearJournal();
  EXPECT_EQ(Act(Discovery(), "RefreshAvailableTargets"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_REFRESH_TARGET_FAILURE);
  EXPECT_EQ(LastStatusText(), "1 out of 2 SendTargetsPortals are failed to discover targets.");
  EXPECT_EQ(TargetNames().size(), 2u);
  EXPECT_EQ(Commands(kInitiator, kLogout).size(), 1u);
  EXPECT_TRUE(Fw().discovery_sessions.empty());
}

}  // namespace
}  // namespace iscsi_test
