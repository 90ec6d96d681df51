/* The board map and the local adapter lookups on simulated boards. */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adapter_firmware.h"
#include "base/board_kind.h"
#include "base/host_lookups.h"
#include "fc/inventory/adapter_identification.h"
#include "fc/inventory/board_map.h"
#include "file_text.h"
#include "sandbox.h"
#include "started_library.h"

namespace {

using api_test::NameOf;

// The fixture is used without a SetUp of its own; each test calls Start with its boards before the
// first lookup.
class BoardMap : public api_test::StartedLibrary {};

TEST_F(BoardMap, HoldsEveryPortInDriverOrderWithItsHbaApiIndexAndSerial) {
  Start(api_test::Adapters(4));
  ASSERT_EQ(CvnGetCorvaneBoardCount(), 4);
  for (int b = 0; b < 4; ++b) {
    const HBA_NAME name = NameOf(boards_[b]);
    EXPECT_EQ(CvnGetBoardNumber(&name), b);
    EXPECT_EQ(CvnGetHbaApiBoardNumber(&name), b);
    // On these boards driver numbers and HBA API indexes coincide, so each conversion gives its
    // input back.
    EXPECT_EQ(CvnBrdNumToHbaApiBrdNum(b), b);
    EXPECT_EQ(CvnHbaApiBrdNumToBrdNum(static_cast<uint32_t>(b)), b);
    EXPECT_EQ(AdapterFamily(static_cast<uint32_t>(b)), GetAdapterFamily(static_cast<uint32_t>(b)));
    char serial[64] = {};
    EXPECT_EQ(GetSerialNumUsingBoardNum(b, serial), 0u);
    EXPECT_EQ(std::string(serial), boards_[b].serial_number);
    HBA_NAME back = {};
    EXPECT_EQ(CvnGetWwpn(static_cast<uint32_t>(b), &back), 0u);
    EXPECT_EQ(0, std::memcmp(back.wwn, name.wwn, 8));
  }
}

// The lookups report a miss in different ways: -1 where a board number is returned, 0 for a
// family, and a nonzero status where the result goes through a pointer.
TEST_F(BoardMap, LookupsOutsideTheMapAnswerTheirMisses) {
  Start(api_test::Adapters(4));
  HBA_NAME unknown = {{0x10, 0, 0, 0x99, 0x99, 0x99, 0x99, 0x99}};
  HBA_NAME name = {};
  char serial[64];
  EXPECT_EQ(CvnGetBoardNumber(&unknown), -1);
  EXPECT_EQ(CvnGetHbaApiBoardNumber(&unknown), -1);
  // 255 and 256 lie on the two sides of the border between Fibre Channel and converged numbers,
  // hence the different codes.
  EXPECT_EQ(CvnGetWwpn(255, &name), 1u);
  EXPECT_EQ(CvnGetWwpn(256, &name), 2u) << "the converged model is asked and has no model";
  EXPECT_EQ(CvnBrdNumToHbaApiBrdNum(-1), -1);
  EXPECT_EQ(CvnBrdNumToHbaApiBrdNum(4), -1);
  EXPECT_EQ(CvnHbaApiBrdNumToBrdNum(9), -1);
  EXPECT_EQ(GetSerialNumUsingBoardNum(-1, serial), 4u);
  EXPECT_EQ(GetSerialNumUsingBoardNum(4, serial), 4u);
  EXPECT_EQ(GetSerialNumUsingBoardNum(0, nullptr), 4u);
  EXPECT_EQ(AdapterFamily(10), 0u);
  EXPECT_EQ(AdapterFamily(300), 0u);
  EXPECT_EQ(IsPCIExpressUsingBoardNum(-1), -1);
  EXPECT_EQ(IsPCIExpressUsingBoardNum(300), 7) << "a converged number of no known class";
  EXPECT_EQ(IsPCIExpressUsingHbaName(unknown), -1);
}

TEST_F(BoardMap, AllLocalInstancesAreListedWhenTheArrayHoldsThem) {
  Start(api_test::Adapters(4));
  uint32_t boards[8] = {};
  // The count goes in as the room in the array and comes out as the number of boards: 3 in gives
  // status 7 and 4 out.
  uint32_t count = 3;
  EXPECT_EQ(GetAllLocalHBAInstances(&count, boards), 7u);
  EXPECT_EQ(count, 4u);
  count = 8;
  EXPECT_EQ(GetAllLocalHBAInstances(&count, boards), 0u);
  EXPECT_EQ(count, 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(boards[i], i);
  EXPECT_EQ(GetAllLocalHBAInstances(nullptr, boards), 1u);
  EXPECT_EQ(GetLocalCorvanePortCount(), 4u);
}

TEST_F(BoardMap, AnAdapterOpensByPortNameAndByNodeName) {
  Start(api_test::Adapters(4));  // the boards of every test of this program
  const HBA_NAME port = NameOf(boards_[1]);
  // The second argument chooses the name to match, 1 for the port name and 2 for the node name. A
  // result of 0 means that no adapter was opened.
  HBA_HANDLE handle = findHbaByWwn(&port, 1);
  ASSERT_NE(handle, 0u);
  HBA_PORTATTRIBUTES attributes = {};
  EXPECT_EQ(HBA_GetAdapterPortAttributes(handle, 0, &attributes), HBA_STATUS_OK);
  EXPECT_EQ(0, std::memcmp(attributes.PortWWN.wwn, port.wwn, 8));
  CloseLocalAdapter(handle);
  HBA_NAME node;
  std::memcpy(node.wwn, boards_[1].node_wwn.data(), 8);
  handle = findHbaByWwn(&node, 2);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(HBA_GetAdapterPortAttributes(handle, 0, &attributes), HBA_STATUS_OK);
  EXPECT_EQ(0, std::memcmp(attributes.PortWWN.wwn, port.wwn, 8));
  CloseLocalAdapter(handle);
  EXPECT_EQ(findHbaByWwn(&port, 2), 0u) << "mode 2 matches the node name only";
  EXPECT_EQ(CvnHbaNameToHbaApiBrdNum(&node), 0u);
  // The 7 shows that a failed open clears the handle rather than leaving it.
  HBA_HANDLE none = 7;
  EXPECT_EQ(OpenLocalAdapter(99, &none), 3u);
  EXPECT_EQ(none, 0u);
}

// This test starts no library and still expects 0 from each call.
TEST(BoardMapTargetMode, NoPortIsInTargetMode) {
  HBA_NAME name = {};
  EXPECT_EQ(IsTargetModeUsingBoardNum(0), 0u);
  EXPECT_EQ(IsTargetModeUsingHbaApiBoardNum(0), 0u);
  EXPECT_EQ(IsTargetModeUsingWWN(&name), 0u);
  EXPECT_EQ(UpdateTargetModeInBoardMap(), 0u);
}

// The upper half of the first byte selects the form. Form 1 needs a first byte of 0x10 and a zero
// second byte: 10:00 passes while 10:01 and 11:00 give 5. Form 2 passes with a second byte of 01,
// and forms 0 and 4 are refused.
TEST(ValidateWwnTest, AcceptsTheNaaFormsTheAdaptersTake) {
  const struct {
    uint8_t b0, b1;
    uint32_t expected;
  } cases[] = {
      {0x10, 0x00, 0}, {0x20, 0x01, 0}, {0x10, 0x01, 5}, {0x11, 0x00, 5}, {0x40, 0x00, 5},
      {0x30, 0x12, 0}, {0x50, 0x12, 0}, {0xC0, 0, 0},    {0xF1, 0, 0},    {0x00, 0, 5},
  };
  for (const auto& c : cases) {
    const uint8_t wwn[8] = {c.b0, c.b1, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    // The unary plus turns the byte into an int, so that it prints as a number and not as a
    // character.
    EXPECT_EQ(ValidateWwn(wwn), c.expected) << std::hex << +c.b0 << ":" << +c.b1;
  }
  EXPECT_EQ(ValidateWwn(nullptr), 5u);
}

TEST(PciExpressClass, FollowsTheFamilyTable) {
  const struct {
    const char* family;
    int32_t code, expected;
  } rows[] = {
      {"Auvrel", 0xFE00, 4}, {"Holvick", 0xF100, 5}, {"Glastor", 0xFD00, 3},  {"Gundo", 0xFA00, 2},
      {"Windrel", 0xF980, 1}, {"Lumbrae", 0xF700, 0}, {"Tessaly", 0xE200, 6}, {"Vortigen", 0x0714, 7},
      {"none", 0, 0},         {"other", 0x1234, 0},
  };
  // Codes of no known family, 0 and 0x1234, give 0, the same class as Lumbrae, so 0 alone does not
  // tell a known family from an unknown one.
  for (const auto& r : rows) EXPECT_EQ(IsPCIExpressUsingDeviceID(r.code), r.expected) << r.family;
}

TEST(ProcStat, ParsesTheCurrentProcessAndCommandsWithParentheses) {
  const std::string self = api_test::Contents("/proc/self/stat");
  int pid = 0, parent = 0;
  char command[64];
  ASSERT_TRUE(ParseProcStat(self.c_str(), &pid, command, sizeof command, &parent));
  EXPECT_EQ(pid, getpid());
  EXPECT_EQ(parent, getppid());
  // The command may itself contain a parenthesis, so it ends at the last one: this text gives "a)
  // b" and then parent 1. Stopping at the first would shift the fields behind it.
  ASSERT_TRUE(ParseProcStat("42 (a) b) S 1 42 42", &pid, command, sizeof command, &parent));
  EXPECT_EQ(pid, 42);
  EXPECT_STREQ(command, "a) b");
  EXPECT_EQ(parent, 1);
  EXPECT_FALSE(ParseProcStat("garbage", &pid, command, sizeof command, &parent));
}

TEST(DaemonPids, AbsentDaemonsGiveZero) {
  EXPECT_EQ(GetVoriPid(), 0u);
  EXPECT_EQ(GetRmServerPid(), 0u);
}

TEST(Distribution, FromTheReleaseFiles) {
  // A null text stands for an absent release file.
  const struct {
    const char* redhat;
    const char* suse;
    const char* expected;
  } cases[] = {
      {"Red Hat Enterprise Linux Server release 6.5 (Santiago)\n", nullptr, "RH6.5"},
      {"XenServer release 6.2.0-70446c (xenenterprise)\n", nullptr, "XenSrv"},
      {nullptr, "SUSE Linux Enterprise Server 11 (x86_64)\nVERSION = 11\nPATCHLEVEL = 3\n", "SL11.3"},
      {nullptr, nullptr, ""},
  };
  // The Red Hat text gives RH and the number after "release", the SUSE text joins VERSION and
  // PATCHLEVEL as 11.3, and XenServer gets a name without its version.
  for (const auto& c : cases) EXPECT_EQ(DistributionText(c.redhat, c.suse), c.expected);
}

TEST(Distribution, ReadsTheRedHatFileAndKeepsTheBufferForLongTexts) {
  ::unlink("/etc/redhat-release");
  ::unlink("/etc/SuSE-release");
  char name[16] = "unchanged";
  EXPECT_EQ(GetLinuxDistribution(name), 1);
  EXPECT_STREQ(name, "");
  sim::sandbox::WriteFile("/etc/redhat-release", "Red Hat Enterprise Linux Server release 6.5 (Santiago)\n");
  EXPECT_EQ(GetLinuxDistribution(name), 0);
  EXPECT_STREQ(name, "RH6.5");
  sim::sandbox::WriteFile("/etc/redhat-release", "Red Hat Enterprise Linux Server release 16.1234567 (Long)\n");
  // RH16.1234567 has 12 characters, above the limit of 9. The call still returns 0, so the RH6.5
  // seen below is left from the call before.
  EXPECT_EQ(GetLinuxDistribution(name), 0);
  EXPECT_STREQ(name, "RH6.5") << "a text above 9 characters leaves the buffer";
}

}  // namespace
