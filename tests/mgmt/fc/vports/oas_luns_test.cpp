/* OAS LUN states of a started library's port: the listing, one LUN's
 * change in the driver and its configuration, and turning every LUN off. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "adapter_state.h"
#include "callback_ids.h"
#include "fc_driver.h"
#include "mavrik/oas.h"
#include "mavrik/status.h"
#include "port_operations.h"
#include "oas_state.h"
#include "started_library.h"

namespace {

using api_test::NameOf;
using port_test::CallsOf;
using port_test::Name;
namespace cb = sim::fc::cb;
using sim::fc::Fault;
using Bytes = std::vector<uint8_t>;

// Fill byte of the list buffers; a field that still holds it was not written by the call.
constexpr uint8_t kUntouched = 0xEE;
/* The driver's answer that OAS is not allowed (libvrk's 33). */
constexpr uint32_t kDriverOasNotAllowed = 0xBAD0030;

// The rules of the simulated board stand for the driver's LUN states. The tests change them
// through the library and read them back directly with RuleOf, without relying on the listing
// call.
class Oas : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    Start(api_test::Adapters(1));
    auto& b = Sim();
    // Without this feature bit the calls are refused as unsupported by the hardware or firmware,
    // as the end of the listing test shows.
    b.Area<sim::fc::DriverInfoState>().feature_list |= 0x2000;
    sim::fc::RemotePort t;
    t.port_wwn = sim::fc::WwnFromU64(0x5000000000000042);
    // The single target has to be in place before ResetRules runs, because the rules take their
    // target name from remote_ports[0].
    b.remote_ports = {t};
    target_ = Name(t.port_wwn);
    local_ = NameOf(boards_[0]);
    ResetRules();
  }
  // Besides the rules this empties the journal, so call counts start at zero. It can be called
  // again within a test to give each case the same start.
  static void ResetRules() {
    auto& b = Sim();
    auto& oas = b.Area<sim::fc::OasState>();
    oas.rules.clear();
    /* LUNs 1 and 2 on (priority 7 for LUN 2), LUN 3 off. */
    const struct {
      // Flags 1 means on and 2 means off; the tests look at bit 0 alone.
      uint64_t lun;
      uint8_t flags, priority;
    } rules[] = {{1, 1, 0}, {2, 1, 7}, {3, 2, 0}};
    for (const auto& r : rules) oas.rules.push_back({b.port_wwn, b.remote_ports[0].port_wwn, r.lun, r.flags, r.priority});
    sim::fc::TheDriver().ClearJournal();
  }
  static sim::fc::Board& Sim() { return *sim::fc::TheDriver().FindBoard(0); }
  // The result points into the rule list and is null when the LUN has no rule. A call that changes
  // the list can make it stale, so the tests fetch it again after each change.
  static const sim::fc::OasRule* RuleOf(uint64_t lun) {
    for (const auto& r : Sim().Area<sim::fc::OasState>().rules)
      if (r.lun == lun) return &r;
    return nullptr;
  }
  // The port's own name is passed for both port arguments. Option 1 is refused for a single LUN,
  // and the tests of failed configuration calls use option 2.
  uint32_t SetState(uint32_t lun, uint32_t state, uint32_t option) {
    return CVN_SetOASLunState(local_, local_, target_, lun, state, option);
  }
  uint32_t SetInfo(uint32_t lun, uint32_t state, uint8_t priority, uint32_t option) {
    // The structure starts out zeroed, so fields the test does not set are defined.
    OasLunInfo info{};
    info.lun = lun;
    info.state = state;
    info.priority = priority;
    return CVN_SetOASLunInfo(local_, local_, target_, option, &info);
  }
  HBA_NAME local_{}, target_{};
};

