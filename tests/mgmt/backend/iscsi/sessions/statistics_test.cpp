/* The initiator's management counters: node attributes, instance and
 * login statistics of a LogicalHBA and the counters of a session, against
 * the simulated firmware. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "backend/iscsi/sessions/statistics.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;
using sim::cna::IscsiSessionCounters;
using sim::cna::IscsiStatistics;

// An opcode has meaning only together with its subsystem: kNodeAttributes goes to kNetwork, the
// other four to kInitiator.
constexpr std::uint8_t kNodeAttributes = 30, kInstance = 46, kLogin = 47, kSessionAttributes = 48,
                       kSessionIds = 29;
constexpr const char* kTarget = "iqn.2001-04.com.example:t1";
// Lies below 0x1000, where the handles of the filler sessions begin, so none of them can match it.
constexpr std::uint32_t kWanted = 0x400;

// Reads four bytes, low byte first. The top byte is widened to unsigned before the shift, since
// 0x80 and above would not fit a signed int. The caller must make sure that four bytes follow
// `at`.
std::uint32_t U32(std::span<const std::uint8_t> p, std::size_t at) {
  return p[at] | p[at + 1] << 8 | p[at + 2] << 16 | static_cast<std::uint32_t>(p[at + 3]) << 24;
}

class StatisticsTest : public IscsiTest {
 protected:
  /* One target with one open session, handle kWanted. */
  void StartWith(const std::function<void(IscsiStatistics&)>& fill = [](IscsiStatistics&) {}) {
    // The base class has to be named: this StartWith hides the inherited one, and an unqualified
    // call would look no further than this class.
    IscsiTest::StartWith([&](IscsiFunction& f) {
      f.targets.push_back(Target(1, kTarget, {Portal(5)}));
      f.sessions.push_back(Session(kWanted, kTarget));
      fill(f.statistics);
    });
  }
  IscsiStatistics& Stats() { return Fw().statistics; }
  // Refers to the first session in the list, which is the wanted one only until others are
  // inserted before it.
  IscsiSessionCounters& Counters() { return Fw().sessions.front().counters; }
  static node* Statistics() { return Group(Lhba(), "iSCSIStatistics"); }
  static node* SessionStatistics() {
    node* session = get_first_instance(TargetNamed(kTarget), "Session");
    return session != nullptr ? Group(session, "iSCSISessionStatistics") : nullptr;
  }
  static void FailNext(std::uint8_t subsystem, std::uint8_t opcode, std::uint16_t additional = 0) {
    Sim().InjectFault(sim::cna::Fault::CommandStatus(0, 1, additional).Of(subsystem, opcode));
  }
  /* The handles each session attribute request carried. */
  static std::vector<std::uint32_t> RequestSizes() {
    std::vector<std::uint32_t> out;
    for (const auto& e : Commands(kInitiator, kSessionAttributes)) {
      // Checks the fixed first word of each request while collecting; the second word, kept below,
      // is the number of handles asked for.
      EXPECT_EQ(U32(Request(e), 0), 0xA1B2C3D4u);
      out.push_back(U32(Request(e), 4));
    }
    return out;
  }
};

// The values show their formats: roles, counts and role bits appear in hex without a prefix, so 10
// portals read as "a", but the tag 0xFFFF appears in decimal.
TEST_F(StatisticsTest, NodeAttributes) {
  StartWith([](IscsiStatistics& s) {
    s.node.roles = 0x8002;
    s.node.portal_count = 10;
    s.node.node_count = 3;
    s.node.portal_status = 1;
    s.node.portal_role = 0x1f;
    s.node.portal_protocol = 6;
    s.node.portal_tag = 0xFFFF;
  });
  const struct {
    const char* name;
    const char* shown;
  } kCases[] = {{"NodeRoles", "8002"}, {"PortalCount", "a"},      {"NodeCount", "3"},       {"PortRowStatus", "1"},
                {"PortalRole", "1f"},  {"PortalProtocol", "6"}, {"PortalTag", "65535"}};
  for (const auto& c : kCases) EXPECT_EQ(Got(Statistics(), c.name), c.shown) << c.name;
  /* Every read re-reads the record. */
  EXPECT_EQ(Commands(kNetwork, kNodeAttributes).size(), std::size(kCases));
}

