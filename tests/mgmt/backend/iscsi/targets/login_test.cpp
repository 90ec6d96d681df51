/* Login and logout of a target's sessions against the simulated
 * firmware: the portal and qualifier chosen, the negotiation plans as the
 * journal shows them, persistent logins, boot sessions and the deletion
 * of one persistent login. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "scoped_paths.h"
#include "vori/core/persist.h"
#include "vori/vori_persist.h"
#include "backend/iscsi/boot/boot_target.h"
#include "backend/iscsi/nodes/iscsi_tree.h"
#include "backend/iscsi/targets/login.h"
#include "backend/iscsi/saved/saved_files.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using backend_test::Mailboxes;
using sim::cna::IscsiChapPolicy;
using sim::cna::IscsiReachableTarget;
using vori_iscsi::Put;

constexpr const char* kName = "iqn.2001-04.com.example:t1";
constexpr std::uint8_t kLogin = 23, kLogout = 24, kDeletePersistent = 28;
/* Request offsets the tests read. */
constexpr std::size_t kIsid = 524, kHeaderDigest = 528 + 21, kDataDigest = 528 + 22, kAuth = 528 + 40;


/* Counts the boot calls and answers as told. */
struct BootCalls {
  static inline int configured = 0, added = 0, deleted = 0;
  static inline std::vector<std::string> values;
  static inline int answer = 0;
  static int Configure(node*, std::uint32_t, const char* value, std::int32_t, std::uint32_t, std::uint32_t) {
    ++configured;
    values.emplace_back(value);
    return answer;
  }
  static int Add(std::int32_t, std::uint32_t, std::uint32_t, node*) {
    ++added;
    return answer;
  }
  static int Delete(std::int32_t, std::uint32_t, std::uint32_t, const MGMT_SESSION_INFO*) {
    ++deleted;
    return answer;
  }
};

class LoginTest : public IscsiTest {
 protected:
  void SetUp() override {
    IscsiTest::SetUp();
    BootCalls::configured = BootCalls::added = BootCalls::deleted = BootCalls::answer = 0;
    BootCalls::values.clear();
    saved_boot_ = vori_set_boot_target_calls({BootCalls::Configure, BootCalls::Add, BootCalls::Delete});
  }
  void TearDown() override {
    vori_set_boot_target_calls(saved_boot_);
    sim::cna::ClearPersistentLogins(PortZeroIscsi());
    IscsiTest::TearDown();
  }
  /* One target with portals 10.0.0.5:3260 and 10.0.0.6:3261, reachable
   * as `reach` says, and the sessions `sessions`. */
  void StartTarget(std::vector<IscsiSession> sessions = {}, IscsiReachableTarget reach = {}) {
    reach.name = kName;
    reach.portals = {Portal(5), Portal(6, 3261)};
    StartWith([&](IscsiFunction& fw) {
      fw.targets.push_back(Target(1, kName, {Portal(5), Portal(6, 3261)}));
      fw.sessions = sessions;
      fw.reachable.push_back(reach);
    });
  }
  static node* TheTarget() { return TargetNamed(kName); }
  static node* Options() { return Group(TheTarget(), "TargetLoginOptions"); }
  /* The target's levels and CHAP settings, stored and saved. */
  static void Levels(const char* chap, const char* header, const char* data, const char* method = "None") {
    node* auth = Group(Options(), "Authentication");
    const struct {
      node* group;
      const char* name;
      const char* value;
    } kValues[] = {{auth, "CHAPParam", chap},           {auth, "AuthenticationMethod", method},
                   {Options(), "HeaderDigest", "CRC32C"}, {Options(), "DataDigest", "CRC32C"},
                   {Options(), "HeaderParam", header},  {Options(), "DataParam", data},
                   {auth, "InitiatorSecret", "initsecret12"}, {auth, "TargetSecret", "targsecret12"}};
    for (const auto& v : kValues) {
      Put(v.group, v.name, v.value);
      VORI_set_target_loginoptions(TheTarget(), Options(), auth, v.name, v.value);
    }
  }
  /* Login with params IPAddress, PortNumber, SessionInitiatorName,
   * ISIDQualifier, BootTarget, straight to the action (the model's range
   * check of the qualifier bypassed). */
  static VORI_status_t Login(std::initializer_list<const char*> values = {}, node* target = nullptr) {
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    std::size_t i = 0;
    for (const char* v : values) std::snprintf(params[i++], VORI_VALUE_SIZE, "%s", v);
    target = target != nullptr ? target : TheTarget();
    return do_Login(target, internal_get_node(target, "Login", VORI_NODE_ACTION), params);
  }
  static std::vector<node*> Sessions() { return Instances(TheTarget(), "Session"); }
  static std::string Dest(node* session) {
    node* c = get_first_instance(session, "Connection");
    return Cached(c, "DestinationIPAddress") + ":" + Cached(c, "DestinationPortNumber");
  }
  /* (CHAP, header digest, data digest) of each login request sent. */
  static std::vector<std::string> Attempts() {
    std::vector<std::string> out;
    for (const auto& e : Commands(kInitiator, kLogin)) {
      const auto r = Request(e);
      out.push_back(std::to_string(r[kAuth]) + std::to_string(r[kHeaderDigest]) + std::to_string(r[kDataDigest]));
    }
    return out;
  }
  static std::vector<std::uint16_t> LoginQualifiers() {
    std::vector<std::uint16_t> out;
    for (const auto& e : Commands(kInitiator, kLogin)) out.push_back(static_cast<std::uint16_t>(Request(e)[kIsid] | Request(e)[kIsid + 1] << 8));
    return out;
  }
  vori_boot_target_calls saved_boot_{};
  testing_support::ScopedPaths files_{VORI_SAVED_TARGETS, VORI_SAVED_SEND_TARGETS, VORI_SAVED_INITIATOR};
};

