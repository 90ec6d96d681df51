/* The iSCSI searches over a logical HBA with targets, send-target portals
 * and sessions that this program stores under the fake backend's first
 * controller: keys by name, address and qualifier, the TSIH check and the
 * targets' session flags. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cna/iscsi/iscsi_services.h"
#include "group_fixture.h"
#include "mal_fixture.h"
#include "mavrik/status.h"
#include "iscsi_groups.h"
#include "test_groups.h"

namespace {

using namespace test_groups;
using namespace iscsi_groups;

// Builds a logical HBA below the fake backend's adapter, hangs targets, sessions and portals under
// it, and runs the searches on the tags of those nodes. The fixture adds the logical HBA before
// each test and deletes it afterwards, so a test starts with no targets of its own. Outputs are
// preset to values such as 99 or 9, which tells a written zero from an untouched variable.
// Expected tags come from the nodes the helpers return, not from fixed numbers.
constexpr GroupSchema kDiscovery = {.name = "Discovery", .desc = "discovery"};
// AddPortal finds this child group by its name "Discovery", so the schema's name and that text
// must stay equal.
constexpr NodeSchema kLogicalChildren[] = {Sub(kDiscovery)};
constexpr GroupSchema kLogical = {.name = "TestLogicalHBA", .desc = "an initiator", .max_instance = 1,
                                  .children = kLogicalChildren};

class IscsiSearches : public BuiltGroups {
 protected:
  void SetUp() override {
    logical_ = Add<kLogical>(get_node(static_cast<node_tag_t>(Adapter())));
    // A fatal failure here keeps the test body from running with a null parent.
    ASSERT_NE(logical_, nullptr);
  }
  void TearDown() override {
    // The hold lasts to the end of the scope and so covers the deletion; the helpers that add
    // targets and sessions take it the same way.
    VoriTreeWriter hold;
    delete_node(logical_);
  }
  node* AddTarget(const std::string& name) {
    VoriTreeWriter hold;
    // The namespace must be spelled out, because the member of the same name hides the free
    // function.
    return iscsi_groups::AddTarget(logical_, name);
  }
  // Static because a session hangs off the target passed in, not off the fixture's logical HBA.
  // The defaults make it an open session at 10.0.0.9.
  static node* AddSession(node* target, int tsih, int qualifier, const char* state = "Open",
                          const char* destination = "10.0.0.9") {
    VoriTreeWriter hold;
    return iscsi_groups::AddSession(target, tsih, qualifier, state, destination);
  }
  node* AddPortal(const char* address, int port) {
    node* p = Add<kStp>(Group(logical_, "Discovery"));
    Set(p, "IpAddress", address);
    Set(p, "PortNumber", std::to_string(port).c_str());
    return p;
  }
  node* logical_ = nullptr;
  // Output records for the searches; gtest builds a new fixture object for each test, so nothing
  // carries over from one test to the next.
  std::unique_ptr<MAL_TARGET_PROPERTIES> target_ = std::make_unique<MAL_TARGET_PROPERTIES>();
  std::unique_ptr<MAL_SESSION_PROPERTIES> session_ = std::make_unique<MAL_SESSION_PROPERTIES>();
};

// The key's case is ignored, but the record returns the name as it was stored. A failed search
// sets the tag to 0.
TEST_F(IscsiSearches, TargetByNameInAnyCase) {
  AddTarget("iqn.2026-12.test:first");
  node* second = AddTarget("iqn.2026-12.test:Second");
  uint32_t tag = 99;
  ASSERT_EQ(iSCSI_getTargetTag(TagOf(logical_), "IQN.2026-12.TEST:SECOND", &tag, target_.get()), RM_STATUS_OK);
  EXPECT_EQ(tag, TagOf(second));
  EXPECT_STREQ(target_->name, "iqn.2026-12.test:Second");
  EXPECT_EQ(target_->eto, 30);
  EXPECT_EQ(iSCSI_getTargetTag(TagOf(logical_), "iqn.2026-12.test:third", &tag, target_.get()),
            RM_STATUS_ERROR_NO_ENTITY);
  EXPECT_EQ(tag, 0u);
  EXPECT_EQ(iSCSI_getTargetTag(0x7FFFFFF0u, "iqn.2026-12.test:first", &tag, target_.get()), RM_STATUS_ERROR)
      << "no such node: the targets cannot be listed";
}

TEST_F(IscsiSearches, SessionByTsihOrQualifierAndAddress) {
  node* target = AddTarget("iqn.t");
  AddSession(target, 7, 3, "Open", "10.0.0.8");
  // Both sessions have qualifier 3, so only the address tells them apart. The TSIH rows leave the
  // address at zero and still find this session, so the address plays no part in that kind of
  // search.
  node* wanted = AddSession(target, 9, 3, "Open", "10.0.0.9");
  struct Case {
    uint8_t kind;
    uint32_t value;
    uint8_t address[4];
    uint32_t status;
    node* found;
  } cases[] = {
      {RM_ISCSI_SESSION_BY_TSIH, 9, {}, RM_STATUS_OK, wanted},
      {RM_ISCSI_SESSION_BY_QUALIFIER, 3, {10, 0, 0, 9}, RM_STATUS_OK, wanted},
      {RM_ISCSI_SESSION_BY_QUALIFIER, 4, {10, 0, 0, 9}, RM_STATUS_ERROR_NO_ENTITY, nullptr},
      {RM_ISCSI_SESSION_BY_TSIH, 8, {}, RM_STATUS_ERROR_NO_ENTITY, nullptr},
  };
  for (const Case& c : cases) {
    RM_ISCSI_SESSION_ID key{};
    key.Kind = c.kind;
    key.Value = c.value;
    std::memcpy(key.TargetAddress.address, c.address, 4);
    uint32_t tag = 99;
    EXPECT_EQ(iSCSI_getSessionTag(0, TagOf(target), &key, &tag, session_.get()), c.status) << c.value;
    EXPECT_EQ(tag, c.found != nullptr ? TagOf(c.found) : 0u);
  }
}

TEST_F(IscsiSearches, TsihZeroIsRefusedBeforeAnyRead) {
  RM_ISCSI_SESSION_ID key{};
  uint32_t tag = 99;
  // Tag 0 names no target: a listing would fail with the model's status.
  EXPECT_EQ(iSCSI_getSessionTag(0, 0, &key, &tag, session_.get()), RM_STATUS_ERROR_NO_ENTITY);
  EXPECT_EQ(tag, 0u);
}

TEST_F(IscsiSearches, DuplicateTsihs) {
  node* target = AddTarget("iqn.t");
  const uint32_t zeroA = TagOf(AddSession(target, 0, 0));
  const uint32_t zeroB = TagOf(AddSession(target, 0, 1));
  const uint32_t fiveA = TagOf(AddSession(target, 5, 2));
  const uint32_t fiveB = TagOf(AddSession(target, 5, 3));
  const uint32_t zeros[] = {zeroA, zeroB};
  // Zero is not a duplicate even when repeated, so the first list gives 0; here the two fives
  // count and the result is 1.
  const uint32_t fives[] = {zeroA, fiveA, fiveB};
  EXPECT_EQ(FindDuplicateTSIH(zeros, 2), 0u);
  EXPECT_EQ(FindDuplicateTSIH(fives, 3), 1u);
  // The second tag belongs to a target, so it cannot be read as a session; the result must then
  // differ from both the "none" and the "found" answer.
  const uint32_t unreadable[] = {zeroA, TagOf(target)};
  EXPECT_NE(FindDuplicateTSIH(unreadable, 2), 0u);
  EXPECT_NE(FindDuplicateTSIH(unreadable, 2), 1u);
}

// Each flag is set by any one session, so a target with one open and one closed session has all
// three. "Login Failed" counts as having a session but as neither open nor closed.
TEST_F(IscsiSearches, TargetSessionFlags) {
  node* none = AddTarget("iqn.none");
  node* mixed = AddTarget("iqn.mixed");
  AddSession(mixed, 1, 0, "OPEN");
  AddSession(mixed, 2, 1, "closed");
  node* failed = AddTarget("iqn.failed");
  AddSession(failed, 3, 0, "Login Failed");
  struct Case {
    node* target;
    uint8_t open, has, closed;
  } cases[] = {{none, 0, 0, 0}, {mixed, 1, 1, 1}, {failed, 0, 1, 0}};
  for (const Case& c : cases) {
    uint8_t open = 9, has = 9, closed = 9;
    EXPECT_EQ(iSCSI_isTargetConnected(TagOf(c.target), &open, &has, &closed), RM_STATUS_OK);
    EXPECT_EQ(std::vector<int>({open, has, closed}), std::vector<int>({c.open, c.has, c.closed}));
  }
}

TEST_F(IscsiSearches, SendTargetPortalsByAddressAndPort) {
  AddPortal("10.0.0.1", 3260);
  node* second = AddPortal("10.0.0.2", 3261);
  // The search fills this list and returns a position in it, so the portal's tag is tags[index]
  // rather than the index itself.
  std::vector<uint32_t> tags(MAL_TAG_LIST_SIZE);
  _RM_IP_INFO key{};
  key.address[0] = 10, key.address[3] = 2, key.port = 3261;
  uint32_t index = 99;
  ASSERT_EQ(iSCSI_getSendTargetPortalTag(TagOf(logical_), &key, tags.data(), &index), RM_STATUS_OK);
  EXPECT_EQ(tags[index], TagOf(second));

  _RM_IP_INFO six = key;  // the same first 4 bytes, as an IPv6 key: all 16 must match
  six.flags = RM_IP_FLAG_IPV6;
  index = 99;
  EXPECT_EQ(iSCSI_getSendTargetPortalTag(TagOf(logical_), &six, tags.data(), &index), RM_STATUS_ERROR);

  key.port = 3260;  // 10.0.0.2 on the other port
  index = 99;
  EXPECT_EQ(iSCSI_getSendTargetPortalTag(TagOf(logical_), &key, tags.data(), &index), RM_STATUS_ERROR);
  // A failed portal search leaves the index as it was, unlike the target and session searches,
  // which set their tag to 0; callers must check the status before using it.
  EXPECT_EQ(index, 99u);
}

}  // namespace