// Counters of 0x80000000 must show as 2147483648; treated as signed they would turn negative. The
// failure types are numbers turned into words through tables: 1 gives DigestErrors for sessions, 3
// gives LoginRedirectFailure for logins.
TEST_F(StatisticsTest, InstanceAndLoginStatistics) {
  StartWith([](IscsiStatistics& s) {
    s.instance.session_count = 2;
    s.instance.last_failure_type = 1;
    s.instance.digest_errors = 0x80000000;
    s.instance.last_remote_node = std::string(224, 'r');
    s.login.last_failure_type = 3;
    s.login.counters = {0x80000000, 2, 3, 4, 5, 6, 7, 8};
    s.login.last_target = std::string(224, 't');
  });
  EXPECT_EQ(Got(Statistics(), "SessionCount"), "2");
  EXPECT_EQ(Got(Statistics(), "LastSessionFailureType"), "DigestErrors");
  EXPECT_EQ(Got(Statistics(), "SessionDigestErrors"), "2147483648");
  /* A 224-byte name without NUL stays within its field. */
  EXPECT_EQ(Got(Statistics(), "LastSessionRmtNodeName"), std::string(224, 'r'));
  EXPECT_EQ(Got(Statistics(), "LastTgtFailureName"), std::string(224, 't'));
  EXPECT_EQ(Got(Statistics(), "LastFailureType"), "LoginRedirectFailure");
  const char* kCounters[] = {"LoginAcceptRsps", "LoginOtherFailRsps", "LoginRedirectRsps", "LoginAuthFailRsps",
                             "LoginAuthFails",  "LoginNegoFails",     "LogoutNormals",     "LogoutOthers"};
  const char* kShown[] = {"2147483648", "2", "3", "4", "5", "6", "7", "8"};
  for (std::size_t i = 0; i < std::size(kCounters); ++i) EXPECT_EQ(Got(Statistics(), kCounters[i]), kShown[i]);

  /* Types outside the tables keep the shown type; counters still move. */
  Stats().login.last_failure_type = 7;
  Stats().login.counters[0] = 9;
  Stats().instance.last_failure_type = 4;
  Stats().instance.session_count = 5;
  // Reading one property refreshes the whole record. The counter is therefore checked through
  // Cached, which shows that this same read stored the new 9 although the type 7 has no word.
  EXPECT_EQ(Got(Statistics(), "LastFailureType"), "LoginRedirectFailure");
  EXPECT_EQ(Cached(Statistics(), "LoginAcceptRsps"), "9");
  EXPECT_EQ(Got(Statistics(), "LastSessionFailureType"), "DigestErrors");
  EXPECT_EQ(Cached(Statistics(), "SessionCount"), "5");
}

TEST_F(StatisticsTest, LastTargetFailureAddress) {
  StartWith();
  const struct {
    IscsiAddress address;
    const char* shown;
  } kCases[] = {{{0, {10, 0, 0, 7}}, "0.0.0.0"},
                {IscsiAddress::V4(10, 0, 0, 7), "10.0.0.7"},
                {{16, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}, "FE80:0000:0000:0000:0000:0000:0000:0001"}};
  for (const auto& c : kCases) {
    Stats().login.last_target_address = c.address;
    EXPECT_EQ(Got(Statistics(), "LastTgtFailureAddr"), c.shown) << c.shown;
  }
}

