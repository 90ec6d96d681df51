/* Config regions through the exported readers and writers, against the
 * simulated boards of each adapter kind: the mailbox road of SLI-2/3
 * boards, the SLI-4 road of Tessaly FC ports, the rebuild of a missing
 * region, the NV and wake-up parameters and the timing lines. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/options.h"
#include "boot_config_state.h"
#include "config_regions.h"
#include "fc/adapter/config_region_routes.h"
#include "fc_fixture.h"
#include "flash_area_state.h"
#include "mavrik/config_regions.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"
#include "program_lists.h"

namespace fc_test {
namespace {

constexpr uint16_t kSli3Device = 0xF100, kTessalyFcDevice = 0xE200, kMarlowenDevice = 0x0704,
                   kFerrantDevice = 0xE100;
// Mailbox command codes, as they appear in byte 1 of each recorded image.
constexpr uint8_t kDumpMemory = 0x17, kUpdateConfig = 0x1B, kReadNv = 0x02, kWriteNv = 0x03, kFlashWrite = 0x01;
constexpr uint32_t kDescriptorAt = 0x3000;
/* A count the case does not check. */
constexpr uint32_t kAnyCount = UINT32_MAX;

// Byte i is seed + i, cut to eight bits, so Pattern(256) runs 1 to 255 and ends in 0. Neighbouring
// bytes always differ, which makes shifted or swapped data visible, and different seeds keep two
// records apart.
std::vector<uint8_t> Pattern(size_t n, uint8_t seed = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i);
  return v;
}

class ConfigRegions : public FcTest {
 protected:
  // Tests change the global Options, so it is saved before the defaults go in. Stored regions are
  // erased so that no test reads what an earlier one wrote.
  void SetUp() override {
    FcTest::SetUp();
    saved_ = Options;
    SetOptionsDefaults();
    sim::fc::EraseStoredRegions();
  }
  void TearDown() override {
    Options = saved_;
    FcTest::TearDown();
  }

  static sim::fc::ConfigRegionState& Regions() { return sim::fc::Regions(Board0()); }
  // Lists the command codes in the order the images were recorded. The rebuild tests compare whole
  // sequences, so an extra, lost or reordered command fails them.
  static std::vector<uint8_t> Commands() {
    std::vector<uint8_t> codes;
    for (const auto& image : Images()) codes.push_back(image[1]);
    return codes;
  }
  // Counts the journal entries of one driver callback. The count runs from the last ClearJournal,
  // so a test that needs a clean start clears the journal first.
  static size_t Calls(uint64_t callback) {
    const auto journal = driver().Journal();
    return static_cast<size_t>(std::count_if(journal.begin(), journal.end(),
                                             [&](const sim::fc::JournalEntry& e) { return e.callback_id == callback; }));
  }
  /* The flash layout word the rebuild reads: at the descriptor the word at
   * 0x79C points to, its word 2. */
  static void PutFlashLayout(uint32_t word) {
    sim::fc::PutMemoryWord(Board0(), 0x79C, kDescriptorAt);
    // Word 2 lies 8 bytes past the descriptor, so with the descriptor at 0x3000 the layout word
    // goes to 0x3008.
    sim::fc::PutMemoryWord(Board0(), kDescriptorAt + 8, word);
  }
  static const std::vector<uint32_t>& SectorWrites() {
    return Board0().Area<sim::fc::FlashAreaState>().sector_writes;
  }

  RM_OPTIONS saved_{};
};

/* One read through BFS_GenericDumpV2: the board, what the simulator holds
 * or answers, and what the caller gets (a failed mailbox-road read leaves
 * the count as the caller set it). */
struct ReadCase {
  const char* name;
  uint16_t device;
  // Given apart from the device because the pair matters: 0xE200 with SLI 4 reads its regions,
  // while the same device with SLI 3 is answered as not supported.
  uint32_t sli;
  std::function<void(sim::fc::Board&)> setup;
  uint32_t type, region, length;
  // The status and byte count the caller must see. A count of kAnyCount leaves the count
  // unchecked.
  uint32_t status, delivered;
};

