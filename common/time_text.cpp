/*
 * Turns a time of day and a whole-day number into fixed-layout text, the time through the shared
 * number formatter as a fraction of a day (43200 s is 0.5) and the date through the chrono
 * calendar.
 */
#include "common/time_text.h"

#include <chrono>
#include <cstdio>

#include "common/number_format.h"

namespace qor8 {
namespace {
constexpr double kSecondsPerDay = 86400;
}  // namespace

std::string TimeOfDayText(double secondsSinceMidnight) {
  return FormatTime(secondsSinceMidnight / kSecondsPerDay, "hh:mm:ss");
}

std::string DateText(std::int32_t day) {
  using namespace std::chrono;
  constexpr int kUnixEpochDay = 25569;  // 1 January 1970 as a whole-day value
  // Day 25570 is one day past the epoch, giving 1970-01-02; earlier days count negative.
  const year_month_day ymd{sys_days{days{day - kUnixEpochDay}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

}  // namespace qor8
