#include "port/clock.h"

#include <sys/select.h>

#include <atomic>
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

}  // namespace

Clock& CurrentClock() { return *g_clock.load(std::memory_order_acquire); }

void SetClock(Clock* clock) {
  g_clock.store(clock != nullptr ? clock : &g_system_clock, std::memory_order_release);
}

}  // namespace port
