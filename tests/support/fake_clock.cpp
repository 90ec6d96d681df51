#include "fake_clock.h"

#include <numeric>

namespace testing_support {
namespace {

timespec ToTimespec(std::time_t base, std::chrono::microseconds d) {
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(d);
  timespec t{};
  t.tv_sec = base + static_cast<std::time_t>(secs.count());
  t.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(d - secs).count());
  return t;
}

}  // namespace

FakeClock::FakeClock(std::time_t start) : start_(start) {}
FakeClock::~FakeClock() = default;

timespec FakeClock::Realtime() {
  std::lock_guard<std::mutex> lock(mu_);
  return ToTimespec(start_, elapsed_);
}

timespec FakeClock::Monotonic() {
  std::lock_guard<std::mutex> lock(mu_);
  return ToTimespec(1000, elapsed_);
}

void FakeClock::Sleep(std::chrono::microseconds d) {
  std::lock_guard<std::mutex> lock(mu_);
  sleeps_.push_back(d);
  elapsed_ += d;
}

void FakeClock::Advance(std::chrono::microseconds d) {
  std::lock_guard<std::mutex> lock(mu_);
  elapsed_ += d;
}

std::vector<std::chrono::microseconds> FakeClock::Sleeps() const {
  std::lock_guard<std::mutex> lock(mu_);
  return sleeps_;
}

std::chrono::microseconds FakeClock::Slept() const {
  std::lock_guard<std::mutex> lock(mu_);
  return std::accumulate(sleeps_.begin(), sleeps_.end(), std::chrono::microseconds{0});
}

void FakeClock::Clear() {
  std::lock_guard<std::mutex> lock(mu_);
  sleeps_.clear();
}

}  // namespace testing_support
