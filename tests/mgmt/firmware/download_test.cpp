/* The download road of a started library on simulated boards: file names
 * and extensions, the adjustment and mapping of the engines' results on
 * each kind of board, the retries, the busy flag, the port locks, the
 * loopback of a link-down port, the choice of engine, the file read once,
 * and the adapter reset. Engines answer from a table of test doubles
 * where a case needs a given result; the simulated adapter serves the
 * rest. */
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "adapter_state.h"
#include "base/paths.h"
#include "board_wire.h"
#include "callback_ids.h"
#include "download_boards.h"
#include "fake_clock.h"
#include "fc/adapter/adapter_reset.h"
#include "firmware/download.h"
#include "firmware/signed_images.h"
#include "firmware_files.h"
#include "flash_download_state.h"
#include "flash_object_state.h"
#include "loopback_wire.h"
#include "mavrik/adapter_locks.h"
#include "mavrik/converged.h"
#include "mavrik/firmware.h"
#include "mavrik/sli_config.h"
#include "mavrik/status.h"
#include "port_lock_child.h"
#include "state_files.h"

namespace {

using namespace firmware;
using download_boards::DownLoads;
using download_boards::Sim;
using testing_support::AifArea;
using testing_support::AifFile;
using testing_support::ImageBytes;
using testing_support::PrgImage;
namespace cb = sim::fc::cb;

// Each value is an index into the boards SetUp builds, so it serves both as library board number
// and as simulator index. The last two are ports of one adapter.
constexpr uint32_t kRom = 0, kPlain = 1, kTessaly = 2, kTessalyB = 3;
// Command code that CommandsOf compares with byte 1 of each mailbox image. The tests count it to
// see how many load-list entries a download deleted.
constexpr uint8_t kDelLdEntry = 0x1D;

// Only an all-lower or all-upper extension gets its own code, so "a.Prg" is kExtensionOther. The
// text after the last dot decides: "a.prg.bak" is other, ".prg" with an empty stem still counts,
// and "prg" without a dot does not.
TEST(DownloadTables, ExtensionCodesTakeExactCasePairsOnly) {
  struct Case {
    const char* name;
    uint32_t code;
  };
  const Case cases[] = {
      {"a.all", kExtensionAll}, {"a.DWC", kExtensionDwc}, {"a.bwc", kExtensionBwc}, {"a.FWC", kExtensionFwc},
      {"a.prg", kExtensionPrg}, {"a.PRG", kExtensionPrg}, {"x.ufi", kExtensionUfi}, {"x.GRP", kExtensionGrp},
      {"a.Prg", kExtensionOther}, {"a.pRG", kExtensionOther}, {"a.bin", kExtensionOther}, {"prg", kExtensionOther},
      {".prg", kExtensionPrg}, {"a.prg.bak", kExtensionOther}, {nullptr, kExtensionOther},
  };
  for (const Case& c : cases) EXPECT_EQ(FileExtensionCode(c.name), c.code) << (c.name ? c.name : "null");
}

// A budget counts retries after the first attempt. A refused signature gives an absolute image
// three more tries and a program image none, and both then report
// RM_STATUS_ERROR_FW_SIGNATURE_CHECK.
TEST(DownloadTables, RetryBudgetsAndEngineResults) {
  struct Case {
    uint32_t result;
    uint32_t absolute, program, engine;
  };
  const Case cases[] = {
      {RM_STATUS_ERROR_FLASH_NO_ROOM, 1, 1, RM_STATUS_ERROR_FW_NO_FLASH},
      {RM_STATUS_ERROR_FW_NO_FLASH, 1, 1, RM_STATUS_ERROR_FW_NO_FLASH},
      {RM_STATUS_ERROR_FLASH_SIGNATURE_REFUSED, 3, 0, RM_STATUS_ERROR_FW_SIGNATURE_CHECK},
      {RM_STATUS_ERROR_FLASH_AUTHENTICATION, 0, 0, RM_STATUS_ERROR_FW_SIGNATURE_CHECK},
      {93, 0, 0, RM_STATUS_ERROR_FW_UNSIGNED},
      {RM_STATUS_ERROR_FW_SIGNATURE, 0, 0, RM_STATUS_ERROR_FW_UNSIGNED},
      {RM_STATUS_ERROR_FW_UNSIGNED, 0, 0, RM_STATUS_ERROR_FW_UNSIGNED},
      {RM_STATUS_ERROR_FW_CHECKSUM, 0, 0, RM_STATUS_ERROR_FW_CHECKSUM},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AbsoluteRetryBudget(c.result), c.absolute) << std::hex << c.result;
    EXPECT_EQ(ProgramRetryBudget(c.result), c.program) << std::hex << c.result;
    EXPECT_EQ(EngineResult(c.result), c.engine) << std::hex << c.result;
  }
}

/* Test doubles of the Fibre Channel engines: each attempt takes the next
 * answer (the last one again when they run out) and keeps the bytes its
 * stream holds. */
struct FakeEngines {
  // Must not be empty when an engine runs, because Next reads front() unchecked. The single 0
  // makes every attempt succeed until a test assigns its own list.
  std::deque<uint32_t> answers{0};
  uint8_t zeroize = 0;
  uint32_t cleanAnswer = 0;
  int absolute = 0, absolute2Mb = 0, relative = 0, cleans = 0;
  // One entry per attempt, so a test can compare what a retry read with what the first attempt
  // read.
  std::vector<ImageBytes> seen;
  // Runs after the stream is read and before the answer is returned, which is while the download
  // still holds its locks and busy flag. The lock and two-thread tests look at or block the
  // download here.
  std::function<void()> during;  // run inside each attempt

