/*
 * Puts board-state changes, resets, forced dumps and region reads to the library and checks each
 * from two sides: the result the caller gets, and what the simulated driver was sent or holds
 * afterwards. A test first sets the simulated board's own state or injects a fault, then makes the
 * call. State changes are also checked in vrk_state, the library's own record, which can differ
 * from what the driver reports. The journal and the recorded codes pile up over a test, so they
 * are cleared before a call whose traffic is counted.
 */
#include <cstring>

#include "adapter_state.h"
#include "fake_clock.h"
#include "mailbox.h"
#include "region_reads.h"
#include "vrk/board_env.h"
#include "vrk_fixture.h"

namespace {

using namespace std::chrono_literals;
using sim::fc::Fault;
using testing_support::ScopedFakeClock;
using vrk_test::VrkTest;
namespace cb = sim::fc::cb;

// Env and Regions return references into the simulated board, so a write through them changes the
// driver's next answers. They take the driver's instance number, while the library's calls take a
// board index; the tests use one number for both, which holds only while board i is instance i.
// The instance must exist, as the result of FindBoard is dereferenced unchecked.
class BoardEnvTest : public vrk_test::EnumeratedVrkTest {
 protected:
  static sim::fc::BoardEnvState& Env(std::uint32_t instance) {
    return driver().FindBoard(instance)->Area<sim::fc::BoardEnvState>();
  }
  static sim::fc::ConfigRegionState& Regions(std::uint32_t instance) {
    return driver().FindBoard(instance)->Area<sim::fc::ConfigRegionState>();
  }
};

// Code 16 is the state query and 18 the request to go offline. In the last row the library has
// recorded 1 but the driver answers 2 twice, so someone else holds the board: it pauses 1s after
// each of these answers, the third query falls back to the board's state 1, and only then is 18
// sent, giving {16, 16, 16, 18}. With 2 already recorded, an answer of 2 ends the call after the
// one query.
TEST_F(BoardEnvTest, TransitionsLeaveTheirStateInTheTable) {
  const struct {
    const char* name;
    std::uint32_t env;
    std::int32_t recorded;            /* vrk_state before */
    std::uint32_t board_state;        /* the driver's before */
    std::deque<std::uint32_t> queries; /* answers of the state query */
    int result;
    std::int32_t recorded_after;
    std::vector<std::uint32_t> codes;
    // The exact list of sleeps, so an empty list demands that the call did not wait at all.
    std::vector<std::chrono::microseconds> pauses;
  } cases[] = {
      {"query", 0, 1, 1, {}, 1, 1, {16}, {}},
      {"online", 1, 2, 2, {}, 1, 1, {17}, {}},
      {"offline", 2, 1, 1, {}, 2, 2, {16, 18}, {}},
      {"warm start", 3, 1, 1, {}, 3, 3, {19}, {}},
      {"offline for a dump", 5, 1, 1, {}, 5, 5, {20}, {}},
      {"dump is not a board environment", 4, 1, 1, {}, 0, 1, {}, {}},
      {"unknown environment", 6, 1, 1, {}, 0, 1, {}, {}},
      {"already offline by us", 2, 2, 2, {}, 2, 2, {16}, {}},
      {"recorded offline, board back", 2, 2, 1, {}, 2, 2, {16, 18}, {}},
      {"offline by another holder", 2, 1, 1, {2, 2}, 2, 2, {16, 16, 16, 18}, {1s, 1s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each row, so that Sleeps() holds the pauses of this row alone.
    ScopedFakeClock clock;
    // Both records are set for each row, because the row before has moved them; rows such as
    // "recorded offline, board back" need them to disagree.
    vrk_state[1] = c.recorded;
    Env(1).state = c.board_state;
    Env(1).query_answers = c.queries;
    Env(1).codes.clear();
    driver().ClearJournal();
    EXPECT_EQ(SetBrdEnv(1, c.env), c.result);
    EXPECT_EQ(vrk_state[1], c.recorded_after);
    EXPECT_EQ(Env(1).codes, c.codes);
    EXPECT_EQ(clock->Sleeps(), c.pauses);
    // Envs 4 and 6 must be refused before anything is sent. Empty codes would show only that no
    // state request arrived; the empty journal rules out other callbacks too.
    if (c.codes.empty()) {
      EXPECT_TRUE(driver().Journal().empty());
    }
  }
}

TEST_F(BoardEnvTest, OfflineWaitIsBoundedAndFailuresAreZero) {
  ScopedFakeClock clock;
  vrk_state[0] = 1;
  // One answer is used per query, so the queue has to outlast the whole wait. If it ran dry, the
  // board would seem to be back in its own state and the library would go on to send 18.
  Env(0).query_answers = std::deque<std::uint32_t>(1000, 2);
  EXPECT_EQ(SetBrdEnv(0, 2), 0);
  EXPECT_EQ(clock->Slept(), std::chrono::seconds(VRK_OFFLINE_WAIT_SECONDS));
  EXPECT_EQ(std::count(Env(0).codes.begin(), Env(0).codes.end(), 18u), 0) << "never taken offline";
  EXPECT_EQ(vrk_state[0], 1);

  // The fault is spent by the next call, so the 0 for board 4 comes from its index and not from
  // the driver.
  driver().InjectFault(cb::BRFC_MGMT_SETDIAG, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(SetBrdEnv(0, 1), 0);
  EXPECT_EQ(SetBrdEnv(4, 1), 0) << "board beyond the enumeration";

  /* SetDiagEnv walks the boards and stops after the first failure. */
  driver().ClearJournal();
  // One failure, on instance 1 only: board 0 succeeds, board 1 fails and boards 2 and 3 are not
  // reached, which makes 2 requests. The second walk finds the fault spent and sends one request
  // to each of the 4 boards, hence 6 in total.
  driver().InjectFault(cb::BRFC_MGMT_SETDIAG, Fault::DriverStatus(0xBAD0003, 1, 1));
  EXPECT_EQ(SetDiagEnv(1), 0);
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_SETDIAG).size(), 2u);
  EXPECT_EQ(SetDiagEnv(1), 1);
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_SETDIAG).size(), 6u);
}

