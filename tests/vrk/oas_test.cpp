/* OAS LUN rules: the rule text, the driver statuses, the target check and
 * the list decode. */
#include <cstring>
#include <memory>
#include <string>

#include "oas_internal.h"
#include "oas_state.h"
#include "vrk/oas.h"
#include "vrk_fixture.h"

namespace {

using sim::fc::Fault;
using namespace vrk_test;
namespace cb = sim::fc::cb;

using Bytes = std::vector<std::uint8_t>;

constexpr int kBoard = 0;
// The bytes of both names reappear, in this order and as hex digits, in the expected rule texts
// below.
const sim::fc::Wwn kLocal = {0x10, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const sim::fc::Wwn kTarget = {0x20, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x66};

class OasTest : public EnumeratedVrkTest {
 protected:
  // The base SetUp comes first because the board has to exist before its port name is replaced and
  // the target added.
  void SetUp() override {
    EnumeratedVrkTest::SetUp();
    sim::fc::Board& b = *driver().FindBoard(kBoard);
    b.port_wwn = kLocal;
    sim::fc::RemotePort target;
    target.port_wwn = kTarget;
    // The target has to be among the board's remote ports, or a set would answer 18 although the
    // rule was sent.
    b.remote_ports.push_back(target);
    local_ = NameOf<HBA_NAME>(kLocal);
    target_ = NameOf<HBA_NAME>(kTarget);
  }
  // The simulated driver's own state for this board: tests read the rules it stored and change the
  // version it reports.
  static sim::fc::OasState& Oas() { return driver().FindBoard(kBoard)->Area<sim::fc::OasState>(); }
  /* The text of the last rule sent. */
  static std::string LastRuleText() {
    const auto sent = SentTo(cb::BRFC_MGMT_OAS_SET_RULE);
    if (sent.empty()) return {};
    const auto& buffer = sent.back().sent[0];
    // The buffer sent is far longer than the text, so the text is cut at its first zero byte.
    return std::string(buffer.begin(), std::find(buffer.begin(), buffer.end(), 0));
  }
  HBA_NAME local_{}, target_{};
};

TEST_F(OasTest, RuleTextIsTheLineOfHexDigits) {
  ASSERT_EQ(VRK_SetOASLun(kBoard, &local_, &target_, 5, 0, 1), 0);
  // Two digits of format, then 16 each for the local name, the target name and the LUN: 50
  // characters, which is why the buffer must be zero from byte 50 on.
  EXPECT_EQ(LastRuleText(), "00" "1000001122334455" "2000001122334466" "0000000000000005");
  auto sent = SentTo(cb::BRFC_MGMT_OAS_SET_RULE);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].header[0], 0u);
  EXPECT_EQ(sent[0].header[5], 1u) << "set";
  EXPECT_EQ(sent[0].header[6], 4118u);
  EXPECT_EQ(sent[0].sizes, (std::vector<std::uint32_t>{48, 6656}));
  EXPECT_TRUE(std::all_of(sent[0].sent[0].begin() + 50, sent[0].sent[0].end(), [](std::uint8_t b) { return b == 0; }));
  const auto version = SentTo(cb::BRFC_MGMT_OAS_VERSION);
  // The rule is preceded by one version query, sent with its own code in header word 6.
  ASSERT_EQ(version.size(), 1u);
  EXPECT_EQ(version[0].header[6], 4119u);
  ASSERT_EQ(Oas().rules.size(), 1u);
  EXPECT_EQ(Oas().rules[0].lun, 5u);

  VRK_OAS_PRIORITY_RULE rule{};
  rule.state = 1;
  rule.priority = 3;
  rule.lun = 5;
  ASSERT_EQ(VRK_SetOASLunV2(kBoard, &local_, &target_, 0, &rule), 0);
  // A priority rule uses format 01 and appends the priority as two more digits.
  EXPECT_EQ(LastRuleText(), "01" "1000001122334455" "2000001122334466" "0000000000000005" "03");
  EXPECT_EQ(Oas().rules.back().priority, 3);

