/*
 * Runs board enumeration against simulated boards and checks what it leaves in the library's
 * global tables: board count, index-to-instance map, board states, statistics baselines and
 * refresh tags. A test first hands the simulated driver its boards, or keeps the default four,
 * then enumerates and reads the globals or the caller's records. The entry points InitDiagEnv and
 * VRK_InitDiagEnv fill different record types but share those tables and one counted platform
 * registration.
 */
#include <cstring>

#include "registration.h"
#include "vrk_fixture.h"

namespace {

using vrk_test::VrkTest;

TEST_F(VrkTest, SkippedDeviceAndMissingInstanceLeaveDenseIndexes) {
  std::vector<sim::fc::Board> boards = {sim::fc::MakeBoard(0), sim::fc::MakeBoard(2), sim::fc::MakeBoard(3)};
  // Vector position 2 holds instance 3, and this device id keeps it out of the count. Instance 1
  // does not exist either, so indexes 0 and 1 map to instances 0 and 2 without a hole.
  boards[2].device_id = 0x0724;
  driver().SetBoards(boards);
  EXPECT_EQ(Enumerate(), 2);
  EXPECT_EQ(dfbrfc_brdCnt, 2u);
  EXPECT_EQ(vrk_brdno[0], 0u);
  EXPECT_EQ(vrk_brdno[1], 2u);
  EXPECT_EQ(getDrvBrdNum(1), 2u);
  EXPECT_EQ(getDrvBrdNum(2), 0xFFFFFFFFu);
}

TEST_F(VrkTest, AdapterRecordsCarryTheBoardDescription) {
  sim::fc::Board b = sim::fc::MakeBoard(5);
  b.vendor_id = 0x10DF;
  b.device_id = 0xE200;
  b.pci_bus = 0x41;
  b.pci_device = 3;
  b.pci_function = 1;
  b.board_flags = 0x20200;
  b.board_status = -5;
  driver().SetBoards({b});
  VRK_ADAPTER_INFO records[VRK_MAX_BOARDS];
  std::memset(records, 0x5A, sizeof records);
  ASSERT_EQ(InitDiagEnv(records), 1);
  const VRK_ADAPTER_INFO& r = records[0];
  // Device id in the high half, vendor id in the low half.
  EXPECT_EQ(r.pciIds, 0xE20010DFu);
  EXPECT_EQ(r.pciBus, 0x41u);
  // The device number takes the low five bits and the function starts at bit 5: 3 + 32 = 0x23.
  EXPECT_EQ(r.pciSlot, 3u | 1u << 5);
  EXPECT_EQ(r.brfcInstance, 5);
  EXPECT_EQ(r.boardFlags, 0x20200u);
  EXPECT_EQ(r.boardStatus, -5);
  EXPECT_EQ(std::memcmp(r.passThrough, b.board_extra.data(), 48), 0);
  for (std::uint8_t byte : r.callerPart) EXPECT_EQ(byte, 0x5A) << "the caller's part stays";
  for (std::uint8_t byte : r.callerPart2) EXPECT_EQ(byte, 0x5A);
  EXPECT_EQ(vrk_state[0], 2) << "negative board status";
}

TEST_F(VrkTest, BoardStateFollowsTheSignOfTheStatus) {
  std::vector<sim::fc::Board> boards = {sim::fc::MakeBoard(0), sim::fc::MakeBoard(1)};
  // The most negative and the largest positive 32-bit values, so a test on anything but the sign
  // bit would show.
  boards[0].board_status = static_cast<std::int32_t>(0x80000000u);
  boards[1].board_status = 0x7FFFFFFF;
  driver().SetBoards(boards);
  ASSERT_EQ(Enumerate(), 2);
  EXPECT_EQ(vrk_state[0], 2);
  EXPECT_EQ(vrk_state[1], 1);
}

TEST_F(VrkTest, BoardInfoWrittenOnlyBelowMaxWhileTablesFollowEveryBoard) {
  std::vector<sim::fc::Board> boards = {sim::fc::MakeBoard(0), sim::fc::MakeBoard(3)};
  driver().SetBoards(boards);
  VRK_BOARD_INFO records[2];
  std::memset(records, 0x5A, sizeof records);
  // The limit is compared with the instance number, not with how many records were written: 0 is
  // below 1 and 3 is not, yet both boards count in the result.
  EXPECT_EQ(VRK_InitDiagEnv(records, 1), 2);
  EXPECT_EQ(vrk_brdno[1], 3u);
  EXPECT_EQ(vrk_brdno[2], 0xFFFFFFFFu) << "entries beyond the count are reset";
  EXPECT_EQ(records[0].brfcInstance, 0);
  EXPECT_EQ(records[0].recordTag, 10);
  EXPECT_EQ(records[0].pciFunction, 0);
  EXPECT_EQ(std::memcmp(records[0].passThrough16, boards[0].board_extra.data(), 16), 0);
  EXPECT_EQ(std::memcmp(records[0].passThrough32, boards[0].board_extra.data() + 16, 32), 0);
  EXPECT_EQ(std::memcmp(records[0].passThrough8, boards[0].board_extra.data() + 48, 8), 0);
  EXPECT_EQ(records[1].recordTag, 0x5A) << "instance 3 is not below max";
}

TEST_F(VrkTest, EnumerationClearsBaselinesAndRefreshTags) {
  // Non-zero leftovers in every slot; the loop below covers the slots without a board too.
  std::memset(vrk_rststatistics, 0x11, sizeof vrk_rststatistics);
  for (std::int32_t& t : vrk_refresh_timer) t = 7;
  UseInstances({1});
  ASSERT_EQ(Enumerate(), 1);
  for (std::uint32_t n = 0; n < VRK_MAX_BOARDS; ++n) {
    EXPECT_EQ(vrk_refresh_timer[n], 0);
    EXPECT_EQ(vrk_rststatistics[n].TxFrames, 0);
  }
}

TEST_F(VrkTest, RegistrationIsCountedAndReleasedOnce) {
  ASSERT_EQ(Enumerate(), 4);
  const vmk_MgmtHandle first = vrk::brfc_mgmt_handle;
  ASSERT_EQ(Enumerate(), 4);
  EXPECT_EQ(vrk::refcnt, 2);
  EXPECT_EQ(vrk::brfc_mgmt_handle, first) << "one platform registration";
  EXPECT_EQ(VRK_FreeDiagEnv(), 0);
  // Two set-ups need two releases, so after the first one the handle must still be there for the
  // other user.
  EXPECT_NE(vrk::brfc_mgmt_handle, nullptr);
  EXPECT_EQ(FreeDiagEnv(), 0);
  EXPECT_EQ(vrk::refcnt, 0);
  EXPECT_EQ(VRK_FreeDiagEnv(), 0);
  EXPECT_EQ(vrk::refcnt, 0) << "an extra release leaves the count at 0";
}

TEST_F(VrkTest, NullRecordsAreRefused) {
  EXPECT_EQ(InitDiagEnv(nullptr), 0);
  EXPECT_EQ(VRK_InitDiagEnv(nullptr, 4), 0);
  // A null pointer matters only when a record would be written; here the four boards are still
  // counted.
  EXPECT_EQ(VRK_InitDiagEnv(nullptr, 0), 4) << "max 0 writes no record";
}

}  // namespace
