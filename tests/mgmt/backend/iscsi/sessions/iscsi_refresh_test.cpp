/* Refreshes of the iSCSI targets and sessions from the firmware, and the
 * parsed send-targets answer. */
#include <gtest/gtest.h>

#include "iscsi_fixture.h"
#include "backend/iscsi/nodes/iscsi_records.h"

namespace iscsi_test {
namespace {

using backend_test::LastStatusCode;

class IscsiRefreshTest : public IscsiTest {};

// The session carries no group tag in the set-up. The 4 expected in its handle is the tag given to
// target iqn.a, so building a session must look up its target's portal group. Target iqn.b has no
// session and must end up without a Session node.
TEST_F(IscsiRefreshTest, StartUpBuildsTargetsPortalsAndSessions) {
  StartWith([](IscsiFunction& fw) {
    fw.targets.push_back(Target(1, "iqn.a", {Portal(5), Portal(6, 3261)}, 4));
    fw.targets.push_back(Target(2, "iqn.b", {Portal(7)}));
    fw.sessions.push_back(Session(9, "iqn.a"));
  });
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"iqn.a", "iqn.b"}));
  const auto portals = Instances(TargetNamed("iqn.a"), "TargetPortal");
  ASSERT_EQ(portals.size(), 2u);
  EXPECT_EQ(Cached(portals[1], "TargetIPAddress"), "10.0.0.6");
  EXPECT_EQ(Cached(portals[1], "TargetPortNumber"), "3261");
  EXPECT_EQ(Cached(portals[1], "PortalGroupTag"), "4");
  EXPECT_EQ(Cached(Lhba(), "Enabled"), "True");
  node* session = get_first_instance(TargetNamed("iqn.a"), "Session");
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(static_cast<node_handle*>(session->u.grp->handle)->session_handle, 9);
  EXPECT_EQ(static_cast<node_handle*>(session->u.grp->handle)->portalgrouptag, 4);
  EXPECT_EQ(get_first_instance(TargetNamed("iqn.b"), "Session"), nullptr);
}

// One refresh meets a known target, three that must be left out and a good one between them. Each
// bad target has to be passed over without ending the walk, or iqn.after would be missing.
TEST_F(IscsiRefreshTest, TargetListRefreshes) {
  StartWith([](IscsiFunction& fw) { fw.targets.push_back(Target(1, "iqn.a", {Portal(5)})); });
  /* A known target gains only its new portal. */
  Fw().targets[0].groups[0].portals.push_back(Portal(6));
  /* A target whose first address gives no text is skipped. */
  IscsiTarget empty = Target(2, "iqn.empty", {Portal(8)});
  empty.groups[0].portals[0].address = IscsiAddress{0x10, {}};
  Fw().targets.push_back(empty);
  /* A target of 65 portals loses its node; the next one follows. */
  std::vector<IscsiPortal> many;
  // The last address byte runs from 10 to 74, so the 65 portals all differ and none can be taken
  // for a repeat. 65 is one more than the 64 a target's table holds.
  for (int i = 0; i < 65; ++i) many.push_back(Portal(static_cast<std::uint8_t>(i + 10)));
  Fw().targets.push_back(Target(3, "iqn.many", many));
  Fw().targets.push_back(Target(4, "iqn.after", {Portal(9)}));
  /* A name the saved-target file cannot hold is skipped. */
  Fw().targets.push_back(Target(5, "iqn.x,y", {Portal(9)}));
  // Leaving targets out is not a failure of the refresh, so the result is still 0.
  EXPECT_EQ(AllTargets(), 0);
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"iqn.a", "iqn.after"}));
  // Portal 5 is listed again along with the new portal 6; a count of 2 shows it was not added
  // twice.
  EXPECT_EQ(Instances(TargetNamed("iqn.a"), "TargetPortal").size(), 2u);
}

