/*
 * A test clock: sleeps return at once and advance virtual time, and every
 * pause asked for is recorded, so retry budgets are checked in milliseconds.
 */
#ifndef TESTS_SUPPORT_FAKE_CLOCK_H
#define TESTS_SUPPORT_FAKE_CLOCK_H

#include <chrono>
#include <mutex>
#include <vector>

#include "port/clock.h"

namespace testing_support {

class FakeClock final : public port::Clock {
 public:
  /* Starts at `start` seconds of wall-clock time (UTC). */
  explicit FakeClock(std::time_t start = 1767225600 /* 2026-01-01 00:00:00 */);
  ~FakeClock() override;

  timespec Realtime() override;
  timespec Monotonic() override;
  void Sleep(std::chrono::microseconds d) override;

  /* Moves time on without a sleep. */
  void Advance(std::chrono::microseconds d);
  /* Every pause asked for since construction or Clear(), in order. */
  std::vector<std::chrono::microseconds> Sleeps() const;
  /* Sum of Sleeps(). */
  std::chrono::microseconds Slept() const;
  void Clear();

 private:
  mutable std::mutex mu_;
  std::chrono::microseconds elapsed_{0};
  std::time_t start_;
  std::vector<std::chrono::microseconds> sleeps_;
};

/* Installs a FakeClock for the life of the object. */
class ScopedFakeClock {
 public:
  explicit ScopedFakeClock(std::time_t start = 1767225600) : clock_(start) { port::SetClock(&clock_); }
  ~ScopedFakeClock() { port::SetClock(nullptr); }
  FakeClock* operator->() { return &clock_; }
  FakeClock& clock() { return clock_; }

 private:
  FakeClock clock_;
};

}  // namespace testing_support

#endif