  ASSERT_EQ(VRK_SetOASLun(kBoard, &local_, &target_, 0x0123456789ABCDEFull, 0, 0), 0);
  // The LUN is written in full with leading zeros and lower-case digits.
  EXPECT_EQ(LastRuleText(), "00" "1000001122334455" "2000001122334466" "0123456789abcdef");
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_OAS_SET_RULE).back().header[5], 2u) << "clear";

  Oas().version = 0;
  ASSERT_EQ(VRK_SetOASLun(kBoard, &local_, &target_, 5, 0, 1), 0);
  EXPECT_EQ(LastRuleText().substr(0, 2), "00") << "version 0 itself";
}

TEST_F(OasTest, BadRulesAreRefusedBeforeTheyAreSent) {
  VRK_OAS_PRIORITY_RULE rule{};
  rule.state = 1;
  // 0x80 is 128, one above the 127 used next.
  rule.priority = 0x80;
  EXPECT_EQ(VRK_SetOASLunV2(kBoard, &local_, &target_, 0, &rule), 1);
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_OAS_VERSION).size(), 1u) << "after the version query";
  // Back to 127, so that the next refusal is owed to state 2 alone.
  rule.priority = 127;
  rule.state = 2;
  EXPECT_EQ(VRK_SetOASLunV2(kBoard, &local_, &target_, 0, &rule), 1);
  EXPECT_EQ(VRK_SetOASLun(kBoard, &local_, &target_, 5, 0, 2), 1);
  rule.state = 1;
  Oas().version = 0;
  EXPECT_EQ(VRK_SetOASLunV2(kBoard, &local_, &target_, 0, &rule), 4) << "no priority rules before version 1";
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_OAS_SET_RULE).empty());

  // Null names, a null rule and an unknown board are caught earlier than a bad priority: not even
  // the version query goes out.
  driver().ClearJournal();
  EXPECT_EQ(VRK_SetOASLun(kBoard, nullptr, &target_, 5, 0, 1), 1);
  EXPECT_EQ(VRK_SetOASLunV2(kBoard, &local_, &target_, 0, nullptr), 1);
  EXPECT_EQ(VRK_SetOASLun(9, &local_, &target_, 5, 0, 1), 1);
  EXPECT_TRUE(driver().Journal().empty());
}

TEST_F(OasTest, TheVersionQueryDecidesTheFormat) {
  driver().InjectFault(cb::BRFC_MGMT_OAS_VERSION, Fault::DriverStatus(0xBAD0003));
  // A driver status on the version query ends the call with 32 and no rule is sent. A failed
  // invocation, further down, is tolerated.
  EXPECT_EQ(VRK_SetOASLun(kBoard, &local_, &target_, 5, 0, 1), 32);
  EXPECT_TRUE(SentTo(cb::BRFC_MGMT_OAS_SET_RULE).empty());
  /* A failed invocation leaves word 4 at 0: version 0. */
  VRK_OAS_PRIORITY_RULE rule{0, 1, 3, {}, 5};
  driver().InjectFault(cb::BRFC_MGMT_OAS_VERSION, Fault::InvocationFails(0x1004));
  EXPECT_EQ(VRK_SetOASLunV2(kBoard, &local_, &target_, 0, &rule), 4);
  driver().InjectFault(cb::BRFC_MGMT_OAS_VERSION, Fault::InvocationFails(0x1004));
  // The plain rule needs only format 00, so it still succeeds where the priority rule above
  // answered 4.
  EXPECT_EQ(VRK_SetOASLun(kBoard, &local_, &target_, 5, 0, 1), 0);
}

TEST_F(OasTest, DriverStatusesOfASetAndTheTargetCheck) {
  // 0xBAD0100 counts as success even though it is not 0, and 0xBAD002B and 0xBAD002C share one
  // result.
  const struct {
    std::uint32_t status;
    int result;
  } cases[] = {{0xBAD0100, 0}, {0xBAD0006, 16}, {0xBAD0020, 32}, {0xBAD002B, 34},
               {0xBAD002C, 34}, {0xBAD0030, 33}, {0xBAD0003, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    driver().InjectFault(cb::BRFC_MGMT_OAS_SET_RULE, Fault::DriverStatus(c.status));
    EXPECT_EQ(VRK_SetOASLun(kBoard, &local_, &target_, 5, 0, 1), c.result);
  }
  driver().InjectFault(cb::BRFC_MGMT_OAS_SET_RULE, Fault::InvocationFails(0x1004));
  EXPECT_EQ(VRK_SetOASLun(kBoard, &local_, &target_, 5, 0, 1), 1);

  // The target is looked up only after the rule has been sent, so 18 does not mean the rule was
  // dropped: the driver keeps it.
  const HBA_NAME stranger = NameOf<HBA_NAME>(sim::fc::WwnFromU64(0x2000009999999999ull));
  EXPECT_EQ(VRK_SetOASLun(kBoard, &local_, &stranger, 5, 0, 1), 18) << "the rule sent, the target not seen";
  EXPECT_EQ(Oas().rules.back().target, sim::fc::WwnFromU64(0x2000009999999999ull)) << "and kept by the driver";
  // When the lookup itself fails the result is 17, which keeps it apart from a target that was
  // looked for and not found.
  driver().InjectFault(cb::BRFC_MGMT_VPORT_GET_NODE_INFO, Fault::DriverStatus(0xBAD0020));
  EXPECT_EQ(VRK_SetOASLun(kBoard, &local_, &target_, 5, 0, 1), 17);
  const auto nodes = SentTo(cb::BRFC_MGMT_VPORT_GET_NODE_INFO);
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes.back().header[2], 64u) << "64 remote ports asked";
}