  // Reads from wherever the stream stands, without rewinding. A retry that was not set back to the
  // start would therefore leave a short or empty entry in seen.
  uint32_t Next(FILE* f, uint8_t* zeroizeOut) {
    ImageBytes bytes;
    // The byte is held in an int so that 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    seen.push_back(bytes);
    if (during) during();
    // Written whatever the answer is, so a failing attempt can also report the flag. The zeroize
    // test depends on that.
    if (zeroizeOut != nullptr) *zeroizeOut = zeroize;
    const uint32_t answer = answers.front();
    // The last answer stays in place. With {241, 0} the first attempt gets 241 and later ones get
    // 0; with {3851} every attempt gets 3851.
    if (answers.size() > 1) answers.pop_front();
    return answer;
  }
};
// The lambdas in the engine table capture nothing, so they reach the running fixture's fake
// through this pointer. SetUp sets it and TearDown clears it.
FakeEngines* gFake = nullptr;

// The entries are, in order, the absolute engine, the absolute engine for the 2 MB layout, the
// relative engine and the flash clean-up. Each one counts its call before it answers, so a count
// includes attempts that fail.
const DownloadEngines kFakeEngines = {
    [](uint32_t, FILE* f, int) { return ++gFake->absolute, gFake->Next(f, nullptr); },
    [](uint32_t, int, FILE* f, int, uint32_t*, uint8_t*, uint8_t* z) {
      return ++gFake->absolute2Mb, gFake->Next(f, z);
    },
    [](uint32_t, uint16_t, uint16_t, FILE* f, fc::WakeupParms*, uint8_t, uint32_t*, uint8_t*, uint8_t, uint8_t* z) {
      return ++gFake->relative, gFake->Next(f, z);
    },
    [](uint32_t) { return ++gFake->cleans, gFake->cleanAnswer; },
};

// Starts the library on four simulated boards for each test. The fake engines are in use only
// after UseFakes; without it a download runs the real engines against the simulated adapter, and
// the test reads the mailbox requests it saw.
class Download : public api_test::StartedLibrary {
 protected:
  void SetUp() override {
    /* A plain expansion-ROM adapter, a plain one without, and a two-port
     * Tessaly Fibre Channel adapter. */
    std::vector<sim::fc::Board> boards = api_test::Adapters(4, 1);
    boards[kRom].device_id = 0xFA00;
    boards[kPlain].device_id = 0xF300;
    // Both boards carry the same serial number, which the other two do not share. The lock test
    // relies on the pair being treated as one adapter.
    for (uint32_t n : {kTessaly, kTessalyB}) {
      boards[n].device_id = 0xE200;
      boards[n].sli_mode = 4;
      boards[n].serial_number = "SIMTESSALY";
    }
    // Has to come before Start, like every other change to the boards, since Start is given the
    // finished list.
    for (auto& b : boards) b.program_type.clear();
    Start(boards);
    sim::fc::ResetFlashObjects(Sim(kTessaly));
    gFake = &fake;
  }
  // The fake table is taken out before gFake is cleared, so no engine call can meet a null
  // pointer. The busy flag is cleared because one test sets it by hand and leaves it set. The base
  // class goes last, as the steps before it still use the simulated boards.
  void TearDown() override {
    SetDownloadEngines(nullptr);
    gFake = nullptr;
    ClearBoardBusy(kRom, kBoardDownloading);
    sim::fc::ResetFlashObjects(Sim(kTessaly));
    api_test::StartedLibrary::TearDown();
  }
  void UseFakes() { SetDownloadEngines(&kFakeEngines); }
  HBA_NAME Name(uint32_t n) const { return api_test::NameOf(boards_[n]); }
  // Goes through the outer entry by port name, with its locks, busy flag, result mapping and
  // reset. Tests that call UpdateLumbraeFirmware directly see the result before mapping: a
  // checksum error stays RM_STATUS_ERROR_FW_CHECKSUM there and becomes RM_STATUS_ERROR here.
  uint32_t DownloadTo(uint32_t n, const std::string& path) {
    const HBA_NAME name = Name(n);
    return RMDL_DownloadFirmware(&name, path.c_str());
  }
  /* Rebuilds the lock table on the server side (0), whose busy locks fail
   * at once, or on the client side (1) that the start built. */
  static void LockSide(uint32_t isClient) {
    // The old table is closed before the new one is created. A test that switches to side 0
    // switches back to side 1 at its end.
    closeHbaSemaphore();
    ASSERT_EQ(createHbaSemaphore(isClient), 0u);
  }
  static sim::fc::BoardEnvState& Env(uint32_t n) { return Sim(n).Area<sim::fc::BoardEnvState>(); }
  // Counts calls since the journal was last cleared, including those an injected fault made fail.
  // Tests with several cases clear the journal before each one.
  static std::size_t Journaled(uint64_t callback) {
    std::size_t count = 0;
    for (const auto& e : sim::fc::TheDriver().Journal()) count += e.callback_id == callback ? 1 : 0;
    return count;
  }

  FirmwareFiles files;
  FakeEngines fake;
  // Records the pauses the library asks for, so the tests can check their number and length.
  testing_support::ScopedFakeClock clock;
};

ImageBytes Absolute() { return AifFile({AifArea{}}); }

