#pragma once
// The text table of a "Copy Data to Clipboard" command: items separated by commas with no blank
// added, every line ended by a carriage return alone, numbers in the sign-position form with a
// period (7 significant digits for single values, 15 for double ones; not finite: 0).

#include <cmath>
#include <string>

#include "common/number_format.h"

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

}  // namespace qor8
