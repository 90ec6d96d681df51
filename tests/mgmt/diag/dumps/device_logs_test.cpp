/* The Holvick board's non-volatile event log and the Tessaly board's
 * firmware dump object, through the simulated driver and boards of the
 * started library (board 0 a Holvick port, board 2 a Tessaly one). */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "diag/dumps/asic_logs.h"
#include "diag/dumps/flash_dump_object.h"
#include "event_log_state.h"
#include "fake_clock.h"
#include "fc_driver.h"
#include "flash_object_state.h"
#include "logs_fixture.h"
#include "mailbox.h"
#include "mavrik/status.h"

namespace {

using logs_test::Bytes;
using logs_test::BytesOf;
using logs_test::ReadBack;
using Reads = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kHolvick = 0, kTessaly = 2;

sim::fc::Board& Board(uint32_t instance) { return *sim::fc::TheDriver().FindBoard(instance); }

Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  return b;
}

/* Temporary files of the sandbox for the .txt, .dmp and .bin streams. */
class DeviceLogs : public testing::Test {
 protected:
  void SetUp() override {
    for (FILE** f : {&txt_, &dmp_, &bin_}) {
      *f = std::tmpfile();
      ASSERT_NE(*f, nullptr);
    }
    Clean();
  }
  void TearDown() override {
    Clean();
    for (FILE* f : {txt_, dmp_, bin_}) std::fclose(f);
  }
  static void Clean() {
    Board(kHolvick).Area<sim::fc::EventLogState>() = {};
    Board(kHolvick).Area<sim::fc::MailboxState>().armed.clear();
    Board(kHolvick).Area<sim::fc::MailboxState>().images.clear();
    sim::fc::ResetFlashObjects(Board(kTessaly));
    sim::fc::TheDriver().ClearFaults();
  }
  static void Fresh(FILE*& f) {
    std::fclose(f);
    f = std::tmpfile();
    ASSERT_NE(f, nullptr);
  }
  static sim::fc::EventLogState& Log() { return Board(kHolvick).Area<sim::fc::EventLogState>(); }
  static size_t StatusQueries() {
    size_t n = 0;
    for (const auto& image : Board(kHolvick).Area<sim::fc::MailboxState>().images) n += image[1] == 0x37;
    return n;
  }

  testing_support::ScopedFakeClock clock_;
  FILE* txt_ = nullptr;
  FILE* dmp_ = nullptr;
  FILE* bin_ = nullptr;
};

/* The .dmp host block record of the log. */
std::string NvRecord(const Bytes& log) {
  std::string r =
      "\x83\x9B"
      "Non-Volatile Log Data: ";
  r += std::string("\0\x9B", 2);
  const uint32_t n = static_cast<uint32_t>(log.size());
  r += {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16)};
  return r + std::string(log.begin(), log.end());
}

