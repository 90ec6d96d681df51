#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <ctime>
#include <limits>
#include <regex>
#include <utility>

#include "fake_clock.h"
#include "trace.h"
#include "vrk/log.h"
#include "vrk_fixture.h"

namespace {

using vrk_test::VrkTest;

/* The largest second a timeval holds: 2038-01-19T03:14:07 where time_t has
 * 32 bits (32-bit x86), far beyond the cases below where it has 64. */
constexpr std::int64_t kLastSecond = std::numeric_limits<time_t>::max();

std::string Stamp(std::int64_t seconds) {
  EXPECT_TRUE(std::in_range<time_t>(seconds)) << seconds << " does not fit a time_t";
  timeval tv{static_cast<time_t>(seconds), 999999};
  char text[24];
  EXPECT_EQ(brfc_GetTimeOfDay(&tv, text, sizeof text), 19);
  return text;
}

std::string GmtimeStamp(std::int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  tm parts{};
  gmtime_r(&t, &parts);
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

TEST(TimeStamp, BoundariesAndLeapDays) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00"},
      {2678399, "1970-01-31T23:59:59"},
      {2678400, "1970-02-01T00:00:00"},
      {951782400, "2000-02-29T00:00:00"},
      {946684799, "1999-12-31T23:59:59"},
      {1709251200, "2024-03-01T00:00:00"},
      {1709164800, "2024-02-29T00:00:00"},
      {2147483647, "2038-01-19T03:14:07"},
      {4107456000, "2100-02-28T00:00:00"},
      {4107542400, "2100-03-01T00:00:00"},
  };
  for (const auto& c : cases) {
    if (c.seconds > kLastSecond) continue;
    EXPECT_EQ(Stamp(c.seconds), c.text) << c.seconds;
  }
}

TEST(TimeStamp, AgreesWithGmtimeAcrossCenturies) {
  const std::int64_t last = std::min<std::int64_t>(13'000'000'000, kLastSecond);
  for (std::int64_t t = 0; t < last; t += 7'777'777 + t % 86'400)
    ASSERT_EQ(Stamp(t), GmtimeStamp(t)) << t;
}

TEST(TimeStamp, SmallOrMissingBufferIsNotOverrun) {
  timeval tv{951782400, 0};
  char text[8] = "xxxxxxx";
  EXPECT_EQ(brfc_GetTimeOfDay(&tv, text, 5), 19);
  EXPECT_STREQ(text, "2000");
  EXPECT_EQ(brfc_GetTimeOfDay(&tv, nullptr, 24), 19);
  EXPECT_EQ(brfc_GetTimeOfDay(&tv, text, 0), 19);
}

TEST(TimeStamp, LeapYears) {
  EXPECT_EQ(brfc_isLeap(1900), 0);
  EXPECT_EQ(brfc_isLeap(2000), 1);
  EXPECT_EQ(brfc_isLeap(2024), 1);
  EXPECT_EQ(brfc_isLeap(2023), 0);
  EXPECT_EQ(brfc_isLeap(2100), 0);
}

struct Kinds {
  int call = 0, ok = 0, err = 0;
};

Kinds CountKinds(const std::vector<std::string>& lines) {
  Kinds k;
  for (const std::string& l : lines) {
    k.call += l.find(" call: ") != std::string::npos;
    k.ok += l.find(" cmd ok:  ") != std::string::npos;
    k.err += l.find(" cmd err: ") != std::string::npos;
  }
  return k;
}

TEST_F(VrkTest, LevelSelectsTheCommandLines) {
  /* Six boards answer the enumeration (26 instances fail silently), two of
   * them FCoE functions that get no board index; then one driver-wide
   * command succeeds and one fails. */
  const struct {
    const char* level;
    Kinds expected;
  } cases[] = {
      {"8", {34, 0, 0}}, {"6", {0, 7, 1}}, {"0x0C", {34, 0, 1}}, {"0", {0, 0, 0}}, {"F", {34, 7, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ::unlink("/scratch/log/libvrk.log");
    if (vrk::fLogger != nullptr) std::fclose(vrk::fLogger);
    vrk::fLogger = nullptr; /* the next set-up opens a fresh log */
    ConfigureLog(c.level);
    ASSERT_EQ(Enumerate(), 4);
    EXPECT_EQ(LogMsg("hello"), 0);
    driver().InjectFault(sim::fc::cb::BRFC_MGMT_LOG_MSG, sim::fc::Fault::DriverStatus(0xBAD0007));
    EXPECT_EQ(LogMsg("hello"), 0xBAD0007);
    const auto lines = LogLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("**Start log conf[vrktest x"), std::string::npos) << lines[0];
    const Kinds k = CountKinds(lines);
    EXPECT_EQ(k.call, c.expected.call);
    EXPECT_EQ(k.ok, c.expected.ok);
    EXPECT_EQ(k.err, c.expected.err);
  }
}

TEST_F(VrkTest, ASecondSetUpRereadsTheLevel) {
  ConfigureLog("8");
  ASSERT_EQ(Enumerate(), 4);
  EXPECT_EQ(vrk::LogLevel, 8u);
  ConfigureLog("6");
  ASSERT_EQ(Enumerate(), 4);
  EXPECT_EQ(vrk::LogLevel, 6u);
  sim::sandbox::WriteFile("/scratch/libvrk.conf", "onlyname\n");
  ASSERT_EQ(Enumerate(), 4);
  EXPECT_EQ(vrk::LogLevel, 0u) << "fewer than two tokens";
}

}  // namespace
