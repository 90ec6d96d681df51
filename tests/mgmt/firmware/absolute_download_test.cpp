/* The absolute download against simulated SLI-2/3 boards: single images
 * through LOAD_SM, the areas of a 2 MB layout through LOAD_AREA, DWC
 * areas program by program, the working wakeup record and the deletion of
 * obsolete programs after the last area. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "download_boards.h"
#include "firmware/absolute_download.h"
#include "firmware/absolute_verification.h"
#include "firmware/aif_files.h"
#include "firmware/flash_cleanup.h"
#include "firmware/image_layout.h"
#include "firmware/relative_download.h"
#include "flash_area_state.h"
#include "image_file.h"
#include "mavrik/status.h"

namespace {

using namespace download_boards;
using fc::ProgramId;
using fc::WakeupParms;
using testing_support::AifArea;
using testing_support::AifFile;
using testing_support::ImageBytes;
using testing_support::PrgImage;
using testing_support::SealedAifFile;
using wakeup_boards::PutWakeup;
using wakeup_boards::StoredWakeup;

// These are positions in the family list given to StartFamilies in SetUp: 0xFA00 is board 0 and
// 0xF980 is board 4. A change to the order there has to be made here too.
constexpr uint32_t kRomBoard = 0, kSignedBoard = 1, kF700 = 2, kF085 = 3, kF980 = 4;
// The command byte by which the tests recognise a write of the wakeup record among the mailbox
// requests.
constexpr uint8_t kUpdateConfig = 0x1B;
// The area number is set in the header of an area built below and comes back in byte 7 of each
// LOAD_AREA request for it.
constexpr uint8_t kAwcArea = 1, kDwcArea = 2, kBwcArea = 3;

/* One LOAD_AREA or LOAD_SM request as the board saw it. */
struct FlashRequest {
  // In LOAD_AREA requests step 1 starts the erase, 2 continues it, 3 carries a piece and 4 carries
  // the last one. In the flags 0x10 marks an erase and 0x01 the last piece.
  uint8_t flags, step, area;
  uint32_t address, length;
};

// Decodes the stored mailbox images of one command in the order they were sent: the command in
// byte 1, flags in byte 4, step and area in bytes 6 and 7, address and length in the words at 8
// and 12.
std::vector<FlashRequest> Requests(uint32_t n, uint8_t command) {
  std::vector<FlashRequest> out;
  for (const auto& image : Sim(n).Area<sim::fc::MailboxState>().images)
    if (image[1] == command) out.push_back({image[4], image[6], image[7], U32(image, 8), U32(image, 12)});
  return out;
}

// A negative area, the default, counts the step in requests for any area.
std::size_t StepsOf(const std::vector<FlashRequest>& requests, uint8_t step, int area = -1) {
  std::size_t count = 0;
  for (const FlashRequest& r : requests) count += r.step == step && (area < 0 || r.area == area) ? 1 : 0;
  return count;
}

ImageBytes Program(uint32_t word0, uint32_t word1 = 0) { return PrgImage({.id_word0 = word0, .id_word1 = word1}); }

// The id byte goes into bits 16 to 23, so the default 0x80 makes the id word 0xFF800000. The 640
// bytes of data are ten pieces of 64, the number the protocol test counts.
AifArea Awc(uint32_t version, uint8_t idByte = 0x80) {
  return {.kind = testing_support::kAreaAwc, .version = version, .data = ImageBytes(640, 0x5A),
          .awc_id_word = 0xFF000000u | uint32_t{idByte} << 16, .area_id = kAwcArea, .area_size = 0x10000};
}

// The programs lie end to end without padding, so a walk finds each one where the one before it
// ends. A program cut short therefore has to be the last.
AifArea Dwc(const std::vector<ImageBytes>& programs) {
  AifArea area{.kind = testing_support::kAreaDwc, .version = 0x07810000, .area_id = kDwcArea,
               .imagebase = 0x100000, .area_size = 0x20000};
  for (const ImageBytes& p : programs) area.data.insert(area.data.end(), p.begin(), p.end());
  return area;
}

// The device given here is the one the boot image is meant for. The family check also looks at the
// id word, so a test can make an area foreign through word0 alone.
AifArea Bwc(uint32_t word0, uint16_t romDevice) {
  AifArea area = testing_support::BootArea(word0, romDevice);
  area.area_id = kBwcArea;
  area.imagebase = 0x1C0000;
  area.area_size = 0x10000;
  return area;
}