TEST_F(ConfigRegions, ReadsByRoute) {
  const auto holds = [](uint32_t region, size_t n) {
    // The returned setup runs after this call has ended, so region and n are captured by value;
    // references would dangle.
    return [=](sim::fc::Board& b) { sim::fc::Regions(b).regions[region] = Pattern(n); };
  };
  const auto answers = [](uint32_t status) {
    // Queues one status for the next region read, which then reports it instead of delivering
    // data.
    return [=](sim::fc::Board& b) { sim::fc::Regions(b).read_statuses.push_back(status); };
  };
  /* The adapter announces 40 bytes more than were asked. */
  const auto overAnnounces = [](sim::fc::Board& b) {
    sim::fc::SetMailboxHandler(b, kDumpMemory, [](sim::fc::MailboxCall& m) {
      // Word 4 counts 32-bit words: a read of 20 bytes asks for 5, so asked is 20. The answer then
      // announces 60 in the same word, and the caller must still get no more than 20.
      const uint32_t asked = m.Word(4) * 4;
      for (uint32_t i = 0; i < asked && i < m.data.size(); ++i) m.data[i] = static_cast<uint8_t>(i + 1);
      m.SetWord(4, asked + 40);
      return sim::fc::kMbxSuccess;
    });
  };
  const auto driverFails = [](sim::fc::Board&) {
    // The fault sits in the driver callback that carries dump commands on the SLI-4 road, so the
    // call fails before any mailbox status can be judged.
    sim::fc::TheDriver().InjectFault(sim::fc::cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX, sim::fc::Fault::DriverStatus(0xBAD0001));
  };
  // Type 2 reads a region and type 3 a page. A short region is a success with its own count (5 of
  // 60), but a page that comes up short is bad data (255 of 256). The same answer means different
  // things by road: 0xFFF7 is uninitialized on the mailbox road and unreadable on the SLI-4 road.
  // Region 1 is unreadable on SLI-4 even though the board holds it.
  const ReadCase cases[] = {
      {"announces more: length copied", kSli3Device, 3, overAnnounces, 2, 8, 20, RM_STATUS_OK, 20},
      {"holds fewer: their count", kSli3Device, 3, holds(8, 12), 2, 8, 20, RM_STATUS_OK, 12},
      {"0xFFF7", kSli3Device, 3, answers(0xFFF7), 2, 8, 20, RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED, 20},
      {"0xFFFD", kSli3Device, 3, answers(0xFFFD), 2, 8, 20, RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED, 20},
      {"0xE0", kSli3Device, 3, answers(0xE0), 2, 8, 20, RM_STATUS_ERROR_NOT_SUPPORTED, 20},
      {"another status", kSli3Device, 3, answers(0x05), 2, 8, 20, RM_STATUS_ERROR, 20},
      {"a page on the mailbox road", kSli3Device, 3, holds(0xA2, 256), 3, 0xA2, 256, RM_STATUS_OK, 256},
      {"SLI-4 page of 256", kTessalyFcDevice, 4, holds(0xA0, 256), 3, 0xA0, 256, RM_STATUS_OK, 256},
      {"SLI-4 page of 255", kTessalyFcDevice, 4, holds(0xA0, 255), 3, 0xA0, 256, RM_STATUS_ERROR_BAD_DATA, 255},
      {"SLI-4 region of 5", kTessalyFcDevice, 4, holds(8, 5), 2, 8, 60, RM_STATUS_OK, 5},
      {"SLI-4 code 1", kTessalyFcDevice, 4, driverFails, 2, 8, 60, RM_STATUS_ERROR, kAnyCount},
      {"SLI-4 code 2", kTessalyFcDevice, 3, holds(8, 60), 2, 8, 60, RM_STATUS_ERROR_NOT_SUPPORTED, 60},
      {"SLI-4 code 3", kTessalyFcDevice, 4, holds(1, 60), 2, 1, 60, RM_STATUS_ERROR_CONFIG_REGION_UNREADABLE, 60},
      {"SLI-4 code 4", kTessalyFcDevice, 4, answers(0xFFFD), 2, 8, 60, RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED, 0},
      {"SLI-4 code 5", kTessalyFcDevice, 4, answers(0xFFF7), 2, 8, 60, RM_STATUS_ERROR_CONFIG_REGION_UNREADABLE, 0},
      {"SLI-4 code 6", kTessalyFcDevice, 4, answers(0xFFF6), 2, 8, 60, RM_STATUS_ERROR_CONFIG_REGION_UNREADABLE, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::fc::Board& b = UseBoard(c.device, c.sli);
    c.setup(b);
    std::vector<uint8_t> buffer(300, 0);
    // The count starts at the length asked, so a failure that leaves it alone can be told from one
    // that clears it: 0xFFFD keeps 20 on the mailbox road but gives 0 on the SLI-4 road.
    uint32_t delivered = c.length;
    EXPECT_EQ(BFS_GenericDumpV2(0, c.type, c.region, c.length, &delivered, buffer.data()), c.status);
    if (c.delivered != kAnyCount) {
      EXPECT_EQ(delivered, c.delivered);
    }
    // For a failed read the contents of the buffer are left unchecked.
    if (c.status != RM_STATUS_OK) continue;
    const std::vector<uint8_t> expected = Pattern(c.delivered);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buffer.begin()));
    // The buffer is larger than any request in the table. When 12 bytes are delivered, the other
    // 288 must still be zero.
    EXPECT_TRUE(std::all_of(buffer.begin() + c.delivered, buffer.end(), [](uint8_t v) { return v == 0; }))
        << "nothing past what was delivered";
  }
}

