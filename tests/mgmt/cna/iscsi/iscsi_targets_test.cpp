/* The send-target portal, target, session and LUN operations of an iSCSI
 * function, driven through their exported functions over the process's
 * converged model: one ASIC whose iSCSI function's initiator holds the
 * portals, targets, sessions and LUNs each case stores, with actions that
 * add what they are asked to, journal their runs and fail when told. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_clock.h"
#include "iscsi_initiator.h"
#include "mavrik/iscsi.h"
#include "mavrik/status.h"
#include "process_model.h"
#include "test_groups.h"
#include "vori/core/schema.h"
#include "vori/vori_backend_status.h"

namespace {

using namespace test_groups;
using namespace iscsi_initiator;
using asic_backend::AddController;
using asic_backend::AddIscsi;
using asic_backend::AddPort;

// The six bytes are the MAC that Model() gives its function as the text 00-11-22-33-44-55. Change
// both together, or the cases' calls no longer find the function. kUnknown names no function in
// the model, and the calls made with it expect RM_STATUS_ERROR_ILLEGAL_MAC.
const HBA_NAME kIscsi = NameOf({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
const HBA_NAME kUnknown = NameOf({0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f});
// Handed to CapturedLog by the removal case, which looks for a debug line in the captured text.
constexpr uint32_t kDebugLog = 0x800;

// Each case stores its nodes through Model(), calls the exported functions by name, then checks
// the status, the caller's record and the journalled runs. gLogical and the Journal are shared by
// the whole process, so a case depends on both being set afresh here.
class IscsiOperations : public ProcessModel {
 protected:
  void TearDown() override {
    // gLogical is a global that points into this case's model, so it is cleared before the base
    // class tears down and cannot carry a node over into the next case.
    gLogical = nullptr;
    ProcessModel::TearDown();
  }
  /* One ASIC with an iSCSI function; `fill` stores what the case needs
   * under its initiator (gLogical). */
  void Model(std::function<void()> fill = [] {}) {
    // An ASSERT in this lambda returns from the lambda alone: `fill` is then skipped and the case
    // is marked failed, but Model() still returns and the case's body runs on.
    Build([fill] {
      node* c = AddController("S1");
      AddPort(c, "A", 0);
      node* function = AddIscsi(c, "00-11-22-33-44-55", 0, 1);
      node* logical = LogicalHbaOf(function);
      ASSERT_NE(logical, nullptr);
      // Must come before fill(): NewPortal and NewTarget take no parent argument and store under
      // the initiator chosen here.
      ASSERT_TRUE(UseInitiator(logical));
      fill();
    });
    // Last, so that nothing journalled while building is counted. Several cases compare exact
    // numbers of runs or lines.
    Journal::Reset();
  }
};

// Get and Set find a portal by different rules: Get needs address and port to match, Set the
// address alone.
TEST_F(IscsiOperations, SendTargetPortalRules) {
  Model([] {
    NewPortal("10.0.0.1", 3260);
    NewPortal("10.0.0.2", 3260);
  });
  auto properties = std::make_unique<RM_ISCSI_SEND_TARGET_PORTAL_PROPERTIES>();
  const _RM_IP_INFO otherPort = Ipv4(10, 0, 0, 2, 3261);
  EXPECT_EQ(CRM_iSCSI_GetSendTargetPortalProperties(kIscsi, &otherPort, properties.get()), RM_STATUS_ERROR_NO_ENTITY);
  EXPECT_EQ(CRM_iSCSI_SetSendTargetPortalProperties(kIscsi, &otherPort, properties.get()), RM_STATUS_OK)
      << "the port is not compared";
  // The record came zeroed from make_unique, and its zero InitialR2T reaches the model as "No".
  // The line also shows that Set went on to write to the portal it matched by address.
  EXPECT_TRUE(InJournal("InitialR2T=No"));

  const _RM_IP_INFO exact = Ipv4(10, 0, 0, 2, 3260);
  // A nonzero value before the call, so that the 0 checked below can only come from Get clearing
  // the field.
  properties->reserved = 7;
  ASSERT_EQ(CRM_iSCSI_GetSendTargetPortalProperties(kIscsi, &exact, properties.get()), RM_STATUS_OK);
  EXPECT_EQ(std::memcmp(&properties->Portal, &exact, sizeof exact), 0);
  EXPECT_EQ(properties->reserved, 0u);

  const _RM_IP_INFO absent = Ipv4(10, 0, 0, 3, 3260);
  // Removal answers an absent portal with the general error, not with the
  // RM_STATUS_ERROR_NO_ENTITY that Get returns.
  EXPECT_EQ(CRM_iSCSI_RemoveSendTargetPortal(kIscsi, &absent), RM_STATUS_ERROR);
  EXPECT_EQ(CRM_iSCSI_RemoveSendTargetPortal(kIscsi, &exact), RM_STATUS_OK);
  EXPECT_TRUE(InJournal("DeleteSendTargetPortal(1)"));
}

