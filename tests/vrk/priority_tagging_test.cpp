/* The priority-tagging operations: their registration apart from the main
 * signature, the requests filled in place, and the statuses. */
#include <array>
#include <cstring>
#include <vector>

#include "priority_tagging_state.h"
#include "registration.h"
#include "vrk/fcp_priority.h"
#include "vrk/priority_tagging.h"
#include "vrk_fixture.h"

namespace {

using vrk_test::EnumeratedVrkTest;
namespace tagging = sim::fc::tagging;

class PriorityTaggingTest : public EnumeratedVrkTest {
 protected:
  static sim::fc::PriorityTaggingState& State(unsigned instance) {
    return driver().FindBoard(instance)->Area<sim::fc::PriorityTaggingState>();
  }
  /* Drops every registration (the tagging one with the last), then
   * enumerates again. */
  static void Reregister() {
    while (vrk::refcnt > 0) VRK_FreeDiagEnv();
    ASSERT_EQ(Enumerate(), 4);
  }
};

std::vector<uint8_t> QfpaRequest(uint8_t capacity) {
  std::vector<uint8_t> r(VRK_QFPA_REQUEST_BYTES(capacity), 0);
  r[0] = VRK_TAGGING_VERSION;
  r[VRK_QFPA_COUNT_AT] = capacity;
  return r;
}

std::vector<uint8_t> VmidRequest(uint8_t capacity) {
  std::vector<uint8_t> r(VRK_VMID_REQUEST_BYTES(capacity), 0);
  r[0] = VRK_TAGGING_VERSION;
  r[VRK_VMID_COUNT_AT] = capacity;
  return r;
}

TEST_F(PriorityTaggingTest, ListsComeBackInPlaceAndAreCutAtTheCapacity) {
  State(1).ranges = {sim::fc::MakeRange(0, 9, 1, 0x44), sim::fc::MakeRange(10, 19, 0)};
  auto q = QfpaRequest(2);
  ASSERT_EQ(VRK_GetQFPAPriorityList(1, q.data()), VRK_SUCCESS);
  EXPECT_EQ(q, (std::vector<uint8_t>{1, 0, 0, 2, 0x44, 1, 0, 9, 0, 0, 0, 0, 10, 19, 0, 0}));
  const auto sent = SentTo(tagging::kGetQfpaList);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header[0], 1u);
  EXPECT_EQ(sent[0].header[2], 16u) << "the request bytes of its capacity";
  EXPECT_EQ(sent[0].sizes, (std::vector<uint32_t>{48, 1534}));

  /* More entries than the capacity: 7 with the count available, no
   * entry written. */
  auto small = QfpaRequest(1);
  ASSERT_EQ(VRK_GetQFPAPriorityList(1, small.data()), VRK_ERR_TOO_SMALL);
  EXPECT_EQ(small[VRK_QFPA_COUNT_AT], 2);
  EXPECT_EQ(small[4 + VRK_QFPA_ENTRY_END], 0);

  State(0).vmids = {sim::fc::MakeVmid("vm-a", 12, 3)};
  auto v = VmidRequest(1);
  ASSERT_EQ(VRK_GetVMIDMapping(0, v.data()), VRK_SUCCESS);
  EXPECT_EQ(v[VRK_VMID_COUNT_AT], 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(v.data() + VRK_VMID_HEADER_BYTES), "vm-a");
  EXPECT_EQ(v[VRK_VMID_HEADER_BYTES + VRK_VMID_ENTRY_PRIORITY], 12);
  EXPECT_EQ(v[VRK_VMID_HEADER_BYTES + VRK_VMID_ENTRY_PRIORITY2], 3);
}