// Result 4 means that the type is refused and no reset is sent. Types 1 and 2 need no support
// flag; type 3 goes through only when the driver reports support for it.
TEST_F(BoardEnvTest, ResetTypes) {
  const struct {
    std::uint32_t type;
    std::uint32_t supported;
    int result;
    std::vector<std::uint32_t> resets;
  } cases[] = {
      {1, 0, 0, {1}}, {2, 0, 0, {2}}, {3, 1, 0, {3}}, {3, 0, 4, {}}, {0, 1, 4, {}}, {4, 1, 4, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Set on board 0 although board 1 is reset: the revision query is driver-wide, with 0 in its
    // first header word, and is answered from here.
    Env(0).reset3_supported = c.supported;
    Env(1).resets.clear();
    driver().ClearJournal();
    EXPECT_EQ(VRK_ResetAdapter(1, c.type), c.result);
    EXPECT_EQ(Env(1).resets, c.resets);
    // Holds for types 0 and 4 as well: the revision is asked for before the type is judged.
    const auto journal = driver().Journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0].callback_id, cb::BRFC_MGMT_GET_VRK_REV);
    EXPECT_EQ(journal[0].header[0], 0u) << "driver-wide";
  }
  // A failure of the revision query and one of the reset itself both come back as 1; neither the 5
  // nor the driver's status reaches the caller.
  driver().InjectFault(cb::BRFC_MGMT_GET_VRK_REV, Fault::InvocationFails(5));
  EXPECT_EQ(VRK_ResetAdapter(1, 1), 1);
  driver().InjectFault(cb::BRFC_MGMT_RESET, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(VRK_ResetAdapter(1, 1), 1);
}

