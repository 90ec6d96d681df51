/* Firmware files of the bridge ASIC: their check with its log texts and
 * results, and the download into the simulated ASIC. */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/obrenne_firmware.h"
#include "mavrik/entry_points.h"
#include "mavrik/log.h"
#include "mavrik/repository.h"
#include "mavrik/status.h"
#include "obrenne_file_fixture.h"
#include "obrenne_test_fixture.h"

namespace {

using namespace obrenne_test;

// Writes firmware files into a scratch directory and takes them through the file check with its
// codes 400 to 409, the download, and the entry point that maps those codes to library statuses.
// The files come from ObrenneFile, valid unless a test changes a field. The library's log goes to
// a temporary file for the length of a test, and reading it also empties it, so one check's text
// is compared at a time. The journal and the image kept by the simulated ASIC show what a download
// sent.
const std::string kDir = "/tmp/obrenne-fw/";
const std::string kFile = kDir + "fw.bin";

class ObrenneFirmware : public ObrenneBoards {
 protected:
  void SetUp() override {
    ObrenneBoards::SetUp();
    std::filesystem::create_directories(kDir);
    savedLog_ = LogFp;
    LogFp = log_ = std::tmpfile();
  }
  void TearDown() override {
    // LogFp goes back before the file is closed, so the library does not hold a closed stream.
    LogFp = savedLog_;
    std::fclose(log_);
    std::filesystem::remove_all(kDir);
    ObrenneBoards::TearDown();
  }
  /* The library log since the last call. */
  std::string TakeLog() {
    std::fflush(log_);
    std::string text;
    // C requires a flush or a repositioning between writing and reading the same stream; here both
    // are done.
    std::rewind(log_);
    for (int c; (c = std::fgetc(log_)) != EOF;) text.push_back(static_cast<char>(c));
    // Truncating does not move the file position. Without this rewind the next log text would land
    // at the old offset, behind a gap of zero bytes.
    std::rewind(log_);
    if (ftruncate(fileno(log_), 0) != 0) ADD_FAILURE() << "cannot empty the log";
    return text;
  }
  /* The commands sent, as (code, first argument). */
  static std::vector<std::pair<uint32_t, uint32_t>> Sequence() {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    // The first argument is the mode for a set-mode, the kind for a reset and the file size for a
    // download.
    for (const auto& c : asic::Journal()) out.emplace_back(c.Word(0), c.Word(1));
    return out;
  }