TEST_F(StatisticsTest, FailedReadsSetTheirStatusAndKeepTheValues) {
  StartWith([](IscsiStatistics& s) { s.node.roles = 3; });
  const struct {
    std::uint8_t subsystem, opcode;
    const char* name;
    VORI_status_t status;
  } kCases[] = {{kNetwork, kNodeAttributes, "NodeRoles", VORI_STATUS_NODE_ATTRIB_FAILED},
                {kInitiator, kInstance, "SessionCount", VORI_STATUS_INTR_STATS},
                {kInitiator, kLogin, "LoginFailures", VORI_STATUS_INTR_LOGIN_STATS}};
  for (const auto& c : kCases) {
    // The first read must succeed, so that there is a value in the cache for the failed read to
    // leave alone.
    ASSERT_NE(Got(Statistics(), c.name).rfind("<status", 0), 0u) << c.name;
    const std::string before = Cached(Statistics(), c.name);
    FailNext(c.subsystem, c.opcode);
    EXPECT_EQ(Got(Statistics(), c.name), "<status 1>") << c.name;
    EXPECT_EQ(LastStatusCode(), c.status) << c.name;
    EXPECT_EQ(Cached(Statistics(), c.name), before) << c.name;
    Sim().ClearFaults();
  }
}

// Covers 32-bit and 64-bit counters and an alias that fills its 32 bytes without a NUL.
TEST_F(StatisticsTest, SessionCounters) {
  StartWith();
  // (5 << 32) | 9 is 21474836480 + 9 = 21474836489, which comes out right only if both halves are
  // joined in the proper order. The all-ones value must not show as -1.
  Counters() = {1, 0x80000000, 7, (std::uint64_t{5} << 32) | 9, 0xFFFFFFFFFFFFFFFFull, 2, 3, "init",
                std::string(32, 'a')};
  const struct {
    const char* name;
    std::string shown;
  } kCases[] = {{"SessionDirection", "1"},
                {"CmdPdus", "2147483648"},
                {"RspPdus", "7"},
                {"TxDataOctetsHigh", "21474836489"},
                {"RxDataOctetsHigh", "18446744073709551615"},
                {"DigestErrors", "2"},
                {"CxnTimeoutErrors", "3"},
                {"SessionTargetAlias", std::string(32, 'a')}};
  for (const auto& c : kCases) EXPECT_EQ(Got(SessionStatistics(), c.name), c.shown) << c.name;
  const auto ids = Commands(kInitiator, kSessionIds);
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(U32(Request(ids.back()), 0), 0xC0u);
  // With a single active session the request carries one handle.
  EXPECT_EQ(RequestSizes().back(), 1u);
}

TEST_F(StatisticsTest, SessionsAreAskedForFiftyAtATime) {
  StartWith();
  // Set before the fillers go in, while the wanted session is still the first in the list.
  Counters().cmd_pdus = 42;
  /* 120 active sessions, the wanted one 111th. */
  auto& sessions = Fw().sessions;
  for (std::uint32_t i = 0; i < 119; ++i) {
    IscsiSession s;
    s.handle = 0x1000 + i;
    // The first 110 fillers go in ahead of the wanted session and keep their order, which moves it
    // to index 110; the other 9 follow it. It thus falls in the third request, after two full
    // batches of 50.
    sessions.insert(i < 110 ? sessions.begin() + i : sessions.end(), s);
  }
  Sim().ClearJournal();
  EXPECT_EQ(Got(SessionStatistics(), "CmdPdus"), "42");
  // 120 handles make requests of 50, 50 and 20.
  EXPECT_EQ(RequestSizes(), (std::vector<std::uint32_t>{50, 50, 20}));

  /* Gone from every reply: 1, no status, values kept. */
  sessions.erase(sessions.begin() + 110);
  Sim().ClearJournal();
  vori_reset_last_status();
  EXPECT_EQ(Got(SessionStatistics(), "CmdPdus"), "<status 1>");
  // A session that no reply contains is not a failed command, so the read returns 1 while the last
  // status stays at success.
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS);
  EXPECT_EQ(Cached(SessionStatistics(), "CmdPdus"), "42");
  EXPECT_EQ(RequestSizes(), (std::vector<std::uint32_t>{50, 50, 19}));
}

