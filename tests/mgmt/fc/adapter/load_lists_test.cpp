/* The load lists of a started library's SLI-2/3 ports: the flash and RAM
 * list walks over adapter memory, the descriptions read out of program
 * images, deletes by program type, the program id texts, the temporary
 * wakeup record and the expansion-ROM copy, the pieced region, the region
 * upkeep requests, config images from files, and the wakeup record an
 * absolute image would leave. */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "adapter_state.h"
#include "boot_config_state.h"
#include "config_regions.h"
#include "fc/adapter/boot_bios.h"
#include "fc/adapter/config_images.h"
#include "fc/adapter/program_texts.h"
#include "fc/mailbox/adapter_mailbox.h"
#include "fc/mailbox/region_reads.h"
#include "fc_driver.h"
#include "firmware/wakeup_images.h"
#include "firmware_files.h"
#include "firmware_images.h"
#include "image_file.h"
#include "mailbox.h"
#include "mavrik/status.h"
#include "program_lists.h"
#include "started_library.h"
#include "wakeup_boards.h"

namespace {

using fc::ProgramId;
using fc::WakeupParms;
using wakeup_boards::Boot;
using wakeup_boards::PutWakeup;
using wakeup_boards::Sim;
using wakeup_boards::StoredWakeup;
using sim::fc::ListedProgram;

// These are board numbers and must stay below the three adapters that SetUp creates.
constexpr uint32_t kSli3 = 0, kRom = 1, kHighFamily = 2;  // boards of the fixture

// The top byte of an id's first word is the program type. The two SLI-2 ids share type 7, which is
// what the delete test removes.
constexpr uint32_t kFirmware0 = 0x02000101, kBios0 = 0x03110121, kSli2A = 0x07000201, kSli2B = 0x07000301,
                   kSli3Id = 0x0B000401;
constexpr uint32_t kLoad = 0x100000;  // the load address of every flash image here
constexpr uint32_t kHeaderWords = 12, kLongHeaderWords = 25;

/* Characters in big-endian order within each word, as the adapter keeps
 * texts; zero-filled to `words`. */
std::vector<uint32_t> TextWords(const std::string& text, size_t words = 6) {
  // "text" becomes the single word 0x74657874. Characters beyond the given words are dropped, and
  // a text of exactly 24 characters fills the default six words with no terminating zero.
  std::vector<uint32_t> out(words, 0);
  for (size_t i = 0; i < text.size() && i / 4 < words; ++i)
    out[i / 4] |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (24 - 8 * (i % 4));
  return out;
}

/* A flash image: its program header, then a body whose word 2 points at
 * the text 16 bytes into the body (pointer given as an offset from the load
 * address), the text, and padding. */
struct FlashImage {
  std::string text;
  bool longHeader = false;
  // The offset is signed and wider than 32 bits so that a case can point below the load address or
  // far beyond the image.
  int64_t pointerFromLoad = 16;
  uint32_t load = kLoad;
};
std::vector<uint32_t> ImageOf(const FlashImage& f) {
  std::vector<uint32_t> w(f.longHeader ? kLongHeaderWords : kHeaderWords, 0);
  // Bit 0x8 in word 3 marks the 25-word header, so it must agree with the header size chosen
  // above.
  w[3] = f.longHeader ? 0x8 : 0;
  w[7] = f.load;
  // The sum is cut to 32 bits when stored. With the default load address, an offset of 16 gives
  // 0x100010 and one of -4 gives 0xFFFFC.
  const std::vector<uint32_t> body = {0, 0, static_cast<uint32_t>(f.load + f.pointerFromLoad), 0};
  w.insert(w.end(), body.begin(), body.end());
  const std::vector<uint32_t> text = TextWords(f.text);
  w.insert(w.end(), text.begin(), text.end());
  // Four zero words follow the text, so a text that fills its six words is not the last thing in
  // the image.
  w.resize(w.size() + 4, 0);
  return w;
}

class LoadLists : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    // The device ids are set before Start because the library is started with this list of boards.
    auto boards = api_test::Adapters(3, 1);
    boards[kSli3].device_id = 0xF900;
    boards[kRom].device_id = 0xFA00;
    boards[kHighFamily].device_id = 0xF980;
    Start(boards);
  }
  // The programs go to board kSli3, and leaving out the second argument lays an empty RAM list.
  static void Lay(const std::vector<ListedProgram>& flash, const std::vector<ListedProgram>& ram = {}) {
    sim::fc::LayOutPrograms(Sim(kSli3), flash, ram);
  }
  // Call this just before the step being measured, since list reads and other earlier commands are
  // recorded in the same place.
  static void ClearSent(uint32_t n) { Sim(n).Area<sim::fc::MailboxState>().images.clear(); }
  /* The commands of one code the board's firmware saw. */
  static std::vector<std::vector<uint8_t>> Sent(uint32_t n, uint8_t command) {
    // Byte 1 of a recorded image is the command code, so shorter images are skipped before it is
    // read. The result holds copies, which a later ClearSent does not affect.
    std::vector<std::vector<uint8_t>> out;
    for (const auto& image : Sim(n).Area<sim::fc::MailboxState>().images)
      if (image.size() > 1 && image[1] == command) out.push_back(image);
    return out;
  }
};