// Checks the limits on the file name and the length of the file. Cases with put false create
// nothing and must fail before any engine runs.
TEST_F(Download, FileNamesAndShortFiles) {
  UseFakes();
  const std::string dir = "/tmp/firmware-files/";
  // The directory takes 20 characters and the extension 4, so 231 letters bring the path to
  // exactly 255. The next case adds one character and is refused.
  const std::string longest = dir + std::string(255 - dir.size() - 4, 'n') + ".prg";
  ASSERT_EQ(longest.size(), 255u);
  struct Case {
    std::string name;
    bool put;
    uint32_t expected;
    int attempts;
  };
  const Case cases[] = {
      {"a.prg", true, 0, 1},
      {longest, true, 0, 1},
      {longest + "x", false, RM_STATUS_ERROR_FW_FILE_OPEN, 0},
      {"a.p", false, RM_STATUS_ERROR_FW_FILE_OPEN, 0},
      {"missing.prg", false, RM_STATUS_ERROR_FW_FILE_OPEN, 0},
  };
  for (const Case& c : cases) {
    fake.relative = 0;
    // Put wants a bare file name. For a name without a slash rfind returns npos, and adding 1
    // wraps it to 0, so the whole name is kept.
    const std::string path = c.put ? files.Put(c.name.substr(c.name.rfind('/') + 1), PrgImage({})) : c.name;
    EXPECT_EQ(UpdateLumbraeFirmware(kRom, path.c_str()), c.expected) << c.name;
    EXPECT_EQ(fake.relative, c.attempts) << c.name;
  }
  EXPECT_EQ(UpdateLumbraeFirmware(kRom, nullptr), RM_STATUS_ERROR_FW_FILE_OPEN);
  // Three bytes are one short of a 32-bit word. The file opens, so the result is the read error
  // and not the open error.
  EXPECT_EQ(UpdateLumbraeFirmware(kRom, files.Put("short.prg", {0xE1, 0xA0, 0x00}).c_str()),
            RM_STATUS_ERROR_FW_FILE_READ);
  // The last table case left relative at 0, so this sum covers the null name and the short file.
  EXPECT_EQ(fake.relative + fake.absolute2Mb, 0);
}

// A mixed-case extension has no code of its own, so the content picks the engine. The same kind of
// absolute image goes to a different engine on each board: the 2 MB one on kRom and the plain one
// on kPlain.
TEST_F(Download, MixedCaseExtensionIsDownloadedByItsFirstWord) {
  UseFakes();
  EXPECT_EQ(UpdateLumbraeFirmware(kRom, files.Put("image.Prg", PrgImage({})).c_str()), 0u);
  EXPECT_EQ(fake.relative, 1);
  EXPECT_EQ(UpdateLumbraeFirmware(kRom, files.Put("image.Dwc", Absolute()).c_str()), 0u);
  EXPECT_EQ(fake.absolute2Mb, 1) << "an absolute image on the 2 MB layout";
  EXPECT_EQ(UpdateLumbraeFirmware(kPlain, files.Put("image.Awc", Absolute()).c_str()), 0u);
  EXPECT_EQ(fake.absolute, 1) << "a family without an expansion ROM";
}

TEST_F(Download, ResultsAfterTheDownloadByBoard) {
  UseFakes();
  const std::string path = files.Put("image.prg", PrgImage({}));
  struct Case {
    uint32_t board;
    uint32_t engine;
    uint32_t expected;
    std::vector<uint32_t> resets;
  };
  // The same engine result can end differently by board. RM_STATUS_FW_RESET_REQUIRED becomes a
  // reboot request without a reset on kRom, but success with kResetAllFirmware on kTessaly. An
  // engine's RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS counts as success on kRom, yet without the reset
  // a plain 0 brings.
  const Case cases[] = {
      {kRom, 0, 0, {kResetAfterDownload}},
      {kRom, RM_STATUS_ERROR_FW_INCOMPATIBLE, RM_STATUS_ERROR_INCOMP_IMAGE, {}},
      {kRom, RM_STATUS_FW_REBOOT_REQUIRED, RM_STATUS_ERROR_REBOOT_REQUIRED, {}},
      {kRom, RM_STATUS_FW_RESET_REQUIRED, RM_STATUS_ERROR_REBOOT_REQUIRED, {}},
      {kRom, RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS, 0, {}},
      {kRom, RM_STATUS_ERROR_INT_REBOOT_REQ, RM_STATUS_ERROR_INT_REBOOT_REQ, {}},
      {kRom, RM_STATUS_ERROR_FW_SIGNATURE_INVALID, RM_STATUS_ERROR_FW_SIGNATURE_INVALID, {}},
      {kRom, RM_STATUS_ERROR_FW_SIGNATURE_MISSING, RM_STATUS_ERROR_FW_SIGNATURE_MISSING, {}},
      {kRom, RM_STATUS_ERROR_FW_SIGNATURE_CHECK, RM_STATUS_ERROR_FW_SIGNATURE_CHECK, {}},
      {kRom, 0x12FD, RM_STATUS_ERROR_MAILBOX_BUSY_RETRY, {}},
      {kRom, 0xFE, RM_STATUS_ERROR_MAILBOX_TIMEOUT, {}},
      {kRom, 0xFC, RM_STATUS_ERROR_MAILBOX_FAILED, {}},
      {kRom, RM_STATUS_ERROR_FW_UNSIGNED, RM_STATUS_ERROR_FW_SIGNATURE, {}},
      {kRom, RM_STATUS_ERROR_FW_CHECKSUM, RM_STATUS_ERROR, {}},
      {kTessaly, RM_STATUS_ERROR_FW_INCOMPATIBLE, RM_STATUS_ERROR_FW_INCOMPATIBLE, {}},
      {kTessaly, RM_STATUS_FW_RESET_REQUIRED, 0, {kResetAllFirmware}},
      {kTessaly, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "board " << c.board << " engine 0x" << std::hex << c.engine);
    fake.answers = {c.engine};
    // Drops the resets of earlier rows, since the comparison below is with the whole list.
    Env(c.board).resets.clear();
    EXPECT_EQ(DownloadTo(c.board, path), c.expected);
    EXPECT_EQ(Env(c.board).resets, c.resets);
    EXPECT_EQ(BoardStatusWord(c.board), 0u) << "the flag is cleared";
  }
}

