/*
 * The one time seam of the libraries.
 *
 * Every sleep, retry pause and clock read of libvrk and libmavrik goes
 * through the clock installed here. The process starts with the system
 * clock; a test installs a clock of its own so that retry budgets run in
 * milliseconds while the test still sees every pause that was asked for.
 */
#ifndef PORT_CLOCK_H
#define PORT_CLOCK_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "port/export.h"

namespace port {

class PORT_API Clock {
 public:
  virtual ~Clock() = default;
  /* Wall-clock time (CLOCK_REALTIME). */
  virtual timespec Realtime() = 0;
  /* Time that never goes back (CLOCK_MONOTONIC). */
  virtual timespec Monotonic() = 0;
  /* Blocks the calling thread for `d`. */
  virtual void Sleep(std::chrono::microseconds d) = 0;

  /* Reads the wall clock into `t`: 0, or -1 with errno set when it cannot
   * be read (`t` then unchanged). The system clock answers as
   * clock_gettime(CLOCK_REALTIME) does; by default Realtime() and 0. */
  virtual int ReadRealtime(timespec* t) {
    *t = Realtime();
    return 0;
  }
  /* Blocks the calling thread for `d` and says how the wait ended: 0 when
   * the time passed, -1 with errno set when a signal cut it short or it
   * could not be waited. The system clock waits in select() with no
   * descriptors; by default Sleep(d) and 0. */
  virtual int Pause(std::chrono::microseconds d) {
    Sleep(d);
    return 0;
  }
};

/* The clock in use: the system clock unless a test installed another. */
PORT_API Clock& CurrentClock();

/* Installs `clock` for the whole process; nullptr restores the system clock.
 * The caller keeps ownership and must outlive its use. */
PORT_API void SetClock(Clock* clock);

/* Gives the calling thread a stop flag: once it is true, the thread's
 * Sleep and Pause below return at once (Pause with -1 and EINTR), and a
 * long wait already begun ends within 100 ms, so a worker asked to stop
 * leaves its retry loops promptly. nullptr takes the flag away. */
PORT_API void SetThreadStopFlag(const std::atomic<bool>* flag);
/* The clock's Sleep and Pause, cut short by the thread's stop flag. */
PORT_API void SleepUnlessStopped(std::chrono::microseconds d);
PORT_API int PauseUnlessStopped(std::chrono::microseconds d);

/* Shorthands over CurrentClock(). */
inline timespec Realtime() { return CurrentClock().Realtime(); }
inline timespec Monotonic() { return CurrentClock().Monotonic(); }
inline std::time_t Now() { return Realtime().tv_sec; }
inline void Sleep(std::chrono::microseconds d) { SleepUnlessStopped(d); }
inline void SleepMs(std::uint32_t ms) { Sleep(std::chrono::milliseconds(ms)); }
inline void SleepSeconds(std::uint32_t s) { Sleep(std::chrono::seconds(s)); }
inline int ReadRealtime(timespec* t) { return CurrentClock().ReadRealtime(t); }
inline int Pause(std::chrono::microseconds d) { return PauseUnlessStopped(d); }

/* Milliseconds of monotonic time, for measuring intervals. */
inline std::uint64_t MonotonicMs() {
  const timespec t = Monotonic();
  return static_cast<std::uint64_t>(t.tv_sec) * 1000u +
         static_cast<std::uint64_t>(t.tv_nsec) / 1000000u;
}

}  // namespace port

#endif