 private:
  std::FILE* log_ = nullptr;
  std::FILE* savedLog_ = nullptr;
};

// Opens the texts of the validation errors. The open error, code 400, has a text of its own.
constexpr char kValidation[] = "\nObrenne Firmware File Validation Error:";

TEST_F(ObrenneFirmware, EachCheckHasItsCodeItsTextAndItsStatus) {
  // Starts from a valid file of 32 + 64 + 16 = 112 bytes and changes what the case names. The
  // fixture computes the checksum over header and data after a change, so a wrong header field
  // still has a matching checksum and reaches its own check.
  const auto with = [](std::function<void(ObrenneFile&)> change) {
    ObrenneFile f;
    change(f);
    return f.Bytes();
  };
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t code, status;
    std::string text;
  } cases[] = {
      {"4,098 bytes", std::vector<uint8_t>(4098), 401, RM_STATUS_ERROR_BAD_CHECKSUM,
       std::string(kValidation) + "\nError 1: File Size is not mod-4"},
      {"shorter than the header", std::vector<uint8_t>(28), 402, RM_STATUS_ERROR_BAD_CHECKSUM,
       std::string(kValidation) + "\nError 2: obrenne_image_hdr_t.file_length != file size: "},
      {"file length", with([](ObrenneFile& f) { f.fileLength = 100; }), 402, RM_STATUS_ERROR_BAD_CHECKSUM,
       std::string(kValidation) + "\nError 2: obrenne_image_hdr_t.file_length != file size: Int=100, Ext=112"},
      {"checksum", with([](ObrenneFile& f) { f.checksum = 0x12345678; }), 403, RM_STATUS_ERROR_BAD_CHECKSUM, ""},
      {"versions", with([](ObrenneFile& f) { f.trailerVersion = 7; }), 404, RM_STATUS_ERROR_BAD_CHECKSUM,
       std::string(kValidation) + "\nError 4: obrenne_image_hdr_t.version != obrenne_version_hdr_t.version"},
      {"checksum offset", with([](ObrenneFile& f) { f.checksumOffset = 104; }), 405, RM_STATUS_ERROR_BAD_CHECKSUM,
       std::string(kValidation) + "\nError 5: obrenne_image_hdr_t.checksum_offset != file size minus 4 bytes"},
      {"padded 2", with([](ObrenneFile& f) { f.padded = 2; }), 406, RM_STATUS_ERROR_BAD_CHECKSUM,
       std::string(kValidation) + "\nError 6: obrenne_version_hdr_t.padded: invalid"},
      {"padded 0, image length size - 20", with([](ObrenneFile& f) { f.imageLength = 92; }), 407,
       RM_STATUS_ERROR_BAD_CHECKSUM, std::string(kValidation) + "\nError 7: obrenne_image_hdr_t.image_length: invalid"},
      {"padded 1, image length size - 16",
       with([](ObrenneFile& f) {
         // With padding 1 the image length must be 112 - 20 = 92. The 96 set here is size - 16,
         // the right value for padding 0.
         f.padded = 1;
         f.imageLength = 96;
       }),
       408, RM_STATUS_ERROR_BAD_CHECKSUM, std::string(kValidation) + "\nError 8: obrenne_image_hdr_t.image_length: invalid"},
      {"type 3", with([](ObrenneFile& f) { f.type = 3; }), 409, RM_STATUS_ERROR_BAD_CHECKSUM,
       std::string(kValidation) + "\nError 9: obrenne_version_hdr_t.type: invalid"},
      {"type 2", with([](ObrenneFile& f) { f.type = 2; }), 0, RM_STATUS_OK, ""},
      {"padded 1, image length below", with([](ObrenneFile& f) { f.padded = 1; }), 0, RM_STATUS_OK, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(kFile, c.bytes);
    // 99 and 0 are marks: a failed check must leave the type at 99, while the size is written
    // either way.
    uint32_t type = 99, size = 0;
    EXPECT_EQ(VerifyObrenneFirmwareFile(kFile.c_str(), &type, &size), c.code);
    EXPECT_EQ(size, c.bytes.size()) << "the size also when a check fails";
    const auto size32 = static_cast<uint32_t>(c.bytes.size());
    // The trailer starts at size - 16 and its type is the second word, hence size - 12.
    EXPECT_EQ(type, c.code == 0 ? ObrenneFile::Word(c.bytes, size32 - 12) : 99u) << "the trailer's type on success";
    EXPECT_EQ(MapObrenneFwDownloadStatus(c.code), c.status);
    const std::string log = TakeLog();
    // The checksum case leaves its text empty because its log includes a computed sum; the next
    // test compares that text. On success the log must be empty.
    if (!c.text.empty() || c.code == 0) {
      EXPECT_EQ(log, c.text);
    }
  }
}

// The swapped file reverses the numbers but not the versions or the checksum. XOR works on each
// byte position by itself, so the sum over the stored words agrees on either host without a swap.
TEST_F(ObrenneFirmware, TheChecksumWordsCompareAsStoredOnEitherHost) {
  ObrenneFile f;
  f.type = 2;
  for (uint32_t endian : {0u, 1u}) {
    SCOPED_TRACE(endian);
    gHostEndian = endian;
    // File and host order change together: the same numbers must come out of both forms.
    f.swapped = endian == 1;
    WriteBytes(kFile, f.Bytes());
    uint32_t type = 0, size = 0;
    EXPECT_EQ(VerifyObrenneFirmwareFile(kFile.c_str(), &type, &size), 0u);
    EXPECT_EQ(type, 2u);
  }
  /* A wrong checksum prints both sums as numbers. */
  gHostEndian = 0;
  f.swapped = false;
  f.checksum = 0x0000ABCD;
  WriteBytes(kFile, f.Bytes());
  // The checksum word lies outside the range it sums, so the file with the right checksum gives
  // the sum that the check computes for the wrong one.
  f.checksum.reset();
  const uint32_t computed = ObrenneFile::Word(f.Bytes(), f.Size() - 4);
  uint32_t type = 0, size = 0;
  EXPECT_EQ(VerifyObrenneFirmwareFile(kFile.c_str(), &type, &size), 403u);
  char sums[64];
  std::snprintf(sums, sizeof sums, "CS(internal)=0x0000ABCD, CS(computed)=0x%08X", computed);
  EXPECT_EQ(TakeLog(), std::string(kValidation) + "\nError 3: 32-bit XOR Checksum Error: " + sums);
}

TEST_F(ObrenneFirmware, AFileThatCannotBeReadIs400) {
  // 77 marks a size that nobody wrote; a file that cannot be opened has none to report.
  uint32_t type = 0, size = 77;
  EXPECT_EQ(VerifyObrenneFirmwareFile((kDir + "missing.bin").c_str(), &type, &size), 400u);
  EXPECT_EQ(size, 77u) << "no size known";
  EXPECT_EQ(TakeLog(), "\nObrenne Firmware File Open Error:");
  EXPECT_EQ(MapObrenneFwDownloadStatus(400), RM_STATUS_ERROR_OPENING_RESOURCE);
  std::filesystem::create_directories(kDir + "dir.bin");
  EXPECT_EQ(VerifyObrenneFirmwareFile((kDir + "dir.bin").c_str(), &type, &size), 400u) << "a directory";
  // Opening a FIFO to read normally blocks until a writer comes, and none does here, so a check
  // that waited would hang the test.
  ASSERT_EQ(::mkfifo((kDir + "fifo.bin").c_str(), 0600), 0);
  EXPECT_EQ(VerifyObrenneFirmwareFile((kDir + "fifo.bin").c_str(), &type, &size), 400u) << "a FIFO, not waited on";
  EXPECT_EQ(VerifyObrenneFirmwareFile(nullptr, &type, &size), 400u);
}

// An attempt is a set-mode to 1, or a reset with 1 under DBG_MODE 0x800, and then the download. A
// refused first attempt brings a reset with 1 and one more try; under 0x800 that reset also
// prepares the retry, so it appears once. The closing reset with 0 follows an accepted download
// only.
TEST_F(ObrenneFirmware, DownloadSequences) {
  using Seq = std::vector<std::pair<uint32_t, uint32_t>>;
  constexpr uint32_t M = OBRENNE_CMD_SET_MODE, R = OBRENNE_CMD_RESET, D = OBRENNE_CMD_DOWNLOAD, S = 112;
  const struct {
    const char* name;
    uint32_t dbgMode;
    unsigned refused;
    uint32_t status;
    Seq sent;
  } cases[] = {
      {"first attempt", 0, 0, RM_STATUS_OK, {{M, 1}, {D, S}, {R, 0}}},
      {"DBG_MODE 0x800", 0x800, 0, RM_STATUS_OK, {{R, 1}, {D, S}, {R, 0}}},
      {"second attempt", 0, 1, RM_STATUS_OK, {{M, 1}, {D, S}, {R, 1}, {M, 1}, {D, S}, {R, 0}}},
      {"both refused", 0, 2, RM_STATUS_ERROR, {{M, 1}, {D, S}, {R, 1}, {M, 1}, {D, S}}},
      {"0x800, second attempt", 0x800, 1, RM_STATUS_OK, {{R, 1}, {D, S}, {R, 1}, {D, S}, {R, 0}}},
  };
  ObrenneFile f;
  f.type = 2;
  const std::vector<uint8_t> bytes = f.Bytes();
  WriteBytes(kFile, bytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    asic::ClearJournal();
    Options.DBG_MODE = c.dbgMode;
    Asic(kOnline).refused_downloads = c.refused;
    // The image of the previous case would otherwise pass for this one's.
    Asic(kOnline).image.clear();
    EXPECT_EQ(CRM_ObrenneDownload(kOnline, kFile.c_str(), 0), c.status);
    EXPECT_EQ(Sequence(), c.sent) << "no set-mode after the download";
    const auto downloads = asic::Sent(D);
    ASSERT_FALSE(downloads.empty());
    EXPECT_EQ(downloads[0].Word(2), 2u) << "the image type in word 2";
    // Three words come before the file: command code, size and image type, 12 bytes.
    EXPECT_EQ(downloads[0].bytes.size(), 12 + bytes.size());
    if (c.status == RM_STATUS_OK) {
      EXPECT_EQ(Asic(kOnline).image, bytes) << "the file as stored";
      EXPECT_EQ(Asic(kOnline).fw_type, asic::kFwOperational);
    }
  }
}

TEST_F(ObrenneFirmware, DownloadReadsTheFileOnceAndSendsWhatItChecked) {
  ObrenneFile f;
  WriteBytes(kFile, f.Bytes());
  // The watch is set after the file is written, so the open for writing is not counted. Without
  // IN_NONBLOCK the read loop would wait for more events in place of ending.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, kFile.c_str(), IN_OPEN), 0);
  EXPECT_EQ(CRM_ObrenneDownload(kOnline, kFile.c_str(), 0), RM_STATUS_OK);
  int opens = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
    for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
      opens += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) != 0;
  ::close(watch);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(Asic(kOnline).image, f.Bytes());
}