// A target refresh writes the discovery parameters back to the firmware. The test fills fields the
// refresh has no reason to change and checks that they survive the round trip, while the entity
// name is set to the initiator's name.
TEST_F(IscsiRefreshTest, DiscoveryParametersGoBackAsRead) {
  StartWith([](IscsiFunction& fw) {
    // The server count lies 224 bytes past the entity name: 548 + 224 = 772, the offset read back
    // below.
    backend_test::PutLe32(fw.discovery.data(), VORI_DISCOVERY_ISNS_ENTITY_AT + 224, 2); /* srv_count */
    // Bytes 776 to 831 get the values 1 to 56. Each differs from its neighbours, so a block moved
    // by one byte would not leave 56 at the end.
    for (std::size_t i = 0; i < 56; ++i) fw.discovery[776 + i] = static_cast<std::uint8_t>(i + 1);
    fw.discovery[100] = 0x5A; /* an SLP setting */
    fw.discovery[544] = 0x3;  /* iSNS flags */
  });
  // Start-up has sent commands of its own. Clearing the journal here makes the count of one set
  // command apply to this refresh alone.
  Sim().ClearJournal();
  ASSERT_EQ(AllTargets(), 0);
  const auto sets = Commands(kNetwork, 29);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(backend_test::Le32(Fw().discovery.data(), 772), 2u) << "the iSNS servers survive";
  EXPECT_EQ(Fw().discovery[776 + 55], 56);
  EXPECT_EQ(Fw().discovery[100], 0x5A);
  EXPECT_EQ(Fw().discovery[544], 0x3);
  // Read as a C string from offset 548, so the name written there must end in a NUL before other
  // data follows.
  const std::string entity(reinterpret_cast<const char*>(&Fw().discovery[548]));
  EXPECT_EQ(entity, Cached(Group(Lhba(), "InitiatoriSCSIName"), "InitiatoriSCSIName"));
  /* "Host unreachable" is no failure: the ids are asked for without discovery. */
  Fw().discovery_unreachable = true;
  Sim().ClearJournal();
  EXPECT_EQ(AllTargets(1), 0);
  const auto ids = Commands(kInitiator, 30);
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(backend_test::Le32(Request(ids[0]), 0), 0u);
  EXPECT_EQ(backend_test::Le32(Request(ids[0]), 4), 14u);
}

// The simulated firmware claims more sessions, connections and targets than it returns. Counts
// from a reply must be limited by the bytes received before they steer a loop.
TEST_F(IscsiRefreshTest, ACountPastTheBufferIsCutAtIt) {
  StartWith([](IscsiFunction& fw) {
    fw.targets.push_back(Target(1, "iqn.a", {Portal(5)}));
    fw.sessions.push_back(Session(9, "iqn.a"));
    // Two connections are claimed, though the session's record has room for one. Both the session
    // list and the later attribute read have to cope with this.
    fw.sessions[0].reported_connections = 2;
    fw.reported_sessions = 70000;
  });
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"iqn.a"}));
  node* target = TargetNamed("iqn.a");
  EXPECT_EQ(Instances(target, "Session").size(), 1u) << "one connection record is all the record holds";
  EXPECT_EQ(get_session_attribs(Function(), 0, Port(), get_first_instance(target, "Session")), 0);
  /* The entries past the list are not the firmware's: the walk stops at the
   * first unknown id, having read nothing past the buffer. */
  Fw().reported_targets = 9000;
  // The bound of 4 shows that the walk ended early; following the claimed count would have sent up
  // to 9000 requests.
  Sim().ClearJournal();
  EXPECT_EQ(AllTargets(), 1);
  EXPECT_LE(Commands(kInitiator, 32).size(), 4u);
}

// AllSessions takes the node it is run for, and the result depends on it: null and the LogicalHBA
// leave old sessions in place, a Target removes those no longer listed.
TEST_F(IscsiRefreshTest, SessionListRefreshes) {
  StartWith([](IscsiFunction& fw) {
    fw.targets.push_back(Target(1, "iqn.a", {Portal(5)}));
    fw.sessions.push_back(Session(9, "iqn.a"));
  });
  node* target = TargetNamed("iqn.a");
  ASSERT_EQ(Instances(target, "Session").size(), 1u);
  /* Seen again: the node stays. */
  EXPECT_EQ(AllSessions(nullptr), 0);
  // Handle 9 is matched to the node already there, so a repeated refresh adds no second one.
  EXPECT_EQ(Instances(target, "Session").size(), 1u);
  /* An empty list removes the sessions only when run for the Target. */
  Fw().sessions.clear();
  // The list is empty, yet the session node outlives this call because the LogicalHBA was passed.
  // The same list with the Target removes it.
  EXPECT_EQ(AllSessions(Lhba()), 0);
  EXPECT_EQ(Instances(target, "Session").size(), 1u);
  EXPECT_EQ(AllSessions(target), 0);
  EXPECT_TRUE(Instances(target, "Session").empty());
  /* A session of a target without node ends the refresh. */
  Fw().sessions.push_back(Session(10, "iqn.unknown"));
  EXPECT_EQ(AllSessions(nullptr), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_TARGET_NOT_FOUND);
  /* A session through a portal the target lacks ends it without a status. */
  Fw().sessions = {Session(11, "iqn.a", 77)};
  // The previous step left VORI_STATUS_TARGET_NOT_FOUND behind. Without this reset the success
  // status expected below could not show that the failure sets none.
  vori_reset_last_status();
  EXPECT_EQ(AllSessions(nullptr), 1);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_SUCCESS);
}