TEST_F(OasTest, ListEntriesDecodeTheLunLevels) {
  // A LUN in the lowest level, one with a different value in each of its four 16-bit levels, and a
  // third that gets the other flag.
  for (std::uint64_t lun : {1ull, 0x0002000300040005ull, 7ull}) {
    sim::fc::OasRule r;
    r.local = kLocal;
    r.target = kTarget;
    r.lun = lun;
    r.flags = lun == 7 ? 0x02 : 0x01;
    // The cast keeps the low byte, so 0x0002000300040005 gives priority 5.
    r.priority = static_cast<std::uint8_t>(lun);
    Oas().rules.push_back(r);
  }
  auto storage = std::make_unique<std::uint8_t[]>(4 + 4 * sizeof(VRK_OAS_LUN_ENTRY));
  std::memset(storage.get(), 0xEE, 4 + 4 * sizeof(VRK_OAS_LUN_ENTRY));
  auto* list = reinterpret_cast<VRK_OAS_LUN_LIST*>(storage.get());
  // Capacity 0 asks only for the number needed: the result is 7 and count becomes 3.
  list->count = 0;
  EXPECT_EQ(VRK_GetOASLunList(kBoard, &local_, &target_, 0, list), 7);
  EXPECT_EQ(list->count, 3u);
  EXPECT_EQ(storage[4], 0xEE) << "no entry written";

  list->count = 4;
  ASSERT_EQ(VRK_GetOASLunList(kBoard, &local_, &target_, 0, list), 0);
  EXPECT_EQ(list->count, 3u);
  const auto sent = SentTo(cb::BRFC_MGMT_OAS_GET_LIST).back();
  EXPECT_EQ(sent.header[6], 4117u);
  EXPECT_EQ(sent.sent[0], Bytes(kLocal.begin(), kLocal.end()));
  EXPECT_EQ(sent.sent[1], Bytes(kTarget.begin(), kTarget.end()));

  const VRK_OAS_LUN_ENTRY first = list->entry[0];
  EXPECT_EQ(first.lun, 1u) << "LUN bytes 00 01 00 00 00 00 00 00";
  // lunBE holds the same four 16-bit levels in reverse order, with each level's own value kept.
  // LUN 1 becomes 0x0001000000000000, that is 1 << 48, and 0x0002000300040005 becomes
  // 0x0005000400030002.
  EXPECT_EQ(first.lunBE, 1ull << 48);
  EXPECT_EQ(first.flag0, 1);
  EXPECT_EQ(first.flag1, 0);
  EXPECT_EQ(first.reserved, 0xEE) << "not touched";
  EXPECT_EQ(Bytes(first.portNames, first.portNames + 8), Bytes(kLocal.begin(), kLocal.end()));
  EXPECT_EQ(Bytes(first.portNames + 8, first.portNames + 16), Bytes(kTarget.begin(), kTarget.end()));
  const VRK_OAS_LUN_ENTRY second = list->entry[1];
  EXPECT_EQ(second.lun, 0x0002000300040005ull);
  EXPECT_EQ(second.lunBE, 0x0005000400030002ull);
  EXPECT_EQ(second.priority, 5);
  const VRK_OAS_LUN_ENTRY third = list->entry[2];
  // Driver flag 0x02 sets flag1 and 0x01 sets flag0; each becomes a field of its own.
  EXPECT_EQ(third.flag0, 0);
  EXPECT_EQ(third.flag1, 1);
}

