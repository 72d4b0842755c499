#include "shock/display/plot_mapping.h"

#include <cmath>

#include "common/checked.h"

namespace qor8 {

namespace {

// The page's displacement sums a tenth of the screen's per scan (0.0153 against 0.153), so its
// factor is ten times the screen's share of the velocity's. The displacement reads peak-to-peak,
// twice its value, as the panel's DISP. and Dref cells give it: a curve a tenth of its mils
// (English) stands 0.05 times their peak-to-peak figure.
constexpr UnitScales kScales[3] = {
    {{"VELOCITY- IPS-Peak", 0.005, 0.003}, {"DISPLACEMENT- MILSp-p (X.05)", 0.0005, 0.003}},
    {{"VELOCITY- CM/Sec.", 0.00127, 0.000762}, {"DISPLACEMENT- MMp-p (X5)", 0.000127, 0.000762}},
    {{"VELOCITY- CM/Sec. (X.1)", 0.00127, 0.000762}, {"DISPLACEMENT- MMp-p (X.5)", 0.000127, 0.000762}},
};

}  // namespace

bool KnownUnits(float units) { return units == 0 || units == 1 || units == 2; }
const UnitScales* ScalesOf(float units) { return KnownUnits(units) ? &kScales[static_cast<int>(units)] : nullptr; }
// Another units code draws neither curve; its factors are English units'.
double VelocityFactor(float units) { return (ScalesOf(units) ? *ScalesOf(units) : kScales[0]).velocity.screen; }
double DisplacementFactor(float units) {
  return (ScalesOf(units) ? *ScalesOf(units) : kScales[0]).displacement.screen;
}

PlotMapping::PlotMapping(std::int32_t w, std::int32_t h, float xScale, float rateMultiplier,
                         float yScale)
    : width(w),
      height(h),
      perPoint(CheckedDivide(0.00783 * w, static_cast<double>(xScale) * rateMultiplier)),
      perLevel(CheckedDivide(h, yScale)) {}

std::int32_t RoundedSize(double twips) { return CLng(twips); }

void ClippedLineOutside(Surface& plot, std::int32_t width, std::int32_t height, double x1, double y1,
                        double x2, double y2, Rgb color) {
  const double dx = x2 - x1, dy = y2 - y1;
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
  // Liang-Barsky: the part of the segment, t in [t0, t1], inside 0..W x 0..H.
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1, width - x1, y1, height - y1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      if (t > t1) return;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return;
      if (t < t1) t1 = t;
    }
  }
  plot.Line(x1 + t0 * dx, y1 + t0 * dy, x1 + t1 * dx, y1 + t1 * dy, color);
}

}  // namespace qor8
