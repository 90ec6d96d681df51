/* libvrk's own calendar: seconds since 1970 to a UTC time stamp. */
#include <cinttypes>
#include <cstdio>

#include "vrk/log.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kDaysPer400Years = 146097;

int DaysInYear(std::int64_t year) { return brfc_isLeap(static_cast<std::uint32_t>(year)) ? 366 : 365; }

int DaysInMonth(std::int64_t year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 1 && DaysInYear(year) == 366 ? 29 : kDays[month];
}

}  // namespace

extern "C" int brfc_isLeap(std::uint32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0;
}

extern "C" int brfc_GetTimeOfDay(const struct timeval* now, char* text, int size) {
  /* Times before 1970 do not come from the system clock; they show as its start. */
  const std::int64_t seconds = now != nullptr && now->tv_sec > 0 ? now->tv_sec : 0;
  std::int64_t days = seconds / kSecondsPerDay;
  const std::int64_t rest = seconds % kSecondsPerDay;
  /* Whole 400-year cycles first (1970 + 400k has the same calendar), then
   * year by year and month by month. */
  std::int64_t year = 1970 + 400 * (days / kDaysPer400Years);
  days %= kDaysPer400Years;
  while (days >= DaysInYear(year)) days -= DaysInYear(year++);
  int month = 0;
  while (days >= DaysInMonth(year, month)) days -= DaysInMonth(year, month++);
  const bool writable = text != nullptr && size > 0;
  return std::snprintf(writable ? text : nullptr, writable ? static_cast<std::size_t>(size) : 0,
                       "%04" PRId64 "-%02d-%02dT%02d:%02d:%02d", year, month + 1,
                       static_cast<int>(days) + 1, static_cast<int>(rest / 3600),
                       static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60));
}