// Two sessions run through different portals of one target, and one goes away. The refresh of the
// Target must drop that node and keep the other.
TEST_F(IscsiRefreshTest, TargetRefreshDropsAVanishedSession) {
  StartWith([](IscsiFunction& fw) {
    fw.targets.push_back(Target(1, "iqn.a", {Portal(5), Portal(6)}));
    fw.sessions.push_back(Session(9, "iqn.a", 5));
    fw.sessions.push_back(Session(8, "iqn.a", 6));
  });
  node* target = TargetNamed("iqn.a");
  ASSERT_EQ(Instances(target, "Session").size(), 2u);
  /* The firmware forgets session 8 but still lists it. */
  Fw().sessions.pop_back();
  Fw().reported_sessions = 1;
  vori_reset_last_status();
  node* group = Group(Lhba(), "Target0");
  ASSERT_EQ(group, target);
  // The call returns 0 although a session could not be read. The failure shows in the last status,
  // checked below, so callers must not take 0 to mean that every session answered.
  EXPECT_EQ(group_Target(target), 0);
  const auto left = Instances(target, "Session");
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(static_cast<node_handle*>(left[0]->u.grp->handle)->session_handle, 9);
  EXPECT_EQ(LastStatusCode(), VORI_STATUS_GET_SESSION_FAILED);
  EXPECT_EQ(group_Session(left[0]), 0);
  EXPECT_EQ(group_LUN(left[0]), 0) << "a LUN's target has a session that answers";
}

/* ---- a parsed send-targets answer ---- */

class SendTargets {
 public:
  // Appends one record: a 4-byte entry count, the name from offset 4, then 32 bytes per entry.
  // name_bytes limits or fixes how much of the name is copied, and 0 means all of it; with 224 the
  // name fills its field and leaves no NUL. The result is the object itself, so calls can be
  // chained.
  SendTargets& Add(const std::string& name, std::uint32_t entries, std::size_t name_bytes = 0) {
    // A record without entries still takes the room of one, which makes 228 + 32 = 260 bytes. A
    // reader that advances by the entry count alone would lose its place after such a record.
    std::vector<std::uint8_t> r(VORI_SEND_TARGET_HEADER + 32 * std::max<std::uint32_t>(entries, 1));
    backend_test::PutLe32(r.data(), 0, entries);
    std::memcpy(&r[4], name.data(), name_bytes != 0 ? name_bytes : name.size());
    for (std::uint32_t i = 0; i < entries; ++i) {
      std::uint8_t* e = &r[VORI_SEND_TARGET_HEADER + 32 * i];
      e[3] = 1;
      // Entry i gets the address 10.1.0.(i + 1). The last byte holds up to 255 entries; beyond
      // that addresses would wrap and repeat.
      e[4] = 10, e[5] = 1, e[6] = 0, e[7] = static_cast<std::uint8_t>(i + 1);
      // Low byte first: 0x0CBC is 3260.
      e[24] = 0xBC, e[25] = 0x0C; /* 3260 */
      e[28] = 2;
    }
    records_.insert(records_.end(), r.begin(), r.end());
    ++count_;
    return *this;
  }
  // Puts the record count in front of the records. Passing a count replaces the true one, which
  // lets a test claim more records than follow.
  std::vector<std::uint8_t> Bytes(std::optional<std::uint32_t> count = std::nullopt) const {
    std::vector<std::uint8_t> out(4);
    backend_test::PutLe32(out.data(), 0, count.value_or(count_));
    out.insert(out.end(), records_.begin(), records_.end());
    return out;
  }

 private:
  std::vector<std::uint8_t> records_;
  std::uint32_t count_ = 0;
};

class SendTargetsTest : public IscsiTest {
 protected:
  // Hands over the real byte count with the data, since the parser must judge the counts inside
  // the answer against it.
  int Build(const std::vector<std::uint8_t>& bytes) {
    char params[VORI_MAX_PARAMS][VORI_VALUE_SIZE] = {};
    return BuildTargetInfoList(bytes.data(), bytes.size(), Lhba(), Lhba(),
                               internal_get_node(Lhba(), "AddTarget", VORI_NODE_ACTION), params);
  }
};