// The firmware is already written when the reset is asked for, so a refused reset must not turn
// the result into a failure.
TEST_F(Download, FailingResetAfterAGoodDownloadLeavesSuccess) {
  UseFakes();
  sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_RESET, sim::fc::Fault::InvocationFails(1));
  EXPECT_EQ(DownloadTo(kRom, files.Put("image.prg", PrgImage({}))), 0u);
  EXPECT_EQ(Journaled(cb::BRFC_MGMT_RESET), 1u) << "the reset was asked for";
}

TEST_F(Download, AbsoluteRetriesCleanTheFlashFirst) {
  UseFakes();
  const std::string path = files.Put("image.all", Absolute());
  struct Case {
    const char* name;
    std::deque<uint32_t> answers;
    uint32_t cleanAnswer;
    uint32_t expected;
    int attempts, cleans;
  };
  // A clean-up runs before every retry and not before the first attempt, so cleans is one less
  // than attempts: 3851 each time gives 1 + 3 attempts and 3 clean-ups. The exception is a failing
  // clean-up, which ends the retries at one attempt and one clean-up; the result is then the
  // engine's, not the clean-up's.
  const Case cases[] = {
      {"no room, then written", {241, 0}, 0, 0, 2, 1},
      {"no flash twice", {RM_STATUS_ERROR_FW_NO_FLASH}, 0, RM_STATUS_ERROR_FW_NO_FLASH, 2, 1},
      {"signature refused", {3851}, 0, RM_STATUS_ERROR_FW_SIGNATURE_CHECK, 4, 3},
      {"signature refused, then written", {3851, 3851, 0}, 0, 0, 3, 2},
      {"authentication refused", {3841}, 0, RM_STATUS_ERROR_FW_SIGNATURE_CHECK, 1, 0},
      {"clean-up failing", {241}, RM_STATUS_ERROR_MAILBOX_COMMAND, RM_STATUS_ERROR_FW_NO_FLASH, 1, 1},
      {"checksum", {RM_STATUS_ERROR_FW_CHECKSUM}, 0, RM_STATUS_ERROR_FW_CHECKSUM, 1, 0},
  };
  for (const Case& c : cases) {
    fake.answers = c.answers;
    fake.cleanAnswer = c.cleanAnswer;
    fake.absolute2Mb = fake.cleans = 0;
    fake.seen.clear();
    EXPECT_EQ(UpdateLumbraeFirmware(kRom, path.c_str()), c.expected) << c.name;
    EXPECT_EQ(fake.absolute2Mb, c.attempts) << c.name;
    EXPECT_EQ(fake.cleans, c.cleans) << c.name;
    // Every attempt must have read the complete image, which shows that the stream is set back
    // before each retry.
    for (const ImageBytes& bytes : fake.seen) EXPECT_EQ(bytes, Absolute()) << c.name << ": each from the start";
  }
}

// Runs the real engine. The 200-byte body cannot fit in 100 bytes of flash, so the retry fails as
// well: erase, no room, delete the listed program of the same type, erase again, no room.
TEST_F(Download, ProgramWithoutRoomIsTriedOnceMoreAfterDeletingItsType) {
  auto& state = Sim(kRom).Area<sim::fc::FlashDownloadState>();
  state.flash_bytes = 100;
  download_boards::PutLoadList(kRom, {fc::ProgramId{{0x02810001, 0}}, fc::ProgramId{{0x07810001, 0}}});
  // Forgets the requests made so far, so that the counts below belong to the download alone.
  Sim(kRom).Area<sim::fc::MailboxState>().images.clear();
  EXPECT_EQ(DownloadTo(kRom, files.Put("image.prg", PrgImage({.id_word0 = 0x02810101, .body = 200}))),
            RM_STATUS_ERROR) << "no flash, mapped";
  std::size_t erases = 0;
  // Bit 0x10 in the flags marks an erase request. Each attempt begins with one, so the number of
  // erases is the number of attempts.
  for (const auto& r : DownLoads(kRom)) erases += (r.flags & 0x10) != 0 ? 1 : 0;
  EXPECT_EQ(erases, 2u);
  EXPECT_EQ(download_boards::CommandsOf(kRom, kDelLdEntry), 1u) << "the one program of type 2";
  // The deleted program is gone although the retry failed too. The program of type 7 must survive,
  // because only the type being downloaded is cleared.
  EXPECT_FALSE(download_boards::InFlash(kRom, fc::ProgramId{{0x02810001, 0}}));
  EXPECT_TRUE(download_boards::InFlash(kRom, fc::ProgramId{{0x07810001, 0}}));
  EXPECT_TRUE(Env(kRom).resets.empty());
}

