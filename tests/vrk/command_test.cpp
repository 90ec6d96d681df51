/*
 * Uses a few small commands (library version, PCI location, log message, enumeration) to pin down
 * the conventions that calls to the driver share. A bad argument gives 3 and sends nothing, a
 * board index is turned into the driver's instance number, and a failed call or driver status is
 * mapped to a result by each function in its own way. Enumerate fills the table that gives board
 * indices their meaning, so it comes before any call that names a board.
 */
#include <cstring>
#include <functional>

#include "vrk/driver_info.h"
#include "vrk/log.h"
#include "vrk_fixture.h"

namespace {

using sim::fc::Fault;
using vrk_test::VrkTest;

TEST_F(VrkTest, LibraryVersionFitsThirtyOneBytes) {
  char text[31];
  // With no zero byte left in the buffer, the comparison holds only if the library writes the
  // terminator itself.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(VRK_GetLibVer(text), 11);
  EXPECT_STREQ(text, "11.2.156.19");
  EXPECT_EQ(VRK_GetLibVer(nullptr), 11);
}

TEST_F(VrkTest, PciLocationComesStraightFromTheDriver) {
  // Instance 7 sits at board index 0, so the 7 found in the header shows that the index was
  // translated and not passed through.
  sim::fc::Board b = sim::fc::MakeBoard(7);
  b.pci_segment = 1;
  b.pci_bus = 0x82;
  b.pci_device = 0x1C;
  b.pci_function = 1;
  driver().SetBoards({b});
  ASSERT_EQ(Enumerate(), 1);
  std::uint32_t location[12];
  std::memset(location, 0xEE, sizeof location);
  ASSERT_EQ(VRK_GetPCIIds(0, location), 0);
  EXPECT_EQ(location[0], 1u);
  EXPECT_EQ(location[1], 0x82u);
  EXPECT_EQ(location[2], 0x1Cu);
  EXPECT_EQ(location[3], 1u);
  EXPECT_EQ(driver().Journal().back().header[0], 7u) << "word 0 is the instance";
}

TEST_F(VrkTest, BoardIndexOutsideTheEnumerationIsRefusedUnsent) {
  std::uint32_t location[12];
  ASSERT_EQ(Enumerate(), 4);
  driver().ClearJournal();
  // 4 is the first index past the four boards, and -1 shows that negative numbers are caught too.
  for (int board : {-1, 4, 31, 32, 1000}) EXPECT_EQ(VRK_GetPCIIds(board, location), 3) << board;
  EXPECT_EQ(VRK_GetPCIIds(0, nullptr), 3);
  EXPECT_TRUE(driver().Journal().empty());
}

/* Each fault the driver can inject, as every function built on the pattern
 * reports it. */
TEST_F(VrkTest, InjectedFaultsReachTheCallerAsTheResultCode) {
  // PCI lookups reduce either kind of failure to 1, while LogMsg returns the raw number. Enumerate
  // reports neither: it leaves out the board that failed and returns 3 instead of 4.
  std::uint32_t location[12];
  const struct {
    const char* what;
    std::uint64_t callback;
    Fault fault;
    std::function<int()> call;
    int expected;
  } cases[] = {
      {"pci ids, invocation", sim::fc::cb::BRFC_MGMT_GET_PCI_SBDF, Fault::InvocationFails(9),
       [&] { return VRK_GetPCIIds(1, location); }, 1},
      {"pci ids, status", sim::fc::cb::BRFC_MGMT_GET_PCI_SBDF, Fault::DriverStatus(0xBAD0021),
       [&] { return VRK_GetPCIIds(1, location); }, 1},
      {"log, invocation", sim::fc::cb::BRFC_MGMT_LOG_MSG, Fault::InvocationFails(9),
       [] { return LogMsg("t"); }, 9},
      {"log, status", sim::fc::cb::BRFC_MGMT_LOG_MSG, Fault::DriverStatus(0xBAD0021),
       [] { return LogMsg("t"); }, 0xBAD0021},
      {"enumeration, invocation", sim::fc::cb::BRFC_MGMT_INITBRDS,
       Fault::InvocationFails(9, 1, 2u), [] { return Enumerate(); }, 3},
      {"enumeration, status", sim::fc::cb::BRFC_MGMT_INITBRDS,
       Fault::DriverStatus(0xBAD0003, 1, 0u), [] { return Enumerate(); }, 3},
  };
  ASSERT_EQ(Enumerate(), 4);
  for (const auto& c : cases) {
    driver().InjectFault(c.callback, c.fault);
    EXPECT_EQ(c.call(), c.expected) << c.what;
  }
  // Depends on the row for instance 0 being the last: that board was left out, so index 0 now
  // stands for instance 1.
  EXPECT_EQ(vrk_brdno[0], 1u) << "instance 0 failed the last enumeration";
}

TEST_F(VrkTest, FaultLastsForItsCountOnItsInstance) {
  ASSERT_EQ(Enumerate(), 4);
  // Two failures, for instance 3 only. The call on board 0 does not use one up, so board 3 fails
  // twice and then succeeds.
  driver().InjectFault(sim::fc::cb::BRFC_MGMT_GET_PCI_SBDF, Fault::DriverStatus(0xBAD0004, 2, 3u));
  std::uint32_t location[12];
  EXPECT_EQ(VRK_GetPCIIds(0, location), 0) << "another instance";
  EXPECT_EQ(VRK_GetPCIIds(3, location), 1);
  EXPECT_EQ(VRK_GetPCIIds(3, location), 1);
  EXPECT_EQ(VRK_GetPCIIds(3, location), 0);
}

TEST_F(VrkTest, DriverWideCommandSendsTheTextWithoutABoard) {
  ASSERT_EQ(Enumerate(), 4);
  const std::string long_text(100, 'a');
  EXPECT_EQ(LogMsg(long_text.c_str()), 0);
  // Refused with nothing sent, so the journal's last entry is still the long text, cut from 100 to
  // 64 bytes with no terminator.
  EXPECT_EQ(LogMsg(nullptr), 3);
  const auto journal = driver().Journal();
  const sim::fc::JournalEntry& e = journal.back();
  EXPECT_EQ(e.callback_id, sim::fc::cb::BRFC_MGMT_LOG_MSG);
  EXPECT_EQ(e.header[0], 0u);
  ASSERT_EQ(e.sent.size(), 1u);
  EXPECT_EQ(std::string(e.sent[0].begin(), e.sent[0].end()), std::string(64, 'a'));
}

}  // namespace
