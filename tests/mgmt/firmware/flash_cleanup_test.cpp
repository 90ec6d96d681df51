/* Boot BIOS upkeep of a 2 MB download's working record and the flash
 * clean-up, against the flash load lists of simulated boards. */
#include <gtest/gtest.h>

#include <vector>

#include "download_boards.h"
#include "firmware/aif_files.h"
#include "firmware/flash_cleanup.h"
#include "image_file.h"
#include "mavrik/status.h"

namespace {

using namespace download_boards;
using fc::ProgramId;
using fc::WakeupParms;
using testing_support::ImageBytes;
using wakeup_boards::Boot;
using wakeup_boards::PutWakeup;
using wakeup_boards::StoredWakeup;

// Each test puts a load list, and where needed a wakeup record, on the simulated board kRom, runs
// one clean-up or boot upkeep routine and reads back the result. Clean-up is judged by the
// programs left in flash and the delete commands counted. Upkeep is judged by the working record,
// the done flag and rom_steps, which shows whether a copy was started. The boot id table outlives
// a call, so the fixture empties it before each test.
constexpr ProgramId kFirmware{{0x02810101, 1}};
constexpr ProgramId kSli2{{0x07810201, 2}};
constexpr ProgramId kOlderSli2{{0x07810101, 3}};
constexpr ProgramId kTest{{0x00F80001, 0}};
constexpr ProgramId kBoot{{0x03810301, 9}};
constexpr uint8_t kDelete = 0x1D;

// The number goes into word 0 above the low byte and into word 1, so BootImage(7) is {0x03810700,
// 7}.
ProgramId BootImage(uint32_t n) { return {{0x03810000 | (n << 8), n}}; }

class FlashCleanup : public DownloadBoards {
 protected:
  /* Each case starts from an empty bootId, as a DWC area's walk leaves it. */
  void SetUp() override {
    DownloadBoards::SetUp();
    FirmwareFiles files;
    // Four zero bytes hold no program, so the walk leaves an empty table behind, and the record it
    // fills is thrown away. f is declared after files and so is destroyed before the folder is
    // removed.
    ImageFile f = OpenImage(files, "empty", ImageBytes(4, 0));
    WakeupParms out;
    BuildWakeupParms2Mb_DWC(kRom, firmware::kFileKindDwc, 0, f.get(), 0, 0, &out);
  }
  static bool Unchanged(const WakeupParms& before) {
    const WakeupParms after = StoredWakeup(kRom);
    return std::memcmp(&after, &before, sizeof after) == 0;
  }
};

// kTest stays although no slot of the record names it, while secondTest, later in the list, goes.
// kBoot goes although EROM_prog_wd holds it, and kOlderSli2 goes because the record names kSli2
// instead.
TEST_F(FlashCleanup, CleanFlashDeletesOnlyWhatTheWakeupRecordDoesNotName) {
  WakeupParms r{};
  r.initialLoad = kFirmware;
  r.sli2_prog_id = kSli2;
  r.EROM_prog_wd = kBoot;  // not kept for its own sake
  PutWakeup(kRom, r);
  const ProgramId secondTest{{0x00F80002, 0}};
  PutLoadList(kRom, {kFirmware, kOlderSli2, kTest, kSli2, secondTest, kBoot});
  EXPECT_EQ(CleanFlash(kRom), 0u);
  EXPECT_EQ(FlashIds(kRom), (std::vector<std::vector<uint32_t>>{
                                {kFirmware.word[0], kFirmware.word[1]},
                                {kTest.word[0], kTest.word[1]},
                                {kSli2.word[0], kSli2.word[1]}}));
}

// An entry stays when both words equal a keep id: {kSli2.word[0], 77} does not protect kSli2,
// whose word 1 is 2, so one of two entries is left. One call stops after ten deletions, which
// leaves 14 - 10 = 4.
TEST_F(FlashCleanup, DeleteOldPrgsKeepsOnlyExactMatches) {
  std::vector<ProgramId> fourteen;
  for (uint32_t n = 0; n < 14; ++n) fourteen.push_back({{0x02810000 | (n << 8), n}});
  struct Case {
    const char* name;
    std::vector<ProgramId> flash;
    std::vector<ProgramId> keep;
    std::size_t left;
  };
  const Case cases[] = {
      {"empty keep list", {kFirmware, kSli2, kTest}, {}, 0},
      {"same type and id byte, other word 1", {kFirmware, kSli2}, {{{kSli2.word[0], 77}}, kFirmware}, 1},
      {"an empty keep id matches nothing", {kFirmware}, {{{0, kFirmware.word[1]}}, kFirmware}, 1},
      {"fourteen candidates", fourteen, {}, 4},
  };
  for (const Case& c : cases) {
    PutLoadList(kRom, c.flash);
    DeleteOldPRGs(kRom, c.keep.data(), static_cast<uint8_t>(c.keep.size()));
    EXPECT_EQ(FlashIds(kRom).size(), c.left) << c.name;
  }
  // Flash still holds the fourteen-entry case here, so that case must stay last.
  EXPECT_TRUE(InFlash(kRom, fourteen[13])) << "the first ten in list order go";
}

// The armed status makes one delete fail and the other two still go out, so three commands leave
// one program. The failed command's number stays in gErrorData.
TEST_F(FlashCleanup, FailedDeleteDoesNotStopTheOthers) {
  PutLoadList(kRom, {kFirmware, kSli2, kTest});
  sim::fc::ArmMailboxStatus(Sim(kRom), kDelete, 0x01);
  DeleteOldPRGs(kRom, nullptr, 0);
  EXPECT_EQ(CommandsOf(kRom, kDelete), 3u);
  EXPECT_EQ(FlashIds(kRom).size(), 1u);
  EXPECT_EQ(gErrorData.mbxCommand, kDelete);
}

// Twelve boot programs compete for ten places. The firmware entry at the head takes none, so place
// 0 holds BootImage(0).
TEST_F(FlashCleanup, BootIdHoldsTheFirstTenBootPrograms) {
  std::vector<ProgramId> flash{kFirmware};
  for (uint32_t n = 0; n < 12; ++n) flash.push_back(BootImage(n));
  PutLoadList(kRom, flash);
  GetBootBiosImages(kRom);
  const auto table = firmware::BootIdTable();
  for (uint32_t n = 0; n < 10; ++n) EXPECT_TRUE(Same(table[n], BootImage(n))) << n;
}

// Once the third entry links back to the second, the list has no end. Three deletes prove the walk
// noticed, as circling would go on to the limit of ten.
TEST_F(FlashCleanup, LoopingListsEndBothWalks) {
  PutLoadList(kRom, {BootImage(1), BootImage(2), kFirmware});
  sim::fc::PutMemoryWord(Sim(kRom), sim::fc::kFlashEntriesAt + 2 * sim::fc::kEntrySpacing,
                         sim::fc::kFlashEntriesAt + sim::fc::kEntrySpacing);  // third back to second
  GetBootBiosImages(kRom);
  const auto table = firmware::BootIdTable();
  EXPECT_TRUE(Same(table[0], BootImage(1)));
  EXPECT_TRUE(Same(table[1], BootImage(2)));
  EXPECT_TRUE(fc::IsEmptySlot(table[2])) << "each entry once";
  DeleteOldPRGs(kRom, nullptr, 0);
  EXPECT_EQ(CommandsOf(kRom, kDelete), 3u);
}

TEST_F(FlashCleanup, BwcFileNamesTheNewBootInBothSlotsWithoutACopy) {
  uint32_t header[32] = {};
  header[14] = 0x03810501;
  WakeupParms record{};
  record.boot_bios_wd = {{0x03810101, 4}};
  EXPECT_EQ(BuildWakeupParms2Mb_BWC(kRom, firmware::kFileKindBwc, nullptr, 0, header, &record), 1u);
  EXPECT_TRUE(Same(record.boot_bios_wd, ProgramId{{0x03810501, 0}}));
  EXPECT_TRUE(Same(record.EROM_prog_wd, ProgramId{{0x03810501, 0}}));
  EXPECT_TRUE(Boot(kRom).rom_steps.empty());
}

// Flash holds {0x03810700, 7}, not the wanted 0x03810901, so just word 0 changes: {0x03810101, 5}
// becomes {0x03810901, 5}. A boot slot with word 0 of 0 stays empty.
TEST_F(FlashCleanup, BwcUpkeepWithoutAMatchKeepsWordOne) {
  const WakeupParms stored = StoredWakeup(kRom);
  PutLoadList(kRom, {kFirmware, BootImage(7)});
  struct Case {
    ProgramId boot;
    ProgramId expectedBoot;
  };
  const Case cases[] = {{{{0x03810101, 5}}, {{0x03810901, 5}}}, {{{0, 5}}, {{0, 5}}}};
  for (const Case& c : cases) {
    Boot(kRom).rom_steps.clear();
    WakeupParms record{};
    record.boot_bios_wd = c.boot;
    record.EROM_prog_wd = {{0x03810101, 6}};
    uint32_t done = 0;
    maintainBootBios_BWC(kRom, &record, &done, 0x03810901);
    EXPECT_EQ(done, 1u);
    EXPECT_TRUE(Same(record.EROM_prog_wd, ProgramId{{0x03810901, 6}}));
    EXPECT_TRUE(Same(record.boot_bios_wd, c.expectedBoot));
    EXPECT_FALSE(Boot(kRom).rom_steps.empty()) << "the copy starts";
  }
  EXPECT_TRUE(Unchanged(stored)) << "no record written";
}

// The area's 0x03810301 is looked up in flash by word 0, and the entry found supplies word 1, so
// the slot becomes {0x03810301, 9}.
TEST_F(FlashCleanup, DwcUpkeepTakesTheFlashBootImageWithoutWritingTheRecord) {
  WakeupParms old{};
  old.EROM_prog_wd = {{kBoot.word[0], 0}};
  PutWakeup(kRom, old);
  PutLoadList(kRom, {kFirmware, kBoot});
  ImageBytes area(132, 0);  // header and one word
  for (uint32_t word0 : {0x02810201u, 0x03810301u, 0x07810301u}) {
    const ImageBytes p = testing_support::PrgImage({.id_word0 = word0});
    area.insert(area.end(), p.begin(), p.end());
  }
  FirmwareFiles files;
  ImageFile f = OpenImage(files, "image.dwc", area);
  WakeupParms out{};
  EXPECT_EQ(BuildWakeupParms2Mb_DWC(kRom, firmware::kFileKindDwc, 0, f.get(), 0, 0, &out), 1u);
  EXPECT_EQ(out.initialLoad.word[0], 0x02810201u);
  EXPECT_EQ(out.sli2_prog_id.word[0], 0x07810301u);
  EXPECT_TRUE(Same(out.EROM_prog_wd, kBoot)) << "the flash program's both words";
  EXPECT_TRUE(fc::IsEmptySlot(out.boot_bios_wd));
  EXPECT_FALSE(Boot(kRom).rom_steps.empty());
  EXPECT_TRUE(Unchanged(old)) << "written only after the last area";

  WakeupParms both{};
  both.boot_bios_wd = both.EROM_prog_wd = {{kBoot.word[0], 0}};
  // Starts at neither 0 nor 1, so the check proves the call set it.
  uint32_t done = 7;
  maintainBootBios_DWC2(kRom, &both, &done);
  EXPECT_EQ(done, 1u);
  EXPECT_TRUE(Same(both.boot_bios_wd, kBoot));
  EXPECT_TRUE(Unchanged(old));
  for (uint32_t word0 : {0x03810F01u, 0u}) {  // no such image; an empty slot matches no empty entry
    both.EROM_prog_wd = {{word0, 0}};
    Boot(kRom).rom_steps.clear();
    maintainBootBios_DWC2(kRom, &both, &done);
    EXPECT_EQ(done, 0u) << word0;
    EXPECT_TRUE(Boot(kRom).rom_steps.empty()) << word0;
  }
}

}  // namespace