TEST_F(DeviceLogs, EventLogReadWholeOrInBlocks) {
  struct Case {
    const char* what;
    size_t size;
    std::optional<uint32_t> limit;
    Reads reads;
  };
  const Case cases[] = {
      {"at once", 2500, std::nullopt, {{0, 2500}}},
      {"unreadable at once: blocks of 1,024", 2500, 2000, {{0, 2500}, {0, 1024}, {1024, 1024}, {2048, 452}}},
      {"a last block of a whole 1,024", 2048, 1500, {{0, 2048}, {0, 1024}, {1024, 1024}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(txt_);
    Fresh(dmp_);
    Log() = {};
    Log().log = Pattern(c.size);
    Log().read_limit = c.limit;
    ASSERT_EQ(Dump_HolvickNVLog(kHolvick, txt_, dmp_), RM_STATUS_OK);
    EXPECT_EQ(Log().reads, c.reads);
    EXPECT_TRUE(ReadBack(dmp_) == NvRecord(*Log().log)) << "the host block record of the whole log";
    EXPECT_EQ(ReadBack(txt_).substr(0, 77),
              "Non-Volatile Log Data: \n Non-Volatile Log Dump is included in the DMP file\n\n");
  }
}

TEST_F(DeviceLogs, EventLogThatCannotBeRead) {
  const std::string notIncluded = " Non-Volatile Log Dump is not included in the DMP file\n\n";
  struct Case {
    const char* what;
    uint16_t armed;  // status of the next status queries (0: none)
    unsigned count;
    bool log;
    const char* item;
    size_t queries;
  };
  const Case cases[] = {
      {"status 0x12: no log", 0, 0, false, "NV Log not supported by the driver", 1},
      {"refused", 0xFC, 1, true, "NV Log not supported by the driver", 1},
      {"ten busy answers", 0xFF, 10, true, "Error in getting NV Log status", 10},
      {"another failure", 0x01, 1, true, "Error in getting NV Log status", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(txt_);
    Clean();
    if (c.log) Log().log = Pattern(64);
    if (c.armed != 0) sim::fc::ArmMailboxStatus(Board(kHolvick), 0x37, c.armed, c.count);
    EXPECT_EQ(Dump_HolvickNVLog(kHolvick, txt_, dmp_), RM_STATUS_ERROR);
    EXPECT_EQ(ReadBack(txt_), std::string("Non-Volatile Log Data: ") + c.item + "\n" + notIncluded);
    EXPECT_EQ(StatusQueries(), c.queries);
    EXPECT_TRUE(Log().reads.empty());
  }
  EXPECT_EQ(ReadBack(dmp_), "") << "no record";
}

TEST_F(DeviceLogs, EventLogWhoseBlockFails) {
  Log().log = Pattern(2500);
  Log().read_limit = 0;
  EXPECT_EQ(Dump_HolvickNVLog(kHolvick, txt_, dmp_), RM_STATUS_ERROR);
  EXPECT_EQ(Log().reads, (Reads{{0, 2500}, {0, 1024}}));
  EXPECT_EQ(ReadBack(dmp_), "");
}

TEST_F(DeviceLogs, EventLogBusyThenRead) {
  Log().log = Pattern(16);
  sim::fc::ArmMailboxStatus(Board(kHolvick), 0x37, 0xFF, 9);
  EXPECT_EQ(Dump_HolvickNVLog(kHolvick, txt_, dmp_), RM_STATUS_OK);
  EXPECT_EQ(StatusQueries(), 10u);
  EXPECT_TRUE(ReadBack(dmp_) == NvRecord(*Log().log));
}

/* The .bin file of a dump: header record, image head, size, image, end. */
std::string BinFile(const char* text, const Bytes& image) {
  std::string b = "\xF0" + std::string(text) + std::string(1, '\0');
  b.append(4 - b.size() % 4, '\0');
  b += std::string("\x8A\0\0\0", 4);
  const uint32_t n = static_cast<uint32_t>(image.size());
  b += std::string(reinterpret_cast<const char*>(&n), 4);
  b += std::string(image.begin(), image.end());
  return b + std::string("\x82\0\0\0", 4);
}

TEST_F(DeviceLogs, FlashDumpForcedAndCopied) {
  Board(kTessaly).Area<sim::fc::FlashObjectState>().induced_dump = Pattern(64);
  uint32_t available = 7;
  EXPECT_EQ(Dump_IsFFSDumpAvailable(kTessaly, &available), RM_STATUS_ERROR_INVALID_HANDLE);
  EXPECT_EQ(available, 0u) << "no object yet";
  ASSERT_EQ(Dump_ForceFFSDump(kTessaly), RM_STATUS_OK);
  EXPECT_EQ(Dump_IsFFSDumpAvailable(kTessaly, &available), RM_STATUS_OK);
  EXPECT_EQ(available, 1u);
  ASSERT_EQ(Dump_GetFFSDump(kTessaly, bin_, 1), RM_STATUS_OK);
  const std::string bin = ReadBack(bin_);
  EXPECT_TRUE(bin == BinFile(kDumpByLibrary, Pattern(64)));
  EXPECT_EQ(bin.substr(0, 56), "\xF0" + std::string(kDumpByLibrary) + std::string("\0\0\0\x8A\0\0\0", 7))
      << "F0, the 48-character text, its NUL, two zero bytes, the image head";
  EXPECT_EQ(Dump_DeleteFFSDump(kTessaly), RM_STATUS_OK);
  EXPECT_EQ(Dump_DeleteFFSDump(kTessaly), RM_STATUS_ERROR_INVALID_HANDLE) << "deleted";
}

TEST_F(DeviceLogs, FlashDumpSizesAndTheFirmwaresText) {
  struct Case {
    size_t size;
    uint32_t forced;
  };
  for (const Case c : {Case{1002, 0}, Case{1, 1}, Case{1024, 0}, Case{2051, 1}}) {
    SCOPED_TRACE(c.size);
    Fresh(bin_);
    sim::fc::FlashObjects(Board(kTessaly))[kFlashDumpObject] = Pattern(c.size);
    ASSERT_EQ(Dump_GetFFSDump(kTessaly, bin_, c.forced), RM_STATUS_OK);
    EXPECT_TRUE(ReadBack(bin_) == BinFile(c.forced == 1 ? kDumpByLibrary : kDumpByFirmware, Pattern(c.size)))
        << "copied whole";
  }
}

TEST_F(DeviceLogs, FlashDumpAbsentEmptyOrNotForced) {
  EXPECT_EQ(Dump_GetFFSDump(kTessaly, bin_, 1), RM_STATUS_ERROR_INVALID_HANDLE);
  sim::fc::FlashObjects(Board(kTessaly))[kFlashDumpObject] = {};
  uint32_t available = 7;
  EXPECT_EQ(Dump_IsFFSDumpAvailable(kTessaly, &available), RM_STATUS_OK);
  EXPECT_EQ(available, 0u) << "size 0";
  EXPECT_EQ(Dump_GetFFSDump(kTessaly, bin_, 1), RM_STATUS_OK);
  EXPECT_EQ(ReadBack(bin_), "") << "nothing written";
  EXPECT_EQ(Dump_GetFFSDump(kTessaly, nullptr, 1), RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(Dump_IsFFSDumpAvailable(kTessaly, nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);

  sim::fc::TheDriver().InjectFault(sim::fc::cb::BRFC_MGMT_INDUCE_DUMP, sim::fc::Fault::DriverStatus(1));
  EXPECT_EQ(Dump_ForceFFSDump(kTessaly), RM_STATUS_ERROR_DUMP_NO_STREAM) << "a force answered other than 4";
}

TEST(FlashDumpBin, HeaderRecordsEndOnWholeWords) {
  for (uint32_t forced : {0u, 1u}) {
    const Bytes record = FlashDumpHeaderRecord(forced);
    const std::string text = forced == 1 ? kDumpByLibrary : kDumpByFirmware;
    EXPECT_EQ(record.size() % 4, 0u);
    EXPECT_EQ(record.front(), kBinHeaderSid);
    EXPECT_EQ(std::string(record.begin() + 1, record.begin() + 1 + static_cast<long>(text.size())), text);
    const size_t zeros = record.size() - 1 - text.size();
    EXPECT_TRUE(zeros >= 2 && zeros <= 5) << "the NUL and 1 to 4 zero bytes";
  }
  EXPECT_EQ(FlashDumpHeaderRecord(1).size(), 52u);
  EXPECT_EQ(FlashDumpHeaderRecord(0).size(), 64u);
}

TEST(FlashDumpBin, AFailedWriteIs179) {
  FILE* readOnly = std::fopen("/proc/self/stat", "r");
  ASSERT_NE(readOnly, nullptr);
  const uint32_t image[2] = {1, 2};
  EXPECT_EQ(Dump_BuildFFSBinFile(image, 8, readOnly, 1), RM_STATUS_ERROR_WRITING_FILE);
  std::fclose(readOnly);
  EXPECT_EQ(Dump_BuildFFSBinFile(image, 8, nullptr, 1), RM_STATUS_ERROR_WRITING_FILE);
}

}  // namespace
