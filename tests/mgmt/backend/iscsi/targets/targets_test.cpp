/* Static targets and target portals added and deleted by hand: nodes,
 * saved lines and persistent logins, the checks before anything is made,
 * the session check that guards a deletion, and the duplicate test. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "scoped_paths.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/targets/login.h"
#include "backend/iscsi/saved/saved_files.h"
#include "backend/iscsi/targets/targets.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using backend_test::Mailboxes;
using vori_iscsi::Put;

constexpr const char* kName = "iqn.2001-04.com.example:t1";
constexpr std::uint8_t kAddPersistent = 27, kDeletePersistent = 28, kFetchName = 6;


/* Straight to an action, as the model calls it after its checks. */
VORI_status_t Direct(action_function f, node* context, const char* name, std::initializer_list<const char*> values) {
  char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
  std::size_t i = 0;
  for (const char* v : values) std::snprintf(params[i++], VORI_VALUE_SIZE, "%s", v);
  return f(context, internal_get_node(context, name, VORI_NODE_ACTION), params);
}

class TargetsTest : public IscsiTest {
 protected:
  void TearDown() override {
    sim::cna::ClearPersistentLogins(PortZeroIscsi());
    IscsiTest::TearDown();
  }
  void StartEmpty() { StartWith([](IscsiFunction&) {}); }
  static VORI_status_t AddTarget(std::initializer_list<const char*> values) {
    return Direct(do_AddTarget, Lhba(), "AddTarget", values);
  }
  static std::vector<node*> Portals(node* target) { return Instances(target, "TargetPortal"); }
  testing_support::ScopedPaths files_{VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR};
};