TEST_F(StatisticsTest, NoActiveSessionGives31) {
  StartWith();
  /* A size query answering 0: 31 and nothing more sent. */
  Sim().SetCommandHandler(kInitiator, kSessionIds, 0, [](sim::cna::Command& cmd) { cmd.SetActualLength(0); });
  Sim().ClearJournal();
  EXPECT_EQ(Got(SessionStatistics(), "CmdPdus"), "<status 1>");
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_INSUFFICIENT_BUFFER);
  // The size query is the one command sent; with no room to ask for, neither the list nor the
  // attributes are requested.
  EXPECT_EQ(Commands(kInitiator, kSessionIds).size(), 1u);
  EXPECT_TRUE(Commands(kInitiator, kSessionAttributes).empty());
}

// The additional status separates two failures of the same command: 18 means the session is
// already closed, 0 gives the general attribute error.
TEST_F(StatisticsTest, SessionReadFailures) {
  StartWith();

  const struct {
    std::uint8_t opcode;
    std::uint16_t additional;
    VORI_status_t status;
  } kCases[] = {{kSessionAttributes, 18, VORI_STATUS_SESSION_ALREADY_CLOSED},
                {kSessionAttributes, 0, VORI_STATUS_SESSION_ATTRIB_FAILED}};
  for (const auto& c : kCases) {
    FailNext(kInitiator, c.opcode, c.additional);
    EXPECT_EQ(Got(SessionStatistics(), "CmdPdus").rfind("<status", 0), 0u);
    EXPECT_EQ(LastStatusCode(), c.status);
    Sim().ClearFaults();
  }
  // No fault is active by now, so the closed status has to come from the firmware's own answer
  // about its sessions.
  Stats().sessions_closed = true;
  EXPECT_EQ(Got(SessionStatistics(), "CmdPdus").rfind("<status", 0), 0u);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SESSION_ALREADY_CLOSED);
}

TEST_F(StatisticsTest, AttributeCountPastTheBuffer) {
  /* 60 records claimed, one sent: the walk stays in the buffer. */
  StartWith([](IscsiStatistics& s) { s.reported_attribs = 60; });
  Counters().rsp_pdus = 11;
  EXPECT_EQ(Got(SessionStatistics(), "RspPdus"), "11");
  // The node still asks for kWanted, which no record holds any more. The walk has to pass the one
  // real record and then stop, despite the 60 claimed.
  Fw().sessions.front().handle = kWanted + 1;
  EXPECT_EQ(Got(SessionStatistics(), "RspPdus"), "<status 1>");
}

// Calls the lookup directly on a hand-made reply: an 8-byte header with the count at offset 4,
// then two records that begin with the handles 5 and 6.
TEST(SessionAttributeWalk, LooksAtTheRecordsTheReplyHolds) {
  std::vector<std::uint8_t> reply(8 + 2 * sizeof(MIB_SESSION_ATTRIBUTES));
  const auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) reply[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(8, 5);
  put(8 + sizeof(MIB_SESSION_ATTRIBUTES), 6);
  const struct {
    std::uint32_t count;
    std::size_t size;
    std::uint32_t handle;
    bool found;
  } kCases[] = {{2, reply.size(), 6, true},  {1, reply.size(), 6, false},     {1000, reply.size(), 6, true},
                {1000, reply.size() - 1, 6, false}, {2, reply.size(), 0, false}, {2, 7, 5, false}};
  // A record counts only if it is within the claimed count and lies whole inside the reply. A
  // count of 1 hides handle 6, and so does a reply one byte short, while 1000 with the full size
  // still finds it. A size of 7 does not even cover the header.
  for (const auto& c : kCases) {
    put(4, c.count);
    const auto* r = vori_find_session_attributes(reply.data(), c.size, c.handle);
    EXPECT_EQ(r != nullptr, c.found) << c.count << " " << c.size << " " << c.handle;
  }
}

}  // namespace
}  // namespace iscsi_test
