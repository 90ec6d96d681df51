/* FCP priority: the flag, the rule list with its order, the logical link
 * speed. */
#include <cstring>
#include <memory>

#include "fcoe_state.h"
#include "fcp_priority_internal.h"
#include "fcp_priority_state.h"
#include "vrk/fcp_priority.h"
#include "vrk_fixture.h"

namespace {

using sim::fc::Fault;
using namespace vrk_test;
namespace cb = sim::fc::cb;

constexpr int kSli3Board = 0, kSli4Board = 2;

/* A rule named by its value, with wildcards in the fields listed (1-4). */
VRK_FCP_PRIORITY_ENTRY Rule(std::uint32_t name, std::initializer_list<unsigned> wildcards) {
  // Four fields of 8 bytes and a 4-byte value, 36 bytes in all. Field f is filled with name + f,
  // and the wildcards go in afterwards because they replace that fill with 0xFF.
  VRK_FCP_PRIORITY_ENTRY e;
  for (unsigned f = 0; f < 4; ++f) std::memset(e.match[f], static_cast<int>(name + f), 8);
  for (unsigned f : wildcards) std::memset(e.match[f - 1], 0xFF, 8);
  e.value = name;
  return e;
}

/* A caller's list of `capacity` entries. */
struct List {
  // The order of the two members matters: list is initialised from storage, and members are
  // initialised in the order they are declared.
  std::unique_ptr<std::uint8_t[]> storage;
  VRK_FCP_PRIORITY_LIST* list;
  explicit List(std::uint32_t capacity)
      : storage(std::make_unique<std::uint8_t[]>(4 + std::max(capacity, 1u) * sizeof(VRK_FCP_PRIORITY_ENTRY))),
        list(reinterpret_cast<VRK_FCP_PRIORITY_LIST*>(storage.get())) {
    list->count = capacity;
  }
  // Reads as many entries as list->count says at that moment. The count must not be above the
  // capacity, which it can be after a read that returned 7.
  std::vector<std::uint32_t> Values() const {
    std::vector<std::uint32_t> v;
    for (std::uint32_t i = 0; i < list->count; ++i) v.push_back(list->entry[i].value);
    return v;
  }
};

class FcpPriorityTest : public EnumeratedVrkTest {
 protected:
  // The simulated driver's own state, as a reference: tests read the rules it received and set
  // what it will report. The board must be one the driver has.
  static sim::fc::FcpPriorityState& Driver(int board) {
    return driver().FindBoard(static_cast<std::uint32_t>(board))->Area<sim::fc::FcpPriorityState>();
  }
};

TEST_F(FcpPriorityTest, RulesAreOrderedFromTheMostSpecific) {
  enum : std::uint32_t { X = 1, Y = 2, Z = 3, W = 4 };
  List l(4);
  l.list->entry[0] = Rule(X, {1});
  l.list->entry[1] = Rule(Y, {});
  l.list->entry[2] = Rule(Z, {3, 4});
  l.list->entry[3] = Rule(W, {});
  ASSERT_EQ(VRK_QoSSetConfig(kSli4Board, l.list), 0);
  // Rules are grouped by the first field that holds a wildcard. No wildcard comes first, then
  // field 4, 3, 2 and 1. Z has its first wildcard in field 3 and X in field 1. Within a group the
  // input order is reversed, so W comes before Y.
  EXPECT_EQ(l.Values(), (std::vector<std::uint32_t>{W, Y, Z, X})) << "ordered in place";
  const auto sent = SentTo(cb::BRFC_MGMT_SET_FCP_PRIORITY);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header[2], 4u);
  EXPECT_EQ(sim::fc::GetU32LE(sent[0].sent[0], 0), 4u);
  // The buffer has this size for any number of rules: 4 bytes of count and 998 rules of 36 bytes,
  // 4 + 35,928. That is where the limit of 998 in the next test comes from.
  EXPECT_EQ(sent[0].sent[0].size(), 35932u);
  const auto& rules = Driver(kSli4Board).rules;
  ASSERT_EQ(rules.size(), 4u);
  for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(std::memcmp(rules[i].data(), &l.list->entry[i], 36), 0) << i;

