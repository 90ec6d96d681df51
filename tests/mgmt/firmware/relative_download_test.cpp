/* The relative download of PRG programs against simulated SLI-2/3 boards:
 * the pieces and flags of DOWN_LOAD, the checks before anything is sent,
 * the programs of an absolute image, the adapter's refusals, the
 * check-only run and the signed family. */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "config_regions.h"
#include "download_boards.h"
#include "firmware/image_layout.h"
#include "firmware/relative_download.h"
#include "firmware/signed_images.h"
#include "image_file.h"
#include "mavrik/status.h"
#include "state_files.h"

namespace {

using namespace download_boards;
using fc::ProgramId;
using fc::WakeupParms;
using testing_support::ImageBytes;
using testing_support::PrgImage;
using testing_support::PrgLayout;
using wakeup_boards::PutWakeup;
using wakeup_boards::StoredWakeup;

constexpr uint8_t kEraseFlags = 0x1A;    // method, update_flash, erase_or_prog
constexpr uint8_t kProgramFlags = 0x0A;  // method, update_flash
constexpr uint8_t kLoadComplete = 0x01, kAbsolute = 0x80;

class RelativeDownload : public DownloadBoards {
 protected:
  /* Downloads `image` (a PRG file of its own) outside an absolute image. */
  uint32_t Download(uint32_t board, const ImageBytes& image, uint8_t download = 1, WakeupParms* wakeup = nullptr) {
    ImageFile f = OpenImage(files, "image.prg", image);
    uint8_t zeroize = 0;
    return StartRelativeDownload(board, firmware::kEraseBeforeProgram, firmware::kSwapWords, f.get(), wakeup, 0,
                                 nullptr, nullptr, download, &zeroize);
  }
  FirmwareFiles files;
};

TEST_F(RelativeDownload, ImageGoesInPiecesOf64WithTheLastCompletingIt) {
  ImageBytes image = PrgImage({.id_word0 = 0x02810101, .body = 76, .length = 130});
  image.push_back(0xAB);
  image.push_back(0xCD);
  ASSERT_EQ(Download(kRom, image), 0u);

  const std::vector<Request> sent = DownLoads(kRom);
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].flags, kEraseFlags);
  EXPECT_EQ(sent[0].length, 130u);
  EXPECT_EQ(sent[0].word16, 0x02810101u);
  EXPECT_EQ(sent[0].word20, 0u);
  const uint32_t pieces[] = {64, 64, 2};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sent[i + 1].flags, kProgramFlags | (i == 2 ? kLoadComplete : 0)) << i;
    EXPECT_EQ(sent[i + 1].length, pieces[i]) << i;
    EXPECT_EQ(sent[i + 1].word16, 20u) << i;
  }
  EXPECT_EQ(U32(sent[1].data, 0), 130u) << "each word in host order";
  EXPECT_EQ(U32(sent[1].data, 4), 0x02810101u);
  EXPECT_EQ(sent[3].data, (std::vector<uint8_t>{0xAB, 0xCD})) << "a short tail as it stands";

  const ProgramId id{{0x02810101, 0}};
  EXPECT_TRUE(InFlash(kRom, id));
  EXPECT_TRUE(Same(StoredWakeup(kRom).initialLoad, id));
  const auto kept = sim::state::ReadWhole(sim::fc::ProgramFile(Sim(kRom), id.word[0], id.word[1]));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(*kept, image);
}

