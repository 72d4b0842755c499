/*
 * Builds the texts of a status panel and the two time calculations beside them. NumberCaption goes
 * through JoinedCaption and so overwrites the same static buffer, while ProfileNameCaption returns
 * a string of its own.
 */
#include "common/status_texts.h"

#include <cmath>

#include "common/number_format.h"

namespace qor8 {

namespace {

std::string Padded(std::string text, std::size_t width) {
  // Cuts a longer text as well as filling a shorter one, so the columns after it never shift.
  text.resize(width, ' ');
  return text;
}

}  // namespace

std::optional<std::string> EditionCaptionRow(const EditionTitles& titles, int editionCode) {
  // Model and title (31), ten blanks, maker (15), fourteen blanks, town (15): neutral texts.
  if (editionCode < 1 || editionCode > 12) return std::nullopt;
  // Codes 1 and 2 give index 0, 11 and 12 give index 5.
  const std::string title = titles[static_cast<std::size_t>((editionCode - 1) / 2)];
  return Padded(title, 31) + std::string(10, ' ') + Padded("QOR-8 SHAKER CO", 15) +
         std::string(14, ' ') + Padded("SPRINGFIELD", 15);
}

const std::optional<std::string>& KeptEditionCaption::For(const EditionTitles& titles, int editionCode) {
  // `made_` lets a first call with code 0 through, which equals the initial `edition_`; the titles
  // are not compared.
  if (!made_ || editionCode != edition_) {
    edition_ = editionCode;
    caption_ = EditionCaptionRow(titles, editionCode);
    made_ = true;
  }
  return caption_;
}

const std::string& JoinedCaption(std::initializer_list<std::string_view> parts) {
  static std::string text;
  // A part must not view this buffer, as it is emptied before the parts are read.
  text.clear();
  for (std::string_view part : parts) text += part;
  return text;
}

const std::string& NumberCaption(const char* prefix, double value, const char* pattern, const char* suffix) {
  return JoinedCaption({prefix, FormatNumber(value, pattern), suffix});
}

std::string_view CaptionTail(std::string_view text, std::size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

std::string ProfileNameCaption(std::string_view profileFileName, std::size_t count) {
  const auto folder = profileFileName.find_last_of('/');
  const std::string_view tail =
      CaptionTail(folder == std::string_view::npos ? profileFileName : profileFileName.substr(folder + 1), count);
  return tail.starts_with(' ') ? std::string(tail) : " " + std::string(tail);  // " DEFAULT PROFILE" has its blank
}

double ElapsedTimeValue(double seconds) {
  constexpr double kSecondsPerDay = 86400;
  const double minutes = std::floor(seconds / 60);
  // 119.7 s is 1 minute and 59.7 s, which rounds to 60 and gives 120 s in all.
  return (minutes * 60 + std::nearbyint(seconds - 60 * minutes)) / kSecondsPerDay;
}

bool CursorTimedOut(double now, double cursorTime) {
  constexpr double kCursorSeconds = 3;
  const double since = now - cursorTime;
  // Shown at 86399 and checked at 1, the difference is -86398: timed out.
  return since > kCursorSeconds || since < 0;
}

}  // namespace qor8
