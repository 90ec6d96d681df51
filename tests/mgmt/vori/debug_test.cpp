/* The model's log: levels, area mask, line format and the log file. */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fake_clock.h"
#include "other_user.h"
#include "sandbox.h"
#include "scoped_paths.h"
#include "vori/core/debug.h"

namespace {

// Checks the model's log by writing through pdebug and reading the file at VORI_LOG_PATH back as
// text. LogFile leaves the opening to the test, for paths that are already taken; LogTest opens
// the log beforehand and holds the clock still, so whole lines can be compared. When the path is a
// link or another user's file, opening leaves vori_log_fp null and pdebug must cope with that. The
// last test is about the allocation counter instead.
std::string Log() {
  std::ifstream in(VORI_LOG_PATH);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/* No log file before or after a test, the log closed and the level as
 * the test found it. */
class LogFile : public testing::Test {
 protected:
  void TearDown() override {
    // Closed here, before the member that looks after the paths is destroyed, so the file is no
    // longer open when it is removed.
    vori_close_log();
    vori_debug_level = level_;
  }
  const int32_t level_ = vori_debug_level;
  testing_support::ScopedPaths made_{VORI_LOG_PATH, "/tmp/elsewhere"};
};

class LogTest : public LogFile {
 protected:
  void SetUp() override { vori_open_log(); }
  // Midnight UTC on 1 January 2026 in seconds since 1970, the time stamp expected in the lines
  // below.
  testing_support::ScopedFakeClock clock_{1767225600};
};

TEST_F(LogTest, LevelsAndAreaDecideWhatIsWritten) {
  ASSERT_NE(vori_log_fp, nullptr);
  // ERROR is level 3, so it is dropped at 2 and passes at 6.
  vori_debug_level = 2;
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "hidden\n");
  vori_debug_level = 6;
  // Even a fatal message at the highest level is dropped when its area is not in the mask.
  pdebug(4, VORI_LOG_FATAL, "other area\n");
  pdebug(VORI_AREA_BACKEND, VORI_LOG_ERROR, "shown %d\n", 7);
  pdebug(VORI_AREA_CORE, VORI_LOG_DEBUG, "plain\n");
  const std::string pid = std::to_string(getpid());
  EXPECT_EQ(Log(), "Thu Jan  1 00:00:00 2026," + pid + ",   ERROR:shown 7\n" + "Thu Jan  1 00:00:00 2026," + pid +
                       ",   plain\n");
}

TEST_F(LogTest, LogFileIsOwnerOnly) {
  struct stat st {};
  ASSERT_EQ(stat(VORI_LOG_PATH, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogFile, PlantedLinkIsNeverFollowed) {
  ASSERT_EQ(symlink("/tmp/elsewhere", VORI_LOG_PATH), 0);
  vori_open_log();
  EXPECT_EQ(vori_log_fp, nullptr);
  struct stat st {};
  // Opening through the link would have created the target, so its absence shows that the link was
  // not followed.
  EXPECT_NE(lstat("/tmp/elsewhere", &st), 0);
  vori_debug_level = 6;
  pdebug(VORI_AREA_CORE, VORI_LOG_FATAL, "goes nowhere\n");
}

TEST_F(LogFile, LogMadeFirstByAnotherUserIsLeftAlone) {
  sim::sandbox::WriteFile(VORI_LOG_PATH, "theirs\n");
  GIVE_TO_OTHER_USER_OR_SKIP(VORI_LOG_PATH);
  vori_open_log();
  EXPECT_EQ(vori_log_fp, nullptr);
  vori_debug_level = 6;
  pdebug(VORI_AREA_CORE, VORI_LOG_FATAL, "goes nowhere\n");
  EXPECT_EQ(Log(), "theirs\n");
}

TEST(Allocations, AreCounted) {
  const int32_t before = vori_counter;
  void* p = vori_dmalloc(16);
  EXPECT_EQ(vori_counter, before + 1);
  vori_dfree(p);
  // Freeing null must not lower the counter, or it would end one below where it began.
  vori_dfree(nullptr);
  EXPECT_EQ(vori_counter, before);
}

}  // namespace