TEST_F(RelativeDownload, ChecksBeforeAnythingIsSent) {
  ImageBytes unfolded = PrgImage({});
  unfolded[9] ^= 0x01;
  struct Case {
    const char* name;
    uint32_t board;
    const char* vpd;
    ImageBytes image;
    uint32_t expected;
  };
  const Case cases[] = {
      {"header does not fold", kRom, "", unfolded, RM_STATUS_ERROR_FW_CHECKSUM},
      {"family refused", kRefused, "", PrgImage({}), RM_STATUS_ERROR_FW_INCOMPATIBLE},
      {"VPD list without it", kRom, "T2:0X83,T7:0X81,", PrgImage({.id_word0 = 0x02810101}),
       RM_STATUS_ERROR_FW_INCOMPATIBLE},
      {"table refusal", kRom, "", PrgImage({.id_word0 = 0x02990101}), RM_STATUS_ERROR_FW_INCOMPATIBLE},
      {"type not downloadable", kRom, "", PrgImage({.id_word0 = 0x04810101}), RM_STATUS_ERROR_FW_PROGRAM_TYPE},
      {"image does not fold", kRom, "", [] {
         ImageBytes b = PrgImage({.id_word0 = 0x02810101});
         b[60] ^= 0x10;
         return b;
       }(), RM_STATUS_ERROR_FW_CHECKSUM},
  };
  for (const Case& c : cases) {
    Sim(c.board).program_type = c.vpd;
    Sim(c.board).Area<sim::fc::MailboxState>().images.clear();
    sim::fc::TheDriver().ClearJournal();
    EXPECT_EQ(Download(c.board, c.image), c.expected) << c.name;
    EXPECT_TRUE(DownLoads(c.board).empty()) << c.name;
    if (c.image == unfolded) {
      EXPECT_TRUE(sim::fc::TheDriver().Journal().empty()) << "the adapter is not even asked";
    }
  }
}

TEST_F(RelativeDownload, VpdListDecidesBeforeTheTables) {
  struct Case {
    const char* vpd;
    uint32_t word0;
    uint32_t expected;
  };
  const Case cases[] = {
      {"T2:0X99,", 0x02990101, RM_STATUS_OK},      // named: the tables are not asked
      {"T2:0X83,", 0x00F80001, RM_STATUS_OK},      // a test program goes on
      {"T0:0X01,", 0x00F80002, RM_STATUS_OK},
  };
  for (const Case& c : cases) {
    Sim(kRom).program_type = c.vpd;
    EXPECT_EQ(Download(kRom, PrgImage({.id_word0 = c.word0})), c.expected) << c.vpd;
    EXPECT_TRUE(InFlash(kRom, ProgramId{{c.word0, 0}})) << c.vpd;
  }
}

TEST_F(RelativeDownload, TestProgramAloneTakesNoWakeupSlot) {
  WakeupParms before{};
  before.initialLoad = {{0x02810001, 7}};
  PutWakeup(kRom, before);
  EXPECT_EQ(Download(kRom, PrgImage({.id_word0 = 0x00F80001})), 0u);
  EXPECT_TRUE(InFlash(kRom, ProgramId{{0x00F80001, 0}}));
  const WakeupParms after = StoredWakeup(kRom);
  EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0);
}

TEST_F(RelativeDownload, ProgramsOfAnAbsoluteImageFillTheIdListToTen) {
  ImageBytes file;
  std::vector<uint64_t> starts;
  for (uint32_t i = 0; i < 11; ++i) {
    starts.push_back(file.size());
    const ImageBytes p = PrgImage({.id_word0 = 0x07810000 | (i << 8), .id_word1 = i});
    file.insert(file.end(), p.begin(), p.end());
  }
  ImageFile f = OpenImage(files, "area.dwc", file);
  const WakeupParms stored = StoredWakeup(kRom);
  WakeupParms record{};
  uint32_t ids[2 * firmware::kAbsoluteIdListEntries] = {};
  uint8_t count = 0, zeroize = 0;
  for (uint32_t i = 0; i < 11; ++i) {
    ASSERT_TRUE(firmware::SeekFile(f.get(), starts[i]));
    ASSERT_EQ(StartRelativeDownload(kRom, 2, 1, f.get(), &record, 1, ids, &count, 1, &zeroize), 0u) << i;
  }
  EXPECT_EQ(count, 10);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(ids[2 * i], 0x07810000u | (i << 8)) << i;
  const ProgramId eleventh{{0x07810A00, 10}};
  EXPECT_TRUE(Same(record.sli2_prog_id, eleventh));
  EXPECT_TRUE(InFlash(kRom, eleventh));
  for (const Request& r : DownLoads(kRom))
    if ((r.flags & 0x10) == 0) {
      EXPECT_NE(r.flags & kAbsolute, 0) << "program pieces carry the absolute bit";
    }
  const WakeupParms after = StoredWakeup(kRom);
  EXPECT_EQ(std::memcmp(&after, &stored, sizeof after), 0) << "the caller writes the record";
}