TEST_F(OasTest, TheDriversCountIsBoundedByItsList) {
  for (unsigned i = 0; i < 300; ++i) {
    sim::fc::OasRule r;
    r.local = kLocal;
    r.target = kTarget;
    // The LUN equals the index, so entry 255 must hold LUN 255.
    r.lun = i;
    Oas().rules.push_back(r);
  }
  const std::size_t bytes = 4 + 300 * sizeof(VRK_OAS_LUN_ENTRY);
  auto storage = std::make_unique<std::uint8_t[]>(bytes);
  std::memset(storage.get(), 0xEE, bytes);
  auto* list = reinterpret_cast<VRK_OAS_LUN_LIST*>(storage.get());
  list->count = 300;
  ASSERT_EQ(VRK_GetOASLunList(kBoard, &local_, &target_, 0, list), 0);
  // count reports the driver's total of 300, but only 256 entries are filled, so a caller must not
  // read entries up to count without regard to that limit.
  EXPECT_EQ(list->count, 300u);
  EXPECT_EQ(list->entry[255].lun, 255u);
  EXPECT_EQ(storage[4 + 256 * sizeof(VRK_OAS_LUN_ENTRY)], 0xEE) << "nothing past the 256 entries of the list";
}

TEST_F(OasTest, DriverStatusesOfAList) {
  VRK_OAS_LUN_LIST list{};
  const struct {
    std::uint32_t status;
    int result;
  } cases[] = {{0xBAD000F, 15}, {0xBAD0010, 5}, {0xBAD0020, 32}, {0xBAD0030, 33}, {0xBAD0003, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    driver().InjectFault(cb::BRFC_MGMT_OAS_GET_LIST, Fault::DriverStatus(c.status));
    EXPECT_EQ(VRK_GetOASLunList(kBoard, &local_, &target_, 0, &list), c.result);
  }
  // A failed invocation with code 7 is passed on as 7, while 0x1004 becomes 1.
  driver().InjectFault(cb::BRFC_MGMT_OAS_GET_LIST, Fault::InvocationFails(7));
  EXPECT_EQ(VRK_GetOASLunList(kBoard, &local_, &target_, 0, &list), 7);
  driver().InjectFault(cb::BRFC_MGMT_OAS_GET_LIST, Fault::InvocationFails(0x1004));
  EXPECT_EQ(VRK_GetOASLunList(kBoard, &local_, &target_, 0, &list), 1);
  const HBA_NAME other = NameOf<HBA_NAME>(sim::fc::WwnFromU64(0x1000000000000001ull));
  EXPECT_EQ(VRK_GetOASLunList(kBoard, &other, &target_, 0, &list), 15) << "a local port the board does not host";
  driver().ClearJournal();
  // A missing list answers 7, like a list that is too small; a missing name answers 1.
  EXPECT_EQ(VRK_GetOASLunList(kBoard, &local_, &target_, 0, nullptr), 7);
  EXPECT_EQ(VRK_GetOASLunList(kBoard, &local_, nullptr, 0, &list), 1);
  EXPECT_TRUE(driver().Journal().empty());
}

TEST_F(OasTest, CallLinesUseTheShortNames) {
  ConfigureLog("0xE");
  ASSERT_EQ(Enumerate(), 4);
  // Set again after the second enumeration, so that the board's port name matches local_.
  driver().FindBoard(kBoard)->port_wwn = kLocal;
  VRK_OAS_LUN_LIST list{};
  ASSERT_EQ(VRK_SetOASLun(kBoard, &local_, &target_, 5, 0, 1), 0);
  // One rule exists and the capacity is 0, hence 7; the call is made only for its log lines.
  EXPECT_EQ(VRK_GetOASLunList(kBoard, &local_, &target_, 0, &list), 7);
  const std::string log = LogText();
  // The log carries both forms: the short names in the "call:" lines and the full callback names
  // with the board number.
  for (const char* line : {"call: BRFC_MGMT_OAS_VER id[", "call: BRFC_MGMT_OAS_SET id[", "call: BRFC_MGMT_OAS_GET id[",
                           "BRFC_MGMT_OAS_VERSION brd[0]", "BRFC_MGMT_OAS_SET_RULE brd[0]"})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

}  // namespace