  List groups(6);
  const std::uint32_t order[6] = {10, 11, 12, 13, 14, 15};
  const std::initializer_list<unsigned> wild[6] = {{2}, {4}, {1, 2}, {}, {3}, {2, 3}};
  for (unsigned i = 0; i < 6; ++i) groups.list->entry[i] = Rule(order[i], wild[i]);
  ASSERT_EQ(vrk::order_fcp_priority_list(groups.list), 0);
  // Rules 10 and 15 both have their first wildcard in field 2, so they form one group and come out
  // reversed, although 15 has a second wildcard. Rule 12 starts with field 1 and goes last.
  EXPECT_EQ(groups.Values(), (std::vector<std::uint32_t>{13, 11, 14, 15, 10, 12}));

  List same(3);
  for (unsigned i = 0; i < 3; ++i) same.list->entry[i] = Rule(20 + i, {2});
  ASSERT_EQ(vrk::order_fcp_priority_list(same.list), 0);
  EXPECT_EQ(same.Values(), (std::vector<std::uint32_t>{22, 21, 20})) << "one group: reversed";
}

TEST_F(FcpPriorityTest, ListsLongerThanTheDriversAreRefused) {
  List l(1001);
  // Entry 0 has its wildcard in field 1 and would move to the back if the list were ordered. That
  // it is still in front proves that the length is checked first.
  for (std::uint32_t i = 0; i < 1001; ++i) l.list->entry[i] = Rule(i, {(i % 4) + 1});
  for (const std::uint32_t count : {1001u, 999u}) {
    SCOPED_TRACE(count);
    l.list->count = count;
    EXPECT_EQ(VRK_QoSSetConfig(kSli4Board, l.list), 1);
    EXPECT_EQ(l.list->entry[0].value, 0u) << "not ordered";
    EXPECT_TRUE(SentTo(cb::BRFC_MGMT_SET_FCP_PRIORITY).empty());
  }
  l.list->count = 998;
  ASSERT_EQ(VRK_QoSSetConfig(kSli4Board, l.list), 0);
  EXPECT_EQ(Driver(kSli4Board).rules.size(), 998u);
  l.list->count = 0;
  // An empty list is not skipped but sent, and this is how the driver's rules are removed.
  ASSERT_EQ(VRK_QoSSetConfig(kSli4Board, l.list), 0);
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_SET_FCP_PRIORITY).back().header[2], 0u);
  EXPECT_TRUE(Driver(kSli4Board).rules.empty());

  EXPECT_EQ(VRK_QoSSetConfig(kSli4Board, nullptr), 3);
  driver().InjectFault(cb::BRFC_MGMT_SET_FCP_PRIORITY, Fault::DriverStatus(0xBAD000A));
  l.list->count = 1;
  EXPECT_EQ(VRK_QoSSetConfig(kSli4Board, l.list), 1);
}