// Adding and discovering are separate steps with no rollback: when discovery fails the caller gets
// an error, yet the portal is in the model and a second add is a duplicate.
TEST_F(IscsiOperations, AddSendTargetPortal) {
  Model();
  const _RM_IP_INFO portal = Ipv4(10, 0, 0, 1, 3260);
  const RM_ISCSI_LOGIN_OPTIONS login = {1, 1, 1, 0};
  Journal::Fail("DiscoverTargets");
  EXPECT_EQ(CRM_iSCSI_AddSendTargetPortal(kIscsi, &portal, 0, &login, nullptr), RM_STATUS_ERROR_TARGET_DISCOVERY);
  // The login options were written to the model even though the call as a whole failed.
  EXPECT_TRUE(InJournal("HeaderDigest=CRC32C"));
  Journal::Reset();
  EXPECT_EQ(CRM_iSCSI_AddSendTargetPortal(kIscsi, &portal, 0, nullptr, nullptr), RM_STATUS_ERROR_DUPLICATE)
      << "the portal stayed after the failed discovery";

  RM_ISCSI_SEND_TARGET_PORTAL_LIST* list = nullptr;
  auto bytes = ListOf<RM_ISCSI_SEND_TARGET_PORTAL_LIST, _RM_IP_INFO>(1, &list);
  ASSERT_EQ(CRM_iSCSI_GetSendTargetPortals(kIscsi, list), RM_STATUS_OK);
  EXPECT_EQ(list->Count, 1u);
  EXPECT_EQ(list->MaxEntries, 128u);
  EXPECT_EQ(std::memcmp(&list->Entries[0], &portal, sizeof portal), 0);
  // Count goes in as the room the caller has and comes back as the number of portals. With 0 going
  // in and one portal stored, the call reports more data and sets Count to 1, the size to retry
  // with.
  list->Count = 0;
  EXPECT_EQ(CRM_iSCSI_GetSendTargetPortals(kIscsi, list), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(list->Count, 1u);
}

// The accepted range is 0 to 3600, both ends included. The two largest inputs guard against a
// signed reading: as 16-bit signed numbers 32768 is -32768 and 0xFFFF is -1, and both would slip
// under an upper limit of 3600.
TEST_F(IscsiOperations, ExtendedTimeOut) {
  Model([] {
    NewTarget("iqn.t");
    node* none = NewTarget("iqn.none");
    // A stored "N/A" means that the target has no such setting; the read below then gives 0 for
    // the support flag and for both limits.
    SetStored(none, "ETO", "N/A");
  });
  struct Case {
    uint16_t eto;
    uint32_t status;
  } cases[] = {{3600, RM_STATUS_OK}, {0, RM_STATUS_OK}, {3601, RM_STATUS_ERROR_EXCEEDS_MAXIMUM},
               {32768, RM_STATUS_ERROR_EXCEEDS_MAXIMUM}, {0xFFFF, RM_STATUS_ERROR_EXCEEDS_MAXIMUM}};
  for (const Case& c : cases) {
    Journal::Reset();
    RM_ISCSI_TARGET_PROPERTIES record{};
    record.ETO = c.eto;
    // Limits that are wrong on purpose. The call must judge by its own range, since a maximum of 1
    // taken from the record would refuse 3600, and it must overwrite both fields with 0 and 3600
    // even when it refuses the value.
    record.ETOMax = 1;
    record.ETOMin = 9;
    EXPECT_EQ(CRM_iSCSI_SetTargetProperties(kIscsi, "iqn.t", &record), c.status) << c.eto;
    EXPECT_EQ(record.ETOMin, 0) << c.eto;
    EXPECT_EQ(record.ETOMax, 3600) << c.eto;
    // Compares two truths: the value's line must be in the journal when the set succeeds and must
    // be missing when it is refused.
    EXPECT_EQ(InJournal("ETO=" + std::to_string(c.eto)), c.status == RM_STATUS_OK) << c.eto;
    EXPECT_EQ(Journal::Get().lines.size(), c.status == RM_STATUS_OK ? 1u : 0u) << "no model call on a refusal";
  }
  RM_ISCSI_TARGET_PROPERTIES record{};
  ASSERT_EQ(CRM_iSCSI_GetTargetProperties(kIscsi, "iqn.none", &record), RM_STATUS_OK);
  EXPECT_EQ(std::vector<int>({record.ETOSupported, record.ETOMin, record.ETOMax}), std::vector<int>({0, 0, 0}));
  ASSERT_EQ(CRM_iSCSI_GetTargetProperties(kIscsi, "iqn.t", &record), RM_STATUS_OK);
  // An ETO of 0 agrees with the last accepted set in the loop: 3600 went in, then 0, and the three
  // larger values were refused. The one portal is the one NewTarget adds by itself.
  EXPECT_EQ(std::vector<int>({record.ETOSupported, record.ETO, record.ETOMax, record.PortalCount}),
            std::vector<int>({1, 0, 3600, 1}));
  EXPECT_STREQ(record.Target.Alias, "alias");
}

// Removal looks at the state of the sessions, not at their number: a target whose single session
// is closed can go, while one open session among others keeps its target.
TEST_F(IscsiOperations, RemoveTargetAndNameRules) {
  node* open = nullptr;
  Model([&open] {
    NewSession(NewTarget("iqn.Closed"), 1, 0, "Closed");
    open = NewTarget("iqn.open");
    NewSession(open, 2, 0, "Closed");
    NewSession(open, 3, 1, "Open");
  });
  RM_ISCSI_TARGET_PROPERTIES record{};
  // The stored name is "iqn.Closed". This lookup compares case and misses it, while RemoveTarget
  // below finds the same target by the same upper-case text.
  EXPECT_EQ(CRM_iSCSI_GetTargetProperties(kIscsi, "IQN.CLOSED", &record), RM_STATUS_ERROR_NO_ENTITY)
      << "properties: the name as it is";
  ASSERT_EQ(CRM_iSCSI_GetTargetProperties(kIscsi, "iqn.open", &record), RM_STATUS_OK);
  // Session 3 is open and session 2 closed, so both state flags are set at once, next to the flag
  // for having sessions.
  EXPECT_EQ(record.Target.ConnectionFlags, RM_ISCSI_TARGET_OPEN_SESSION | RM_ISCSI_TARGET_HAS_SESSIONS |
                                               RM_ISCSI_TARGET_CLOSED_SESSION);
  EXPECT_EQ(CRM_iSCSI_RemoveTarget(kIscsi, "IQN.CLOSED"), RM_STATUS_OK) << "removal: in any case";
  EXPECT_TRUE(InJournal("DeleteTarget(0)"));
  // Drops the DeleteTarget(0) run of the removal above, which would otherwise spoil the count of 0
  // after the refused one.
  Journal::Reset();
  {
    CapturedLog log(kDebugLog);
    EXPECT_EQ(CRM_iSCSI_RemoveTarget(kIscsi, "iqn.open"), RM_STATUS_ERROR_TARGET_HAS_SESSIONS);
    EXPECT_NE(log.Text().find("CRM_iSCSI_RemoveTarget: Target has connected sessions and cannot be removed."),
              std::string::npos);
  }
  EXPECT_EQ(Runs("DeleteTarget"), 0) << "the target is kept";
  EXPECT_EQ(CRM_iSCSI_RemoveTarget(kIscsi, "iqn.none"), RM_STATUS_ERROR_NO_ENTITY);
}

// Count going in must cover all the targets, however small the window asked for; if it does not,
// no entry is filled. Count coming back is the total, not the number filled.
TEST_F(IscsiOperations, TargetListWindows) {
  Model([] {
    for (int i = 0; i < 5; ++i) NewTarget(("iqn.t" + std::to_string(i)).c_str());
  });
  RM_ISCSI_TARGET_LIST* list = nullptr;
  auto bytes = ListOf<RM_ISCSI_TARGET_LIST, RM_ISCSI_TARGET>(5, &list);
  // A first and number of -1 ask for the whole list. Targets keep their own index in the list: a
  // first of 2 and a number of 2 fill entries 2 and 3, not 0 and 1. A window past the last target
  // is cut short, so 3 and 9 fill 3 and 4. A start beyond the end, 6 of 5, is a success with a
  // Count of 0. In the last case 4 + 0x7FFFFFFF does not fit a signed 32-bit sum, and entry 4 must
  // still be filled.
  struct Case {
    uint32_t capacity;
    int32_t first, number;
    uint32_t status, count;
    std::vector<int> filled;
  } cases[] = {
      {3, -1, -1, RM_STATUS_ERROR_MORE_DATA, 5, {}},
      {0, -1, -1, RM_STATUS_ERROR_MORE_DATA, 5, {}},
      {5, 2, 2, RM_STATUS_OK, 5, {2, 3}},
      {5, -1, -1, RM_STATUS_OK, 5, {0, 1, 2, 3, 4}},
      {5, 3, 9, RM_STATUS_OK, 5, {3, 4}},
      {5, 6, 1, RM_STATUS_OK, 0, {}},
      {0xFFFFFFFF, 4, 0x7FFFFFFF, RM_STATUS_OK, 5, {4}},
  };
  for (const Case& c : cases) {
    // A filled entry is recognised by its name, so names left by the previous case have to go
    // first.
    for (uint32_t i = 0; i < 5; ++i) list->Entries[i] = {};
    list->Count = c.capacity;
    EXPECT_EQ(CRM_iSCSI_GetTargets(kIscsi, 0, list, c.first, c.number), c.status) << c.first;
    EXPECT_EQ(list->Count, c.count) << c.first;
    std::vector<int> filled;
    for (int i = 0; i < 5; ++i)
      if (list->Entries[i].Name[0] != '\0') filled.push_back(i);
    EXPECT_EQ(filled, c.filled) << c.first;
  }
  EXPECT_STREQ(list->Entries[4].Name, "iqn.t4");
  EXPECT_EQ(list->MaxEntries, 128u);
  // All the calls in the loop passed 0 as the second argument and read the stored targets as they
  // were; the call below passes 1 and causes exactly one refresh.
  EXPECT_EQ(Runs("RefreshAvailableTargets"), 0);
  list->Count = 5;
  EXPECT_EQ(CRM_iSCSI_GetTargets(kIscsi, 1, list, -1, -1), RM_STATUS_OK);
  EXPECT_EQ(Runs("RefreshAvailableTargets"), 1);
}

// Unlike the target list, a portal list that is too short is still filled as far as it goes.
TEST_F(IscsiOperations, TargetPortals) {
  Model([] { PortalOf(NewTarget("iqn.t", "10.0.0.9", 3260), "10.0.0.8", 3261); });
  RM_ISCSI_TARGET_PORTAL_LIST* list = nullptr;
  auto bytes = ListOf<RM_ISCSI_TARGET_PORTAL_LIST, RM_ISCSI_TARGET_PORTAL>(2, &list);
  list->Count = 1;
  // A marker in the entry beyond the stated room of 1; it must survive the first call.
  list->Entries[1].PortalGroupTag = 77;
  EXPECT_EQ(CRM_iSCSI_GetTargetPortals(kIscsi, "iqn.t", list), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(list->Count, 2u);
  EXPECT_EQ(list->MaxEntries, 64u);
  const _RM_IP_INFO first = Ipv4(10, 0, 0, 9, 3260);
  EXPECT_EQ(std::memcmp(&list->Entries[0].Portal, &first, sizeof first), 0);
  EXPECT_EQ(list->Entries[0].PortalGroupTag, 1);
  EXPECT_EQ(list->Entries[1].PortalGroupTag, 77) << "only the first is filled";
  // Works without setting Count again, because the first call left the needed 2 in it.
  EXPECT_EQ(CRM_iSCSI_GetTargetPortals(kIscsi, "iqn.t", list), RM_STATUS_OK);
  EXPECT_EQ(list->Entries[1].Portal.port, 3261);
  EXPECT_EQ(CRM_iSCSI_SetTargetPortalProperties(kIscsi, nullptr, nullptr), RM_STATUS_ERROR_NOT_SUPPORTED);
  // Both calls pass null records, so the two statuses show the order of the checks: the name is
  // looked up first, and only a known function gets the answer that setting is not supported.
  EXPECT_EQ(CRM_iSCSI_SetTargetPortalProperties(kUnknown, nullptr, nullptr), RM_STATUS_ERROR_ILLEGAL_MAC);
}

// Adding a target that exists under the name adds only the portal, unless the target already has
// it. The two numbers after the function's name are the login and boot flags.
TEST_F(IscsiOperations, AddExistingTargetAsBootTarget) {
  node* boot = nullptr;
  Model([&boot] {
    node* t = NewTarget("iqn.t", "10.0.0.9", 3260);
    NewSession(t, 1, 0, "Open", "10.0.0.9");
    boot = NewSession(t, 2, 1, "Open", "10.0.0.8");
  });
  const _RM_IP_INFO known = Ipv4(10, 0, 0, 9, 3260);
  EXPECT_EQ(CRM_iSCSI_AddTarget(kIscsi, 0, 1, "IQN.T", &known, nullptr, nullptr), RM_STATUS_ERROR_DUPLICATE)
      << "a portal it has";
  const _RM_IP_INFO added = Ipv4(10, 0, 0, 8, 3260);
  Journal::Reset();
  EXPECT_EQ(CRM_iSCSI_AddTarget(kIscsi, 0, 1, "iqn.t", &added, nullptr, nullptr), RM_STATUS_OK);
  EXPECT_EQ(Runs("AddTargetPortal("), 1);
  // The mark comes last, after the portal is added.
  EXPECT_EQ(Journal::Get().lines.back(), "iSCSIBoot=true") << "the session to that portal";
  EXPECT_EQ(Stored(boot, "iSCSIBoot"), "true");

  // A refused mark is logged and passed over: the add and its other steps stand.
  Journal::Reset();
  Journal::Fail("iSCSIBoot");
  const RM_ISCSI_LOGIN_OPTIONS login = {1, 0, 0, 0};
  // The address is already known from the step above but the port is new, and that is enough for
  // another portal rather than a duplicate.
  const _RM_IP_INFO third = Ipv4(10, 0, 0, 8, 3262);
  EXPECT_EQ(CRM_iSCSI_AddTarget(kIscsi, 1, 1, "iqn.t", &third, &login, nullptr), RM_STATUS_OK);
  EXPECT_TRUE(InJournal("iSCSIBoot=true")) << "the mark was tried";
  EXPECT_TRUE(InJournal("InitialR2T=Yes"));
  // The login flag is 1 in this call, and the login still runs once although the boot mark was
  // refused.
  EXPECT_EQ(Runs("Login("), 1);
}

// With no target of that name in the model, the add runs AddTarget with the portal inside it
// instead of AddTargetPortal.
TEST_F(IscsiOperations, AddNewTargetAndLogin) {
  Model();
  const _RM_IP_INFO portal = Ipv4(10, 0, 0, 9, 3260);
  EXPECT_EQ(CRM_iSCSI_AddTarget(kIscsi, 1, 0, "iqn.new", &portal, nullptr, nullptr), RM_STATUS_OK);
  EXPECT_TRUE(InJournal("AddTarget(iqn.new|10.0.0.9|3260|False)"));
  EXPECT_TRUE(InJournal("Login(~|~|~|~|False)")) << "a new target logs in without a portal";

  // The same failed Login gives two answers: TargetLogin passes on the precise reason, while
  // AddTarget reports only that the login failed.
  struct Case {
    int code;
    uint32_t login, add;
  } cases[] = {{VORI_STATUS_AUTHENTICATION_FAILURE, RM_STATUS_ERROR_AUTH_FAILED, RM_STATUS_ERROR_TARGET_LOGIN_FAILED},
               {VORI_STATUS_SESSION_ALREADY_EXISTS, RM_STATUS_ERROR_SESSION_EXISTS,
                RM_STATUS_ERROR_TARGET_LOGIN_FAILED}};
  for (const Case& c : cases) {
    Journal::Fail("Login", c.code, 1);
    EXPECT_EQ(CRM_iSCSI_TargetLogin(kIscsi, "IQN.NEW", 0, &portal, nullptr, nullptr), c.login) << c.code;
    // The 1 limits the failure to a single run and TargetLogin has used it up, so it is set again
    // for AddTarget.
    Journal::Fail("Login", c.code, 1);
    const _RM_IP_INFO other = Ipv4(10, 0, 0, 7, 3260);
    EXPECT_EQ(CRM_iSCSI_AddTarget(kIscsi, 1, 0, "iqn.new", &other, nullptr, nullptr), c.add) << c.code;
  }
  // For a target that exists, the login names the portal's address and port; the empty arguments
  // were journalled as ~.
  EXPECT_TRUE(InJournal("Login(10.0.0.9|3260|~|~|False)"));
}

// A caller may change the CHAP name without knowing the secret. Reading hides the stored secret,
// so a later set must neither lose it nor send a masked text in its place.
TEST_F(IscsiOperations, ChapNameKeepsStoredSecret) {
  node* auth = nullptr;
  Model([&auth] {
    node* t = NewTarget("iqn.t");
    auth = internal_get_node(internal_get_node(t, "TargetLoginOptions", VORI_NODE_GROUP), "Authentication",
                             VORI_NODE_GROUP);
    SetStored(auth, "AuthenticationMethod", "One-Way CHAP");
    SetStored(auth, "InitiatorCHAPName", "old");
    SetStored(auth, "TargetSecret", "storedsecret12");
  });
  auto chap = std::make_unique<RM_ISCSI_AUTH_INFO>();
  RM_ISCSI_LOGIN_OPTIONS login{};
  ASSERT_EQ(CRM_iSCSI_GetTargetLoginAuthProperties(kIscsi, "iqn.t", chap.get(), &login), RM_STATUS_OK);
  EXPECT_EQ(chap->method, static_cast<uint32_t>(RM_ISCSI_AUTH_ONE_WAY_CHAP));
  EXPECT_EQ(std::string(chap->targetSecret).find("storedsecret"), std::string::npos);
  EXPECT_EQ(login.InitialR2T, 1);

  *chap = {};
  // The record was emptied above, and only the initiator's name is marked valid. No secret is
  // given, which must leave the stored one alone.
  chap->method = RM_ISCSI_AUTH_ONE_WAY_CHAP;
  std::strcpy(chap->initiatorChapName, "newname");
  chap->initiatorNameValid = 1;
  EXPECT_EQ(CRM_iSCSI_SetTargetLoginAuthProperties(kIscsi, "iqn.t", chap.get(), nullptr), RM_STATUS_OK);
  ASSERT_EQ(Runs("ConfigureCHAP("), 1);
  // The ASSERT above ends the case when no run was journalled, so find_if has a line to return
  // here and its result can be dereferenced.
  const std::string run = *std::find_if(Journal::Get().lines.begin(), Journal::Get().lines.end(),
                                        [](const std::string& l) { return l.rfind("ConfigureCHAP(", 0) == 0; });
  EXPECT_NE(run.find("newname"), std::string::npos) << run;
  EXPECT_EQ(run.find("********"), std::string::npos) << "no mask sent as a secret: " << run;
  EXPECT_EQ(Stored(auth, "TargetSecret"), "storedsecret12");
}

// The code from the Logout action decides the status: a session that cannot be logged out is
// reported as an active boot session, a general failure as a failed login. The stored session
// outlives the successful logout, so the later rounds still find it.
TEST_F(IscsiOperations, Logout) {
  Model([] {
    node* t = NewTarget("iqn.t");
    NewSession(t, 7, 0);
  });
  RM_ISCSI_SESSION_ID id{};
  id.Kind = RM_ISCSI_SESSION_BY_TSIH;
  id.Value = 7;
  struct Case {
    int code;
    uint32_t status;
  } cases[] = {{0, RM_STATUS_OK},
               {VORI_STATUS_CANNOT_LOGOUT, RM_STATUS_ERROR_ACTIVE_BOOT_SESSION},
               {VORI_STATUS_FAILURE, RM_STATUS_ERROR_TARGET_LOGIN_FAILED}};
  for (const Case& c : cases) {
    if (c.code != 0) Journal::Fail("Logout", c.code, 1);
    EXPECT_EQ(CRM_iSCSI_TargetLogout(kIscsi, "iqn.t", &id), c.status) << c.code;
  }
  // No session has TSIH 8. The search fails before any logout result could matter.
  id.Value = 8;
  EXPECT_EQ(CRM_iSCSI_TargetLogout(kIscsi, "iqn.t", &id), RM_STATUS_ERROR_NO_ENTITY);
}

// With TSIHs 7 and 7 both entries take the ISID form and carry qualifiers 4 and 5. With 0 and 9
// the first is given as qualifier 4 and the second as TSIH 9.
TEST_F(IscsiOperations, SessionIdentifiers) {
  constexpr uint8_t kTsih = RM_ISCSI_SESSION_BY_TSIH, kIsid = RM_ISCSI_SESSION_BY_QUALIFIER;
  /* Shared TSIHs turn the whole list to the ISID form; a TSIH of 0 only its own session. */
  struct Case {
    std::vector<int> tsihs;
    std::vector<uint8_t> kinds;
  } cases[] = {{{7, 9}, {kTsih, kTsih}}, {{7, 7}, {kIsid, kIsid}}, {{0, 9}, {kIsid, kTsih}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tsihs[0]) + "," + std::to_string(c.tsihs[1]));
    Model([&c] {
      node* t = NewTarget("iqn.t");
      int qualifier = 4;
      // Qualifiers start at 4, so an identifier holding a list index or a TSIH by mistake would
      // not match.
      for (int tsih : c.tsihs) NewSession(t, tsih, qualifier++, "Open", "10.0.0.9");
    });
    RM_ISCSI_SESSION_LIST* list = nullptr;
    auto bytes = ListOf<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID>(2, &list);
    ASSERT_EQ(CRM_iSCSI_GetSessions(kIscsi, "iqn.t", list), RM_STATUS_OK);
    ASSERT_EQ(list->Count, 2u);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(list->Entries[i].Kind, c.kinds[i]);
      const uint32_t want = c.kinds[i] == kTsih ? static_cast<uint32_t>(c.tsihs[i]) : 4 + i;
      EXPECT_EQ(list->Entries[i].Value, want);
      if (c.kinds[i] == kIsid) {
        // In the ISID form the target's address and port are filled as well.
        EXPECT_EQ(list->Entries[i].TargetAddress.address[3], 9);
        EXPECT_EQ(list->Entries[i].TargetAddress.port, 3260);
      }
      // Each identifier names its session back.
      auto info = std::make_unique<RM_ISCSI_SESSION_INFO>();
      ASSERT_EQ(CRM_iSCSI_GetSessionInfo(kIscsi, "iqn.t", &list->Entries[i], info.get()), RM_STATUS_OK);
      // The qualifier tells the sessions apart even when both have TSIH 7; a lookup that stopped
      // at the first 7 would give 4 for the second entry instead of 5.
      EXPECT_EQ(info->ISIDQualifier, 4 + i);
    }
    // Each round builds its own model, so the present one is dropped before the next Build.
    DropModel();
  }
}