// Type 3 fails the last of the file checks, code 409.
TEST_F(ObrenneFirmware, RefusedDownloadsSendNothing) {
  ObrenneFile f;
  f.type = 3;
  WriteBytes(kFile, f.Bytes());
  EXPECT_EQ(CRM_ObrenneDownload(kOnline, kFile.c_str(), 0), 409u);
  // The file is still the invalid one, yet the board's status comes back, so the ASIC is looked
  // for before the file is judged.
  EXPECT_EQ(CRM_ObrenneDownload(kPlain, kFile.c_str(), 0), RM_STATUS_ERROR_HW_OR_FW_NOT_SUPPORTED);
  EXPECT_EQ(CRM_ObrenneDownload(kOnline, (kDir + "missing.bin").c_str(), 0), 400u);
  EXPECT_TRUE(asic::Journal().empty());

  /* Through the entry point, from the repository, mapped. */
  const std::string inRepository = std::string(clientRepository) + "obrenne.bin";
  std::filesystem::create_directories(clientRepository);
  WriteBytes(inRepository, f.Bytes());
  // The file exists in the repository alone, so the directory in the given path is dropped and the
  // base name looked up there. CRM_ObrenneDownload returned the raw 409; here it arrives mapped.
  EXPECT_EQ(LRM_ObrenneDownload(Port(kOnline), "/elsewhere/obrenne.bin", 0), RM_STATUS_ERROR_BAD_CHECKSUM);
  f.type = 1;
  WriteBytes(inRepository, f.Bytes());
  Asic(kOnline).refused_downloads = 2;
  EXPECT_EQ(LRM_ObrenneDownload(Port(kOnline), "obrenne.bin", 0), RM_STATUS_ERROR) << "both attempts refused";
  // The two refusals were used up by the call above, so the same file now goes through.
  EXPECT_EQ(LRM_ObrenneDownload(Port(kOnline), "obrenne.bin", 0), RM_STATUS_OK);
  // TearDown removes kDir only, so the repository's file is deleted here.
  std::filesystem::remove(inRepository);
}

}  // namespace