// A caller may ask with a count of 0, learn the number needed and call again with the same list.
// The first call writes only the count.
TEST_F(Oas, ListingAsksForRoomThenFillsEachVersionsFields) {
  Bytes v1(4 + 3 * sizeof(OasLunEntry), kUntouched);
  auto* list = reinterpret_cast<OasLunList*>(v1.data());
  list->count = 0;
  ASSERT_EQ(CVN_GetOASLunList(local_, local_, target_, 0, list), static_cast<uint32_t>(RM_STATUS_ERROR_MORE_DATA));
  EXPECT_EQ(list->count, 3u) << "the needed count";
  EXPECT_EQ(list->entry[0].scsiLun[0], kUntouched);
  // The count of 3 left by the first call is now the room, which is why it is not set again.
  ASSERT_EQ(CVN_GetOASLunList(local_, local_, target_, 0, list), 0u);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const OasLunEntry& e = list->entry[i];
    EXPECT_EQ(e.scsiLun[0], 0);
    EXPECT_EQ(e.scsiLun[1], i + 1) << "byte 1 the LUN number";
    EXPECT_EQ(e.lunNumber, i + 1u);
    // The first two entries are LUNs 1 and 2, which are on. The third is LUN 3, whose off flag
    // shows in secondState and not merely as a cleared enabled field.
    EXPECT_EQ(e.enabled, i < 2 ? 1 : 0);
    EXPECT_EQ(e.secondState, i == 2 ? 1 : 0);
    EXPECT_EQ(e.priority, kUntouched) << "version 1 leaves bytes 18-35";
    EXPECT_EQ(e.driverBytes[15], kUntouched);
  }

  // The buffer has exactly three entries, as many as the driver lists, so the overstated room
  // leads to no write past its end.
  list->count = 0xFFFFFFFF;
  ASSERT_EQ(CVN_GetOASLunList(local_, local_, target_, 0, list), 0u) << "room for the driver's 256 LUNs at most";
  EXPECT_EQ(list->count, 3u);

  // Version 2 has a head of eight bytes, the count and a reserved word that stays as the caller
  // left it. Entry 1 is LUN 2, the one rule with a priority other than 0.
  Bytes v2(8 + 3 * sizeof(OasLunEntryV2), kUntouched);
  auto* list2 = reinterpret_cast<OasLunListV2*>(v2.data());
  list2->count = 3;
  ASSERT_EQ(CVN_GetOASLunListV2(local_, local_, target_, 0, list2), 0u);
  EXPECT_EQ(list2->entry[1].priority, 7);
  EXPECT_EQ(list2->entry[1].reserved[0], kUntouched);
  EXPECT_EQ(list2->reserved, 0xEEEEEEEEu);

  // The zero calls expected below show that option 1 is turned down before the driver is asked.
  sim::fc::TheDriver().ClearJournal();
  EXPECT_EQ(CVN_GetOASLunList(local_, local_, target_, 1, list), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  EXPECT_EQ(CallsOf(cb::BRFC_MGMT_OAS_GET_LIST), 0u);
  // The bit stays cleared for the rest of this test; SetUp sets it again for the next one.
  Sim().Area<sim::fc::DriverInfoState>().feature_list &= ~0x2000u;
  EXPECT_EQ(CVN_GetOASLunList(local_, local_, target_, 0, list),
            static_cast<uint32_t>(RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED));
}

TEST_F(Oas, OneLunIsChangedOnlyWhenListed) {
  EXPECT_EQ(SetState(3, 1, 0), 0u);
  ASSERT_NE(RuleOf(3), nullptr);
  EXPECT_EQ(RuleOf(3)->flags & 1, 1);
  EXPECT_EQ(SetInfo(1, 1, 40, 2), 0u);
  EXPECT_EQ(RuleOf(1)->priority, 40);

  // The two changes above did reach the driver. Clearing the journal here makes the zero below
  // cover just the refusals that follow.
  sim::fc::TheDriver().ClearJournal();
  EXPECT_EQ(SetState(2, 1, 1), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED)) << "option 1 for one LUN";
  EXPECT_EQ(SetInfo(2, 1, 1, 1), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  EXPECT_EQ(SetState(9, 1, 0), static_cast<uint32_t>(RM_STATUS_ERROR)) << "a LUN the driver does not list";
  EXPECT_EQ(SetInfo(9, 1, 1, 0), static_cast<uint32_t>(RM_STATUS_ERROR));
  // 257 cut to eight bits is 1, a LUN that is listed. The number has to be compared whole, or LUN
  // 1 would be changed instead.
  EXPECT_EQ(SetState(256 + 1, 1, 0), static_cast<uint32_t>(RM_STATUS_ERROR)) << "above 255 never matches";
  EXPECT_EQ(CallsOf(cb::BRFC_MGMT_OAS_SET_RULE), 0u);
  EXPECT_EQ(CVN_SetOASLunInfo(local_, local_, target_, 0, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_NULL_BUFFER));

  // LUN 9 was refused above while the list held other LUNs. With no list to hold it against, the
  // same LUN is accepted and gets a new rule.
  Sim().Area<sim::fc::OasState>().rules.clear();
  EXPECT_EQ(SetInfo(9, 1, 3, 0), 0u) << "an empty list takes any LUN";
  ASSERT_NE(RuleOf(9), nullptr);
  EXPECT_EQ(RuleOf(9)->priority, 3);
}