TEST_F(PriorityTaggingTest, ADriverCountAboveTheCapacityWritesNoMoreThanItHolds) {
  /* A driver that answers success with more entries than were asked:
   * the caller's buffer is exactly its capacity (ASan sees any write past
   * it). */
  State(0).ranges.assign(9, sim::fc::MakeRange(1, 2, 1));
  auto base = driver().HandlerOf(tagging::kGetQfpaList);
  ASSERT_TRUE(base);
  driver().SetHandler(tagging::kGetQfpaList, [h = base->first](sim::fc::Call& call) {
    call.Param(1)[tagging::kQfpaCount] = 255;
    const int rc = h(call);
    call.SetStatus(0);
    return rc;
  });
  auto q = QfpaRequest(3);
  EXPECT_EQ(VRK_GetQFPAPriorityList(0, q.data()), VRK_SUCCESS);
  EXPECT_EQ(q[VRK_QFPA_COUNT_AT], 9);
  EXPECT_EQ(q.size(), VRK_QFPA_REQUEST_BYTES(3));
}

TEST_F(PriorityTaggingTest, DriverStatusesAndBadArguments) {
  struct Case {
    uint32_t status;
    int read, update;
  };
  const Case cases[] = {{2, 2, 2}, {3, 3, 3}, {8, 8, 8}, {9, 9, 9}, {10, 10, 10}, {11, 1, 11}, {0xBAD0004, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    driver().InjectFault(tagging::kGetVmidMap, sim::fc::Fault::DriverStatus(c.status));
    driver().InjectFault(tagging::kUpdateVmidMap, sim::fc::Fault::DriverStatus(c.status));
    auto v = VmidRequest(2);
    EXPECT_EQ(VRK_GetVMIDMapping(0, v.data()), c.read);
    EXPECT_EQ(VRK_UpdateVMIDMapping(0, v.data()), c.update);
  }

  /* A version the driver does not take: 4, the driver's version in byte 0. */
  State(2).version = 2;
  auto q = QfpaRequest(4);
  EXPECT_EQ(VRK_GetQFPAPriorityList(2, q.data()), VRK_ERR_BAD_TYPE);
  EXPECT_EQ(q[0], 2);

  driver().ClearJournal();
  EXPECT_EQ(VRK_GetQFPAPriorityList(4, q.data()), VRK_ERR_BAD_ARGUMENT);
  EXPECT_EQ(VRK_GetVMIDMapping(0, nullptr), VRK_ERR_BAD_ARGUMENT);
  EXPECT_TRUE(driver().Journal().empty());

  driver().InjectFault(tagging::kGetQfpaList, sim::fc::Fault::InvocationFails(5));
  EXPECT_EQ(VRK_GetQFPAPriorityList(0, q.data()), VRK_ERR_FAILED);
}

TEST_F(PriorityTaggingTest, UpdatesSetThePriorityBytesOfTheirEntry) {
  State(0).vmids = {sim::fc::MakeVmid("vm-a", 1)};
  auto v = VmidRequest(1);
  std::memcpy(v.data() + VRK_VMID_HEADER_BYTES, "vm-a", 4);
  v[VRK_VMID_HEADER_BYTES + VRK_VMID_ENTRY_PRIORITY] = 40;
  v[VRK_VMID_HEADER_BYTES + VRK_VMID_ENTRY_UPDATE_KIND] = 1;
  ASSERT_EQ(VRK_UpdateVMIDMapping(0, v.data()), VRK_SUCCESS);
  EXPECT_EQ(State(0).vmids[0][tagging::kVmidPriority], 40);
  const auto sent = SentTo(tagging::kUpdateVmidMap);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header[2], 304u);
  EXPECT_EQ(sent[0].sent[0][VRK_VMID_HEADER_BYTES + VRK_VMID_ENTRY_UPDATE_KIND], 1);
}

TEST_F(PriorityTaggingTest, ADriverRefusingTheSeparateSignatureAnswersNotSupported) {
  driver().SetTaggingChannel(false);
  Reregister();
  auto q = QfpaRequest(4);
  EXPECT_EQ(VRK_GetQFPAPriorityList(0, q.data()), VRK_ERR_NOT_SUPPORTED);
  EXPECT_TRUE(SentTo(tagging::kGetQfpaList).empty());
  /* The main registration is untouched. */
  uint32_t flag = 7;
  EXPECT_EQ(VRK_QoSGetGlobalFlag(0, &flag), VRK_SUCCESS);

  /* A driver offering it later is found at the next call. */
  driver().SetTaggingChannel(true);
  EXPECT_EQ(VRK_GetQFPAPriorityList(0, q.data()), VRK_SUCCESS);
}

}  // namespace
