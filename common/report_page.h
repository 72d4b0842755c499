#pragma once
// What the drawing steps of every report page share: the report's error box, single-precision
// coordinates, the page size as 16-bit whole numbers, and the print colour rule.

#include <cstdint>
#include <string>

#include "common/step_runner.h"
#include "common/surface.h"

namespace qor8 {

// The report's error box: "Error # " with the number in its sign-position form, " Occured".
inline StepBoxTitle ReportBoxTitle() { return StepBoxTitle(std::string(), true); }

// A coordinate as handed to the printer: single precision.
inline double Sng(double value) { return static_cast<double>(static_cast<float>(value)); }

// The page's scale size held as 16-bit whole numbers (a half rounded to the even neighbour);
// raises 6 beyond 32767.
struct PageSize {
  std::int16_t W = 0;
  std::int16_t H = 0;

  double X(double fraction) const { return Sng(fraction * W); }
  double Y(double fraction) const { return Sng(fraction * H); }
};
PageSize ReadPageSize(const Surface& page);

// Palette colour n under colour printing (`PrintColorMode` 2), else black.
Rgb PrintColor(int printColorMode, int n);

}  // namespace qor8