TEST_F(Oas, AFailedConfigurationChangeIsReported) {
  // The driver call passes, the configuration call fails.
  sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_OAS_SET_RULE, Fault::DriverStatus(kDriverOasNotAllowed).After(1));
  // After(1) lets the first rule call through and refuses the second. LUN 2 is turned off in the
  // driver, the configuration call fails, and a further call has to bring back on with priority 7
  // and not the requested 50.
  EXPECT_EQ(SetInfo(2, 0, 50, 2), static_cast<uint32_t>(RM_STATUS_ERROR_OAS_NOT_ALLOWED));
  const sim::fc::OasRule* back = RuleOf(2);
  ASSERT_NE(back, nullptr) << "the driver change was backed out";
  EXPECT_EQ(back->flags & 1, 1);
  EXPECT_EQ(back->priority, 7);

  // LUN 3 was off, so undoing the change means turning it off again. That call succeeds, and its
  // result must not replace the failure being reported.
  sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_OAS_SET_RULE, Fault::DriverStatus(kDriverOasNotAllowed).After(1));
  EXPECT_EQ(SetState(3, 1, 2), static_cast<uint32_t>(RM_STATUS_ERROR_OAS_NOT_ALLOWED))
      << "not the opposite-state call's success";
}

TEST_F(Oas, ARefusedBothWaysChangeLeavesEveryLunAsItWas) {
  struct Case {
    const char* what;
    bool info;  // CVN_SetOASLunInfo, else CVN_SetOASLunState
    uint32_t lun, state;
    uint8_t priority;
    // With 1 only the configuration call fails. With 2 the first attempt to undo the driver change
    // fails as well, so the old state returns only if the undo is tried again.
    unsigned refused;  // calls refused from the configuration call on
  };
  // For example, the fifth row asks for LUN 2 off with priority 50: the first call passes, the
  // second and third are refused, and LUN 2 must still end up on with priority 7.
  const Case cases[] = {
      {"LUN 1 on to on", false, 1, 1, 0, 1},  {"LUN 3 off to on", false, 3, 1, 0, 1},
      {"LUN 1, back-out refused once", false, 1, 1, 0, 2}, {"LUN 2 on to off", true, 2, 0, 50, 1},
      {"LUN 2, back-out refused once", true, 2, 0, 50, 2}, {"LUN 3 off to on", true, 3, 1, 9, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetRules();
    // A LUN without a rule counts as off, because turning one off removes its rule.
    auto on = [](uint64_t lun) { return RuleOf(lun) != nullptr && (RuleOf(lun)->flags & 1) != 0; };
    // State and priority are copied before the call, since the rule they come from may be removed
    // and added anew. Each case uses LUN 1, 2 or 3, which have a rule after ResetRules.
    const bool wasOn = on(c.lun);
    const uint8_t wasPriority = RuleOf(c.lun)->priority;
    sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_OAS_SET_RULE,
                                     Fault::DriverStatus(kDriverOasNotAllowed, c.refused).After(1));
    const uint32_t status = c.info ? SetInfo(c.lun, c.state, c.priority, 2) : SetState(c.lun, c.state, 2);
    EXPECT_EQ(status, static_cast<uint32_t>(RM_STATUS_ERROR_OAS_NOT_ALLOWED));
    EXPECT_EQ(on(c.lun), wasOn);
    // A LUN that was off may come back with or without a rule, so its priority is compared only if
    // it was on.
    if (wasOn && RuleOf(c.lun) != nullptr) {
      EXPECT_EQ(RuleOf(c.lun)->priority, wasPriority);
    }
    // Undoing the change of one LUN must not take the rules of the others with it.
    for (uint64_t other : {1u, 2u, 3u}) {
      if (other != c.lun) {
        EXPECT_NE(RuleOf(other), nullptr) << "LUN " << other;
      }
    }
  }
}

// The value for all LUNs is accepted only with state 0; there is no call that turns every LUN on.
TEST_F(Oas, TurningEveryLunOff) {
  EXPECT_EQ(SetState(RM_OAS_ALL_LUNS, 1, 0), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(SetInfo(RM_OAS_ALL_LUNS, 1, 0, 0), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(SetState(RM_OAS_ALL_LUNS, 0, 0), 0u);
  EXPECT_EQ(RuleOf(1), nullptr);
  EXPECT_EQ(RuleOf(2), nullptr);
  // An off request would have removed this rule, as it did for LUNs 1 and 2. That it remains shows
  // that only LUNs that are on are sent.
  ASSERT_NE(RuleOf(3), nullptr) << "a LUN already off is not sent";
  EXPECT_EQ(SetInfo(RM_OAS_ALL_LUNS, 0, 0, 2), static_cast<uint32_t>(RM_STATUS_ERROR)) << "nothing left to turn off";
}

// The answer is the same with zero arguments and a null mask as with real names.
TEST_F(Oas, LunListAndMaskEntryPointsAreNotSupported) {
  EXPECT_EQ(CVN_GetLunList(local_, 0u, 0u, 0u, 0u), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  EXPECT_EQ(CVN_SetLunMask(local_, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  EXPECT_EQ(CVN_GetLunUnMaskByHba(local_), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  EXPECT_EQ(CVN_GetLunUnMaskByTarget(local_, target_), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
  EXPECT_EQ(CVN_RescanLuns(local_), static_cast<uint32_t>(RM_STATUS_ERROR_NOT_SUPPORTED));
}

}  // namespace
