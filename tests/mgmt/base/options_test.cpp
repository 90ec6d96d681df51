#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/log.h"
#include "base/options.h"
#include "file_text.h"
#include "other_user.h"
#include "sandbox.h"
#include "scoped_paths.h"

namespace {

using api_test::Contents;

constexpr char kMain[] = "/etc/cim/corvane/corvaneRMConfig";

/* Reads `text` as rm.conf from the default path; returns what it printed. */
std::string ReadRmConf(const std::string& text) {
  sim::sandbox::WriteFile("/etc/cim/corvane/rm.conf", text);
  testing::internal::CaptureStdout();
  const uint32_t opened = OpenIniFile();
  if (opened == 1) ProcessIniFile();
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(opened, 1u);
  return printed;
}

class RmConf : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(&Options, 0, sizeof Options);
    SetOptionsDefaults();
  }
  void TearDown() override { Options = saved_; }
  const RM_OPTIONS saved_ = Options;
  testing_support::ScopedPaths made_{"/etc/cim/corvane/rm.conf"};
};

/* The library log's files, gone before and after each test, and the log
 * closed. */
class LibraryLogFile : public testing::Test {
 protected:
  void TearDown() override {
    if (LogFp != nullptr) std::fclose(LogFp);
    LogFp = nullptr;
  }
  testing_support::ScopedPaths made_{kMain, "/tmp/rm.log", "/tmp/logs", "/etc/victim"};
};

TEST_F(RmConf, LinesThatSetLogMode) {
  struct Case {
    const char* line;
    uint32_t log_mode;
  } cases[] = {
      {"log_mode = 0x1000\n", 4096}, {"LOG_MODE 4096\n", 4096}, {"LOG_MODE=0X1000\n", 4096},
      {"LOG_MODE = 3 // all\n", 3},  {"  / LOG_MODE = 1\n", 0},  {"LOG_MODE = on\n", 0},
      {"\n= 5\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Options.LOG_MODE = 0;
    EXPECT_EQ(ReadRmConf(c.line), "");
    EXPECT_EQ(Options.LOG_MODE, c.log_mode);
  }
}

TEST_F(RmConf, FillByteTakesTheLowByteAndDefaultsStay) {
  EXPECT_EQ(ReadRmConf("// only a comment\nFILLBYTE = 0x1FF\nREMOTE_HBA_WWPN = 10:00:00:00:c9:12:34:56\n"), "");
  EXPECT_EQ(Options.FILLBYTE, 0xFF);
  EXPECT_EQ(Options.INSIZER, 32u);
  EXPECT_EQ(Options.OUTSIZER, 128u);
  EXPECT_EQ(Options.INSIZEW, 32u);
  EXPECT_EQ(Options.OUTSIZEW, 128u);
  EXPECT_EQ(Options.DBG_MODE, 0u);
}

TEST_F(RmConf, UnknownTokenIsReportedWithItsLine) {
  const std::string printed = ReadRmConf("DBG_MODE=0x10\n# LOG_MODE = 1\nOUTSIZER 64\n");
  EXPECT_EQ(printed, "\nError, Unknown Token: file=/etc/cim/corvane/rm.conf, line=2, token=#");
  EXPECT_EQ(Options.DBG_MODE, 0x10u);
  EXPECT_EQ(Options.OUTSIZER, 64u);
}

TEST_F(RmConf, MissingFileKeepsDefaults) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(OpenIniFile(), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nFile Open Error:   file=/etc/cim/corvane/rm.conf");
  EXPECT_EQ(Options.INSIZER, 32u);
}

TEST_F(LibraryLogFile, BannerLandsAtTheConfiguredPath) {
  sim::sandbox::WriteFile(kMain, "LogFilePath:/tmp/logs/mavrik.log\n");
  sim::sandbox::WriteFile("/tmp/logs/mavrik.log", "earlier\n");
  OpenLogFile();
  ASSERT_NE(LogFp, nullptr);
  EXPECT_STREQ(LogFnFull, "/tmp/logs/mavrik.log");
  LogMessage(LogFp, "after");
  EXPECT_EQ(Contents("/tmp/logs/mavrik.log"), "earlier\n\n\nVTM VERSION:  11.2.156.0\nafter");
  OpenLogFile();  // reopening closes the old stream and appends again
  EXPECT_EQ(Contents("/tmp/logs/mavrik.log"), "earlier\n\n\nVTM VERSION:  11.2.156.0\nafter\n\nVTM VERSION:  11.2.156.0");
  std::fclose(LogFp);
  LogFp = nullptr;
}

TEST_F(LibraryLogFile, NewLogIsOwnerOnlyAndAPlantedLinkIsRefused) {
  OpenLogFile();  // the default path, /tmp/rm.log
  ASSERT_NE(LogFp, nullptr);
  struct stat st{};
  ASSERT_EQ(lstat("/tmp/rm.log", &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  std::fclose(LogFp);
  LogFp = nullptr;

  ::unlink("/tmp/rm.log");
  sim::sandbox::WriteFile("/etc/victim", "keep\n");
  ASSERT_EQ(symlink("/etc/victim", "/tmp/rm.log"), 0);
  testing::internal::CaptureStdout();
  OpenLogFile();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nFile Open Error:   file=/tmp/rm.log");
  EXPECT_EQ(LogFp, nullptr);
  EXPECT_EQ(Contents("/etc/victim"), "keep\n");
}

TEST_F(LibraryLogFile, LogMadeFirstByAnotherUserIsLeftClosed) {
  sim::sandbox::WriteFile("/tmp/rm.log", "theirs\n");
  GIVE_TO_OTHER_USER_OR_SKIP("/tmp/rm.log");
  testing::internal::CaptureStdout();
  OpenLogFile();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nFile Open Error:   file=/tmp/rm.log");
  EXPECT_EQ(LogFp, nullptr);
  EXPECT_EQ(Contents("/tmp/rm.log"), "theirs\n");
}

TEST(InstallDir, NarrowAndWideForms) {
  char buffer[32];
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(GetAppInstallDirA(buffer), 0u);
  EXPECT_EQ(std::string(buffer, 18), std::string("/etc/cim/corvane/\0x", 19).substr(0, 18));
  wchar_t wide[4] = {L'x', L'x', L'x', L'x'};
  EXPECT_EQ(GetAppInstallDirW(wide), 30u);
  EXPECT_EQ(wide[0], L'x');
}

}  // namespace
