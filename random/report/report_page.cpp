/*
 * Maps frequencies and amplitudes to page coordinates on logarithmic axes, and settles the print
 * colour and line frequency. X and Y do not clip; CurveX and ClipY hold a result at the plot box
 * edges.
 */
#include "random/report/report_page.h"

#include "common/checked.h"

namespace qor8 {

Rgb PrintColor(const RandomContext& ctx, int n) {
  return PrintColor(ctx.state.display.PrintColorMode, n);
}

float LineFrequency(const SpectraAndAverages& spectra, int line) {
  const float hzPerLine = spectra.LineSpacing * spectra.RangeMultiplier;
  return static_cast<float>(static_cast<float>(line) * hzPerLine);
}

double PageMapping::X(double f) const {
  const double kx = 0.75 * static_cast<double>(axes.PlotKx);
  return (0.15 + kx * (CheckedLog(f) - axes.PlotLnFmin)) * page.W;
}

// The doubled logarithm plots the square of v; page y grows downwards, so with a positive PlotKy a
// larger v gives a smaller y.
double PageMapping::Y(double v) const {
  const double ky = static_cast<double>(axes.PlotKy) * 0.6;
  return (0.7 - ky * (2.0 * CheckedLog(v) - axes.PlotLnFloor - 9.21)) * page.H;
}

double PageMapping::CurveX(double f) const {
  const double x = X(f);
  return x > 0.9 * page.W ? 0.9 * page.W : x;
}

double PageMapping::ClipY(double y) const {
  if (y < 0.1 * page.H) y = 0.1 * page.H;
  if (y > 0.7 * page.H) y = 0.7 * page.H;
  return y;
}

}  // namespace qor8