// Checks the status mapping directly, without a board. The call result counts first: with -1 or 2,
// statuses 0xFFF7 and 0xFFFD mean uninitialized, while 1 and 3 give a plain error whatever the
// status. 0xE0 becomes not supported just when the result is 2 and the caller allows it through
// the flag.
TEST(ConfigRegionStatus, MailboxFailures) {
  const struct {
    int result;
    uint16_t status;
    bool notSupported;
    uint32_t expected;
  } cases[] = {
      {-1, 0xFFF7, true, RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED},
      {2, 0xFFFD, true, RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED},
      {-1, 0xFFFD, false, RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED},
      {-1, 0xE0, true, RM_STATUS_ERROR},
      {2, 0xE0, true, RM_STATUS_ERROR_NOT_SUPPORTED},
      {2, 0xE0, false, RM_STATUS_ERROR},
      {1, 0xFFF7, true, RM_STATUS_ERROR},
      {3, 0xE0, true, RM_STATUS_ERROR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.result << " " << std::hex << c.status);
    EXPECT_EQ(fc::RegionMailboxFailure(c.result, c.status, c.notSupported), c.expected);
  }
}

TEST_F(ConfigRegions, ReadIsCutAtTheDataArea) {
  UseBoard(kSli3Device, 3);
  // Both the stored region and the request have to exceed BFS_REGION_DATA_BYTES; otherwise the
  // read would end at the region's own size and the cut would go untested.
  Regions().regions[14] = Pattern(1100);
  std::vector<uint8_t> buffer(2000, 0);
  uint32_t delivered = 0;
  ASSERT_EQ(BFS_ReadConfigRegion(0, 14, 2000, &delivered, buffer.data()), RM_STATUS_OK);
  EXPECT_EQ(delivered, static_cast<uint32_t>(BFS_REGION_DATA_BYTES));
  // The word count in the sent image shows that the request itself was cut, not just the copy to
  // the caller.
  EXPECT_EQ(ImageWord(Images().back(), 4), BFS_REGION_DATA_BYTES / 4u) << "words asked";
  EXPECT_TRUE(std::all_of(buffer.begin() + BFS_REGION_DATA_BYTES, buffer.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(ConfigRegions, NullArgumentsSendNothing) {
  UseBoard(kSli3Device, 3);
  uint8_t buffer[256] = {};
  uint32_t length = 0;
  driver().ClearJournal();
  EXPECT_EQ(BFS_ReadConfigRegion(0, 8, 60, nullptr, buffer), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(BFS_ReadConfigRegion(0, 8, 60, &length, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(BFS_GenericDumpV3(0, 2, 8, 0, 60, &length, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  // These readers share one signature, board and buffer, so one loop covers them. Each has to
  // refuse the null pointer before it sends anything, which the empty image list at the end
  // confirms.
  for (auto read : {BFS_ReadConfigRegion0, BFS_ReadConfigRegion8_X86, BFS_ReadConfigRegion8_OB, BFS_ReadConfigRegion9,
                    BFS_ReadConfigRegion10, BFS_ReadWakeupParams, BFS_ReadNvParms})
    EXPECT_EQ(read(0, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  for (auto write : {BFS_WriteConfigRegion0, BFS_WriteConfigRegion8_X86, BFS_WriteConfigRegion9, BFS_WriteConfigRegion10,
                     BFS_WriteNvParms})
    EXPECT_EQ(write(0, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  // Called outside the loop because it reverses the caller's words in place and so takes a
  // writable record, unlike the writers above.
  EXPECT_EQ(BFS_WriteConfigRegion8_OB(0, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  EXPECT_EQ(BFS_BuildConfigRegion0(0, 1, nullptr), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
  // There is no status to check here: the call must simply return on null and, like the others,
  // send nothing.
  BFS_InitConfigRegion0Data(0, nullptr);
  EXPECT_TRUE(Images().empty());
}

TEST_F(ConfigRegions, TessalyFcReadsItsOwnWay) {
  UseBoard(kTessalyFcDevice, 4);
  // The same answer makes BFS_GenericDumpV2 report an unreadable region on this device. The region
  // 8 reader turns that into success with 60 zero bytes, so its caller cannot tell an unreadable
  // region from an empty one.
  Regions().read_statuses.push_back(0xFFF7);
  std::vector<uint8_t> region8(60, 0);
  EXPECT_EQ(BFS_ReadConfigRegion8_X86(0, region8.data()), RM_STATUS_OK) << "unreadable reads as empty";
  EXPECT_EQ(region8, std::vector<uint8_t>(60, 0));

  auto& boot = Board0().Area<sim::fc::BootConfigState>();
  for (uint8_t state : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(state));
    // On this device the wake-up parameters follow the boot configuration state: 0 gives a record
    // of zeros, 1 sets byte 14 to 0xFF and leaves the rest zero.
    boot.boot_config = state;
    std::vector<uint8_t> wakeup(60, 0);
    EXPECT_EQ(BFS_ReadWakeupParams(0, wakeup.data()), RM_STATUS_OK);
    std::vector<uint8_t> expected(60, 0);
    if (state != 0) expected[14] = 0xFF;
    EXPECT_EQ(wakeup, expected);
  }

  // The reads above have already left images on the board, so the refusal is shown by an unchanged
  // count and not by an empty list.
  const size_t before = Images().size();
  const uint8_t zero[20] = {};
  EXPECT_EQ(BFS_WriteNvParms(0, zero), static_cast<uint32_t>(RM_STATUS_ERROR_PARAM_VALUE_INVALID));
  EXPECT_EQ(Images().size(), before) << "no mailbox";
}

TEST_F(ConfigRegions, MarlowenLeavesRegions0And4Alone) {
  UseBoard(kMarlowenDevice, 4);
  driver().ClearJournal();
  // The 0xAB fill shows that the two reads return OK without touching the buffer. A caller on this
  // device cannot take success as a sign that the record was filled.
  std::vector<uint8_t> record(60, 0xAB);
  EXPECT_EQ(BFS_ReadConfigRegion0(0, record.data()), RM_STATUS_OK);
  EXPECT_EQ(BFS_ReadWakeupParams(0, record.data()), RM_STATUS_OK);
  EXPECT_EQ(BFS_WriteConfigRegion0(0, record.data()), RM_STATUS_OK);
  EXPECT_EQ(BFS_ReconstructRegion(0, 0, 60), RM_STATUS_OK);
  EXPECT_EQ(record, std::vector<uint8_t>(60, 0xAB));
  EXPECT_TRUE(Images().empty());
  // Images record mailboxes, while dump and update commands may also travel through their own
  // driver callbacks, so both ways are checked for silence.
  EXPECT_EQ(Calls(sim::fc::cb::BRFC_MGMT_HBA_ISSUE_DMP_MBX) + Calls(sim::fc::cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX), 0u);
}

TEST_F(ConfigRegions, OpenBootWriteLeavesTheCallersWordsReversed) {
  UseBoard(kSli3Device, 3);
  const std::vector<uint8_t> host = Pattern(40);
  // The write changes its argument, so it works on a copy and host keeps the original for the
  // comparisons.
  std::vector<uint8_t> record = host;
  ASSERT_EQ(BFS_WriteConfigRegion8_OB(0, record.data()), RM_STATUS_OK);
  std::vector<uint8_t> reversed = host;
  // Forty bytes are ten words, each reversed on its own: 1, 2, 3, 4 becomes 4, 3, 2, 1. A caller
  // that needs the host form after the write must keep its own copy.
  for (size_t w = 0; w < 10; ++w) std::reverse(reversed.begin() + 4 * w, reversed.begin() + 4 * w + 4);
  EXPECT_EQ(record, reversed);
  EXPECT_EQ(*sim::fc::StoredRegion(Board0(), 8), reversed) << "the adapter keeps the reversed form";
  std::vector<uint8_t> back(40, 0);
  ASSERT_EQ(BFS_ReadConfigRegion8_OB(0, back.data()), RM_STATUS_OK);
  EXPECT_EQ(back, host) << "read back in host form";
}

TEST_F(ConfigRegions, MissingRegionIsRebuiltOnce) {
  const struct {
    // How many rebuilds the region stays missing through. With 0 the first rebuild cures it and
    // the repeated write succeeds; with 1 it is still missing afterwards and the caller gets that
    // status.
    unsigned survives;
    uint32_t status;
  } cases[] = {{0, RM_STATUS_OK}, {1, RM_STATUS_ERROR_CONFIG_REGION_MISSING}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.survives);
    UseBoard(kSli3Device, 3);
    PutFlashLayout(0x20000);
    Regions().missing[9] = c.survives;
    const std::vector<uint8_t> record = Pattern(88);
    EXPECT_EQ(BFS_WriteConfigRegion9(0, record.data()), c.status);
    // The first update finds the region missing. Two dumps fetch the descriptor address and the
    // layout word, then comes the flash write. Of the three updates that follow, two are the
    // upkeep requests checked below and the last is the write again. Both cases give the same
    // list, so a second miss does not start a second rebuild.
    EXPECT_EQ(Commands(), (std::vector<uint8_t>{kUpdateConfig, kDumpMemory, kDumpMemory, kFlashWrite, kUpdateConfig,
                                                kUpdateConfig, kUpdateConfig}));
    const auto& upkeep = Board0().Area<sim::fc::RegionUpkeepState>().requests;
    ASSERT_EQ(upkeep.size(), 2u);
    EXPECT_EQ(upkeep[1].region, 9u);
    EXPECT_EQ(upkeep[1].length, 88u) << "rebuilt with the write's length";
    if (c.status == RM_STATUS_OK) {
      EXPECT_EQ(*sim::fc::StoredRegion(Board0(), 9), record);
    }
  }
}

TEST_F(ConfigRegions, RegionZeroNotInitialisedIsRebuiltWith60Bytes) {
  UseBoard(kSli3Device, 3);
  PutFlashLayout(0x20000);
  // Region 0 is written with the write-NV command, so the failure is armed there. It hits the
  // first attempt, and the one repeated after the rebuild goes through.
  sim::fc::ArmMailboxStatus(Board0(), kWriteNv, 0xFFF7);
  const std::vector<uint8_t> record = Pattern(20);
  EXPECT_EQ(BFS_WriteConfigRegion0(0, record.data()), RM_STATUS_OK);
  const auto& upkeep = Board0().Area<sim::fc::RegionUpkeepState>().requests;
  ASSERT_EQ(upkeep.size(), 2u);
  EXPECT_EQ(upkeep[1].region, 0u);
  // The rebuild uses 60 bytes although the caller's record has 20; region 9, by contrast, is
  // rebuilt with the length of its write.
  EXPECT_EQ(upkeep[1].length, 60u);
  // The last command has to be the repeated write; a rebuild without it would leave the caller's
  // record unstored.
  EXPECT_EQ(Commands().back(), kWriteNv);
  std::vector<uint8_t> back(20, 0);
  ASSERT_EQ(BFS_ReadNvParms(0, back.data()), RM_STATUS_OK);
  EXPECT_EQ(back, record);
}

TEST_F(ConfigRegions, WritesLongerThanTheDataAreaSendNothing) {
  for (uint16_t device : {kSli3Device, kTessalyFcDevice}) {
    SCOPED_TRACE(device);
    UseBoard(device, device == kSli3Device ? 3 : 4);
    driver().ClearJournal();
    // 1028 is a whole number of words, so the refusal concerns the size and not the alignment. All
    // three writers must make it on both roads.
    const std::vector<uint8_t> tooLong(1028, 1);
    for (auto write : {BFS_WriteConfigRegion, BFS_WriteConfigRegionV2, BFS_WriteConfigRegionSLI4})
      EXPECT_EQ(write(0, 14, 1028, tooLong.data()), static_cast<uint32_t>(RM_STATUS_ERROR_INVALID_ARGUMENT));
    EXPECT_TRUE(Images().empty());
    EXPECT_EQ(Calls(sim::fc::cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX), 0u);
  }
}

/* A region id that does not fit the commands' 16-bit field would name
 * another region (0x10009 region 9): refused, nothing sent, region 9 as it
 * was. */
TEST_F(ConfigRegions, RegionIdsAbove16BitsAreRefused) {
  for (uint16_t device : {kSli3Device, kTessalyFcDevice}) {
    SCOPED_TRACE(device);
    UseBoard(device, device == kSli3Device ? 3 : 4);
    const std::vector<uint8_t> nine = Pattern(88, 9);
    // Region 9 gets known contents before the journal and images are cleared, so this write does
    // not count as traffic of the refused calls.
    ASSERT_EQ(BFS_WriteConfigRegion9(0, nine.data()), RM_STATUS_OK);
    driver().ClearJournal();
    // Images are kept with the board and not in the driver's journal, so they are cleared
    // separately.
    Board0().Area<sim::fc::MailboxState>().images.clear();
    // A different seed from region 9's, so that a write which slipped through to region 9 would
    // change what is read back at the end.
    const std::vector<uint8_t> other = Pattern(88, 40);
    std::vector<uint8_t> buffer(88, 0);
    uint32_t delivered = 0;
    const uint32_t refused = RM_STATUS_ERROR_INVALID_ARGUMENT;
    EXPECT_EQ(BFS_ReadConfigRegion(0, 0x10009, 88, &delivered, buffer.data()), refused);
    EXPECT_EQ(BFS_GenericDumpV2(0, 2, 0x10009, 88, &delivered, buffer.data()), refused);
    for (auto write : {BFS_WriteConfigRegion, BFS_WriteConfigRegionV2, BFS_WriteConfigRegionSLI4})
      EXPECT_EQ(write(0, 0x10009, 88, other.data()), refused);
    EXPECT_EQ(BFS_ReconstructRegion(0, 0x10009, 88), refused);
    EXPECT_TRUE(Images().empty());
    EXPECT_EQ(Calls(sim::fc::cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX), 0u);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t v) { return v == 0; }));
    std::vector<uint8_t> back(88, 0);
    // This read sends commands of its own and therefore follows the checks that nothing was sent.
    ASSERT_EQ(BFS_ReadConfigRegion9(0, back.data()), RM_STATUS_OK);
    EXPECT_EQ(back, nine);
  }
}

TEST_F(ConfigRegions, WritesByRouteReadBack) {
  for (uint16_t device : {kSli3Device, kTessalyFcDevice}) {
    SCOPED_TRACE(device);
    UseBoard(device, device == kSli3Device ? 3 : 4);
    const std::vector<uint8_t> x86 = Pattern(60, 3), efi = Pattern(256, 7);
    ASSERT_EQ(BFS_WriteConfigRegion8_X86(0, x86.data()), RM_STATUS_OK);
    ASSERT_EQ(BFS_WriteConfigRegion10(0, efi.data()), RM_STATUS_OK);
    std::vector<uint8_t> back(60, 0), backEfi(256, 0);
    ASSERT_EQ(BFS_ReadConfigRegion8_X86(0, back.data()), RM_STATUS_OK);
    ASSERT_EQ(BFS_ReadConfigRegion10(0, backEfi.data()), RM_STATUS_OK);
    EXPECT_EQ(back, x86);
    EXPECT_EQ(backEfi, efi);
    // Both roads return the same data, so the callback count tells them apart: the two writes use
    // the driver's update callback on the Tessaly device and never on the SLI-3 one.
    EXPECT_EQ(Calls(sim::fc::cb::BRFC_MGMT_HBA_ISSUE_UPD_MBX), device == kSli3Device ? 0u : 2u);
  }
}

TEST_F(ConfigRegions, RebuildChoosesTheSectorByFlashLayout) {
  const struct {
    // The layout word decides which sector is written: 0x120000 leads to 0x79000 and 0x40004 to
    // 0x1E9000. 0x30000 has no sector, so the rebuild has to give up before it touches flash.
    uint32_t layout;
    uint32_t status;
    std::vector<uint32_t> sectors;
  } cases[] = {
      {0x120000, RM_STATUS_OK, {0x79000}},
      {0x40004, RM_STATUS_OK, {0x1E9000}},
      {0x30000, RM_STATUS_ERROR_CONFIG_REGION_NOT_REBUILT, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    UseBoard(kSli3Device, 3);
    PutFlashLayout(c.layout);
    EXPECT_EQ(BFS_ReconstructRegion(0, 9, 88), c.status);
    EXPECT_EQ(SectorWrites(), c.sectors);
    if (c.sectors.empty()) {
      // The two dumps are the reads of the descriptor address and the layout word, which must come
      // before the choice of sector.
      EXPECT_EQ(Commands(), (std::vector<uint8_t>{kDumpMemory, kDumpMemory})) << "no flash command";
    }
  }
}

TEST_F(ConfigRegions, RebuildStopsAtAFailedStep) {
  UseBoard(kSli3Device, 3);
  PutFlashLayout(0x20000);
  sim::fc::ArmMailboxStatus(Board0(), kFlashWrite, 0x01);
  // The caller gets the result of the mailbox retry layer, not one of the config-region statuses,
  // so code that handles rebuild failures has to expect both kinds.
  EXPECT_EQ(BFS_ReconstructRegion(0, 9, 88), static_cast<uint32_t>(VRK_MBOX_RETRIES_OVER));
  EXPECT_EQ(Commands().back(), kFlashWrite) << "no update after the failure";
}

TEST_F(ConfigRegions, BuildRegion0PlacesTheAlpa) {
  const struct {
    // The status queued for the read of region 0; 0 queues nothing and lets the stored pattern
    // come back.
    uint32_t answer;
    uint32_t status;
    uint8_t alpa;
  } cases[] = {{0, RM_STATUS_OK, 0xE8}, {0xFFF7, RM_STATUS_ERROR_CONFIG_REGION_UNINITIALIZED, 0xE8}, {0x05, RM_STATUS_ERROR, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    UseBoard(kSli3Device, 3);
    Regions().regions[0] = Pattern(20);
    if (c.answer != 0) Regions().read_statuses.push_back(c.answer);
    std::vector<uint8_t> record(20, 0xCC);
    EXPECT_EQ(BFS_BuildConfigRegion0(0, 0xE8, record.data()), c.status);
    // Byte 16 of the stored pattern is 17, so 0xE8 there shows that the address was placed over
    // what was read. An uninitialized region still gets the address along with its error. On the
    // plain error the byte is 0 and not the 0xCC put in beforehand, so the record is changed even
    // then.
    EXPECT_EQ(record[16], c.alpa);
  }
}

TEST_F(ConfigRegions, DefaultRegion0CarriesThePortName) {
  SavedBoardMapHead head;
  const uint8_t name[8] = {0x10, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  _gBoardMapCount = 1;
  std::memcpy(_gBoardNumberMap[0].wwpn, name, sizeof name);
  // An unusual fill value makes the bytes that carry no name stand out: the last four of a named
  // record, or all twenty on the Marlowen device.
  Options.FILLBYTE = 0x7E;
  const struct {
    uint16_t device;
    // The port name comes first, followed by the same name with its first byte changed from 0x10
    // to 0x20. The Tessaly device gets the bytes in order. The SLI-3 record has each four-byte
    // word reversed, so 10 00 00 11 becomes 11 00 00 10.
    std::vector<uint8_t> record;
  } cases[] = {
      {kTessalyFcDevice, {0x10, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x20, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44,
                          0x55, 0x7E, 0x7E, 0x7E, 0x7E}},
      {kSli3Device, {0x11, 0x00, 0x00, 0x10, 0x55, 0x44, 0x33, 0x22, 0x11, 0x00, 0x00, 0x20, 0x55, 0x44, 0x33, 0x22,
                     0x7E, 0x7E, 0x7E, 0x7E}},
      {kMarlowenDevice, std::vector<uint8_t>(20, 0x7E)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    UseBoard(c.device, c.device == kSli3Device ? 3 : 4);
    std::vector<uint8_t> record(20, 0);
    BFS_InitConfigRegion0Data(0, record.data());
    EXPECT_EQ(record, c.record);
  }
}

TEST_F(ConfigRegions, WakeupUpdate) {
  UseBoard(kTessalyFcDevice, 4);
  auto& boot = Board0().Area<sim::fc::BootConfigState>();
  // Starting from 1, asking for 1 must write nothing and asking for 0 must write once, so the
  // update compares with the current state before it writes.
  boot.boot_config = 1;
  EXPECT_EQ(BFS_UpdateWakeupParams(0, 1), RM_STATUS_OK);
  EXPECT_EQ(boot.boot_config_writes, 0u) << "already set";
  EXPECT_EQ(BFS_UpdateWakeupParams(0, 0), RM_STATUS_OK);
  EXPECT_EQ(boot.boot_config_writes, 1u);
  EXPECT_EQ(boot.boot_config, 0);

  for (uint16_t device : {kFerrantDevice, kMarlowenDevice}) {
    SCOPED_TRACE(device);
    UseBoard(device, device == kFerrantDevice ? 3 : 4);
    driver().ClearJournal();
    // On these two devices success does not mean that anything was changed: the call returns OK
    // without sending a mailbox.
    EXPECT_EQ(BFS_UpdateWakeupParams(0, 1), RM_STATUS_OK);
    EXPECT_TRUE(Images().empty());
  }
}

/* The timing line of a wrapper, on the test clock. */
TEST_F(ConfigRegions, TimedCallLogsItsOwnInterval) {
  UseBoard(kSli3Device, 3);
  sim::fc::SetMailboxHandler(Board0(), kReadNv, [this](sim::fc::MailboxCall&) {
    // Time moves just inside the mailbox handler and on a single thread, so the logged interval
    // can be checked as exactly 0.250000.
    clock->Advance(std::chrono::milliseconds(250));
    return sim::fc::kMbxSuccess;
  });
  FILE* saved = LogFp;
  LogFp = std::tmpfile();
  ASSERT_NE(LogFp, nullptr);
  Options.LOG_MODE = 0x200000;
  uint8_t record[20] = {};
  EXPECT_EQ(BFS_ReadNvParms(0, record), RM_STATUS_OK);
  Options.LOG_MODE = 0;
  // The second call takes the same 250 ms but runs with LOG_MODE at 0, so a line from it would be
  // a second match below.
  EXPECT_EQ(BFS_ReadNvParms(0, record), RM_STATUS_OK);
  std::rewind(LogFp);
  std::string text;
  for (int ch; (ch = std::fgetc(LogFp)) != EOF;) text += static_cast<char>(ch);
  // The file is closed and LogFp restored before the assertion on the text, which may leave the
  // test early and would otherwise leave the global pointing to the temporary log.
  std::fclose(LogFp);
  LogFp = saved;
  const std::string line = "board = 0, VRK_IssueMboxWithRetry completed in 0.250000 seconds";
  ASSERT_NE(text.find(line), std::string::npos) << text;
  // The first and the last match being at the same place means that the line occurs once.
  EXPECT_EQ(text.find(line), text.rfind(line)) << "the untimed call logs nothing";
}

}  // namespace
}  // namespace fc_test
