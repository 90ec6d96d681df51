/* The dump settings: the retention count of the preference file and the
 * dump directory of the main configuration file. */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "work_files.h"
#include "base/paths.h"
#include "file_text.h"
#include "mavrik/fc_periphery.h"
#include "mavrik/status.h"
#include "periphery_fakes.h"

namespace {

using api_test::Contents;
using periphery_test::Write;

constexpr const char* kConfig = paths::kMainConfigFile;
constexpr const char* kPref = paths::kPreferencesFile;

// Works on the real absolute paths, so the files are wiped before each test. The directory ds1 has
// to exist, because CRM_SetDumpDirectory looks its name up below /vmfs/volumes and refuses one it
// does not find.
class DumpSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    periphery_test::WipeFiles();
    std::filesystem::create_directories("/vmfs/volumes/ds1");
  }
  // The text set beforehand shows whether the call wrote at all: an empty result means it stored
  // an empty string, "untouched" means it left the buffer alone. The size may be given smaller
  // than the real buffer but must not exceed 256.
  static std::string Directory(uint32_t size = 256, uint32_t* status = nullptr) {
    char text[256] = "untouched";
    const uint32_t st = CRM_GetDumpDirectoryA(text, size);
    if (status != nullptr) *status = st;
    return text;
  }
};

TEST_F(DumpSettings, RetentionCountDefaultsToTenAndIsStored) {
  uint32_t count = 0;
  ASSERT_EQ(CRM_GetDumpRetentionCount(&count), RM_STATUS_OK);
  EXPECT_EQ(count, 10u);
  // The read itself has created the file with the default, so getting the count is also a write.
  EXPECT_EQ(Contents(kPref), "DumpFileRetentionCount:10\n");
  struct stat st{};
  ASSERT_EQ(::stat(kPref, &st), 0);
  // The mask leaves out the group bits, which depend on the umask. With a umask of 022 the mode is
  // 0640, and 0640 & 0607 is 0600.
  EXPECT_EQ(st.st_mode & 0607, 0600u);  // 0660 as the umask leaves it

  ASSERT_EQ(CRM_SetDumpRetentionCount(25), RM_STATUS_OK);
  ASSERT_EQ(CRM_GetDumpRetentionCount(&count), RM_STATUS_OK);
  EXPECT_EQ(count, 25u);
  EXPECT_EQ(Contents(kPref), "DumpFileRetentionCount:25\n");
}

TEST_F(DumpSettings, RetentionFileWithoutTheKeyGetsTen) {
  Write(kPref, "Other:3\n");
  uint32_t count = 0;
  ASSERT_EQ(CRM_GetDumpRetentionCount(&count), RM_STATUS_OK);
  EXPECT_EQ(count, 10u);
  // The default is appended and the foreign line is kept.
  EXPECT_EQ(Contents(kPref), "Other:3\nDumpFileRetentionCount:10\n");
}

TEST_F(DumpSettings, FailedRetentionStoreIsReportedAndKeepsTheOldCount) {
  ASSERT_EQ(CRM_SetDumpRetentionCount(7), RM_STATUS_OK);
  {
    // The rewrite's work file cannot be written.
    const testing_support::ScopedWritesFail writes_fail;
    EXPECT_EQ(CRM_SetDumpRetentionCount(30), RM_STATUS_ERROR_OPENING_RESOURCE);
  }
  // Read after the scope above has closed, so writing works again and the 7 comes from the file
  // that the failed rewrite left in place.
  uint32_t count = 0;
  ASSERT_EQ(CRM_GetDumpRetentionCount(&count), RM_STATUS_OK);
  EXPECT_EQ(count, 7u);
}

