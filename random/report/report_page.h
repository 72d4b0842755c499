#pragma once
// What every drawing step of the random report page shares: the page size, the print colour
// rule, the placing of a page fraction, and the mapping of a frequency and an amplitude onto
// the plot box (0.15 W to 0.9 W across, 0.1 H to 0.7 H down).

#include <cstdint>
#include <string>

#include "common/step_runner.h"
#include "common/surface.h"
#include "random/display/display_state.h"
#include "random/engine/random_context.h"

namespace qor8 {

// The report's error box: "Error # " with the number in its sign-position form, " Occured".
inline StepBoxTitle ReportBoxTitle() { return StepBoxTitle(std::string(), true); }

// A coordinate as handed to the printer: single precision.
inline double Sng(double value) { return static_cast<double>(static_cast<float>(value)); }

// The page's scale size held as 16-bit whole numbers; raises 6 beyond 32767.
struct PageSize {
  std::int16_t W = 0;
  std::int16_t H = 0;

  double X(double fraction) const { return Sng(fraction * W); }
  double Y(double fraction) const { return Sng(fraction * H); }
};
PageSize ReadPageSize(const Surface& page);

// Palette colour n under colour printing (`PrintColorMode` 2), else black.
Rgb PrintColor(const RandomContext& ctx, int n);

// Frequency of analysis line i: i x (`LineSpacing` x `RangeMultiplier`), in single precision.
float LineFrequency(const SpectraAndAverages& spectra, int line);

// The page mapping of the plot box. Logarithms go through the checked helper (5 for a value
// that is not positive). Results are in double precision; clip, then hand over with Sng.
struct PageMapping {
  PageSize page;
  PlotGeometry axes;

  double X(double f) const;
  double Y(double v) const;
  // x held at the right edge of the plot box (no lower bound).
  double CurveX(double f) const;
  // y held within the plot box.
  double ClipY(double y) const;
  double Bottom() const { return 0.7 * page.H; }
};

}  // namespace qor8
