/*
 * The elapsed time of one call, measured on the clock seam by the caller's
 * own timer, so that calls timed at once on several threads each see
 * their own interval.
 */
#ifndef MGMT_BASE_CALL_TIMER_H
#define MGMT_BASE_CALL_TIMER_H

#include <cstdint>
#include <ctime>

#include "base/log.h"
#include "mavrik/log.h"
#include "mavrik/options.h"
#include "port/clock.h"

/* Whole seconds and the microseconds beyond them. */
struct ElapsedTime {
  uint32_t seconds;
  uint32_t micros;
};

class CallTimer {
 public:
  CallTimer() : start_(port::Monotonic()) {}

  /* The time since construction. */
  ElapsedTime Elapsed() const {
    const timespec end = port::Monotonic();
    const int64_t nanos = (static_cast<int64_t>(end.tv_sec) - start_.tv_sec) * 1000000000 +
                          (static_cast<int64_t>(end.tv_nsec) - start_.tv_nsec);
    const int64_t micros = nanos < 0 ? 0 : nanos / 1000;
    return {static_cast<uint32_t>(micros / 1000000), static_cast<uint32_t>(micros % 1000000)};
  }

 private:
  timespec start_;
};

/* Runs one driver service; under kLogTiming logs how long it took, on the
 * service's own timer. */
template <class Call>
auto LogServiceTime(uint32_t board, const char* service, Call call) {
  if ((Options.LOG_MODE & kLogTiming) == 0) return call();
  const CallTimer timer;
  const auto result = call();
  const ElapsedTime e = timer.Elapsed();
  LogMessage2(LogFp, "board = %d, %s completed in %d.%06d seconds", static_cast<int>(board), service,
              static_cast<int>(e.seconds), static_cast<int>(e.micros));
  return result;
}

#endif