ListedProgram Program(uint32_t word0, const FlashImage& image = {"text"}) { return {{word0, 0x10}, ImageOf(image)}; }

TEST_F(LoadLists, TheRamListKeepsItsEmptyEntriesAndTheFlashListSkipsThem) {
  // Both a first word of zero and one of all ones mark an empty entry, so the list holds one
  // program and two free places.
  const std::vector<ListedProgram> programs = {Program(kFirmware0), {{0, 0}, {}}, {{0xFFFFFFFF, 0}, {}}};
  // RAM images are read from their own start: body word 2 is the text's address.
  std::vector<ListedProgram> ram = programs;
  ram[0].image = {0, 0, sim::fc::kRamImagesAt + 16, 0};
  const std::vector<uint32_t> text = TextWords("in RAM");
  ram[0].image.insert(ram[0].image.end(), text.begin(), text.end());
  Lay(programs, ram);

  fc::LoadList list{};
  ASSERT_EQ(ReadRamLoadList(kSli3, &list), 0u);
  ASSERT_EQ(list.count, 3u);
  EXPECT_EQ(list.entries[0].id.word[0], kFirmware0) << "the id comes from words 7-8";
  EXPECT_STREQ(list.entries[0].description, "in RAM");
  EXPECT_STREQ(list.entries[1].description, "<Available>");
  EXPECT_STREQ(list.entries[2].description, "<Available>");

  // The same list object is used again, so its count must fall from 3 to 1: the read starts over
  // and does not append.
  ASSERT_EQ(ReadFlashLoadList(kSli3, &list), 0u);
  EXPECT_EQ(list.count, 1u);
  EXPECT_STREQ(list.entries[0].description, "text");
}

TEST_F(LoadLists, AListThatLoopsBackToItsSecondEntryEnds) {
  const std::vector<ListedProgram> programs = {Program(kFirmware0), {{0, 0}, {}}, {{0, 0}, {}}};
  Lay(programs, programs);
  const uint32_t second = sim::fc::kFlashEntriesAt + sim::fc::kEntrySpacing;
  const uint32_t last = sim::fc::kFlashEntriesAt + 2 * sim::fc::kEntrySpacing;
  // The first word of an entry is the address of the next one. Changing it in the third entry
  // makes the walk go first, second, third, second and so on.
  sim::fc::PutMemoryWord(Sim(kSli3), last, second);
  const uint32_t ramSecond = sim::fc::kRamEntriesAt + sim::fc::kEntrySpacing;
  sim::fc::PutMemoryWord(Sim(kSli3), sim::fc::kRamEntriesAt + 2 * sim::fc::kEntrySpacing, ramSecond);

  fc::LoadList list{};
  EXPECT_EQ(ReadFlashLoadList(kSli3, &list), 0u) << "the empty loop is read a bounded number of times";
  EXPECT_EQ(list.count, 1u);
  EXPECT_EQ(ReadRamLoadList(kSli3, &list), 0u);
  // The RAM walk keeps empty entries, so going round the loop fills the list up to its capacity.
  // The flash walk skips them, so its count stays at 1 and cannot be what stops it.
  EXPECT_EQ(list.count, fc::kLoadListEntries) << "the caller's room ends the walk";
}

/* A walk that comes back to an empty entry it has passed ends there: the
 * memory reads are those of the entries, not of the walk's bound. */