// Each test runs downloads against five boards of different families and then looks at what they
// received and stored. Flash files and stored regions are erased before and after, so no test sees
// the programs of another.
class AbsoluteDownload : public DownloadBoards {
 protected:
  void SetUp() override {
    StartFamilies({0xFA00, 0xF180, 0xF700, 0xF085, 0xF980});
    for (uint32_t n = 0; n < 5; ++n) sim::fc::EraseFlashFile(Sim(n));
    sim::fc::EraseStoredRegions();
  }
  void TearDown() override {
    // Erasing needs the simulated boards, so it comes before the base class takes them down.
    for (uint32_t n = 0; n < 5; ++n) sim::fc::EraseFlashFile(Sim(n));
    sim::fc::EraseStoredRegions();
    DownloadBoards::TearDown();
  }
  // Forgets the requests and the journal but leaves flash contents and armed answers alone. Tests
  // that loop over cases reset those themselves.
  void Clear(uint32_t n) {
    Sim(n).Area<sim::fc::MailboxState>().images.clear();
    sim::fc::TheDriver().ClearJournal();
  }

  // The id list and its count are cleared first, so after the call they describe this download
  // only.
  uint32_t Download2Mb(uint32_t board, int kind, const ImageBytes& bytes, int checksumType = kChecksumNone) {
    ImageFile f = OpenImage(files, "image.all", bytes);
    count = 0;
    std::memset(ids, 0, sizeof ids);
    uint8_t zeroize = 0;
    return StartAbsDownload2Mb(board, kind, f.get(), checksumType, ids, &count, &zeroize);
  }
  uint32_t DownloadSingle(uint32_t board, const ImageBytes& bytes, int checksumType = kChecksumNone) {
    ImageFile f = OpenImage(files, "image.awc", bytes);
    return StartAbsDownload(board, f.get(), checksumType);
  }
  /* ProcessDWCviaPRGs over a DWC area of these programs. */
  uint32_t WalkDwc(uint32_t board, const std::vector<ImageBytes>& programs, WakeupParms* record) {
    ImageFile f = OpenImage(files, "image.dwc", AifFile({Dwc(programs)}));
    // The walk starts reading at the current file position, which has to be the first program, so
    // the header is skipped here.
    std::fseek(f.get(), static_cast<long>(firmware::kAifHeaderBytes), SEEK_SET);
    count = 0;
    uint8_t zeroize = 0;
    return ProcessDWCviaPRGs(board, f.get(), nullptr, record, ids, &count, 1, &zeroize);
  }
  sim::fc::FlashAreaState& Area(uint32_t n) { return Sim(n).Area<sim::fc::FlashAreaState>(); }

  FirmwareFiles files;
  // A program id is two words, hence two elements for each entry of the list.
  uint32_t ids[2 * firmware::kAbsoluteIdListEntries] = {};
  uint8_t count = 0;
};

TEST_F(AbsoluteDownload, SkipAwcByFamilyAndDevice) {
  struct Case {
    uint32_t board, device, expected;
    bool printed;
  };
  // The return value and the message are checked apart, because they do not go together
  // everywhere: 0xF980 on its own board gives 0 as the first row does, but prints nothing.
  const Case cases[] = {
      {kRomBoard, 0xFA00, 0, true}, {kRomBoard, 0xF980, 1, false}, {kF980, 0xF980, 0, false},
      {kSignedBoard, 0xF180, 0, true}, {kF700, 0xF700, 1, false},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(SkipAWC(c.board, c.device), c.expected) << c.board << " " << std::hex << c.device;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("AWC in ALL with same Version, same ID: Skip!!!") != std::string::npos, c.printed) << out;
  }
}

