#pragma once
// Where the shock plot puts a point: the time axis (points of a trace) across, levels up with
// zero at mid-height, both scaled by the zoom factors; and the clipping that keeps every
// segment drawn on the surface and finite.

#include <cstdint>

#include "common/surface.h"

namespace qor8 {

// How a unit system shows velocity and displacement beside the acceleration: each curve's
// caption and its factors per unit of the traces' values (in/s, mils) on the screen (y = value x
// factor / YScale of the plot's height from mid-height) and on the printed page (the same of the
// page's height from its zero line). A caption names the unit its curve reads in on the level
// axis numbers, and "(Xf)" that the curve stands f times its value there; the displacement reads
// peak-to-peak (twice the value), the figure of the panel's DISP. and Dref cells. The factors keep every
// curve of a pulse that fits the acceleration's axis inside it: Hybrid units, on the English
// numbers, draw the curves as Metric units do (velocity a tenth of its cm/s, displacement in mm).
// The screen and the page take their captions and curves from here alike.
inline constexpr double kAccelFactor = 0.005;
struct QuantityScale {
  const char* caption;
  double screen, page;
};
struct UnitScales {
  QuantityScale velocity, displacement;
};
// Units 0 English, 1 Metric, 2 Hybrid; nullptr for another code.
const UnitScales* ScalesOf(float units);
double VelocityFactor(float units);
double DisplacementFactor(float units);
// Whether the units have velocity and displacement factors at all.
bool KnownUnits(float units);

struct PlotMapping {
  std::int32_t width, height;
  double perPoint;  // x advance of one trace point
  double perLevel;  // height of one level unit before the quantity's factor

  // Raises 11 when a zoom factor or the rate multiplier is 0.
  PlotMapping(std::int32_t w, std::int32_t h, float xScale, float rateMultiplier, float yScale);

  double X(int i) const { return i * perPoint; }
  double Y(double value, double factor) const { return height * 0.5 - value * factor * perLevel; }
};

// The surface's size rounded to whole twips (32-bit: a large window passes 32767).
std::int32_t RoundedSize(double twips);

// The clipping of a segment with an end off the surface (or not finite).
void ClippedLineOutside(Surface& plot, std::int32_t width, std::int32_t height, double x1, double y1,
                        double x2, double y2, Rgb color);

// Draws the part of the segment that lies on the W x H surface; nothing when an end is not
// finite or the segment misses the surface.
inline void ClippedLine(Surface& plot, std::int32_t width, std::int32_t height, double x1, double y1,
                        double x2, double y2, Rgb color) {
  // Both ends on the surface (most segments): the clipping keeps t0 = 0 and t1 = 1, and the
  // segment is drawn with the same values it would give.
  if (x1 >= 0 && x1 <= width && x2 >= 0 && x2 <= width && y1 >= 0 && y1 <= height && y2 >= 0 && y2 <= height) {
    plot.Line(x1, y1, x1 + (x2 - x1), y1 + (y2 - y1), color);
    return;
  }
  ClippedLineOutside(plot, width, height, x1, y1, x2, y2, color);
}

}  // namespace qor8