TEST_F(LoadLists, AWalkThatComesBackToAnEntryEndsAfterReadingEachOnce) {
  struct Case {
    const char* what;
    bool laid;  // the looping list of three below; else no list at all (memory of zeros, as at the start)
    uint32_t status, count, reads;
  };
  const Case cases[] = {
      // the head (0), then the entry at address 0, whose next address is its own
      {"no list: the head word and every next address 0", false, fc::kLoadListEnd, 0, 2},
      // the head, the used entry and its four description reads, the two empty entries
      {"a list whose last entry leads back to its second", true, 0, 1, 1 + 1 + 4 + 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.laid) {
      Lay({Program(kFirmware0), {{0, 0}, {}}, {{0, 0}, {}}});
      sim::fc::PutMemoryWord(Sim(kSli3), sim::fc::kFlashEntriesAt + 2 * sim::fc::kEntrySpacing,
                             sim::fc::kFlashEntriesAt + sim::fc::kEntrySpacing);
    }
    // The commands are cleared after the layout, so the count below covers this one walk of the
    // list.
    ClearSent(kSli3);
    fc::LoadList list{};
    EXPECT_EQ(ReadFlashLoadList(kSli3, &list), c.status);
    EXPECT_EQ(list.count, c.count);
    EXPECT_EQ(Sent(kSli3, 0x17).size(), c.reads) << "DUMP_MEMORY commands";
  }
}

TEST_F(LoadLists, DeletingATypeDeletesItsProgramsOnly) {
  // The two type 7 programs are first and third, with others between and after them, so the delete
  // has to carry on past an entry it keeps.
  Lay({Program(kSli2A), Program(kFirmware0), Program(kSli2B), Program(kSli3Id)});
  ASSERT_EQ(DeleteImageType(kSli3, 7), 0u);
  EXPECT_EQ(sim::fc::FlashListIds(Sim(kSli3)),
            (std::vector<std::vector<uint32_t>>{{kFirmware0, 0x10}, {kSli3Id, 0x10}}));

  Lay({Program(kSli2A), Program(kSli2B)});
  ClearSent(kSli3);
  // The board is set to fail the delete command. One command sent and two programs left show that
  // the second program is not tried after the first fails.
  sim::fc::ArmMailboxStatus(Sim(kSli3), 0x1D, 0x0002);
  EXPECT_NE(DeleteImageType(kSli3, 7), 0u);
  EXPECT_EQ(Sent(kSli3, 0x1D).size(), 1u) << "the first failure ends the deletes";
  EXPECT_EQ(sim::fc::FlashListIds(Sim(kSli3)).size(), 2u);

  Lay({});
  // A list with no programs has a status of its own here and does not count as a successful
  // delete.
  EXPECT_EQ(DeleteImageType(kSli3, 7), fc::kLoadListEmpty);
}

TEST_F(LoadLists, DescriptionsComeFromTheImageWithinItsBounds) {
  struct Case {
    const char* name;
    uint32_t word0;
    FlashImage image;
    uint32_t status;
    std::string text;
  };
  // The 24 characters leave no place for a terminating zero, and the expected description is
  // empty. With 23 and a newline the text is kept and the newline removed.
  const std::string text24(24, 'x'), text23(23, 'y');
  char bios[kProgramTextBytes] = {};
  const ProgramId biosId{{kBios0, 0x10}};
  // A boot BIOS is described by its encoded revision and not by text in its image, so the expected
  // value comes from the formatter and "not this" must not appear.
  show_encoded_rev1(&biosId, bios);
  // A short-header image is 26 words, or 104 bytes, so an offset of 0x10000 lies far outside it.
  // In the wrapping case, 0xFFFFFFF0 plus the 48-byte header would be 0x20 in 32 bits, which is
  // inside the image.
  const Case cases[] = {
      {"short header", kFirmware0, {"Main firmware"}, 0, "Main firmware"},
      {"long header", kFirmware0, {"Long header", true}, 0, "Long header"},
      {"24 characters without an end", kFirmware0, {text24}, 0, ""},
      {"23 characters and a newline", kFirmware0, {text23 + "\n"}, 0, text23},
      {"pointer past the image", kFirmware0, {"t", false, 0x10000}, RM_STATUS_FAILED, ""},
      // In 32 bits the text address would wrap back into the image.
      {"pointer that wraps 32 bits", kFirmware0, {"t", false, 0xFFFFFFF0, 0}, RM_STATUS_FAILED, ""},
      {"pointer below the load address", kFirmware0, {"t", false, -4}, RM_STATUS_FAILED, ""},
      {"boot BIOS", kBios0, {"not this"}, 0, bios},
      {"type 12", 0x0C000101, {"t"}, 0, "<Unknown>"},
  };
  for (const Case& c : cases) {
    Lay({Program(c.word0, c.image)});
    fc::LoadList list{};
    EXPECT_EQ(ReadFlashLoadList(kSli3, &list), c.status) << c.name;
    // A text pointer outside the image fails the whole list read, so the description is compared
    // just for the cases that succeed.
    if (c.status == 0) {
      EXPECT_EQ(std::string(list.entries[0].description), c.text) << c.name;
    }
  }
}