TEST_F(AbsoluteDownload, AllFileSkipsTheAwcTheAdapterRuns) {
  constexpr uint32_t kVersion = 0x01800203;
  for (const bool running : {true, false}) {
    Clear(kRomBoard);
    // Only an equal version counts as running. The second pass is off by one, which is enough to
    // have the area erased and written.
    PutMemoryWord(Sim(kRomBoard), sim::fc::kRunningAwcVersionAt, running ? kVersion : kVersion + 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Download2Mb(kRomBoard, kFileKindAll, AifFile({Awc(kVersion), Dwc({Program(0x02810101)})})), 0u);
    const std::string out = testing::internal::GetCapturedStdout();
    const auto areas = Requests(kRomBoard, sim::fc::kMbxLoadArea);
    // Step 1 is sent once at the start of an area, so its count tells whether the AWC area was
    // downloaded at all.
    EXPECT_EQ(StepsOf(areas, 1, kAwcArea), running ? 0u : 1u) << running;
    EXPECT_EQ(out.find("Skip!!!") != std::string::npos, running);
    EXPECT_EQ(DownLoads(kRomBoard).size(), 3u) << "the DWC's program after it: erase, two pieces";
    EXPECT_TRUE(InFlash(kRomBoard, ProgramId{{0x02810101, 0}}));
  }
  // The running word cannot be read: nothing written.
  Clear(kRomBoard);
  ImageFile f = OpenImage(files, "awc.all", AifFile({Awc(kVersion)}));
  // Treating an unreadable version as a different one would erase the area without knowing what
  // the adapter runs, so the download has to stop with an error.
  sim::fc::ArmMailboxStatus(Sim(kRomBoard), 0x17, sim::fc::kMbxFailed);
  WakeupParms record{};
  EXPECT_EQ(ProcessLoadAreaAbs2Mb(kRomBoard, kFileKindAll, 0, f.get(), 0, kChecksumNone, &record, ids, &count, 1,
                                  nullptr),
            RM_STATUS_ERROR_FW_AWC_VERSION_READ);
  EXPECT_TRUE(Requests(kRomBoard, sim::fc::kMbxLoadArea).empty());
}

// The adapter's answers steer the download: they say whether the erase goes on, where the next
// piece goes and when the area is complete. Each case changes one answer and counts the requests
// that follow.
TEST_F(AbsoluteDownload, AreaProtocolFollowsTheAdaptersAnswers) {
  struct Case {
    const char* name;
    void (*arm)(sim::fc::Board&);
    uint32_t expected;
    // The first number counts requests that continue the erase, the second counts pieces, with the
    // last piece included.
    std::size_t continues, pieces;
    bool mismatch;
  };
  // The image of 640 bytes takes ten pieces of 64, counted from 0. A refusal at piece 4 therefore
  // ends after five pieces, and an early finish at piece 3 after four. An erase that does not end
  // is given up after kMaxEraseSteps, before any piece is sent.
  const Case cases[] = {
      {"erase done at once", [](sim::fc::Board&) {}, 0, 0, 10, false},
      {"erase in three more steps", [](sim::fc::Board& b) { b.Area<sim::fc::FlashAreaState>().erase_answers = 3; },
       0, 3, 10, false},
      {"a wrong next address", [](sim::fc::Board& b) { b.Area<sim::fc::FlashAreaState>().wrong_next_piece = 2; }, 0,
       0, 10, true},
      {"the end not acknowledged", [](sim::fc::Board& b) { b.Area<sim::fc::FlashAreaState>().end_progress = 3; },
       RM_STATUS_ERROR_EXP_ROM_ERASE, 0, 10, false},
      {"signature refused", [](sim::fc::Board& b) { b.Area<sim::fc::FlashAreaState>().refuse_piece = 4; },
       RM_STATUS_ERROR_FLASH_SIGNATURE_REFUSED, 0, 5, false},
      {"download finished before the last piece",
       [](sim::fc::Board& b) { b.Area<sim::fc::FlashAreaState>().finished_at_piece = 3; },
       RM_STATUS_ERROR_EXP_ROM_ERASE, 0, 4, false},
      {"an erase that never ends",
       [](sim::fc::Board& b) { b.Area<sim::fc::FlashAreaState>().erase_answers = sim::fc::kEraseNeverEnds; },
       RM_STATUS_ERROR_EXP_ROM_ERASE, firmware::kMaxEraseSteps, 0, false},
  };
  const ImageBytes file = AifFile({Awc(0x01800203)});
  for (const Case& c : cases) {
    Clear(kRomBoard);
    // Clear leaves the answers armed by the case before and the flash it wrote, so both are reset
    // here and the next answer is armed only afterwards.
    Sim(kRomBoard).Area<sim::fc::FlashAreaState>() = {};
    sim::fc::EraseFlashFile(Sim(kRomBoard));
    c.arm(Sim(kRomBoard));
    testing::internal::CaptureStdout();
    EXPECT_EQ(Download2Mb(kRomBoard, kFileKindAll, file), c.expected) << c.name;
    const std::string out = testing::internal::GetCapturedStdout();
    const auto sent = Requests(kRomBoard, sim::fc::kMbxLoadArea);
    ASSERT_FALSE(sent.empty()) << c.name;
    EXPECT_EQ(sent[0].step, 1) << c.name;
    EXPECT_EQ(sent[0].flags, 0x18) << c.name;
    EXPECT_EQ(sent[0].area, kAwcArea) << c.name;
    // The erase covers the whole area of 0x10000 bytes and not just the 640 bytes of the image.
    EXPECT_EQ(sent[0].length, 0x10000u) << c.name;
    EXPECT_EQ(StepsOf(sent, 2), c.continues) << c.name;
    EXPECT_EQ(StepsOf(sent, 3) + StepsOf(sent, 4), c.pieces) << c.name;
    EXPECT_EQ(out.find("Next Address Mismatched!!!") != std::string::npos, c.mismatch) << c.name;
    // The checks below need a download that ran to its last piece, so the failing cases end here.
    if (c.expected != 0) continue;
    EXPECT_EQ(sent.back().step, 4) << c.name;
    EXPECT_EQ(sent.back().flags, 0x0B) << c.name;
    // The pieces follow the request that starts the erase and those that continue it, so with
    // three more steps the first piece is request 4.
    const std::size_t first = 1 + c.continues;
    EXPECT_EQ(sent[first].address, 0u) << c.name;
    EXPECT_EQ(sent[first].flags, 0x0A) << c.name;
    // Piece 3 would go to 3 * 64 = 192. When the adapter names another address after piece 2, the
    // download prints the mismatch and follows it, to 192 + 0x100 = 448.
    EXPECT_EQ(sent[first + 3].address, c.mismatch ? 3 * 64u + 0x100 : 3 * 64u) << c.name << ": the adapter's address";
    // After a changed address the image no longer lies in one run from 0, so only the other cases
    // compare the flash. The image begins at byte 128 of the file, after the header.
    if (!c.mismatch) {
      EXPECT_EQ(sim::fc::FlashBytes(Sim(kRomBoard), 0, 640), ImageBytes(file.begin() + 128, file.end())) << c.name;
    }
  }
}

