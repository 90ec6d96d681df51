/* libvrk's first set-up in a fresh process: what it does before any board
 * was enumerated, its first platform registration, and the log it opens
 * once for the process. Each runs alone in its process. */
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "fake_clock.h"
#include "registration.h"
#include "trace.h"
#include "vrk/driver_info.h"
#include "vrk/log.h"
#include "vrk_fixture.h"

namespace {

using vrk_test::VrkTest;

TEST_F(VrkTest, BoardIndexIsRefusedBeforeAnyEnumeration) {
  std::uint32_t location[12];
  // No enumeration has run, so there is no valid index yet and even 0 is refused.
  EXPECT_EQ(VRK_GetPCIIds(0, location), 3);
}

TEST_F(VrkTest, NoDriverGivesNoBoardsAndLogsTheFailureEachTime) {
  ConfigureLog("0");
  // Platform registration fails from here on. Both entry points try it and log a failure, and the
  // count must stay at 0; a count left at 1 would make the last Enumerate skip the registration it
  // needs.
  driver().SetLoaded(false);
  VRK_BOARD_INFO records[VRK_MAX_BOARDS];
  EXPECT_EQ(Enumerate(), 0);
  EXPECT_EQ(VRK_InitDiagEnv(records, VRK_MAX_BOARDS), 0);
  EXPECT_EQ(vrk::refcnt, 0);
  int failures = 0;
  for (const std::string& line : LogLines())
    if (line.find("Management init failure: x1001.") != std::string::npos) ++failures;
  EXPECT_EQ(failures, 2);
  driver().SetLoaded(true);
  EXPECT_EQ(Enumerate(), 4) << "a later set-up registers again";
}

TEST_F(VrkTest, LinesCarryStampFunctionLineAndCaller) {
  // Seconds since 1970 for midnight UTC on 29 February 2000, so the stamps below can be compared
  // as fixed text.
  testing_support::ScopedFakeClock clock(951782400);
  ConfigureLog("0xF");
  ASSERT_EQ(Enumerate(), 4);
  // Set after the enumeration, so that the failed call is the last line of the log.
  driver().InjectFault(sim::fc::cb::BRFC_MGMT_LOG_MSG, sim::fc::Fault::InvocationFails(0x55));
  EXPECT_EQ(LogMsg("x"), 0x55);
  const auto lines = LogLines();
  ASSERT_GE(lines.size(), 4u);
  // The stamp takes 19 characters, and padding plus function name 27 more (16 + 11 here), so the
  // source line number stands at 46 to 50 in every line. It is copied from the line itself, since
  // it changes with the source.
  EXPECT_EQ(lines[0], "2000-02-29T00:00:00" + std::string(16, ' ') + "OpenLogger:" + lines[0].substr(46, 5) +
                          " **Start log conf[vrktest xf]");
  EXPECT_NE(lines[1].find(" Lib[11.2.156.19] Vendor[CRV:brfc-mgmt] Version[2.0.1-1] Callbacks[78]"),
            std::string::npos)
      << lines[1];
  const std::string id = "id[" + std::to_string(::getpid()) + ":" + std::to_string(vrk::TraceThreadId()) + "]";
  EXPECT_NE(lines[2].find("vrk_mgmt_init:"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find(" Init handle[0x"), std::string::npos) << lines[2];
  EXPECT_TRUE(lines[2].ends_with("] refcnt[1:1] " + id)) << lines[2];
  const std::string& call = lines[3];
  EXPECT_TRUE(std::regex_match(call, std::regex(R"(2000-02-29T00:00:00  \s{13}InitDiagEnv:[ \d]{5} call: BRFC_MGMT_INITBRDS id\[\d+:\d+\])")))
      << call;
  const std::string& err = lines.back();
  EXPECT_TRUE(std::regex_match(err, std::regex(R"(2000-02-29T00:00:00  \s{18}LogMsg:[ \d]{5} cmd err: \s{11}BRFC_MGMT_LOG_MSG brd\[-1\] stat\[x55:x0\] id\[\d+:\d+\])")))
      << err;
}

TEST_F(VrkTest, NoConfigurationMeansNoLog) {
  ASSERT_EQ(Enumerate(), 4);
  EXPECT_EQ(LogMsg("x"), 0);
  EXPECT_EQ(vrk::fLogger, nullptr);
  EXPECT_FALSE(std::ifstream("/scratch/log/libvrk.log").good());
}

TEST_F(VrkTest, LogIsOwnerOnlyAndNeverFollowsAPlantedLink) {
  sim::sandbox::WriteFile("/scratch/elsewhere", "");
  // The link is in place before the log is first opened. Opening must fail and leave the target
  // empty.
  ASSERT_EQ(::symlink("/scratch/elsewhere", "/scratch/log/libvrk.log"), 0);
  ConfigureLog("F");
  ASSERT_EQ(Enumerate(), 4);
  EXPECT_EQ(vrk::fLogger, nullptr);
  struct stat st{};
  ASSERT_EQ(::stat("/scratch/elsewhere", &st), 0);
  EXPECT_EQ(st.st_size, 0);
  ::unlink("/scratch/log/libvrk.log");
  // A failed attempt does not use up the one opening per process: with the link gone, the next
  // enumeration creates the file.
  ASSERT_EQ(Enumerate(), 4);
  ASSERT_EQ(::stat("/scratch/log/libvrk.log", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