TEST(ProgramTexts, TypeNamesAndVersions) {
  struct Case {
    uint32_t word0;
    void (*format)(const ProgramId*, char*);
    const char* text;
  };
  // For type 3 the third hex digit from the right selects the name: 0 boot BIOS, 2 Fcode, 3
  // universal. In a version such as 0x10C5, 1 and 0 are the leading digits, C (binary 1100) splits
  // into digit 3 and letter index 0, which is n, and 5 comes last, giving 1.03n5.
  const Case cases[] = {
      {0x03001200, GetProgramTypeString, "Fcode Firmware "},
      {0x03001300, GetProgramTypeString, "Universal Firmware "},
      {0x03001000, GetProgramTypeString, "Boot Bios Firmware "},
      {0x0D000100, GetProgramTypeString, "Unknown Program Type"},
      {0x00000000, GetProgramTypeString, "Unused Space"},
      {0x07000100, GetProgramTypeString, "SLI-2 Overlay"},
      {0x020010C5, ShowEncodedRevHelper, "1.03n5"},
      {0x02002113, ShowEncodedRevHelper, "2.10a3"},
      {0x02002130, ShowEncodedRevHelper, "2.10"},
      {0x03132113, show_encoded_rev1, "BC2.10A3"},
      {0x03B52125, show_encoded_rev1, "OE2.10B5"},
      {0x03B62131, show_encoded_rev1, "OE2.10X1"},
      {0x03F82100, show_encoded_rev1, "XX2.10N0"},
      {0x031C2100, show_encoded_rev1, "XX2.10N0"},
  };
  for (const Case& c : cases) {
    const ProgramId id{{c.word0, 0}};
    char out[kProgramTextBytes] = {};
    c.format(&id, out);
    EXPECT_STREQ(out, c.text) << std::hex << c.word0;
  }
  // An id of zeros must leave the caller's buffer alone, so the buffer starts with a text that
  // would show a change.
  char out[kProgramTextBytes] = "kept";
  const ProgramId zero{{0, 0}};
  ShowEncodedRev(&zero, out);
  EXPECT_STREQ(out, "kept");
}

TEST_F(LoadLists, TheTemporaryRecordIsNeverWrittenByTheRomCopy) {
  WakeupParms stored{};
  // A value other than zero makes any overwrite of the stored record visible later.
  stored.flags = 0x5A;
  PutWakeup(kRom, stored);
  ClearSent(kRom);
  WakeupParms record{};
  // The type byte decides the outcome: 4 has no slot in the record and is an error, 0 succeeds and
  // leaves the initial load empty, and 3 goes into the expansion-ROM slot.
  const ProgramId noSlot{{0x04000001, 0}}, none{{0x00000001, 0}}, bios{{kBios0, 1}};
  EXPECT_EQ(UpdateTempWakeupParms(kRom, &noSlot, &record), RM_STATUS_ERROR_WAKEUP_PROGRAM_TYPE);
  EXPECT_EQ(UpdateTempWakeupParms(kRom, &none, &record), 0u);
  EXPECT_TRUE(fc::IsEmptySlot(record.initialLoad));

  Boot(kRom).rom_holds_copy = true;  // the first step answers "copy done"
  ASSERT_EQ(UpdateTempWakeupParms(kRom, &bios, &record), 0u);
  EXPECT_EQ(record.EROM_prog_wd.word[0], kBios0);
  EXPECT_EQ(Boot(kRom).rom_steps, (std::vector<uint8_t>{8}));
  EXPECT_EQ(StoredWakeup(kRom).flags, 0x5Au) << "a temporary copy writes nothing";
  EXPECT_TRUE(Sent(kRom, 0x1B).empty());

  // Unlike the temporary update, this call stores the record. The new flags value tells it apart
  // from the 0x5A stored at the start.
  record.flags = 0x77;
  ASSERT_EQ(processLoadExpRom(kRom, &record, 0), 0u);
  EXPECT_EQ(StoredWakeup(kRom).flags, 0x77u) << "copy done at once: written at once";
}