// The program retry budget for a refused signature is 0. That matters because a retry would first
// delete the program of the same type that is now in flash.
TEST_F(Download, ProgramWhoseSignatureIsRefusedIsNotRetried) {
  download_boards::PutLoadList(kRom, {fc::ProgramId{{0x02810001, 0}}});
  Sim(kRom).Area<sim::fc::FlashDownloadState>().refuse_piece = 0;
  Sim(kRom).Area<sim::fc::MailboxState>().images.clear();
  EXPECT_EQ(DownloadTo(kRom, files.Put("image.prg", PrgImage({.id_word0 = 0x02810101}))),
            RM_STATUS_ERROR_FW_SIGNATURE_CHECK);
  std::size_t erases = 0;
  for (const auto& r : DownLoads(kRom)) erases += (r.flags & 0x10) != 0 ? 1 : 0;
  EXPECT_EQ(erases, 1u) << "one attempt";
  EXPECT_EQ(download_boards::CommandsOf(kRom, kDelLdEntry), 0u) << "the running program stays";
  EXPECT_TRUE(download_boards::InFlash(kRom, fc::ProgramId{{0x02810001, 0}}));
  EXPECT_TRUE(Env(kRom).resets.empty()) << "no reset";
}

TEST_F(Download, FileIsReadOnceWhateverHappensToItOnDisk) {
  /* Larger than a stream's buffer, so that a stream over the file would
   * read the later pieces from the disk again. */
  const ImageBytes image = PrgImage({.id_word0 = 0x02810101, .body = 20000});
  const std::string path = files.Put("image.prg", image);
  // Holds the handler and the value registered with it; both are needed to put a wrapper in the
  // handler's place.
  auto original = sim::fc::TheDriver().HandlerOf(cb::BRFC_MGMT_MBOX);
  ASSERT_TRUE(original.has_value());
  bool rewritten = false;
  sim::fc::TheDriver().SetHandler(
      cb::BRFC_MGMT_MBOX,
      [&, handler = original->first](sim::fc::Call& call) {
        const auto mailbox = call.Param(2);
        // The erase comes before the pieces that carry data. Rewriting the file at this moment
        // means that any later read from the disk would put 0x6B bytes into the flash.
        if (!rewritten && mailbox[1] == sim::fc::kMbxDownLoad && (mailbox[4] & 0x10) != 0) {
          // Keeps the size the same, so only the content can give a second read away. If the write
          // fails the flag stays false and the check after the download reports it.
          rewritten = testing_support::WriteImage(path, ImageBytes(image.size(), 0x6B));
        }
        return handler(call);
      },
      original->second);
  Sim(kRom).Area<sim::fc::MailboxState>().images.clear();
  EXPECT_EQ(DownloadTo(kRom, path), 0u);
  EXPECT_TRUE(rewritten);
  const auto kept = sim::state::ReadWhole(sim::fc::ProgramFile(Sim(kRom), 0x02810101, 0));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(*kept, image) << "the pieces carry the bytes first read";
}

// The flag belongs to the download that set it. A refused second download must leave it alone, or
// a third could start while the first is still writing.
TEST_F(Download, SecondDownloadOfABusyBoardIsRefusedAndTheFlagKept) {
  UseFakes();
  ASSERT_TRUE(MarkBoardBusy(kRom, kBoardDownloading));
  const std::string path = files.Put("image.prg", PrgImage({}));
  const DownloadRequest request{path.c_str(), kRom};
  EXPECT_EQ(RMDL_Download(&request), RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS);
  EXPECT_EQ(BoardStatusWord(kRom), kBoardDownloading);
  EXPECT_EQ(fake.relative, 0);
  EXPECT_EQ(RMDL_Download(nullptr), RM_STATUS_ERROR_BUFFER_ALLOCATION);
}

TEST_F(Download, TwoThreadsOnOneBoardDownloadOnce) {
  UseFakes();
  const std::string path = files.Put("image.prg", PrgImage({}));
  std::mutex mu;
  std::condition_variable cv;
  bool refused = false;
  // Keeps the winning thread inside its engine until the other has been refused, so the two
  // downloads are sure to overlap. The ten-second limit lets the test fail instead of hang if no
  // refusal comes.
  fake.during = [&] {
    std::unique_lock<std::mutex> hold(mu);
    cv.wait_for(hold, std::chrono::seconds(10), [&] { return refused; });
  };
  const DownloadRequest request{path.c_str(), kRom};
  auto run = [&] {
    const uint32_t status = RMDL_Download(&request);
    if (status == RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS) {
      // The flag changes under the mutex and the waiter tests it as its predicate, so a refusal
      // that arrives before the wait begins is not lost.
      const std::lock_guard<std::mutex> hold(mu);
      refused = true;
      cv.notify_all();
    }
    return status;
  };
  // The async policy is required. A deferred task would start only at get(), so the first would
  // wait for a refusal from a second that had not begun.
  auto first = std::async(std::launch::async, run);
  auto second = std::async(std::launch::async, run);
  std::vector<uint32_t> statuses = {first.get(), second.get()};
  // Either thread may win, so the results are sorted; success is 0 and comes first.
  std::sort(statuses.begin(), statuses.end());
  EXPECT_EQ(statuses, (std::vector<uint32_t>{0, RM_STATUS_ERROR_DOWNLOAD_IN_PROGRESS}));
  EXPECT_EQ(fake.relative, 1);
  EXPECT_EQ(BoardStatusWord(kRom), 0u);
}

