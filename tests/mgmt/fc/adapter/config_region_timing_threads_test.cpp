/* Config-region mailboxes timed at once on two threads: each call's line
 * gives at least the time its own mailbox took, however the calls of the
 * other thread fall around it. */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/options.h"
#include "fc_fixture.h"
#include "mavrik/config_regions.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "mavrik/status.h"

namespace fc_test {
namespace {

constexpr int kCalls = 200;

class TimingThreads : public FcTest {
 protected:
  // Options and LogFp are globals that this test overwrites, so both are saved before
  // SetOptionsDefaults and the temporary log take their place.
  void SetUp() override {
    FcTest::SetUp();
    saved_ = Options;
    savedLog_ = LogFp;
    SetOptionsDefaults();
    LogFp = std::tmpfile();
    ASSERT_NE(LogFp, nullptr);
  }
  void TearDown() override {
    // The temporary file is closed while LogFp still points to it; restoring first would close the
    // saved log instead.
    std::fclose(LogFp);
    LogFp = savedLog_;
    Options = saved_;
    FcTest::TearDown();
  }

  RM_OPTIONS saved_{};
  FILE* savedLog_ = nullptr;
};

TEST_F(TimingThreads, EachCallLogsItsOwnInterval) {
  std::vector<sim::fc::Board> boards = {sim::fc::MakeBoard(0), sim::fc::MakeBoard(1)};
  UseBoards(boards);
  /* Board 0's mailbox takes 250 ms, board 1's 500 ms. */
  for (uint32_t n : {0u, 1u}) {
    const auto took = std::chrono::milliseconds(250 * (n + 1));
    sim::fc::SetMailboxHandler(*driver().FindBoard(n), 0x02, [this, took](sim::fc::MailboxCall&) {
      // Both handlers advance the same test clock, so a call on one board can also span time added
      // by the other thread. That is why the check below is a lower bound and not an exact figure.
      clock->Advance(took);
      return sim::fc::kMbxSuccess;
    });
  }
  Options.LOG_MODE = 0x200000;
  std::vector<std::thread> threads;
  for (uint32_t n : {0u, 1u})
    threads.emplace_back([n] {
      uint8_t record[20];
      for (int i = 0; i < kCalls; ++i) EXPECT_EQ(BFS_ReadNvParms(n, record), RM_STATUS_OK);
    });
  for (auto& t : threads) t.join();
  Options.LOG_MODE = 0;

  std::rewind(LogFp);
  std::string text;
  // The character stays an int until it has been compared with EOF, so a 0xFF byte cannot end the
  // loop early.
  for (int ch; (ch = std::fgetc(LogFp)) != EOF;) text += static_cast<char>(ch);
  int lines[2] = {0, 0};
  const std::string marker = "board = ";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    unsigned board = 0, seconds = 0, micros = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at, "board = %u, VRK_IssueMboxWithRetry completed in %u.%u seconds", &board,
                          &seconds, &micros),
              3);
    ASSERT_LT(board, 2u);
    ++lines[board];
    // Six digits after the point make the fraction a count of microseconds. Board 1 logging
    // 0.500000 gives 0 * 1000000 + 500000, which just meets its bound of 250000 * 2.
    EXPECT_GE(seconds * 1000000u + micros, 250000u * (board + 1)) << "board " << board;
  }
  EXPECT_EQ(lines[0], kCalls);
  EXPECT_EQ(lines[1], kCalls);
}

}  // namespace
}  // namespace fc_test