TEST_F(LoadLists, AnEraseThatNeverEndsFailsAtTheLimit) {
  // The simulated erase needs more steps than the limit allows, so the limit must end the loop.
  // The step count is then the first step plus the permitted repeats, and no record is written.
  Boot(kRom).erase_steps = UINT_MAX;
  ClearSent(kRom);
  WakeupParms record{};
  record.EROM_prog_wd = {{kBios0, 1}};
  EXPECT_EQ(processLoadExpRom(kRom, &record, 0), RM_STATUS_ERROR_EXP_ROM_ERASE);
  EXPECT_EQ(Boot(kRom).rom_steps.size(), 1 + fc::kMaxRomStepRepeats);
  EXPECT_TRUE(Sent(kRom, 0x1B).empty());
}

TEST_F(LoadLists, ThePiecedRegionIsReadInThreeRequestsAndJoined) {
  std::vector<uint8_t> region(100);
  // Each byte holds its own index, so a piece that is missing, repeated or out of place shows up
  // in the comparison.
  for (size_t i = 0; i < region.size(); ++i) region[i] = static_cast<uint8_t>(i);
  sim::fc::Regions(Sim(kSli3)).regions[kPiecedRegion] = region;
  uint8_t out[27 * 4] = {};
  uint32_t length = 0;
  ClearSent(kSli3);
  // The call asks for 27 words, and the three requests bring 27 bytes each, so 81 bytes arrive in
  // a buffer of 108. The region's last 19 bytes are not returned.
  ASSERT_EQ(DumpConfigurationData(kSli3, out, kPiecedRegion, 27, 0, &length), 0u);
  EXPECT_EQ(length, 81u);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 81), std::vector<uint8_t>(region.begin(), region.begin() + 81));
  std::vector<unsigned> offsets;
  // Bytes 10 and 11 of the command hold the offset, low byte first.
  for (const auto& image : Sent(kSli3, 0x17)) offsets.push_back(image[10] | image[11] << 8);
  EXPECT_EQ(offsets, (std::vector<unsigned>{0, 27, 54}));

  uint8_t small[8] = {};
  // Two words leave room for 8 bytes, so the joined result is cut there and the reported length
  // says so.
  ASSERT_EQ(DumpConfigurationData(kSli3, small, kPiecedRegion, 2, 0, &length), 0u);
  EXPECT_EQ(length, 8u) << "no more than the caller's words are kept";
}

TEST_F(LoadLists, RegionUpkeepRequestsReachTheAdapter) {
  ASSERT_EQ(InitializeRegion(kSli3, 5, 68), 0u);
  ASSERT_EQ(CleanupRegionConfig(kSli3), 0u);
  const auto& requests = Sim(kSli3).Area<sim::fc::RegionUpkeepState>().requests;
  // Requests are recorded in the order they arrive: the initialisation as type 1 with its region
  // and length, then the cleanup as type 3.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].type, 1);
  EXPECT_EQ(requests[0].region, 5);
  EXPECT_EQ(requests[0].length, 68);
  EXPECT_EQ(requests[1].type, 3);
}

TEST_F(LoadLists, ConfigImagesHaveTheirRegionsLength) {
  FirmwareFiles files;
  const std::string twelve = files.Put("twelve.bin", testing_support::ImageBytes(12, 0xAB));
  const std::string eleven = files.Put("eleven.bin", testing_support::ImageBytes(11, 0xAB));
  const std::string missing = twelve + ".missing";
  EXPECT_EQ(LoadConfigImage(kSli3, missing.c_str(), 10), 0xFFF3000Au) << "refused before the file is opened";
  // Region 15 takes 12 bytes, so a file one byte short fails as a premature end of file.
  EXPECT_EQ(LoadConfigImage(kSli3, eleven.c_str(), 15), RM_STATUS_ERROR_FW_IMAGE_EOF);
  EXPECT_EQ(LoadConfigImage(kSli3, missing.c_str(), 15), RM_STATUS_ERROR_FW_FILE_OPEN);
  ASSERT_EQ(LoadConfigImage(kSli3, twelve.c_str(), 15), 0u);
  EXPECT_EQ(*sim::fc::StoredRegion(Sim(kSli3), 15), testing_support::ImageBytes(12, 0xAB));
}

/* An absolute image: an AIF header with the given base and sizes, and an
 * SLI-2 program at `programAt` (none at 0). */