TEST_F(Download, LockHeldByAnotherProcessGivesBusyAfterNinetyAttempts) {
  UseFakes();
  // On this side a busy lock fails at once, so all the waiting comes from the download's own
  // attempts.
  LockSide(0);
  api_test::PortLockChild child(kRom, true);
  ASSERT_TRUE(child.Holding());
  // Cleared after the child has the lock, so only the pauses of the download are counted. There is
  // none after the last attempt, hence one fewer than kLockAttempts.
  clock->Clear();
  EXPECT_EQ(DownloadTo(kRom, files.Put("image.prg", PrgImage({}))), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_EQ(fake.relative, 0);
  EXPECT_EQ(clock->Sleeps().size(), kLockAttempts - 1) << "one second between attempts";
  EXPECT_EQ(clock->Slept(), std::chrono::seconds(kLockAttempts - 1));
  EXPECT_TRUE(child.Release());
  EXPECT_EQ(DownloadTo(kRom, files.Put("image.prg", PrgImage({}))), 0u) << "taken once it is free";
  LockSide(1);
}

/* Whether another holder could take the port's short-task lock file now. */
bool ShortTaskFileFree(const HBA_NAME& name) {
  char path[256];
  const uint8_t* w = name.wwn;
  std::snprintf(path, sizeof path, paths::kShortTaskLockFile, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
  // A fresh open has its own flock ownership, so the probe conflicts with a lock held elsewhere in
  // this same process. Read-only access is enough for flock.
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened counts as not free. The check after the release therefore also
  // shows that both files exist.
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  // Closing the descriptor drops the lock the probe may have taken, so the probe leaves nothing
  // held.
  close(fd);
  return free;
}

TEST_F(Download, TessalyAdapterDownloadHoldsEveryPortsLock) {
  UseFakes();
  bool bothHeld = false;
  // Evaluated inside the engine, the only point in the test where the locks are sure to be held.
  // The download names just one port, yet the lock file of the other must be taken too.
  fake.during = [&] { bothHeld = !ShortTaskFileFree(Name(kTessaly)) && !ShortTaskFileFree(Name(kTessalyB)); };
  EXPECT_EQ(DownloadTo(kTessaly, files.Put("image.prg", PrgImage({}))), 0u);
  EXPECT_TRUE(bothHeld);
  EXPECT_TRUE(ShortTaskFileFree(Name(kTessaly)) && ShortTaskFileFree(Name(kTessalyB))) << "released after";
  bool plainSiblingFree = false;
  fake.during = [&] { plainSiblingFree = !ShortTaskFileFree(Name(kRom)) && ShortTaskFileFree(Name(kPlain)); };
  EXPECT_EQ(DownloadTo(kRom, files.Put("image.prg", PrgImage({}))), 0u);
  EXPECT_TRUE(plainSiblingFree) << "a plain adapter takes its own port's lock only";
}

TEST_F(Download, LinkDownPortOfAnExpansionRomFamilyLoopsFirst) {
  UseFakes();
  struct Case {
    uint32_t board;
    bool linkUp;
    bool loops;
  };
  // Looping needs both a link that is down and a family with an expansion ROM. The other two cases
  // each lack one of these.
  for (const Case c : {Case{kRom, false, true}, Case{kRom, true, false}, Case{kPlain, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.board << (c.linkUp ? " up" : " down"));
    Sim(c.board).link_up = c.linkUp;
    sim::fc::TheDriver().ClearJournal();
    clock->Clear();
    EXPECT_EQ(DownloadTo(c.board, files.Put("image.prg", PrgImage({}))), 0u);
    std::vector<std::pair<uint32_t, uint32_t>> loops;
    for (const auto& e : sim::fc::TheDriver().Journal())
      if (e.callback_id == cb::BRFC_MGMT_LOOPBACK_MODE)
        loops.emplace_back(e.header[sim::fc::loopback_mode::kWordMode], e.header[sim::fc::loopback_mode::kWordValue]);
    EXPECT_EQ(loops.size(), c.loops ? 1u : 0u);
    if (c.loops) {
      EXPECT_EQ(loops[0], std::make_pair(1u, 15u));
    }
    const auto sleeps = clock->Sleeps();
    // The half-second pause must appear exactly when the port was looped, so a download that does
    // not loop is not slowed by it.
    const bool halfSecond =
        std::find(sleeps.begin(), sleeps.end(), std::chrono::microseconds(500000)) != sleeps.end();
    EXPECT_EQ(halfSecond, c.loops);
    Sim(c.board).link_up = true;
  }
}

/* Only the reset after a good download ends the loopback of a link-down
 * port: a file that cannot be had never loops it, and a download without
 * the reset takes it out of loopback again. */
TEST_F(Download, AFailedDownloadLeavesNoPortInLoopback) {
  UseFakes();
  Sim(kRom).link_up = false;
  const std::string image = files.Put("image.prg", PrgImage({}));
  struct Case {
    const char* what;
    std::string path;
    uint32_t engine, expected;
    bool loops, reset;
  };
  // The loops and reset columns decide how loopback must end: by the reset after a good download,
  // by a LIP when it looped but did not reset, and by nothing when the file was missing and it
  // never looped.
  const Case cases[] = {
      {"good download", image, 0, 0, true, true},
      {"incompatible image", image, RM_STATUS_ERROR_FW_INCOMPATIBLE, RM_STATUS_ERROR_INCOMP_IMAGE, true, false},
      {"reboot required", image, RM_STATUS_FW_REBOOT_REQUIRED, RM_STATUS_ERROR_REBOOT_REQUIRED, true, false},
      {"missing file", "/tmp/firmware-files/missing.prg", 0, RM_STATUS_ERROR, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.answers = {c.engine};
    fake.relative = 0;
    Env(kRom).resets.clear();
    // Puts the port out of loopback before each case, so the mode checked afterwards is the work
    // of this download.
    Sim(kRom).Area<sim::fc::LoopbackState>() = {};
    sim::fc::TheDriver().ClearJournal();
    EXPECT_EQ(DownloadTo(kRom, c.path), c.expected);
    EXPECT_EQ(Journaled(cb::BRFC_MGMT_LOOPBACK_MODE), c.loops ? 1u : 0u);
    EXPECT_EQ(Sim(kRom).Area<sim::fc::LoopbackState>().mode, 0u) << "out of loopback";
    EXPECT_EQ(Env(kRom).resets.size(), c.reset ? 1u : 0u);
    EXPECT_EQ(Journaled(cb::BRFC_MGMT_LIP), c.loops && !c.reset ? 1u : 0u) << "left by a LIP";
    EXPECT_EQ(fake.relative, c.loops ? 1 : 0);
  }
  Sim(kRom).link_up = true;
}

/* A device, a FIFO or a file larger than any flash in the image's place is
 * refused at once: nothing read into memory, no port looped, no engine. */
TEST_F(Download, ImageThatIsNoRegularFileOrTooLargeIsRefusedAtOnce) {
  UseFakes();
  // With the link up kRom would never loop, and the check for no loopback would prove nothing.
  Sim(kRom).link_up = false;
  const std::string fifo = files.Put("fifo.prg", {});
  // Put has made a regular file at this path, and mkfifo fails on an existing name, so the file is
  // removed first. Opening a FIFO to read normally blocks until a writer comes, so a download that
  // did so would hang the test.
  ASSERT_EQ(::unlink(fifo.c_str()), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = files.Put("large.prg", PrgImage({}));
  // Growing the file by truncate fills it with zeros without writing them. One byte over
  // kImageFileMax is refused as incompatible; exactly kImageFileMax is accepted below.
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(kImageFileMax) + 1), 0);
  const std::string largest = files.Put("largest.prg", PrgImage({}));
  ASSERT_EQ(::truncate(largest.c_str(), static_cast<off_t>(kImageFileMax)), 0);
  struct Case {
    // dispatched is the result of UpdateLumbraeFirmware and downloaded is the same failure after
    // mapping, such as RM_STATUS_ERROR_FW_INCOMPATIBLE turning into RM_STATUS_ERROR_INCOMP_IMAGE.
    std::string path;
    uint32_t dispatched, downloaded;
  };
  const Case cases[] = {
      {"/dev/zero", RM_STATUS_ERROR_FW_FILE_OPEN, RM_STATUS_ERROR},
      {fifo, RM_STATUS_ERROR_FW_FILE_OPEN, RM_STATUS_ERROR},
      {large, RM_STATUS_ERROR_FW_INCOMPATIBLE, RM_STATUS_ERROR_INCOMP_IMAGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    sim::fc::TheDriver().ClearJournal();
    EXPECT_EQ(UpdateLumbraeFirmware(kRom, c.path.c_str()), c.dispatched);
    EXPECT_EQ(DownloadTo(kRom, c.path), c.downloaded);
    EXPECT_EQ(Journaled(cb::BRFC_MGMT_LOOPBACK_MODE), 0u);
  }
  EXPECT_EQ(fake.relative + fake.absolute + fake.absolute2Mb, 0);
  EXPECT_EQ(UpdateLumbraeFirmware(kRom, largest.c_str()), 0u) << "the largest file taken";
  ASSERT_EQ(fake.seen.size(), 1u);
  // The engine gets the file to its last byte, including the zeros added by truncate.
  EXPECT_EQ(fake.seen[0].size(), kImageFileMax);
  Sim(kRom).link_up = true;

  /* The same on the flash-object road: no GRP file, nothing written. */
  const std::string fifoGrp = files.Put("fifo.grp", {});
  ASSERT_EQ(::unlink(fifoGrp.c_str()), 0);
  ASSERT_EQ(::mkfifo(fifoGrp.c_str(), 0600), 0);
  const std::string zeroGrp = files.Put("zero.grp", {});
  ASSERT_EQ(::unlink(zeroGrp.c_str()), 0);
  // The link gives the device a name ending in .grp, so the file type has to be judged on what the
  // name leads to.
  ASSERT_EQ(::symlink("/dev/zero", zeroGrp.c_str()), 0);
  for (const std::string& path : {fifoGrp, zeroGrp}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(DownloadTo(kTessaly, path), RM_STATUS_ERROR_INCOMP_IMAGE);
    EXPECT_EQ(FFS_DownloadFile(static_cast<int32_t>(kTessaly), "/prg", path.c_str()), RM_STATUS_ERROR)
        << "the object writer refuses it too, rather than writing it empty";
    EXPECT_EQ(sim::fc::FlashObjects(Sim(kTessaly)).count("/prg"), 0u);
  }
}

// The file becomes the /prg object byte for byte, with no engine called and no reset asked for.
// Its length is 8 bytes more than 4096, so it is not a whole multiple of that size.
TEST_F(Download, GrpFileOfATessalyBoardBecomesItsFirmwareObject) {
  UseFakes();
  const ImageBytes grp = testing_support::GrpFile(false, 4096 + 8);
  EXPECT_EQ(DownloadTo(kTessaly, files.Put("image.grp", grp)), 0u);
  EXPECT_EQ(sim::fc::FlashObjects(Sim(kTessaly)).at("/prg"), grp);
  EXPECT_EQ(fake.relative + fake.absolute + fake.absolute2Mb, 0);
  EXPECT_TRUE(Env(kTessaly).resets.empty());
}

TEST_F(Download, ZeroizeFlagAfterAGoodDownloadGivesTheZeroizeAnswer) {
  UseFakes();
  fake.zeroize = 1;
  const uint32_t zeroized = UpdateLumbraeFirmware(kRom, files.Put("image.prg", PrgImage({})).c_str());
  // The expected value comes from calling ZeroizeSecurityData on the same board, so the test holds
  // whatever that call returns here.
  EXPECT_EQ(zeroized, ZeroizeSecurityData(kRom));
  // The fake still reports the zeroize flag with this failure, so the result shows that the flag
  // is ignored unless the download succeeded.
  fake.answers = {RM_STATUS_ERROR_FW_CHECKSUM};
  EXPECT_EQ(UpdateLumbraeFirmware(kRom, files.Put("image.prg", PrgImage({})).c_str()), RM_STATUS_ERROR_FW_CHECKSUM)
      << "only a good download zeroizes";
}

// A null name and a well-formed name that matches no board give different errors, and download and
// reset agree on both. Neither gets as far as an engine.
TEST_F(Download, EntryRefusals) {
  UseFakes();
  const std::string path = files.Put("image.prg", PrgImage({}));
  EXPECT_EQ(RMDL_DownloadFirmware(nullptr, path.c_str()), RM_STATUS_ERROR_INVALID_ARGUMENT);
  HBA_NAME unknown{{0x10, 0x00, 0x00, 0x00, 0xC9, 0xEE, 0xEE, 0xEE}};
  EXPECT_EQ(RMDL_DownloadFirmware(&unknown, path.c_str()), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
  EXPECT_EQ(RMDL_ResetHBA(&unknown, 1), RM_STATUS_ERROR_INVALID_WWN_FORMAT);
  EXPECT_EQ(RMDL_ResetHBA(nullptr, 1), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(fake.relative, 0);
  EXPECT_EQ(RMDL_VerifyFirmware(), 0u);
}

TEST_F(Download, ResetByBoardKind) {
  const HBA_NAME plain = Name(kRom), tessaly = Name(kTessaly);
  // Codes recorded before the reset are dropped, so the offline and online codes found below come
  // from it.
  Env(kRom).codes.clear();
  EXPECT_EQ(RMDL_ResetHBA(&plain, 3), 0u);
  EXPECT_TRUE(Env(kRom).resets.empty()) << "a plain board is restarted";
  ASSERT_FALSE(Env(kRom).codes.empty());
  EXPECT_NE(std::find(Env(kRom).codes.begin(), Env(kRom).codes.end(), sim::fc::set_diag::kOffline),
            Env(kRom).codes.end());
  // Online must be the last code, or the restarted board would be left offline.
  EXPECT_EQ(Env(kRom).codes.back(), sim::fc::set_diag::kOnline);
  EXPECT_EQ(RMDL_ResetHBA(&tessaly, 3), 0u);
  EXPECT_EQ(Env(kTessaly).resets, std::vector<uint32_t>{1}) << "type 1 whatever was asked";
  EXPECT_EQ(BoardStatusWord(kTessaly), 0u);
}

// Each board kind resets through a different driver call, so each needs its own fault: the reset
// call for kTessaly and the diagnostic-state call for kRom.
TEST_F(Download, ResetTheDriverRefusesIsAFailure) {
  const HBA_NAME tessaly = Name(kTessaly), plain = Name(kRom);
  sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_RESET, sim::fc::Fault::InvocationFails(1));
  EXPECT_EQ(RMDL_ResetHBA(&tessaly, 1), RM_STATUS_ERROR);
  sim::fc::TheDriver().InjectFault(cb::BRFC_MGMT_SETDIAG, sim::fc::Fault::InvocationFails(1, 10));
  EXPECT_EQ(RMDL_ResetHBA(&plain, 1), RM_STATUS_ERROR);
  // Removes what is left of the fault, so the next reset shows that the earlier failure did not
  // leave the board unusable.
  sim::fc::TheDriver().ClearFaults();
  EXPECT_EQ(RMDL_ResetHBA(&plain, 1), 0u);
  const ResetRequest* none = nullptr;
  EXPECT_EQ(RMDL_Reset(none), RM_STATUS_ERROR_BUFFER_ALLOCATION);
}

// A reset takes the same port lock as a download and reports the same busy result when another
// process holds it.
TEST_F(Download, ResetWithTheLockHeldElsewhereIsBusy) {
  LockSide(0);
  api_test::PortLockChild child(kRom, true);
  ASSERT_TRUE(child.Holding());
  const HBA_NAME plain = Name(kRom);
  EXPECT_EQ(RMDL_ResetHBA(&plain, 1), RM_STATUS_ERROR_ADAPTER_BUSY);
  EXPECT_TRUE(child.Release());
  LockSide(1);
}

TEST_F(Download, ConvergedFileWithoutTheModelGivesTheLookupFailure) {
  const std::string ufi = files.Put("image.ufi", testing_support::UfiFile({.generation = 3}));
  uint32_t asic = 0, port = 0;
  // The lookup is called first for its own error, which the download must hand back unchanged.
  // Requiring it to be nonzero keeps the comparison from passing on two successes.
  const uint32_t lookup = CvnGetCNAPortDiscoConfigTagsByBoardNum(256, &asic, &port);
  ASSERT_NE(lookup, 0u) << "no converged model in this program";
  EXPECT_EQ(DownloadCNAFirmware(256, ufi.c_str()), lookup);
}

// Every byte is printed as two lower-case hex digits, so 0x0C gives "0c", and no newline follows
// the name.
TEST(DownloadWwn, PrintedAsObjectHba) {
  const uint8_t name[8] = {0x10, 0x00, 0x00, 0x00, 0xC9, 0xAB, 0x0C, 0x01};
  testing::internal::CaptureStdout();
  printfWwn(name);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ObjectHba=10:00:00:00:c9:ab:0c:01");
}

}  // namespace
