#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/log.h"
#include "fake_clock.h"

namespace {

/* A stream whose contents the test reads back. */
class CapturedStream {
 public:
  CapturedStream() : file_(std::tmpfile()) {}
  ~CapturedStream() { std::fclose(file_); }
  FILE* get() { return file_; }
  std::string Text() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    for (int c; (c = std::fgetc(file_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

 private:
  FILE* file_;
};

std::string Address(const void* p) {
  char text[32];
  std::snprintf(text, sizeof text, " (%08" PRIxPTR ")", reinterpret_cast<uintptr_t>(p));
  return text;
}

TEST(LibraryLog, NullStreamWritesNothing) {
  /* No log open: the writers drop the message, and nothing falls through
   * to the console instead. */
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  LogMessage(nullptr, "x");
  LogMessage2(nullptr, "%d", 1);
  rm_fprintf(nullptr, "%d", 1);
  LogWords(nullptr, "abc", 3, "label");
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LibraryLog, LogMessageWritesFormatCharactersAsTheyStand) {
  CapturedStream out;
  LogMessage(out.get(), "100%s %d");
  rm_fprintf(out.get(), " n=%d", 7);
  EXPECT_EQ(out.Text(), "\n100%s %d n=7");
}

TEST(LibraryLog, TimeStampedLine) {
  setenv("TZ", "UTC", 1);
  tzset();
  testing_support::ScopedFakeClock clock(1767225600 + 3723);  // 2026-01-01 01:02:03
  CapturedStream out;
  LogMessage2(out.get(), "board = %d", 2);
  const std::string expected = "\n(01-01-2026 01:02:03) pid=" + std::to_string(getpid()) +
                               ", th=" + std::to_string(static_cast<long>(pthread_self())) + ", board = 2";
  EXPECT_EQ(out.Text(), expected);
}

TEST(LibraryLog, LabelledDumpLines) {
  CapturedStream empty;
  const char none[1] = {0};
  LogWords(empty.get(), none, 0, "empty");
  EXPECT_EQ(empty.Text(), "\nempty" + Address(none));

  uint8_t bytes[33];
  for (int i = 0; i < 33; ++i) bytes[i] = static_cast<uint8_t>('A' + i % 26);
  bytes[1] = ' ';
  bytes[2] = 0x01;
  bytes[32] = 'z';
  CapturedStream out;
  LogWords(out.get(), bytes, 33, "buf");
  const std::string text = out.Text();
  const std::string head = "\nbuf" + Address(bytes);
  ASSERT_EQ(text.substr(0, head.size()), head);
  const std::string full =
      "\n  0000: 41200144 45464748 494a4b4c 4d4e4f50 51525354 55565758 595a4142 43444546"
      " A .DEFGHIJKLMNOPQRSTUVWXYZABCDEF";
  std::string last = "\n  0020: 7a      ";
  for (int group = 1; group < 8; ++group) last += "         ";
  last += " z";
  EXPECT_EQ(text.substr(head.size()), full + last);
}

TEST(LibraryLog, ConsoleDumps) {
  const uint32_t words[5] = {1, 2, 3, 4, 0xdeadbeef};
  testing::internal::CaptureStdout();
  DumpWords(words, 5);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nWord Dump\n0000: 00000001 00000002 00000003 00000004\n0010: deadbeef");

  const uint8_t bytes[3] = {'a', ' ', 0x7f};
  testing::internal::CaptureStdout();
  DumpBytesAscii(bytes, 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nByte Dump\n0000: 61 20 7f" + std::string(13 * 3, ' ') + " a..");

  testing::internal::CaptureStdout();
  DumpBytes(bytes, 3);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nByte Dump\n0000: 61 20 7f");
}

/* A clock whose wall-clock reads fail as clock_gettime fails. */
class UnreadableClock final : public port::Clock {
 public:
  timespec Realtime() override { return {}; }
  timespec Monotonic() override { return {}; }
  void Sleep(std::chrono::microseconds) override {}
  int ReadRealtime(timespec*) override {
    errno = EINVAL;
    return -1;
  }
};

TEST(LibraryLog, TimerStampsAnswerAsTheClockReadAndAFailedReadStoresNothing) {
  {
    testing_support::ScopedFakeClock clock(10);
    ASSERT_EQ(cvn_start_timer(), 0);
    clock->Advance(std::chrono::seconds(2));
    ASSERT_EQ(cvn_stop_timer(), 0);
  }
  UnreadableClock unreadable;
  port::SetClock(&unreadable);
  EXPECT_EQ(cvn_start_timer(), -1);
  EXPECT_EQ(cvn_stop_timer(), -1);
  port::SetClock(nullptr);
  uint32_t seconds = 0, fraction = 0;
  diff_timer(&seconds, &fraction);
  EXPECT_EQ(seconds, 2u) << "the stamps of the good reads stay";
  EXPECT_EQ(fraction, 0u);
}

TEST(LibraryLog, ElapsedTimeFractionIsNanosecondsOver1024) {
  testing_support::ScopedFakeClock clock(1);
  clock->Advance(std::chrono::milliseconds(900));
  EXPECT_EQ(cvn_start_timer(), 0);
  clock->Advance(std::chrono::milliseconds(1200));
  EXPECT_EQ(cvn_stop_timer(), 0);
  uint32_t seconds = 0, fraction = 0;
  diff_timer(&seconds, &fraction);
  EXPECT_EQ(seconds, 1u);
  EXPECT_EQ(fraction, 195312u);
}

}  // namespace