// Env 4 forces a dump and works on the SLI-4 board 2. Env 2 is served only on older boards, where
// it becomes state 5 of SetBrdEnv (code 20): the caller gets 2 back, while vrk_state keeps 5.
TEST_F(BoardEnvTest, DumpEnvironment) {
  EXPECT_EQ(VRK_SetDumpEnv(2, 4), 4);
  EXPECT_EQ(Env(2).dumps, 1u);
  driver().InjectFault(cb::BRFC_MGMT_INDUCE_DUMP, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(VRK_SetDumpEnv(2, 4), 0);

  driver().ClearJournal();
  EXPECT_EQ(VRK_SetDumpEnv(2, 2), 0) << "SLI-4: nothing sent";
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_SETDIAG).size(), 0u);

  vrk_state[0] = 1;
  EXPECT_EQ(VRK_SetDumpEnv(0, 2), 2) << "state 5 reported as 2";
  EXPECT_EQ(Env(0).codes, (std::vector<std::uint32_t>{20})) << "env 5 does not wait";
  EXPECT_EQ(vrk_state[0], 5);
  EXPECT_EQ(VRK_SetDumpEnv(0, 1), 1);
  // Result 1 has two meanings: the call before reached env 1, this one could not learn the SLI
  // mode.
  driver().InjectFault(cb::BRFC_MGMT_GET_BRFCVRK_INFO, Fault::DriverStatus(0xBAD0003));
  EXPECT_EQ(VRK_SetDumpEnv(0, 1), 1) << "SLI mode unreadable";
}

TEST_F(BoardEnvTest, RegionReadOnSli4Boards) {
  std::vector<std::uint8_t> region(60);
  // Byte i holds i + 1, so a value tells its offset: a read from offset 10 must begin with 11 and
  // return 60 - 10 = 50 bytes.
  for (std::size_t i = 0; i < region.size(); ++i) region[i] = static_cast<std::uint8_t>(i + 1);
  Regions(2).regions[8] = region;
  std::uint8_t buffer[4096];
  // In and out: the buffer's capacity before the call, the bytes placed after it. It has to be set
  // again before each call that needs the full capacity.
  std::uint32_t length = sizeof buffer;
  driver().ClearJournal();
  EXPECT_EQ(VRK_IssueDumpMBox(2, 2, 7, 8, 10, buffer, &length), 0);
  EXPECT_EQ(length, 50u);
  EXPECT_EQ(buffer[0], 11);
  const auto journal = driver().Journal();
  const auto& e = journal.back();
  EXPECT_EQ(e.callback_id, cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX);
  EXPECT_EQ(e.header[1], 10u);
  EXPECT_EQ(e.header[2], 60u) << "the region's size";
  EXPECT_EQ(sim::fc::GetU32LE(e.sent[0], 0), 2u);
  EXPECT_EQ(sim::fc::GetU32LE(e.sent[0], 4), 7u);
  EXPECT_EQ(sim::fc::GetU32LE(e.sent[0], 8), 8u);

  length = 5;
  EXPECT_EQ(VRK_IssueDumpMBox(2, 2, 0, 8, 0, buffer, &length), 0);
  EXPECT_EQ(length, 5u) << "cut at the capacity";
  length = 4096;
  EXPECT_EQ(VRK_IssueDumpMBox(2, 2, 0, 8, 100, buffer, &length), 0);
  EXPECT_EQ(length, 0u) << "offset beyond what the driver placed";

  // Known statuses get a code of their own. Any other, such as 0x1234, comes back as 0 with a
  // length of 0, so a caller has to look at the length too.
  const struct {
    std::uint32_t status;
    int result;
  } statuses[] = {{0xFFFD, 4}, {0xFFF7, 5}, {0xFFF6, 6}, {0x1234, 0}};
  for (const auto& s : statuses) {
    Regions(2).read_statuses = {s.status};
    length = 4096;
    EXPECT_EQ(VRK_IssueDumpMBox(2, 2, 0, 8, 0, buffer, &length), s.result) << s.status;
    EXPECT_EQ(length, 0u);
  }

  // Each of these calls is refused for a different reason before a read is sent. Only the read
  // callback is counted at the end, since finding the SLI mode may itself ask the driver.
  driver().ClearJournal();
  length = 4096;
  EXPECT_EQ(VRK_IssueDumpMBox(0, 2, 0, 8, 0, buffer, &length), 2) << "SLI-3";
  EXPECT_EQ(VRK_IssueDumpMBox(2, 5, 0, 8, 0, buffer, &length), 2) << "type";
  EXPECT_EQ(VRK_IssueDumpMBox(2, 2, 0, 8, 0, nullptr, &length), 4);
  EXPECT_EQ(VRK_IssueDumpMBox(2, 2, 0, 99, 0, buffer, &length), 3);
  length = 0;
  EXPECT_EQ(VRK_IssueDumpMBox(2, 2, 0, 8, 0, buffer, &length), 7);
  EXPECT_EQ(SentTo(cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX).size(), 0u);
}