/* A boot area for the family, then one with another family's boot id:
 * whatever the file's name, the download writes every area, so every area
 * is checked before the first is, by the download and the verification
 * alike. */
TEST_F(AbsoluteDownload, EveryAreaIsCheckedWhateverTheFileName) {
  // The second area has 0x0391 where the family's boot id has 0x0381, and the device is the same
  // in both. The fault sits in the last area, so writing while checking would already have
  // replaced the first.
  const ImageBytes foreign = AifFile({Bwc(0x03810301, 0xFA00), Bwc(0x03910301, 0xFA00)});
  const ImageBytes ours = AifFile({Bwc(0x03810301, 0xFA00), Bwc(0x03810302, 0xFA00)});
  struct Case {
    const char* name;
    int kind;
  };
  const Case cases[] = {{"boot.bwc", firmware::kFileKindBwc}, {"boot.dwc", firmware::kFileKindDwc},
                        {"boot", 0}, {"boot.all", kFileKindAll}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(kRomBoard);
    EXPECT_EQ(Download2Mb(kRomBoard, c.kind, foreign), RM_STATUS_ERROR_FW_INCOMPATIBLE);
    EXPECT_TRUE(Requests(kRomBoard, sim::fc::kMbxLoadArea).empty()) << "no area written";
    ImageFile f = OpenImage(files, c.name, foreign);
    Sra sra{};
    uint8_t verified = 0;
    char vpd[] = "";
    // The verification reports the same mismatch under its own status, so a caller of both has to
    // know the two codes.
    EXPECT_EQ(VerifyWindrelFile(f.get(), static_cast<uint32_t>(c.kind), kChecksumNone, 0xFA00, &sra, vpd, &verified),
              uint32_t{RM_STATUS_ERROR_INCOMP_IMAGE});

    Clear(kRomBoard);
    EXPECT_EQ(Download2Mb(kRomBoard, c.kind, ours), 0u) << "both areas fit";
    // Each area ends with one request of step 4, so two of them mean that both areas were written
    // to their end.
    EXPECT_EQ(StepsOf(Requests(kRomBoard, sim::fc::kMbxLoadArea), 4, kBwcArea), 2u);
    ImageFile g = OpenImage(files, c.name, ours);
    EXPECT_EQ(VerifyWindrelFile(g.get(), static_cast<uint32_t>(c.kind), kChecksumNone, 0xFA00, &sra, vpd, &verified),
              0u);
  }
}