TEST_F(FcpPriorityTest, ReadsStopAtTheCapacity) {
  List five(5);
  for (std::uint32_t i = 0; i < 5; ++i) five.list->entry[i] = Rule(30 + i, {});
  // The setter orders the caller's list in place, so five now holds the rules in the driver's
  // order and can be compared with what is read back.
  ASSERT_EQ(VRK_QoSSetConfig(kSli4Board, five.list), 0);
  List two(3);
  // The list has memory for three entries but will state a capacity of two, so a write past the
  // capacity lands on this mark.
  two.list->entry[2].value = 0xEEEE;
  two.list->count = 2;
  EXPECT_EQ(VRK_QoSGetConfig(kSli4Board, two.list), 7);
  EXPECT_EQ(two.list->count, 5u);
  EXPECT_EQ(two.list->entry[0].value, five.list->entry[0].value);
  EXPECT_EQ(two.list->entry[1].value, five.list->entry[1].value);
  EXPECT_EQ(two.list->entry[2].value, 0xEEEEu) << "nothing past the capacity";
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_GET_FCP_PRIORITY).back().header[2], 2u);

  /* A driver that reports more than its buffer holds: at most 998 copied. */
  Driver(kSli4Board).reported_count = 1200;
  List big(1001);
  big.list->entry[998].value = 0xEEEE;
  big.list->count = 1000;
  // Capacity 1000 is accepted, but the reply holds 998 rules, so entry 998 keeps its mark. The
  // count still gives the 1200 that the driver reported.
  EXPECT_EQ(VRK_QoSGetConfig(kSli4Board, big.list), 7);
  EXPECT_EQ(big.list->count, 1200u);
  EXPECT_EQ(big.list->entry[998].value, 0xEEEEu);
  // One above the largest capacity accepted for a read. It is refused before anything is sent,
  // which the empty journal shows.
  big.list->count = 1001;
  driver().ClearJournal();
  EXPECT_EQ(VRK_QoSGetConfig(kSli4Board, big.list), 1);
  EXPECT_TRUE(driver().Journal().empty());
  driver().InjectFault(cb::BRFC_MGMT_GET_FCP_PRIORITY, Fault::InvocationFails(0x1004));
  big.list->count = 2;
  EXPECT_EQ(VRK_QoSGetConfig(kSli4Board, big.list), 1);
}

TEST_F(FcpPriorityTest, GlobalFlag) {
  ASSERT_EQ(VRK_QoSSetGlobalFlag(kSli3Board, 1), 0);
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_SET_FCP_PRIORITY_FLAG).back().header[5], 1u);
  std::uint32_t flag = 0;
  ASSERT_EQ(VRK_QoSGetGlobalFlag(kSli3Board, &flag), 0);
  EXPECT_EQ(flag, 1u);
  driver().InjectFault(cb::BRFC_MGMT_GET_FCP_PRIORITY_FLAG, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(VRK_QoSGetGlobalFlag(kSli3Board, &flag), 1);
  driver().InjectFault(cb::BRFC_MGMT_SET_FCP_PRIORITY_FLAG, Fault::InvocationFails(0x1004));
  EXPECT_EQ(VRK_QoSSetGlobalFlag(kSli3Board, 0), 1);
  // The flag calls answer 3 for an unknown board as well as for a null pointer, while
  // VRK_GetQoSLinkSpeed answers 1 for the unknown board.
  EXPECT_EQ(VRK_QoSSetGlobalFlag(9, 0), 3);
  EXPECT_EQ(VRK_QoSGetGlobalFlag(kSli3Board, nullptr), 3);
}

TEST_F(FcpPriorityTest, LogicalLinkSpeedIsInUnitsOfTenMbits) {
  // A reference into the simulated board, so each assignment in the loop changes the driver's next
  // answer.
  auto& word = driver().FindBoard(kSli4Board)->Area<sim::fc::FcoeState>().logical_speed_word;
  const struct {
    std::uint32_t word;
    std::uint16_t speed;
  } cases[] = {{100, 10}, {0, 0xFFFF}, {0x10064, 10}, {10000, 1000}, {9, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    word = c.word;
    std::uint16_t speed = 0x1234;
    ASSERT_EQ(VRK_GetQoSLinkSpeed(kSli4Board, &speed), 0);
    EXPECT_EQ(speed, c.speed);
  }
  std::uint16_t speed = 0;
  driver().ClearJournal();
  // An SLI-3 board is refused with 2 before any call goes to the driver.
  EXPECT_EQ(VRK_GetQoSLinkSpeed(kSli3Board, &speed), 2);
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_GET_LOGICAL_LINK_SPEED).empty());
  driver().InjectFault(cb::BRFC_MGMT_GET_LOGICAL_LINK_SPEED, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(VRK_GetQoSLinkSpeed(kSli4Board, &speed), 1);
  EXPECT_EQ(VRK_GetQoSLinkSpeed(9, &speed), 1);
  EXPECT_EQ(VRK_GetQoSLinkSpeed(kSli4Board, nullptr), 3);
}

}  // namespace