// Older boards are read in steps of 512 bytes. Region 23 (1024 bytes) takes two whole steps;
// region 19 (2028 bytes) leaves 492 bytes for its last one, which must not spill past the region.
TEST_F(BoardEnvTest, RegionReadByDumpMailboxesOnOlderBoards) {
  for (std::uint32_t region : {23u, 19u}) {
    SCOPED_TRACE(region);
    std::vector<std::uint8_t> image(valid_region(region));
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    Regions(0).regions[region] = image;
    std::vector<std::uint8_t> out(image.size() + 16, 0xCC);
    EXPECT_EQ(vrk::LEG_IssueDumpMBox(0, out.data(), nullptr, region), 0);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), out.begin()));
    EXPECT_EQ(out[image.size()], 0xCC) << "nothing past the region";
  }
  Regions(0).read_statuses = {0xFFF7};
  std::uint8_t out[1024];
  EXPECT_EQ(vrk::LEG_IssueDumpMBox(0, out, nullptr, 23), 5);
  // A status without a code of its own is handed back as it is, unlike the SLI-4 path, which
  // returns 0 for it.
  Regions(0).read_statuses = {0x0042};
  EXPECT_EQ(vrk::LEG_IssueDumpMBox(0, out, nullptr, 23), 0x42);
  EXPECT_EQ(vrk::LEG_IssueDumpMBox(0, out, nullptr, 99), 3);

  // The images are kept from the start of the test, so the first two belong to region 23, the
  // first in the loop. 128 words of 4 bytes make the 512 at which the second step begins.
  const auto images = driver().FindBoard(0)->Area<sim::fc::MailboxState>().images;
  ASSERT_FALSE(images.empty());
  EXPECT_EQ(images[0][1], 0x17);
  EXPECT_EQ(images[0][4], 0x32);
  EXPECT_EQ(sim::fc::GetU16LE(images[0], 8), 23u);
  EXPECT_EQ(sim::fc::GetU32LE(images[0], 16), 128u) << "words asked per step";
  EXPECT_EQ(sim::fc::GetU16LE(images[1], 10), 512u) << "offset of the second step";
}

// The size is learned with a first call of capacity 0, and the length it returns serves as the
// capacity of the second. That length is the dump region's size and not that of the descriptor, of
// which at most 16 bytes are copied.
TEST_F(BoardEnvTest, DriverDumpRegionDescriptor) {
  std::uint8_t buffer[16] = {};
  std::uint32_t length = 0;
  EXPECT_EQ(VRK_GetDriverDumpRegion(0, 3, buffer, &length), 3) << "no room: the size comes back";
  EXPECT_EQ(length, sim::fc::kDumpRegionSizes[3]);
  EXPECT_EQ(VRK_GetDriverDumpRegion(0, 3, buffer, &length), 0);
  EXPECT_EQ(length, sim::fc::kDumpRegionSizes[3]);
  EXPECT_EQ(buffer[0], 0xD3);
  EXPECT_EQ(driver().Journal().back().header[6], 3u);
  EXPECT_EQ(VRK_GetDriverDumpRegion(2, 3, buffer, &length), 2) << "SLI-4";

  const struct {
    std::uint32_t status;
    int result;
  } cases[] = {{0xBAD0003, 4}, {0xBAD0007, 2}, {0xBAD0014, 3}, {0xBAD0099, 1}};
  for (const auto& c : cases) {
    // The handler refers to the current row, so it must not be called once the table is gone.
    driver().SetHandler(cb::BRFC_MGMT_GET_DUMPREGION, [&](sim::fc::Call& call) {
      call.SetWord(3, 12);
      call.SetStatus(c.status);
      return 0;
    });
    length = 16;
    EXPECT_EQ(VRK_GetDriverDumpRegion(1, 0, buffer, &length), c.result) << c.status;
    EXPECT_EQ(length, 12u) << "the driver's count, also on failure";
  }
}