TEST_F(AbsoluteDownload, ImageOfOnePieceEndsTheDownloadWithIt) {
  AifArea awc = Awc(0x01800203);
  // The size in the header decides how much is sent: 40 of the 640 bytes, less than one piece. The
  // erase is then followed directly by a last piece, with no step 3 in between.
  awc.rosize = 40;
  ASSERT_EQ(Download2Mb(kRomBoard, kFileKindAll, AifFile({awc})), 0u);
  const auto sent = Requests(kRomBoard, sim::fc::kMbxLoadArea);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].step, 4);
  EXPECT_EQ(sent[1].flags, 0x0B);
  EXPECT_EQ(sent[1].length, 40u);
}

TEST_F(AbsoluteDownload, BwcFileChangesOnlyTheBootSlotsAndWritesOnceAtTheEnd) {
  // Each slot gets a different second word, so a slot overwritten with another one's id would show
  // in the comparison.
  WakeupParms before{};
  before.initialLoad = {{0x02810101, 1}};
  before.sli2_prog_id = {{0x07810101, 2}};
  before.boot_bios_wd = before.EROM_prog_wd = {{0x03810101, 3}};
  PutWakeup(kRomBoard, before);
  ASSERT_EQ(Download2Mb(kRomBoard, firmware::kFileKindBwc, AifFile({Bwc(0x03810301, 0xFA00)})), 0u);
  const WakeupParms after = StoredWakeup(kRomBoard);
  EXPECT_TRUE(Same(after.initialLoad, before.initialLoad));
  EXPECT_TRUE(Same(after.sli2_prog_id, before.sli2_prog_id));
  EXPECT_EQ(after.boot_bios_wd.word[0], 0x03810301u);
  EXPECT_EQ(after.EROM_prog_wd.word[0], 0x03810301u);
  // One record write, after the last piece.
  const auto& images = Sim(kRomBoard).Area<sim::fc::MailboxState>().images;
  // The images are kept in sending order, so positions in the list show what came first. A record
  // written before the last piece would name a boot program that is not yet complete in flash.
  std::size_t lastPiece = 0, writes = 0, writeAt = 0;
  for (std::size_t i = 0; i < images.size(); ++i) {
    if (images[i][1] == sim::fc::kMbxLoadArea) lastPiece = i;
    if (images[i][1] == kUpdateConfig) ++writes, writeAt = i;
  }
  EXPECT_EQ(writes, 1u);
  EXPECT_GT(writeAt, lastPiece);
  EXPECT_EQ(StepsOf(Requests(kRomBoard, sim::fc::kMbxLoadArea), 4, kBwcArea), 1u);
}

// After the download, programs in flash that the new record does not name are deleted, but only if
// the record changed. A program of another kind stays as long as the record still names it.
TEST_F(AbsoluteDownload, ObsoleteProgramsGoOnlyWhenTheRecordChangedInRobustMode) {
  const ProgramId kOld{{0x02810001, 0}}, kNew{{0x02810101, 0}}, kOldSli3{{0x0B810001, 0}};
  struct Case {
    const char* name;
    ProgramId named;  // the record's initial load before
    std::vector<ImageBytes> programs;
    bool oldStays;
  };
  // In the first row the initial load moves from 0x02810001 to 0x02810101, so the old one is
  // deleted. In the second the record names 0x02810101 from the start, nothing changes, and the
  // old program stays although no slot names it.
  const Case cases[] = {
      {"record changed", kOld, {Program(0x02810101)}, false},
      {"record unchanged", kNew, {Program(0x02810101)}, true},
      {"a program type not downloaded skipped", kOld, {Program(0x02810101), Program(0x04810101), Program(0x07810101)},
       false},
  };
  for (const Case& c : cases) {
    WakeupParms r{};
    r.initialLoad = c.named;
    r.sli3_prog_id = kOldSli3;
    PutWakeup(kRomBoard, r);
    // Each case starts from the same three programs, since the case before may have deleted one.
    PutLoadList(kRomBoard, {kOld, kNew, kOldSli3});
    ASSERT_EQ(Download2Mb(kRomBoard, firmware::kFileKindDwc, AifFile({Dwc(c.programs)})), 0u) << c.name;
    EXPECT_EQ(InFlash(kRomBoard, kOld), c.oldStays) << c.name;
    EXPECT_TRUE(InFlash(kRomBoard, kNew)) << c.name;
    EXPECT_TRUE(InFlash(kRomBoard, kOldSli3)) << c.name << ": the new record still names it";
    EXPECT_TRUE(Same(StoredWakeup(kRomBoard).initialLoad, kNew)) << c.name;
    EXPECT_TRUE(Same(StoredWakeup(kRomBoard).sli3_prog_id, kOldSli3)) << c.name;
  }
  // Only the last case downloads this program, so it is checked after the loop.
  EXPECT_TRUE(InFlash(kRomBoard, ProgramId{{0x07810101, 0}})) << "the program after the skipped one";
}