/* A session of kName through 10.0.0.`last` with qualifier `q`. */
IscsiSession SessionOf(std::uint32_t handle, std::uint16_t q, std::uint8_t last = 5, std::uint32_t status = 1) {
  IscsiSession s = Session(handle, kName, last);
  s.isid[4] = static_cast<std::uint8_t>(q >> 8);
  s.isid[5] = static_cast<std::uint8_t>(q);
  s.status = status;
  return s;
}

TEST_F(LoginTest, ChoosesThePortal) {
  StartTarget();
  struct {
    const char* ip;
    const char* port;
    VORI_status_t status;
    const char* dest;
  } const kCases[] = {
      {"", "", VORI_STATUS_SUCCESS, "10.0.0.5:3260"},
      {"10.0.0.6", "", VORI_STATUS_SUCCESS, "10.0.0.6:3261"},
      {"", "3261", VORI_STATUS_FAILURE, nullptr},
      {"10.0.0.6", "3260", VORI_STATUS_FAILURE, nullptr},
  };
  for (const auto& c : kCases) {
    vori_reset_last_status();
    const std::size_t before = Sessions().size();
    EXPECT_EQ(Login({c.ip, c.port}), c.status) << c.ip << ":" << c.port;
    if (c.dest != nullptr) {
      ASSERT_EQ(Sessions().size(), before + 1);
      EXPECT_EQ(Dest(Sessions().back()), c.dest);
      EXPECT_EQ(Cached(Sessions().back(), "Persistent"), "True");
    } else {
      EXPECT_EQ(LastStatusCode(), VORI_STATUS_PORTAL_NOT_FOUND);
    }
  }
  /* Without the portal of instance 0 an empty address finds none. */
  ASSERT_EQ(vori_delete_with_handles(get_selected_group_node(TheTarget(), "TargetPortal", "0")), 0);
  Sim().ClearJournal();
  EXPECT_EQ(Login(), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_PORTAL_NOT_FOUND);
  EXPECT_TRUE(Commands(kInitiator, kLogin).empty());
}

