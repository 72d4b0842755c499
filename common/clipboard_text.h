#pragma once
// The text table of a "Copy Data to Clipboard" command: items separated by commas with no blank
// added, every line ended by a carriage return alone, numbers in the sign-position form with a
// period (7 significant digits for single values, 15 for double ones; not finite: 0).

#include <cmath>
#include <string>

#include "common/clock.h"
#include "common/number_format.h"
#include "common/profile_record.h"
#include "common/time_text.h"

namespace qor8 {

inline std::string ClipboardSingle(double value) {
  return SignText(std::isfinite(value) ? static_cast<float>(value) : 0.0f, 7);
}

inline std::string ClipboardDouble(double value) {
  return SignText(std::isfinite(value) ? value : 0.0, 15);
}

class ClipboardTable {
 public:
  void Item(const std::string& item) {
    if (lineOpen_) text_ += ',';
    text_ += item;
    lineOpen_ = true;
  }
  void EndLine() {
    text_ += '\r';
    lineOpen_ = false;
  }
  void Line(const std::string& item) {
    Item(item);
    EndLine();
  }
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
  bool lineOpen_ = false;
};

// The settings and profile rows 0 to 200: the setting, the five numeric columns and the comment
// as it stands.
inline void ClipboardProfileRows(ClipboardTable& out, const ProfileRecordView& profile) {
  for (int n = 0; n <= kProfileRows; ++n) {
    out.Item(ClipboardSingle(profile.Params(n)));
    for (const ProfileValues* column : profile.columns) out.Item(ClipboardSingle((*column)(n)));
    out.Item(profile.comments(n));
    out.EndLine();
  }
}

// The lines that name the test: the profile file, the title as the window shows it, the
// accelerometer's model and serial number, the date and the time of day.
inline void ClipboardNameLines(ClipboardTable& out, const ProfileRecordView& profile, const std::string& fileName,
                               const std::string& shownTitle, const Clock& clock) {
  out.Line(fileName);
  out.Line(shownTitle);
  out.Line(profile.AccelModel);
  out.Line(profile.AccelSerial);
  out.Line(DateText(clock.Today()));
  out.Line(TimeOfDayText(clock.SecondsSinceMidnight()));
}

}  // namespace qor8