TEST_F(RelativeDownload, AdapterRefusalsStopTheDownload) {
  struct Case {
    const char* name;
    uint32_t flash;
    std::optional<unsigned> refuse;
    uint32_t expected;
    std::size_t requests;
  };
  const Case cases[] = {
      {"no room", 100, std::nullopt, RM_STATUS_ERROR_FLASH_NO_ROOM, 1},
      {"signature refused", 4u << 20, 1u, RM_STATUS_ERROR_FLASH_SIGNATURE_REFUSED, 3},
  };
  const ImageBytes image = PrgImage({.id_word0 = 0x02810101, .body = 200});
  for (const Case& c : cases) {
    auto& state = Sim(kRom).Area<sim::fc::FlashDownloadState>();
    state.flash_bytes = c.flash;
    state.refuse_piece = c.refuse;
    Sim(kRom).Area<sim::fc::MailboxState>().images.clear();
    gErrorData = {0, 0};
    EXPECT_EQ(Download(kRom, image), c.expected) << c.name;
    EXPECT_EQ(DownLoads(kRom).size(), c.requests) << c.name;
    EXPECT_EQ(gErrorData.mbxCommand, 0x1C) << c.name;
    EXPECT_EQ(gErrorData.mbxStatus, c.expected) << c.name;
    EXPECT_FALSE(InFlash(kRom, ProgramId{{0x02810101, 0}})) << c.name;
  }
}

TEST_F(RelativeDownload, CheckOnlyRunChangesOnlyTheCallersRecord) {
  const WakeupParms stored = StoredWakeup(kRom);
  WakeupParms record{};
  EXPECT_EQ(Download(kRom, PrgImage({.id_word0 = 0x07990101}), 0, &record), RM_STATUS_ERROR_FW_INCOMPATIBLE);
  struct Case {
    uint32_t word0;
    ProgramId WakeupParms::*slot;
  };
  const Case cases[] = {{0x07810101, &WakeupParms::sli2_prog_id}, {0x03810101, &WakeupParms::boot_bios_wd}};
  for (const Case& c : cases) {
    record = {};
    EXPECT_EQ(Download(kRom, PrgImage({.id_word0 = c.word0, .id_word1 = 5}), 0, &record), 0u);
    EXPECT_TRUE(Same(record.*c.slot, ProgramId{{c.word0, 5}})) << std::hex << c.word0;
    EXPECT_TRUE(fc::IsEmptySlot(record.EROM_prog_wd)) << "no expansion-ROM step";
  }
  EXPECT_EQ(MailboxCommands(kRom), 0u) << "nothing sent";
  EXPECT_TRUE(wakeup_boards::Boot(kRom).rom_steps.empty());
  const WakeupParms after = StoredWakeup(kRom);
  EXPECT_EQ(std::memcmp(&after, &stored, sizeof after), 0);
}

TEST_F(RelativeDownload, SignedFamilyChecksBootRomAndKey) {
  struct Case {
    const char* name;
    ImageBytes image;
    uint32_t expected;
  };
  const Case cases[] = {
      {"boot BIOS for the family",
       PrgImage({.id_word0 = 0x03790101, .body = 128, .body_start = testing_support::OptionRom(0xF180)}), 0},
      {"boot BIOS for another device",
       PrgImage({.id_word0 = 0x037A0101, .body = 128, .body_start = testing_support::OptionRom(0xFA00)}),
       RM_STATUS_ERROR_FW_INCOMPATIBLE},
      {"firmware of an unknown key",
       PrgImage({.id_word0 = 0x02720101, .key = testing_support::KeyBlockLayout{1, "NO-SUCH-KEY"}}),
       kDownloadKekFailed},
  };
  for (const Case& c : cases) {
    Sim(kSigned).Area<sim::fc::MailboxState>().images.clear();
    EXPECT_EQ(Download(kSigned, c.image), c.expected) << c.name;
    EXPECT_EQ(DownLoads(kSigned).empty(), c.expected != 0) << c.name;
  }
}

TEST_F(RelativeDownload, NullFileAndShortFile) {
  EXPECT_EQ(StartRelativeDownload(kRom, 2, 1, nullptr, nullptr, 0, nullptr, nullptr, 1, nullptr), RM_STATUS_ERROR);
  EXPECT_EQ(Download(kRom, ImageBytes(20, 0)), RM_STATUS_ERROR_FW_IMAGE_EOF);
  uint32_t header[12];
  EXPECT_EQ(ReadPRGImageHeader(nullptr, header), RM_STATUS_ERROR);
  EXPECT_TRUE(DownLoads(kRom).empty());
}

}  // namespace
