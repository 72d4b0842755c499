#include "common/status_texts.h"

#include <chrono>
#include <cstdio>

#include "common/number_format.h"

namespace qor8 {

namespace {

constexpr double kSecondsPerDay = 86400;

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::string TimeOfDayText(double secondsSinceMidnight) {
  return FormatTime(secondsSinceMidnight / kSecondsPerDay, "hh:mm:ss");
}

std::string DateText(std::int32_t day) {
  using namespace std::chrono;
  constexpr int kUnixEpochDay = 25569;  // 1 January 1970 as a whole-day value
  const year_month_day ymd{sys_days{days{day - kUnixEpochDay}}};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return text;
}

std::optional<std::string> EditionCaptionRow(const EditionTitles& titles, int editionCode) {
  // Model and title (31), ten blanks, maker (15), fourteen blanks, town (15): neutral texts.
  if (editionCode < 1 || editionCode > 12) return std::nullopt;
  const std::string title = titles[static_cast<std::size_t>((editionCode - 1) / 2)];
  return Padded(title, 31) + std::string(10, ' ') + Padded("QOR-8 SHAKER CO", 15) +
         std::string(14, ' ') + Padded("SPRINGFIELD", 15);
}

}  // namespace qor8