TEST_F(AbsoluteDownload, EleventhProgramIsRecordedAndKept) {
  std::vector<ImageBytes> programs;
  // The ids run from 0x00E00001 to 0x00E90001, ten programs that differ only in the second byte
  // and fill the list before the initial load comes.
  for (uint32_t n = 0; n < 10; ++n) programs.push_back(Program(0x00E00001 | n << 16));
  programs.push_back(Program(0x02810101));
  WakeupParms r{};
  // The old initial load gives the clean-up something to delete. One program at the start and
  // eleven new ones make twelve, and removing it leaves the eleven expected below.
  r.initialLoad = {{0x02810001, 0}};
  PutWakeup(kRomBoard, r);
  PutLoadList(kRomBoard, {r.initialLoad});
  ASSERT_EQ(Download2Mb(kRomBoard, firmware::kFileKindDwc, AifFile({Dwc(programs)})), 0u);
  // The list takes no entries past its size. The last program is missing from it, so the clean-up
  // must not take a program for obsolete merely because the list lacks it.
  EXPECT_EQ(count, firmware::kAbsoluteIdListEntries);
  EXPECT_TRUE(Same(StoredWakeup(kRomBoard).initialLoad, ProgramId{{0x02810101, 0}}));
  EXPECT_EQ(FlashIds(kRomBoard).size(), 11u) << "none of the eleven deleted";
  EXPECT_TRUE(InFlash(kRomBoard, ProgramId{{0x02810101, 0}}));
  EXPECT_FALSE(InFlash(kRomBoard, r.initialLoad));
}

// Unlike in robust mode, the slots the file does not supply are emptied here, and the programs
// they named stay in flash although the record no longer mentions them.
TEST_F(AbsoluteDownload, NonRobustDownloadClearsTheRecordButTheBootSlotsAndDeletesNothing) {
  WakeupParms before{};
  before.initialLoad = {{0x02720100, 1}};  // a large program
  before.sli2_prog_id = {{0x07720101, 2}};
  before.boot_bios_wd = before.EROM_prog_wd = {{0x03790101, 3}};
  PutWakeup(kSignedBoard, before);
  PutLoadList(kSignedBoard, {before.initialLoad, before.sli2_prog_id});
  ASSERT_EQ(Download2Mb(kSignedBoard, kFileKindAll, AifFile({Bwc(0x03790201, 0xF180)})), 0u);
  const WakeupParms after = StoredWakeup(kSignedBoard);
  EXPECT_EQ(after.initialLoad.word[0], 0u);
  EXPECT_EQ(after.sli2_prog_id.word[0], 0u);
  EXPECT_NE(after.EROM_prog_wd.word[0], 0u);
  EXPECT_EQ(FlashIds(kSignedBoard).size(), 2u) << "nothing deleted";
}

