#pragma once
// What every drawing step of the random report page shares beyond the common page helpers:
// the print colour by the random state, the line frequency, and the mapping of a frequency
// and an amplitude onto the plot box (0.15 W to 0.9 W across, 0.1 H to 0.7 H down).

#include "common/report_page.h"
#include "common/surface.h"
#include "random/display/display_state.h"
#include "random/engine/random_context.h"

namespace qor8 {

// The print colour of palette colour n by the random state's `PrintColorMode`.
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
