#pragma once
// Reading the recorded drawing calls of a RecordingSurface back in the displays' tests.

#include <string>
#include <vector>

#include "common/testing/recording_surface.h"

namespace qor8::testing {

struct RecordedLine {
  double x1, y1, x2, y2;
  std::string color;  // "#RRGGBB"
};

// The LINE calls of a recording, optionally only those of one colour.
std::vector<RecordedLine> LinesOf(const RecordingSurface& surface, const std::string& color = "");
// The calls as text with every number rounded to 0.01 (golden files stay free of the last
// digits of the logarithms).
std::string RoundedCallsText(const RecordingSurface& surface);
// How many recorded calls start with `prefix`.
int CountCalls(const RecordingSurface& surface, const std::string& prefix);
struct PrintedText {
  double x, y;
  std::string color;
  std::string text;
};
// The PRINT calls, in order.
std::vector<PrintedText> PrintedTexts(const RecordingSurface& surface);

}  // namespace qor8::testing