// Some results skip to the next program, some end the walk at once and some are tried a second
// time. The number of erases tells these apart where the status alone would not.
TEST_F(AbsoluteDownload, DwcProgramResultsDecideTheWalk) {
  struct Case {
    const char* name;
    uint32_t board;
    void (*arm)(sim::fc::Board&);
    std::vector<ImageBytes> programs;
    uint32_t expected;
    std::size_t erases;
  };
  const auto none = [](sim::fc::Board&) {};
  // A program the table refuses costs no erase, so three programs give two. Without flash the walk
  // ends at the first of two programs. Any other failure is tried once more: a single failure
  // gives two erases and success, while two failures give two erases for the first program and the
  // second is not reached.
  const Case cases[] = {
      {"a table refusal skipped", kRomBoard, none,
       {Program(0x02810101), Program(0x02990101), Program(0x07810101)}, 0, 2},
      {"no flash", kRomBoard, [](sim::fc::Board& b) { b.Area<sim::fc::FlashDownloadState>().flash_bytes = 16; },
       {Program(0x02810101), Program(0x07810101)}, RM_STATUS_ERROR_FW_NO_FLASH, 1},
      {"signature refused", kRomBoard,
       [](sim::fc::Board& b) { b.Area<sim::fc::FlashDownloadState>().refuse_piece = 0; }, {Program(0x02810101)},
       RM_STATUS_ERROR_FW_SIGNATURE_CHECK, 1},
      {"key not downloaded", kSignedBoard, none,
       {PrgImage({.id_word0 = 0x02720101, .key = testing_support::KeyBlockLayout{1, "NO-SUCH-KEY"}})}, RM_STATUS_ERROR,
       0},
      {"another failure tried once more", kRomBoard,
       [](sim::fc::Board& b) { sim::fc::ArmMailboxStatus(b, sim::fc::kMbxDownLoad, sim::fc::kMbxFailed); },
       {Program(0x02810101)}, 0, 2},
      {"failing twice", kRomBoard,
       [](sim::fc::Board& b) { sim::fc::ArmMailboxStatus(b, sim::fc::kMbxDownLoad, sim::fc::kMbxFailed, 2); },
       {Program(0x02810101), Program(0x07810101)}, sim::fc::kMbxFailed, 2},
  };
  for (const Case& c : cases) {
    Clear(c.board);
    // The simulated flash state is reset before arming, so a small flash or a refused piece from
    // one case does not reach the next.
    Sim(c.board).Area<sim::fc::FlashDownloadState>() = {};
    c.arm(Sim(c.board));
    WakeupParms record{};
    EXPECT_EQ(WalkDwc(c.board, c.programs, &record), c.expected) << c.name;
    std::size_t erases = 0;
    // Each attempt at a program begins with one request that has flag 0x10, so counting the flag
    // counts attempts and not pieces.
    for (const Request& r : DownLoads(c.board)) erases += (r.flags & 0x10) != 0 ? 1 : 0;
    EXPECT_EQ(erases, c.erases) << c.name;
  }
}

// The whole area is read through before the first program is erased. The faulty program is the
// last of three, so a check made program by program would come after two had been replaced.
TEST_F(AbsoluteDownload, CorruptProgramRefusesTheDwcBeforeAnyErase) {
  ImageBytes third = Program(0x0B810101);
  third[third.size() - 1] ^= 0x01;  // the check word
  ImageBytes shortLast = Program(0x0B810101);
  // Eight bytes are missing at the end, so the file ends before the program does, and this is
  // reported as end of file and not as a bad check word.
  shortLast.resize(shortLast.size() - 8);
  struct Case {
    const char* name;
    ImageBytes last;
    uint32_t expected;
  };
  const Case cases[] = {{"bad check word", third, RM_STATUS_ERROR_FW_CHECKSUM},
                        {"cut short", shortLast, RM_STATUS_ERROR_FW_IMAGE_EOF}};
  for (const Case& c : cases) {
    Clear(kRomBoard);
    WakeupParms record{};
    EXPECT_EQ(WalkDwc(kRomBoard, {Program(0x02810101), Program(0x07810101), c.last}, &record), c.expected) << c.name;
    EXPECT_TRUE(DownLoads(kRomBoard).empty()) << c.name;
    EXPECT_EQ(count, 0u) << c.name;
  }
}