/* A board outside the enumeration has no SLI mode: 1, never a code that
 * means an unknown region (3) or a driver answer. */
TEST_F(BoardEnvTest, BoardOutsideTheEnumerationIsAnUnreadableSliMode) {
  std::uint8_t buffer[16];
  for (int board : {7, -1}) {
    SCOPED_TRACE(board);
    driver().ClearJournal();
    std::uint32_t length = sizeof buffer;
    // Type, region and buffer are all valid, which leaves the board index as the only ground for
    // refusal.
    EXPECT_EQ(VRK_IssueDumpMBox(board, 2, 0, 8, 0, buffer, &length), 1);
    EXPECT_EQ(VRK_GetDriverDumpRegion(board, 0, buffer, &length), 1);
    EXPECT_EQ(VRK_SetDumpEnv(board, 2), 1);
    EXPECT_TRUE(driver().Journal().empty());
  }
}

/* The length comes back as the driver's count; the copy stops at the
 * descriptor's 16 bytes and at the caller's capacity. */
TEST_F(BoardEnvTest, DriverDumpRegionKeepsTheDriversCountAndBoundsTheCopy) {
  // The bytes copied are the least of capacity, driver's count and 16: 8 for a capacity of 8, 16
  // for a count of 40. The result stays 0 when the copy is cut, so the caller sees it only by
  // comparing the length with its capacity.
  const struct {
    const char* name;
    std::uint32_t capacity, driver_count;
    int result;
    std::uint32_t length, copied;
  } cases[] = {
      {"fits", 16, 16, 0, 16, 16},
      {"short count", 16, 12, 0, 12, 12},
      {"capacity below the count", 8, 16, 0, 16, 8},
      {"count past the descriptor", 64, 40, 0, 40, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    driver().SetHandler(cb::BRFC_MGMT_GET_DUMPREGION, [&](sim::fc::Call& call) {
      std::vector<std::uint8_t> descriptor(16, 0xD1);
      sim::fc::PutBytes(call.Param(1), 0, descriptor);
      call.SetWord(3, c.driver_count);
      return 0;
    });
    std::uint8_t buffer[64];
    std::memset(buffer, 0xCC, sizeof buffer);
    std::uint32_t length = c.capacity;
    EXPECT_EQ(VRK_GetDriverDumpRegion(1, 0, buffer, &length), c.result);
    EXPECT_EQ(length, c.length);
    // Runs over the whole buffer, so a write past the copied bytes is caught as well.
    for (std::uint32_t i = 0; i < sizeof buffer; ++i)
      ASSERT_EQ(buffer[i], i < c.copied ? 0xD1 : 0xCC) << "byte " << i;
  }
}

TEST_F(BoardEnvTest, RegionTable) {
  // Size 0 stands for a region the table does not know.
  const std::pair<std::uint32_t, std::uint32_t> rows[] = {
      {0, 60},   {8, 60},   {4, 120},  {5, 200},   {6, 200},  {7, 200},   {21, 200},   {9, 256},   {10, 256},
      {14, 1000}, {17, 100}, {18, 20}, {19, 2028}, {22, 512}, {23, 1024}, {30, 12}, {32, 8}, {160, 4096}, {162, 4096},
      {1, 0},    {161, 0},  {0xFFFFFFFF, 0},
  };
  for (const auto& [region, size] : rows) EXPECT_EQ(valid_region(region), size) << region;
  ConfigureLog("4");
  Enumerate();
  // Region 3 is in none of the rows above, so the logged error can only come from this call.
  EXPECT_EQ(valid_region(3), 0u);
  EXPECT_NE(LogText().find("valid_region:"), std::string::npos);
  EXPECT_NE(LogText().find("ERROR: Invalid region 3\n\n"), std::string::npos);
}

}  // namespace