TEST_F(LoginTest, SixtyFourSessionsAreTheMost) {
  std::vector<IscsiSession> sessions;
  for (std::uint32_t i = 0; i < 64; ++i) sessions.push_back(SessionOf(0x10 + i, static_cast<std::uint16_t>(i)));
  StartTarget(sessions);
  ASSERT_EQ(Sessions().size(), 64u);
  EXPECT_EQ(Login(), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SESSION_COUNT_EXCEEDED);
  EXPECT_TRUE(Mailboxes().empty());
}

TEST_F(LoginTest, QualifierGivenOrGenerated) {
  /* A target with sessions: the given qualifier is used, in any C base. */
  StartTarget({SessionOf(0x10, 0)});
  struct {
    const char* text;
    VORI_status_t status;
    VORI_status_t last;
  } const kCases[] = {
      {"0x10", VORI_STATUS_SUCCESS, 0},
      {"16", VORI_STATUS_FAILURE, VORI_STATUS_ISID_ALREADY_IN_USE}, /* the same, now in use */
      {"16x", VORI_STATUS_FAILURE, VORI_STATUS_INVALID_SIZE},
      {"0", VORI_STATUS_FAILURE, VORI_STATUS_ISID_ALREADY_IN_USE},
  };
  for (const auto& c : kCases) {
    vori_reset_last_status();
    Sim().ClearJournal();
    EXPECT_EQ(Login({"10.0.0.5", "3260", "", c.text}), c.status) << c.text;
    if (c.status == VORI_STATUS_SUCCESS) {
      EXPECT_EQ(LoginQualifiers(), std::vector<std::uint16_t>{0x10});
      EXPECT_EQ(Cached(Sessions().back(), "ISIDQualifier"), "0010");
    } else {
      EXPECT_EQ(LastStatusCode(), c.last) << c.text;
      EXPECT_TRUE(Commands(kInitiator, kLogin).empty());
    }
  }
}