TEST_F(AbsoluteDownload, SingleImageChecksBeforeTheErase) {
  // Every image built here has the same device in its id word. The cases vary the base, the first
  // program and the size claimed in the header, which may exceed the 640 bytes present.
  const auto image = [](uint32_t imagebase, uint32_t word0, std::optional<uint32_t> rosize = std::nullopt) {
    AifArea a{.kind = testing_support::kAreaAwc, .data = Program(word0), .rosize = rosize, .imagebase = imagebase};
    a.data.resize(640, 0);
    a.awc_id_word = 0xFF100000;  // device 0xF700
    return AifFile({a});
  };
  ImageBytes badFold = SealedAifFile(
      {AifArea{.kind = testing_support::kAreaAwc, .data = ImageBytes(640, 1), .awc_id_word = 0xFF100000}});
  // The checksum is made first and the bit flipped afterwards. Byte 200 is byte 72 of the data
  // behind the 128-byte header, so the header stays valid.
  badFold[200] ^= 0x40;
  struct Case {
    const char* name;
    uint32_t board;
    ImageBytes bytes;
    int checksumType;
    uint32_t expected;
  };
  // Each row spoils one property. The region starts at 0x20000, so base 0x30000 is refused. 4096
  // bytes claimed against 640 present is an early end of file. At base 0 the program 0x02B00101 is
  // one this board accepts in the next test, which leaves the id word as the reason.
  const Case cases[] = {
      {"base not the region", kF700, image(0x30000, 0x02110101), kChecksumNone, RM_STATUS_ERROR_FW_IMAGE_BASE},
      {"initial load not the family's", kF085, image(0x20000, 0x02810101), kChecksumNone,
       RM_STATUS_ERROR_FW_INCOMPATIBLE},
      {"file shorter than its total", kF700, image(0x20000, 0x02110101, 4096), kChecksumNone,
       RM_STATUS_ERROR_FW_IMAGE_EOF},
      {"image for another device", kF085, image(0, 0x02B00101), kChecksumNone, RM_STATUS_ERROR_FW_INCOMPATIBLE},
      {"bad fold", kF700, badFold, kChecksumWords, RM_STATUS_ERROR_FW_CHECKSUM},
  };
  for (const Case& c : cases) {
    Clear(c.board);
    EXPECT_EQ(DownloadSingle(c.board, c.bytes, c.checksumType), c.expected) << c.name;
    // Erase and pieces both travel as LOAD_SM requests, so an empty list means that the flash was
    // not touched.
    EXPECT_TRUE(Requests(c.board, sim::fc::kMbxLoadSm).empty()) << c.name;
    // Size and base can be judged from the file alone, so these two errors are found before
    // anything is sent to the adapter.
    if (c.expected == RM_STATUS_ERROR_FW_IMAGE_EOF || c.expected == RM_STATUS_ERROR_FW_IMAGE_BASE) {
      EXPECT_TRUE(sim::fc::TheDriver().Journal().empty()) << c.name << ": the adapter is not asked";
    }
  }
}

// An image based at the region replaces all of it: the region is erased in blocks, the image
// follows in pieces, and the wakeup record is then set to the initial load found inside the image.
TEST_F(AbsoluteDownload, SingleImageAtTheRegionErasesItAndNamesItsPrograms) {
  struct Case {
    uint32_t board, word0;
    int checksumType;
  };
  const Case cases[] = {{kF700, 0x02110101, kChecksumNone}, {kF085, 0x02B00101, kChecksumWords}};
  for (const Case& c : cases) {
    AifArea a{.kind = testing_support::kAreaAwc, .data = Program(c.word0), .imagebase = 0x20000};
    a.data.resize(200, 0);
    // Only the sealed file carries a valid checksum, so the builder has to match the checksum type
    // the download is told to use.
    const ImageBytes bytes = c.checksumType == kChecksumWords ? SealedAifFile({a}) : AifFile({a});
    Clear(c.board);
    ASSERT_EQ(DownloadSingle(c.board, bytes, c.checksumType), 0u) << c.board;
    const auto sent = Requests(c.board, sim::fc::kMbxLoadSm);
    // 0x50000 bytes in blocks of 0x10000 are five erases, and 200 bytes are three pieces of 64 and
    // one of 8.
    ASSERT_EQ(sent.size(), 5u + 4u) << c.board;  // 0x50000 in blocks, 200 bytes in pieces
    for (uint32_t n = 0; n < 5; ++n) {
      EXPECT_EQ(sent[n].flags, 0x1A);
      // The blocks start at 0x20000, 0x30000 and so on up to 0x60000, covering the region without
      // a gap although the image fills only 200 bytes of it.
      EXPECT_EQ(sent[n].address, 0x20000 + n * 0x10000);
      EXPECT_EQ(sent[n].length, 0x10000u);
    }
    EXPECT_EQ(sent[5].flags, 0x0A);
    EXPECT_EQ(sent[8].flags, 0x0B) << "load_cmplt on the last piece";
    EXPECT_EQ(sent[8].length, 200u - 3 * 64);
    EXPECT_EQ(sim::fc::FlashBytes(Sim(c.board), 0x20000, 200), a.data);
    // The record gets the id read from the image's own program, so the adapter starts what was
    // just written.
    EXPECT_EQ(StoredWakeup(c.board).initialLoad.word[0], c.word0);
  }
}

}  // namespace