// The list stops at 64 entries. With room for 10 the call asks for 64, not 70, and with 64 it
// succeeds although six sessions are left out.
TEST_F(IscsiOperations, SeventySessionsListSixtyFour) {
  Model([] {
    node* t = NewTarget("iqn.t");
    for (int i = 0; i < 70; ++i) NewSession(t, i + 1, i);
  });
  RM_ISCSI_SESSION_LIST* list = nullptr;
  auto bytes = ListOf<RM_ISCSI_SESSION_LIST, RM_ISCSI_SESSION_ID>(64, &list);
  list->Count = 10;
  EXPECT_EQ(CRM_iSCSI_GetSessions(kIscsi, "iqn.t", list), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(list->Count, 64u);
  EXPECT_EQ(list->MaxEntries, 64u);
  EXPECT_EQ(CRM_iSCSI_GetSessions(kIscsi, "iqn.t", list), RM_STATUS_OK);
  EXPECT_EQ(list->Count, 64u);
  // TSIHs were given as i + 1, so the last entry, at index 63, holds 64: the first 64 sessions are
  // listed in stored order.
  EXPECT_EQ(list->Entries[63].Value, 64u);
}

// The text is compared whole and in any case: n/a gives -1, true gives 1 and everything else here
// 0. "truely" shows that beginning with "true" is not enough.
TEST_F(IscsiOperations, SessionBootIndicator) {
  struct Case {
    const char* text;
    int8_t boot;
  } cases[] = {{"n/a", -1}, {"N/A", -1}, {"TRUE", 1}, {"true", 1}, {"False", 0}, {"truely", 0}};
  node* session = nullptr;
  Model([&session] { session = NewSession(NewTarget("iqn.t"), 5, 0); });
  RM_ISCSI_SESSION_ID id{};
  // Kind keeps the zero of the initialiser, and 5 is found as a TSIH; the session's qualifier is
  // 0.
  id.Value = 5;
  for (const Case& c : cases) {
    SetStoredLocked(session, "iSCSIBoot", c.text);
    auto info = std::make_unique<RM_ISCSI_SESSION_INFO>();
    ASSERT_EQ(CRM_iSCSI_GetSessionInfo(kIscsi, "iqn.t", &id, info.get()), RM_STATUS_OK);
    EXPECT_EQ(info->BootSession, c.boot) << c.text;
    EXPECT_EQ(info->Persistent, 1);
    EXPECT_EQ(info->TSIH, 5);
    EXPECT_STREQ(info->InitiatorName, "iqn.i");
  }
}

// A failed LUN read is followed by a wait, a rescan and another read, up to five reads in one
// call.
TEST_F(IscsiOperations, LunReadRetries) {
  Model([] {
    node* t = NewTarget("iqn.t");
    NewLun(t, 1);
    NewLun(t, 2, "SN2");
  });
  // Records the waits in place of real ones, so that they can be added up without slowing the
  // test.
  testing_support::ScopedFakeClock clock;
  RM_ISCSI_LUN_LIST* list = nullptr;
  auto bytes = ListOf<RM_ISCSI_LUN_LIST, RM_ISCSI_LUN>(2, &list);
  Journal::Fail("LUNRead", 0, 2);
  ASSERT_EQ(CRM_iSCSI_GetLuns(kIscsi, "iqn.t", list), RM_STATUS_OK);
  EXPECT_EQ(list->Count, 2u);
  EXPECT_EQ(list->MaxEntries, 512u);
  EXPECT_EQ(list->Entries[0].LunNumber, 1u);
  EXPECT_EQ(list->Entries[1].LunNumber, 2u);
  EXPECT_EQ(Runs("RescanLUNs"), 1 + 2) << "the first rescan, then one per failed read";
  EXPECT_EQ(clock->Slept(), std::chrono::microseconds(3000000));

  Journal::Reset();
  clock->Clear();
  // Five failures use up all the tries: there are four waits between five reads and none after the
  // last. They also use up the failures, so the call after this one reads normally.
  Journal::Fail("LUNRead", 0, 5);
  list->Count = 2;
  EXPECT_NE(CRM_iSCSI_GetLuns(kIscsi, "iqn.t", list), RM_STATUS_OK);
  EXPECT_EQ(list->Count, 2u) << "the count is not updated";
  EXPECT_EQ(clock->Sleeps().size(), 4u);

  list->Count = 1;
  EXPECT_EQ(CRM_iSCSI_GetLuns(kIscsi, "iqn.t", list), RM_STATUS_ERROR_MORE_DATA);
  EXPECT_EQ(list->Count, 2u);
}

TEST_F(IscsiOperations, LunProperties) {
  Model([] {
    node* t = NewTarget("iqn.t");
    NewLun(t, 1);
    NewLun(t, 300, "SN300");
  });
  auto record = std::make_unique<RM_ISCSI_LUN_PROPERTIES>();
  // A pattern in every byte makes a write visible: an unknown LUN must leave LunNumber at
  // 0x5A5A5A5A, while a successful read must also clear the reserved bytes.
  std::memset(record.get(), 0x5A, sizeof *record);
  EXPECT_EQ(CRM_iSCSI_GetLunProperties(kIscsi, "iqn.t", 9, record.get()), RM_STATUS_ERROR_NO_ENTITY);
  EXPECT_EQ(record->LunNumber, 0x5A5A5A5Au) << "untouched";
  // 300 does not fit in one byte; cut to eight bits it would be 44 and the LUN would be missed.
  ASSERT_EQ(CRM_iSCSI_GetLunProperties(kIscsi, "iqn.t", 300, record.get()), RM_STATUS_OK);
  EXPECT_EQ(record->LunNumber, 300u);
  EXPECT_STREQ(record->LUNSerialNumber, "SN300");
  EXPECT_STREQ(record->DeviceVendorName, "CORVANE");
  EXPECT_EQ(record->reserved2[0], 0);
  // Reading one LUN's properties uses what is stored and never rescans, unlike the LUN list.
  EXPECT_EQ(Runs("RescanLUNs"), 0);
}

// A null in any of these places must be refused before the model is touched, which the empty
// journal confirms. The calls run in the order written, and a failure prints its index in the
// array.
TEST_F(IscsiOperations, HostileArguments) {
  Model([] { NewTarget("iqn.t"); });
  const _RM_IP_INFO portal = Ipv4(10, 0, 0, 1, 3260);
  RM_ISCSI_TARGET_PROPERTIES record{};
  RM_ISCSI_SESSION_ID id{};
  const uint32_t statuses[] = {
      CRM_iSCSI_GetSendTargetPortalProperties(kIscsi, &portal, nullptr),
      CRM_iSCSI_GetSendTargetPortalProperties(kIscsi, nullptr, nullptr),
      CRM_iSCSI_SetSendTargetPortalProperties(kIscsi, &portal, nullptr),
      CRM_iSCSI_GetSendTargetPortals(kIscsi, nullptr),
      CRM_iSCSI_AddSendTargetPortal(kIscsi, nullptr, 0, nullptr, nullptr),
      CRM_iSCSI_RemoveSendTargetPortal(kIscsi, nullptr),
      CRM_iSCSI_GetTargetProperties(kIscsi, nullptr, &record),
      CRM_iSCSI_SetTargetProperties(kIscsi, "iqn.t", nullptr),
      CRM_iSCSI_GetTargetLoginAuthProperties(kIscsi, "iqn.t", nullptr, nullptr),
      CRM_iSCSI_SetTargetLoginAuthProperties(kIscsi, nullptr, nullptr, nullptr),
      CRM_iSCSI_GetTargets(kIscsi, 0, nullptr, -1, -1),
      CRM_AddTargetPortalToTarget(kIscsi, nullptr, &portal),
      CRM_iSCSI_AddTarget(kIscsi, 0, 0, nullptr, &portal, nullptr, nullptr),
      CRM_iSCSI_AddTarget(kIscsi, 0, 0, "iqn.t", nullptr, nullptr, nullptr),
      CRM_iSCSI_RemoveTarget(kIscsi, nullptr),
      CRM_iSCSI_TargetLogin(kIscsi, nullptr, 0, nullptr, nullptr, nullptr),
      CRM_iSCSI_TargetLogout(kIscsi, "iqn.t", nullptr),
      CRM_iSCSI_GetTargetPortals(kIscsi, "iqn.t", nullptr),
      CRM_iSCSI_GetSessions(kIscsi, nullptr, nullptr),
      CRM_iSCSI_GetSessionInfo(kIscsi, "iqn.t", &id, nullptr),
      CRM_iSCSI_GetLuns(kIscsi, "iqn.t", nullptr),
      CRM_iSCSI_GetLunProperties(kIscsi, "iqn.t", 0, nullptr),
  };
  for (size_t i = 0; i < std::size(statuses); ++i) EXPECT_EQ(statuses[i], RM_STATUS_ERROR_INVALID_ARGUMENT) << i;
  EXPECT_TRUE(Journal::Get().lines.empty());

  // A name without a terminator is read to 255 characters.
  std::string longName(300, 'x');
  // Copies the 300 characters without the string's terminator. Reading stops at 255, inside the
  // buffer, and the name simply matches no target.
  std::vector<char> unterminated(longName.begin(), longName.end());
  EXPECT_EQ(CRM_iSCSI_RemoveTarget(kIscsi, unterminated.data()), RM_STATUS_ERROR_NO_ENTITY);
  EXPECT_EQ(CRM_iSCSI_GetTargetProperties(kUnknown, "iqn.t", &record), RM_STATUS_ERROR_ILLEGAL_MAC);
}

}  // namespace
