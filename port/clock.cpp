#include "port/clock.h"

#include <sys/select.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

namespace port {
namespace {

class SystemClock final : public Clock {
 public:
  timespec Realtime() override { return Read(CLOCK_REALTIME); }
  timespec Monotonic() override { return Read(CLOCK_MONOTONIC); }
  void Sleep(std::chrono::microseconds d) override { std::this_thread::sleep_for(d); }
  int ReadRealtime(timespec* t) override { return clock_gettime(CLOCK_REALTIME, t); }
  int Pause(std::chrono::microseconds d) override {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d);
    timeval wait{};
    wait.tv_sec = static_cast<time_t>(seconds.count());
    wait.tv_usec = static_cast<suseconds_t>((d - seconds).count());
    return select(0, nullptr, nullptr, nullptr, &wait);
  }

 private:
  static timespec Read(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return t;
  }
};

SystemClock g_system_clock;
std::atomic<Clock*> g_clock{&g_system_clock};

/* Slice of a stoppable wait: how late a stop may be noticed. */
constexpr std::chrono::microseconds kStopSlice = std::chrono::milliseconds(100);
thread_local const std::atomic<bool>* t_stop = nullptr;

bool StopRequested() { return t_stop != nullptr && t_stop->load(); }

}  // namespace

Clock& CurrentClock() { return *g_clock.load(std::memory_order_acquire); }

void SetClock(Clock* clock) {
  g_clock.store(clock != nullptr ? clock : &g_system_clock, std::memory_order_release);
}

void SetThreadStopFlag(const std::atomic<bool>* flag) { t_stop = flag; }

void SleepUnlessStopped(std::chrono::microseconds d) {
  if (t_stop == nullptr) return CurrentClock().Sleep(d);
  while (d.count() > 0 && !StopRequested()) {
    const auto slice = std::min(d, kStopSlice);
    CurrentClock().Sleep(slice);
    d -= slice;
  }
}

int PauseUnlessStopped(std::chrono::microseconds d) {
  if (t_stop == nullptr) return CurrentClock().Pause(d);
  while (d.count() > 0 && !StopRequested()) {
    const auto slice = std::min(d, kStopSlice);
    if (CurrentClock().Pause(slice) != 0) return -1;
    d -= slice;
  }
  if (!StopRequested()) return 0;
  errno = EINTR;
  return -1;
}

}  // namespace port