TEST_F(TargetsTest, AddTargetMakesNodeLineAndPersistentLogin) {
  StartEmpty();
  ASSERT_EQ(AddTarget({kName, "10.0.0.5"}), VORI_STATUS_SUCCESS);
  node* target = TargetNamed(kName);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(Cached(target, "TargetType"), "Static");
  ASSERT_EQ(Portals(target).size(), 1u);
  EXPECT_EQ(Cached(Portals(target)[0], "TargetPortNumber"), "3260");
  EXPECT_EQ(Cached(Portals(target)[0], "PortalGroupTag"), "0");
  const std::string file = ReadText(VORI_SAVED_TARGETS);
  EXPECT_NE(file.find(std::string(kName) + ",10.0.0.5,3260,0,"), std::string::npos) << file;
  const auto adds = Commands(kInitiator, kAddPersistent);
  ASSERT_EQ(adds.size(), 1u);
  const auto r = Request(adds[0]);
  EXPECT_EQ(r[248] | r[249] << 8, 3260);
  EXPECT_TRUE(TargetNamed(kName) != nullptr);

  /* The same name in other letters. */
  EXPECT_EQ(AddTarget({"IQN.2001-04.COM.EXAMPLE:T1", "10.0.0.6"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_DUPLICATE_TARGET_ENTRY);

  /* Sessions appear once the adapter logs in to the persistent login. */
  sim::cna::LogInPersistentLogins(PortZeroIscsi());
  EXPECT_EQ(AllSessions(target), 0);
  ASSERT_EQ(Instances(target, "Session").size(), 1u);
}

TEST_F(TargetsTest, RefusedBeforeAnythingIsMade) {
  StartEmpty();
  const struct {
    const char* name;
    const char* ip;
    VORI_status_t status;
  } kCases[] = {
      {"iqn.2001-04.com.example:a,b", "10.0.0.5", VORI_STATUS_INVALID_ISCSI_NAME},
      {"iqn.2001-04.com.example:a\tb", "10.0.0.5", VORI_STATUS_INVALID_ISCSI_NAME},
      {kName, "fe80::1::2", VORI_STATUS_API_INVALID_VALUE},
      {kName, "1:2", VORI_STATUS_API_INVALID_VALUE},
  };
  for (const auto& c : kCases) {
    vori_reset_last_status();
    Sim().ClearJournal();
    EXPECT_EQ(AddTarget({c.name, c.ip}), VORI_STATUS_FAILURE) << c.name << " " << c.ip;
    EXPECT_EQ(LastStatusCode(), c.status) << c.name << " " << c.ip;
    EXPECT_TRUE(Instances(Lhba(), "Target").empty());
    EXPECT_TRUE(Mailboxes().empty());
    EXPECT_EQ(ReadText(VORI_SAVED_TARGETS).find("a,b"), std::string::npos);
  }
}

TEST_F(TargetsTest, IPv6ByGeneration) {
  StartWith([](IscsiFunction&) {}, 3);
  EXPECT_EQ(AddTarget({kName, "fe80::1"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_IPV6_NOT_SUPPORTED);
  EXPECT_TRUE(Instances(Lhba(), "Target").empty());
  EXPECT_TRUE(Mailboxes().empty());

  StartWith([](IscsiFunction&) {}, 5);
  ASSERT_EQ(AddTarget({kName, "fe80::1"}), VORI_STATUS_SUCCESS);
  node* target = TargetNamed(kName);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(Cached(Portals(target)[0], "TargetIPAddress"), "FE80:0000:0000:0000:0000:0000:0000:0001");
  const auto adds = Commands(kInitiator, kAddPersistent);
  ASSERT_EQ(adds.size(), 1u);
  const auto r = Request(adds[0]);
  EXPECT_EQ(r[227], 16);
  EXPECT_EQ(r[228], 0xFE);
  EXPECT_EQ(r[243], 1);
}

TEST_F(TargetsTest, TargetTableLimits) {
  const struct {
    int generation, limit;
    VORI_status_t status;
  } kCases[] = {{2, 128, VORI_STATUS_TGTTBL_FULL}, {5, 256, VORI_STATUS_MAX_TARGETS_REACHED}};
  for (const auto& c : kCases) {
    StartWith(
        [&](IscsiFunction& fw) {
          for (int i = 0; i < c.limit; ++i)
            fw.targets.push_back(Target(static_cast<std::uint32_t>(i + 1),
                                        "iqn.2001-04.com.example:t" + std::to_string(i), {Portal(5)}));
        },
        c.generation);
    ASSERT_EQ(Instances(Lhba(), "Target").size(), static_cast<std::size_t>(c.limit));
    EXPECT_EQ(AddTarget({"iqn.2001-04.com.example:last", "10.0.0.5"}), VORI_STATUS_FAILURE);
    EXPECT_EQ(LastStatusCode(), c.status) << c.generation;
    EXPECT_TRUE(Commands(kInitiator, kAddPersistent).empty());
  }
}

TEST_F(TargetsTest, AddAndDeletePortals) {
  StartEmpty();
  ASSERT_EQ(AddTarget({kName, "10.0.0.5", "3261"}), VORI_STATUS_SUCCESS);
  node* target = TargetNamed(kName);
  Sim().ClearJournal();
  EXPECT_EQ(Direct(do_AddTargetPortal, target, "AddTargetPortal", {"10.0.0.5", "3261"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_PORTAL_FOUND);
  EXPECT_EQ(Portals(target).size(), 1u);
  for (const auto& e : Mailboxes())
    EXPECT_EQ(e.MailboxHeader()[0], kFetchName) << "a duplicate reads no more than the initiator's name";
  ASSERT_EQ(Direct(do_AddTargetPortal, target, "AddTargetPortal", {"10.0.0.6"}), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Portals(target).size(), 2u);
  EXPECT_EQ(Cached(Portals(target)[1], "TargetPortNumber"), "3260");
  EXPECT_EQ(sim::cna::PersistentLogins(PortZeroIscsi()).size(), 2u);
  EXPECT_NE(ReadText(VORI_SAVED_TARGETS).find(std::string(kName) + ",10.0.0.6,3260,0,"), std::string::npos);

  EXPECT_EQ(Direct(do_DeleteTargetPortal, target, "DeleteTargetPortal", {""}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_INSTANCE_NUM);
  EXPECT_EQ(Direct(do_DeleteTargetPortal, target, "DeleteTargetPortal", {"1"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Portals(target).size(), 1u);
  EXPECT_EQ(ReadText(VORI_SAVED_TARGETS).find("10.0.0.6"), std::string::npos);
}

/* kName with portals 10.0.0.5:3260 and :3261, sessions of `states` to
 * the first and one of `other` to the second. */
class GuardedDeletionTest : public TargetsTest {
 protected:
  void StartWithSessions(std::vector<std::uint32_t> states, std::uint32_t other) {
    StartEmpty();
    ASSERT_EQ(AddTarget({kName, "10.0.0.5"}), VORI_STATUS_SUCCESS);
    node* target = TargetNamed(kName);
    ASSERT_EQ(Direct(do_AddTargetPortal, target, "AddTargetPortal", {"10.0.0.5", "3261"}), VORI_STATUS_SUCCESS);
    sim::cna::LogInPersistentLogins(PortZeroIscsi());
    /* More sessions of the first portal, each with its persistent login. */
    auto& fw = Fw();
    for (std::size_t i = 1; i < states.size(); ++i) {
      const std::uint16_t q = static_cast<std::uint16_t>(10 + i);
      sim::cna::OpenSession(fw, kName, fw.sessions[0].initiator_name, q, fw.sessions[0].connections[0].dest, 3260);
    }
    std::size_t i = 0;
    for (auto& s : fw.sessions)
      s.status = s.connections[0].dest_port == 3260 && i < states.size() ? states[i++] : other;
    ASSERT_EQ(AllSessions(target), 0);
  }
  static std::size_t LoginsTo(std::uint16_t port) {
    std::size_t n = 0;
    for (const auto& l : sim::cna::PersistentLogins(PortZeroIscsi())) n += l.port == port ? 1 : 0;
    return n;
  }
};

TEST_F(GuardedDeletionTest, OpenSessionRefusesAndChangesNothing) {
  StartWithSessions({0x20, 1}, 0x20);
  node* target = TargetNamed(kName);
  const std::size_t logins = sim::cna::PersistentLogins(PortZeroIscsi()).size();
  const std::string file = ReadText(VORI_SAVED_TARGETS);
  Sim().ClearJournal();
  EXPECT_EQ(Direct(do_DeleteTargetPortal, target, "DeleteTargetPortal", {"0"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ACTIVE_SESSIONS_PRESENT);
  EXPECT_EQ(Direct(do_DeleteTarget, Lhba(), "DeleteTarget", {"0"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_ACTIVE_SESSIONS_PRESENT);
  /* The closed session keeps its persistent login. */
  EXPECT_TRUE(Commands(kInitiator, kDeletePersistent).empty());
  EXPECT_EQ(sim::cna::PersistentLogins(PortZeroIscsi()).size(), logins);
  EXPECT_EQ(ReadText(VORI_SAVED_TARGETS), file);
  EXPECT_EQ(Portals(target).size(), 2u);
}

TEST_F(GuardedDeletionTest, PortalOfClosedSessionsGoes) {
  /* Only the sessions to the portal count: 3261's session is open. */
  StartWithSessions({0x20}, 1);
  node* target = TargetNamed(kName);
  EXPECT_EQ(Direct(do_DeleteTargetPortal, target, "DeleteTargetPortal", {"0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LoginsTo(3260), 0u);
  EXPECT_EQ(LoginsTo(3261), 1u);
  EXPECT_EQ(Portals(target).size(), 1u);
  EXPECT_EQ(Instances(target, "Session").size(), 2u) << "sessions stay as they are";
}

TEST_F(GuardedDeletionTest, TargetWhoseOnlySessionFailedGoes) {
  StartWithSessions({0x100}, 0x100);
  EXPECT_EQ(Direct(do_DeleteTarget, Lhba(), "DeleteTarget", {"7"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_INSTANCE_NUM);
  EXPECT_EQ(Direct(do_DeleteTarget, Lhba(), "DeleteTarget", {"0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(TargetNamed(kName), nullptr);
  EXPECT_TRUE(sim::cna::PersistentLogins(PortZeroIscsi()).empty());
  EXPECT_EQ(ReadText(VORI_SAVED_TARGETS).find(kName), std::string::npos);
}

TEST_F(TargetsTest, DuplicateTestComparesWholeFields) {
  StartEmpty();
  ASSERT_EQ(AddTarget({kName, "10.0.0.5"}), VORI_STATUS_SUCCESS);
  node* lhba = Lhba();
  node* phba = lhba->parent;
  node* vg = vori_adapter_group(lhba);
  const struct {
    const char* name;
    const char* port;
    int isid;
    int found;
  } kCases[] = {
      {kName, "3260", 0xFFFFF, 1}, {kName, "326", 0xFFFFF, 0}, {kName, "3260", 0, 1},
      {kName, "3260", 1, 0},       {"IQN.2001-04.COM.EXAMPLE:T1", "3260", 0xFFFFF, 0},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(VORI_check_for_duplicate_tgt(vg, phba, lhba, c.name, "10.0.0.5", c.port, VORI_DUPLICATE_TARGET, c.isid),
              c.found)
        << c.name << " " << c.port << " " << c.isid;
  EXPECT_EQ(VORI_check_for_duplicate_tgt(vg, phba, lhba, nullptr, "10.0.0.5", "3260", VORI_DUPLICATE_STP, 0), 0);
}

}  // namespace
}  // namespace iscsi_test
