#pragma once
// The time-of-day and date texts that panels, exports and clipboard texts show alike.

#include <cstdint>
#include <string>

namespace qor8 {

// 24-hour "hh:mm:ss" of a time of day in seconds.
std::string TimeOfDayText(double secondsSinceMidnight);
// "yyyy-mm-dd" of a whole-day number (days since 30 December 1899).
std::string DateText(std::int32_t day);

}  // namespace qor8