testing_support::ImageBytes AbsoluteImage(uint32_t base, uint32_t rosize, size_t programAt, uint32_t length = 0) {
  testing_support::ImageBytes bytes(testing_support::kAifHeader, 0);
  // Offsets 20 and 40 are in bytes. The base at byte 40 is word 10 of the header, which the test
  // below reads back.
  testing_support::PutFileWord(bytes, 20, rosize);
  testing_support::PutFileWord(bytes, 40, base);
  if (programAt == 0) return bytes;
  // The gap up to the program is filled with zeros. A position smaller than the header would cut
  // the header off, so callers pass a position beyond it or 0.
  bytes.resize(programAt, 0);
  testing_support::PrgLayout layout{.id_word0 = kSli2B, .id_word1 = 0x99};
  // A length of 0 here means the layout's default, so an image whose program length really is zero
  // has to be patched afterwards.
  if (length != 0) layout.length = length;
  const auto program = testing_support::PrgImage(layout);
  bytes.insert(bytes.end(), program.begin(), program.end());
  return bytes;
}

TEST_F(LoadLists, AnAbsoluteImageNamesTheProgramsItCarries) {
  struct Case {
    const char* name;
    uint32_t board, base, rosize;
    size_t programAt;
    uint32_t result;
  };
  // The base, the size and the board family decide where the search begins. A size of exactly
  // 0x20000 finds nothing even with a program at 0x20080, while 0x20001 finds it. On the high
  // family the search begins at 0x40080, so a program at 0x20080 is missed.
  const Case cases[] = {
      {"base 0, no more than 0x20000", kSli3, 0, 0x20000, 0x20080, 0},
      {"base 0, programs from 0x20080", kSli3, 0, 0x20001, 0x20080, 1},
      {"base 0 on a high family: from 0x40080", kHighFamily, 0, 0x20001, 0x40080, 1},
      {"high family, nothing at 0x40080", kHighFamily, 0, 0x20001, 0x20080, 0},
      {"base 0x20000: from 128", kSli3, 0x20000, 0, 128, 1},
      {"nothing found", kSli3, 0x40000, 0, 0, 0},
  };
  FirmwareFiles files;
  for (const Case& c : cases) {
    WakeupParms stored{};
    // The stored record is the starting point of the result: the initial load must come through
    // unchanged while the SLI-2 slot takes the program from the image.
    stored.initialLoad = {{kFirmware0, 1}};
    PutWakeup(c.board, stored);
    ImageFile f = OpenImage(files, "image.aif", AbsoluteImage(c.base, c.rosize, c.programAt));
    uint32_t header[32] = {};
    WakeupParms out{};
    // This marker shows whether the output was written, since it must survive when no program is
    // found.
    out.flags = 0xEE;
    EXPECT_EQ(BuildWakeupParms(c.board, f.get(), header, &out), c.result) << c.name;
    // The header is handed back in both outcomes, even when the image names no program.
    EXPECT_EQ(header[10], c.base) << c.name;
    if (c.result == 1) {
      EXPECT_EQ(out.sli2_prog_id.word[0], kSli2B) << c.name;
      EXPECT_EQ(out.sli2_prog_id.word[1], 0x99u) << c.name;
      EXPECT_EQ(out.initialLoad.word[0], kFirmware0) << c.name;
    } else {
      EXPECT_EQ(out.flags, 0xEEu) << c.name << ": untouched";
    }
  }
}

TEST_F(LoadLists, AProgramLengthOfZeroEndsTheImageWalk) {
  PutWakeup(kSli3, WakeupParms{});
  FirmwareFiles files;
  ImageFile f = OpenImage(files, "zero.aif", AbsoluteImage(0x20000, 0, 128, 0xFFFFFFFF));
  auto bytes = AbsoluteImage(0x20000, 0, 128);
  // The first word of a program is its length. With zero there, a walk that moved on by the length
  // would stay on the same program for ever, so it has to stop and report nothing found.
  testing_support::PutFileWord(bytes, 128, 0);
  ImageFile zero = OpenImage(files, "zero-length.aif", bytes);
  uint32_t header[32] = {};
  WakeupParms out{};
  EXPECT_EQ(BuildWakeupParms(kSli3, zero.get(), header, &out), 0u);
  EXPECT_EQ(BuildWakeupParms(kSli3, f.get(), header, &out), 0u) << "erased flash ends the walk";
}

}  // namespace