// Covers a record without entries, a new target with two portals and a known one spelled in
// capitals, which must match iqn.known whatever the case.
TEST_F(SendTargetsTest, RecordsAddTargetsAndPortals) {
  StartWith([](IscsiFunction& fw) { fw.targets.push_back(Target(1, "iqn.known", {Portal(5)})); });
  // The records start at offsets 4, 264 and 556: the first takes 260 bytes, the second 228 + 2 *
  // 32 = 292.
  const auto bytes = SendTargets().Add("iqn.none", 0).Add("iqn.two", 2).Add("IQN.KNOWN", 1).Bytes();
  EXPECT_EQ(Build(bytes), 0);
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"iqn.known", "iqn.none", "iqn.two"}));
  EXPECT_EQ(Cached(TargetNamed("iqn.two"), "TargetType"), "Discovered");
  const auto two = Instances(TargetNamed("iqn.two"), "TargetPortal");
  ASSERT_EQ(two.size(), 2u) << "the record after one without entries starts 260 bytes on";
  EXPECT_EQ(Cached(two[1], "TargetIPAddress"), "10.1.0.2");
  EXPECT_EQ(Cached(two[1], "PortalGroupTag"), "2");
  EXPECT_EQ(Instances(TargetNamed("iqn.known"), "TargetPortal").size(), 2u) << "a known target gains the new portal";
  // Building the same answer again must add nothing, so the known target stays at two portals.
  EXPECT_EQ(Build(bytes), 0);
  EXPECT_EQ(Instances(TargetNamed("iqn.known"), "TargetPortal").size(), 2u);
}

// 200 targets are offered and the first limit met is 128. Running into it ends in success, with
// the surplus left out.
TEST_F(SendTargetsTest, AtMost128OnAGenerationThreeAdapter) {
  StartWith([](IscsiFunction&) {});
  SendTargets answer;
  for (int i = 0; i < 200; ++i) answer.Add("iqn.t" + std::to_string(i), 1);
  EXPECT_EQ(Build(answer.Bytes()), 0);
  EXPECT_EQ(TargetNames().size(), 128u);
}

/* Targets listing more portals than a target's table holds (64) keep the
 * first 64 each, and every target of the answer is built. */
TEST_F(SendTargetsTest, TargetsWithMorePortalsThanTheirTableAreAllBuilt) {
  StartWith([](IscsiFunction&) {});
  SendTargets answer;
  for (int i = 0; i < 5; ++i) answer.Add("iqn.wide" + std::to_string(i), 200);
  EXPECT_EQ(Build(answer.Bytes()), 0);
  ASSERT_EQ(TargetNames().size(), 5u);
  for (const std::string& name : TargetNames()) {
    SCOPED_TRACE(name);
    const auto portals = Instances(TargetNamed(name.c_str()), "TargetPortal");
    ASSERT_EQ(portals.size(), 64u);
    // Portal 64 being the last shows that the first 64 entries were kept, in order.
    EXPECT_EQ(Cached(portals.back(), "TargetIPAddress"), "10.1.0.64");
  }
  EXPECT_EQ(Build(answer.Bytes()), 0) << "the same answer again";
}

// Three names are refused: one with a comma, one that fills its 224 bytes and one with a newline.
// The walk must still step over their records to reach iqn.good.
TEST_F(SendTargetsTest, NamesThatCannotBeSavedAndRecordsPastTheAnswer) {
  StartWith([](IscsiFunction&) {});
  const std::string long_name(224, 'a');
  auto bytes = SendTargets()
                   .Add("iqn.a,b", 1)
                   .Add(long_name, 1, 224)
                   .Add(std::string("iqn.c\nd"), 1)
                   .Add("iqn.good", 1)
                   .Add("iqn.cut", 3)
                   .Bytes();
  // The last record takes 228 + 3 * 32 = 324 bytes, of which 284 remain. Its header and first
  // entry are whole, but the target is still left out as a unit.
  bytes.resize(bytes.size() - 40); /* the last record runs past the answer */
  EXPECT_EQ(Build(bytes), 0);
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"iqn.good"}));
  /* A count beyond the records reads nothing past them. */
  const auto claimed = SendTargets().Add("iqn.more", 1).Bytes(50);
  EXPECT_EQ(Build(claimed), 0);
  EXPECT_NE(TargetNamed("iqn.more"), nullptr);
  /* An entry count whose room passes 32 bits ends the walk too. */
  auto huge = SendTargets().Add("iqn.first", 1).Add("iqn.huge", 1).Bytes();
  // Overwrites the entry count of the second record, which starts at 4 + 260. 0x08000000 * 32 is
  // exactly 2^32, which becomes 0 in 32 bits, so the record would seem to fit if its size were not
  // computed in a wider type.
  backend_test::PutLe32(huge.data(), 4 + 260, 0x08000000);
  EXPECT_EQ(Build(huge), 0);
  EXPECT_NE(TargetNamed("iqn.first"), nullptr);
  EXPECT_EQ(TargetNamed("iqn.huge"), nullptr);
  EXPECT_EQ(Build({1, 0}), 1) << "shorter than its count";
}

}  // namespace
}  // namespace iscsi_test