TEST_F(LoginTest, SmallestFreeQualifierWithoutSessions) {
  StartTarget();
  /* Without sessions the parameter is not consulted. */
  EXPECT_EQ(Login({"10.0.0.5", "3260", "", "7"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Login({"10.0.0.6", "3261"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LoginQualifiers(), (std::vector<std::uint16_t>{0, 1}));
  const std::string initiator = Cached(Sessions()[0], "SessionInitiatorName");
  EXPECT_EQ(generate_isid_qualifier(kName, initiator.c_str()), 2);
  EXPECT_EQ(generate_isid_qualifier("iqn.2001-04.com.example:other", initiator.c_str()), 0);
  EXPECT_EQ(Act(TheTarget(), "Logout", {"0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(generate_isid_qualifier(kName, initiator.c_str()), 0);
}

TEST_F(LoginTest, PlansAsTheJournalShowsThem) {
  const std::string secret = "initsecret12";
  struct {
    const char* chap;
    const char* header;
    const char* data;
    const char* method;
    IscsiChapPolicy policy;
    bool digests;
    VORI_status_t result;
    VORI_status_t last;
    std::vector<std::string> attempts; /* CHAP, header, data */
  } const kCases[] = {
      /* The target refuses CHAP: the second attempt goes without. */
      {"Preferred", "Prohibited", "Prohibited", "One-Way CHAP", {IscsiChapPolicy::Required::kNone, "other", ""},
       true, VORI_STATUS_SUCCESS, 0, {"100", "000"}},
      /* A target failing mutual CHAP never gets a login without it. */
      {"Preferred", "Prohibited", "Prohibited", "Mutual CHAP", {IscsiChapPolicy::Required::kNone, secret, "wrong"},
       true, VORI_STATUS_FAILURE, VORI_STATUS_AUTHENTICATION_FAILURE, {"100"}},
      {"Required", "Prohibited", "Prohibited", "One-Way CHAP", {IscsiChapPolicy::Required::kNone, "other", ""},
       true, VORI_STATUS_FAILURE, VORI_STATUS_AUTHENTICATION_FAILURE, {"100"}},
      /* A target without digests takes the last attempt. */
      {"Prohibited", "Preferred", "Preferred", "None", {}, false, VORI_STATUS_SUCCESS, 0, {"011", "010", "001", "000"}},
      {"Prohibited", "Preferred", "Prohibited", "None", {}, true, VORI_STATUS_SUCCESS, 0, {"010"}},
      {"Discouraged", "Prohibited", "Prohibited", "One-Way CHAP", {IscsiChapPolicy::Required::kOneWay, secret, ""},
       true, VORI_STATUS_SUCCESS, 0, {"000", "100"}},
  };
  for (const auto& c : kCases) {
    IscsiReachableTarget reach;
    reach.chap = c.policy;
    reach.header_digest = reach.data_digest = c.digests;
    StartTarget({}, reach);
    Levels(c.chap, c.header, c.data, c.method);
    vori_reset_last_status();
    EXPECT_EQ(Login(), c.result) << c.chap << " " << c.method;
    if (c.result != VORI_STATUS_SUCCESS) {
      EXPECT_EQ(LastStatusCode(), c.last) << c.chap << " " << c.method;
    }
    EXPECT_EQ(Attempts(), c.attempts) << c.chap << " " << c.header << " " << c.method;
    /* Only a logged-in session keeps a persistent login. */
    EXPECT_EQ(sim::cna::PersistentLogins(PortZeroIscsi()).size(), c.result == VORI_STATUS_SUCCESS ? 1u : 0u)
        << c.chap << " " << c.method;
    sim::cna::ClearPersistentLogins(PortZeroIscsi());
  }
}

TEST_F(LoginTest, InvalidTargetsGiveLoginFailed) {
  struct {
    const char* reachable_name;
    std::uint16_t port;
  } const kCases[] = {{"iqn.2001-04.com.example:elsewhere", 3260}, /* 144 */
                      {kName, 3999}};                              /* 32 */
  for (const auto& c : kCases) {
    StartWith([&](IscsiFunction& fw) {
      fw.targets.push_back(Target(1, kName, {Portal(5)}));
      fw.reachable.push_back({c.reachable_name, {Portal(5, c.port)}, {}, true, true});
    });
    vori_reset_last_status();
    EXPECT_EQ(Login(), VORI_STATUS_FAILURE);
    EXPECT_EQ(LastStatusCode(), VORI_STATUS_LOGIN_FAILED);
    EXPECT_EQ(Commands(kInitiator, kLogin).size(), 1u);
    EXPECT_TRUE(sim::cna::PersistentLogins(PortZeroIscsi()).empty());
  }
}

TEST_F(LoginTest, ClosedSessionLogsInAgain) {
  StartTarget({SessionOf(0x10, 3, 5, 0x20)});
  ASSERT_EQ(Sessions().size(), 1u);
  node* closed = Sessions()[0];
  EXPECT_EQ(Cached(closed, "SessionStatus"), "Closed");
  EXPECT_EQ(Login({"10.0.0.5", "3260"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(LoginQualifiers(), std::vector<std::uint16_t>{3});
  EXPECT_TRUE(Commands(kInitiator, 27).empty()) << "no new persistent login";
  ASSERT_EQ(Sessions().size(), 1u);
  EXPECT_EQ(Sessions()[0], closed);
  EXPECT_EQ(Cached(closed, "SessionStatus"), "Open");
}

/* The model's persistence lines of a target and its login, saved with the
 * read-write properties, replayed into a model of a firmware that knows
 * neither: AddTarget makes the target again and the Session's GROUP line
 * runs Login again, which makes its Connection too (no line of its own,
 * so one login). */
TEST_F(LoginTest, ASavedLoginIsRestored) {
  StartTarget();
  ASSERT_EQ(Act(TheTarget(), "Login", {"10.0.0.5", "3260"}), VORI_STATUS_SUCCESS);
  ASSERT_EQ(Sessions().size(), 1u);
  char session[256], target[256], login[256];
  get_full_path(Sessions()[0], session);
  get_full_path(TheTarget(), target);
  get_full_path(internal_get_node(TheTarget(), "Login", VORI_NODE_ACTION), login);
  char* text = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  save_node(Root(), out, 2);
  std::fclose(out);
  std::string saved(text, size);
  std::free(text);
  const std::string line = std::string("GROUP|") + session + "|" + target + "|" + login + "|10.0.0.5|3260|";
  const std::size_t at = saved.find(line);
  ASSERT_NE(at, std::string::npos) << saved;
  EXPECT_EQ(saved.find("GROUP|", at + 1), std::string::npos) << "the Connection has no line: " << saved;

  sim::cna::ClearPersistentLogins(PortZeroIscsi());
  StartWith([](IscsiFunction& fw) { fw.reachable.push_back({kName, {Portal(5), Portal(6, 3261)}, {}, true, true}); });
  ASSERT_EQ(TheTarget(), nullptr);
  FILE* in = fmemopen(saved.data(), saved.size(), "r");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(restore_hm(in), VORI_STATUS_SUCCESS);
  std::fclose(in);
  ASSERT_NE(TheTarget(), nullptr);
  ASSERT_EQ(Sessions().size(), 1u);
  EXPECT_EQ(Dest(Sessions()[0]), "10.0.0.5:3260");
  EXPECT_EQ(Commands(kInitiator, kLogin).size(), 1u);
}

TEST_F(LoginTest, OpenBootSessionIsNotLoggedOut) {
  StartTarget({SessionOf(0x10, 0)});
  Put(Sessions()[0], "iSCSIBoot", "True");
  EXPECT_EQ(Act(TheTarget(), "Logout", {"0"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_CANNOT_LOGOUT);
  EXPECT_TRUE(Commands(kInitiator, kLogout).empty());
  EXPECT_EQ(BootCalls::configured, 0);
}

TEST_F(LoginTest, FailedLogoutKeepsTheBootFlagAndRecord) {
  StartWith(
      [](IscsiFunction& fw) {
        fw.targets.push_back(Target(1, kName, {Portal(5)}));
        fw.sessions = {SessionOf(0x10, 0, 5, 0x20)};
      },
      5);
  node* session = Sessions()[0];
  Put(session, "iSCSIBoot", "True");
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0, 3).Of(kInitiator, kLogout));
  EXPECT_NE(Act(TheTarget(), "Logout", {"0"}), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Commands(kInitiator, kLogout).size(), 3u);
  EXPECT_EQ(Sessions().size(), 1u);
  /* Cleared before the logout, set back after it failed. */
  EXPECT_EQ(BootCalls::values, (std::vector<std::string>{"False", "True"}));
  EXPECT_EQ(BootCalls::deleted, 1);
  EXPECT_EQ(BootCalls::added, 1);
  EXPECT_EQ(Cached(session, "iSCSIBoot"), "True");
  /* A later logout that succeeds ends it. */
  EXPECT_EQ(Act(TheTarget(), "Logout", {"0"}), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Sessions().empty());
}

TEST_F(LoginTest, LogoutEndsTheSessionAndItsPersistentLogin) {
  StartTarget();
  ASSERT_EQ(Login(), VORI_STATUS_SUCCESS);
  ASSERT_EQ(sim::cna::PersistentLogins(PortZeroIscsi()).size(), 1u);
  EXPECT_NE(ReadText(VORI_SAVED_TARGETS).find(",0,"), std::string::npos);
  /* No instance: the first session; a second logout finds none. */
  EXPECT_EQ(Act(TheTarget(), "Logout"), VORI_STATUS_SUCCESS);
  EXPECT_TRUE(Sessions().empty());
  EXPECT_TRUE(sim::cna::PersistentLogins(PortZeroIscsi()).empty());
  EXPECT_TRUE(Fw().sessions.empty());
  EXPECT_EQ(Act(TheTarget(), "Logout"), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_NO_ACTIVE_SESSIONS);
  EXPECT_EQ(Act(TheTarget(), "Logout", {"5"}), VORI_STATUS_FAILURE);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INVALID_INSTANCE_NUM);
}

TEST_F(LoginTest, DeletePersistentByFlagAndDomain) {
  StartTarget();
  ASSERT_EQ(Login(), VORI_STATUS_SUCCESS);
  const std::string initiator = Cached(Sessions()[0], "SessionInitiatorName");
  const std::string file = ReadText(VORI_SAVED_TARGETS);
  Sim().ClearJournal();
  /* Flag 1: the firmware's login goes, the line stays. */
  EXPECT_EQ(delete_persistent(Function(), 0, Port(), TheTarget(), kName, "10.0.0.5", "3260", 0, initiator.c_str(), 1),
            0);
  const auto deletes = Commands(kInitiator, kDeletePersistent);
  ASSERT_EQ(deletes.size(), 1u);
  const auto r = Request(deletes[0]);
  EXPECT_EQ(r[227], 1);
  EXPECT_EQ(r[228], 10);
  EXPECT_EQ(r[231], 5);
  EXPECT_EQ(r[248] | r[249] << 8, 3260);
  EXPECT_EQ(r[252] | r[253] << 8 | r[254] << 16 | static_cast<std::uint32_t>(r[255]) << 24, 0x80000000u);
  EXPECT_TRUE(sim::cna::PersistentLogins(PortZeroIscsi()).empty());
  EXPECT_EQ(ReadText(VORI_SAVED_TARGETS), file);
  /* Domain 1 sends nothing and removes the line. */
  Sim().ClearJournal();
  EXPECT_EQ(delete_persistent(Function(), 1, Port(), TheTarget(), kName, "10.0.0.5", "3260", 0, initiator.c_str(), 0),
            0);
  EXPECT_TRUE(Mailboxes().empty());
  EXPECT_EQ(ReadText(VORI_SAVED_TARGETS).find(std::string(kName) + ",10.0.0.5,3260,0,"), std::string::npos);
  /* A failing deletion reports 127 and keeps the file. */
  Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, 0).Of(kInitiator, kDeletePersistent));
  EXPECT_NE(delete_persistent(Function(), 0, Port(), TheTarget(), kName, "10.0.0.5", "3260", 0, initiator.c_str(), 0),
            0);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_DEL_PERSIST_FAILED);
}

TEST_F(LoginTest, BootRecordOnGenerationFive) {
  for (const int generation : {3, 5}) {
    StartWith(
        [](IscsiFunction& fw) {
          fw.targets.push_back(Target(1, kName, {Portal(5)}));
          fw.reachable.push_back({kName, {Portal(5)}, {}, true, true});
        },
        generation);
    BootCalls::added = 0;
    BootCalls::answer = 1;
    vori_reset_last_status();
    EXPECT_EQ(Login({"", "", "", "", "True"}), generation == 5 ? VORI_STATUS_FAILURE : VORI_STATUS_SUCCESS);
    EXPECT_EQ(BootCalls::added, generation == 5 ? 1 : 0);
    if (generation == 5) {
      EXPECT_EQ(LastStatusCode(), VORI_STATUS_ADD_BOOT_TLV_FAILED);
    }
    EXPECT_EQ(Sessions().size(), 1u) << "the session stays logged in";
    sim::cna::ClearPersistentLogins(PortZeroIscsi());
  }
}

TEST(DiscoveryQualifier, WrapsAndIsShared) {
  const std::uint16_t first = vori_next_discovery_qualifier();
  EXPECT_EQ(vori_next_discovery_qualifier(), static_cast<std::uint16_t>(first + 1));
}

}  // namespace
}  // namespace iscsi_test