TEST_F(DumpSettings, SetDirectoryAddsOrReplacesEveryDumpDirLine) {
  struct Case {
    const char* before;
    const char* after;
  };
  // In the second case the last line has no newline; one must be added before the new entry, or
  // the result would be "B:2DumpDir:...". In the third both entries are replaced where they stand,
  // and the line between them keeps its place.
  const Case cases[] = {
      {"A:1\nB:2\n", "A:1\nB:2\nDumpDir:/vmfs/volumes/ds1\n"},
      {"A:1\nB:2", "A:1\nB:2\nDumpDir:/vmfs/volumes/ds1\n"},
      {"DumpDir:/x\nK:v\nDumpDir:/y\n", "DumpDir:/vmfs/volumes/ds1\nK:v\nDumpDir:/vmfs/volumes/ds1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Write(kConfig, c.before);
    ASSERT_EQ(CRM_SetDumpDirectory("ds1"), RM_STATUS_OK);
    EXPECT_EQ(Contents(kConfig), c.after);
    EXPECT_EQ(Directory(), "/vmfs/volumes/ds1");
  }
}

TEST_F(DumpSettings, SetDirectoryRefusals) {
  struct Case {
    const char* name;
    uint32_t status;
  };
  Write(kConfig, "K:v\n");
  // A name has to be a single path component, so a slash, "." and ".." are refused. A newline
  // would split the entry into two lines of the configuration file. A well-formed name without a
  // directory gets a status of its own.
  const Case cases[] = {{"a/b", RM_STATUS_ERROR_INVALID_ARGUMENT}, {".", RM_STATUS_ERROR_INVALID_ARGUMENT},
                        {"..", RM_STATUS_ERROR_INVALID_ARGUMENT},  {"d\ns", RM_STATUS_ERROR_INVALID_ARGUMENT},
                        {"", RM_STATUS_ERROR_INVALID_ARGUMENT},    {"absent", RM_STATUS_ERROR_TARGET_NOT_FOUND}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CRM_SetDumpDirectory(c.name), c.status);
  }
  EXPECT_EQ(CRM_SetDumpDirectory(nullptr), RM_STATUS_ERROR_INVALID_ARGUMENT);
  // Checked after all the refusals, so none of them may have touched the file.
  EXPECT_EQ(Contents(kConfig), "K:v\n");
  std::filesystem::remove(kConfig);
  // Setting needs an existing configuration file and does not create one, whereas reading without
  // the file succeeds with an empty text, as the next test shows.
  EXPECT_EQ(CRM_SetDumpDirectory("ds1"), RM_STATUS_ERROR_DRVPARAM_CONF_OPEN);
}

TEST_F(DumpSettings, GetDirectoryReadsTheFirstDumpDirLineWithAValue) {
  struct Case {
    const char* file;
    uint32_t status;
    const char* text;
  };
  // An empty value followed by a newline counts as found and hides the later entry, but an empty
  // value at the end of the file is reported like a missing key, with 70.
  const Case cases[] = {
      {"DumpDir:\nDumpDir:/later\n", RM_STATUS_OK, ""},
      {"K:v\nDumpDir:", 70, ""},
      {"K:v\n", 70, ""},
      {"X:DumpDir:/a\n", RM_STATUS_OK, "DumpDir:/a"},  // the text after the line's first ":"
      {"K:v\nDumpDir:/vmfs/volumes/ds1\n", RM_STATUS_OK, "/vmfs/volumes/ds1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Write(kConfig, c.file);
    uint32_t st = 0;
    EXPECT_EQ(Directory(256, &st), c.text);
    EXPECT_EQ(st, c.status);
  }
  Write(kConfig, "DumpDir:/vmfs/volumes/ds1\n");
  // Five bytes hold four characters and the terminator, and the shortened text is no error.
  EXPECT_EQ(Directory(5), "/vmf");
  uint32_t st = 0;
  EXPECT_EQ(Directory(0, &st), "untouched");
  EXPECT_EQ(st, RM_STATUS_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(CRM_GetDumpDirectoryA(nullptr, 10), RM_STATUS_ERROR_INVALID_ARGUMENT);
  std::filesystem::remove(kConfig);
  EXPECT_EQ(Directory(256, &st), "");
  EXPECT_EQ(st, RM_STATUS_OK);
  EXPECT_EQ(CRM_GetDumpDirectoryW(nullptr, 0), RM_STATUS_ERROR);
}

/* A process that dies while it writes the new file (here: past its file
 * size limit) leaves the old file whole at its path. */
TEST_F(DumpSettings, RewriteCutAfterItsTemporaryLeavesTheOldFile) {
  // More than 300 bytes, so the rewritten file is sure to grow past the 16 byte limit set in the
  // child.
  const std::string before = "K:" + std::string(300, 'v') + "\nDumpDir:/vmfs/volumes/old\n";
  Write(kConfig, before);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The default action of SIGXFSZ dumps core; a core limit of 0 keeps the child from leaving
    // such a file.
    const rlimit none{0, 0};
    const rlimit small{16, 16};
    ::setrlimit(RLIMIT_CORE, &none);
    ::setrlimit(RLIMIT_FSIZE, &small);
    // If the signal were ignored, the write would just fail, the child would exit normally and the
    // check for death by signal would not hold.
    std::signal(SIGXFSZ, SIG_DFL);
    // Expected not to return. If it does, _exit ends the child without running the rest of the
    // tests or the parent's exit handlers a second time.
    CRM_SetDumpDirectory("ds1");
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(testing_support::WorkFilesOf(kConfig).size(), 1u);  // it died after making it
  EXPECT_EQ(Contents(kConfig), before);
  EXPECT_EQ(CRM_SetDumpDirectory("ds1"), RM_STATUS_OK);  // a leftover work file is no obstacle
  EXPECT_EQ(Directory(), "/vmfs/volumes/ds1");
}

}  // namespace
