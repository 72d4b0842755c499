/*
 * Turns zoom steps into scale factors and uses them for the log-log mapping, its inverse and the
 * grid lines. ApplyZoomSteps stores the factors in the display state and MappingFor copies them
 * from there, so a new step must be applied before a mapping is made.
 */
#include "sine/display/plot_geometry.h"

#include <cmath>

#include "common/plot_coordinates.h"

namespace qor8 {

namespace {

double Whole(double twips) { return std::nearbyint(twips); }

// ln of a positive value; far below any picture for a value at or below 0.
double SafeLog(double v) { return v > 0 ? std::log(v) : -kFarOffTwips; }

}  // namespace

void ApplyZoomSteps(ParamsArray& p, SineDisplayState& s) {
  const float y = p(kSineYZoom);
  // Step 0 shares the scale of step 3; the two differ in LevelFactor, 100 against 10.
  if (y == 3 || y == 0) {
    s.PlotYScale = 0.1315f;
    s.PlotDecades = 3;
  } else if (y == 2) {
    s.PlotYScale = 0.189f;
    s.PlotDecades = 2;
  } else if (y == 1) {
    s.PlotYScale = 0.333f;
    s.PlotDecades = 1;
  }
  if (p(kSineXZoom) == 0) p(kSineXZoom) = 3;
  const float x = p(kSineXZoom);
  s.PlotXScale = x == 3 ? kWidestXScale : (x == 2 ? 0.145f : 0.217f);
}

double LevelFactor(float yZoomStep) { return yZoomStep == 0 ? 100.0 : 10.0; }

double SineMapping::X(double f) const { return Clipped(width * xScale * SafeLog(f)); }

double SineMapping::Y(double v) const {
  // With k 10, yScale 0.1315 and level 10, ln 100 is 4.605 and the point lies at 0.394 of the
  // height.
  return Clipped(height * (1.0 - yScale * SafeLog(k * v)));
}

// Needs a width and an xScale other than 0.
double SineMapping::FrequencyAt(double x) const { return std::exp(x / (width * xScale)); }

double SineMapping::LevelAt(double y) const {
  return std::exp((height - y) / (height * yScale)) / k;
}

bool ChannelGroupShows(float group, int channel) {
  return channel <= 8 ? (group == 0 || group == 1) : (group == 0 || group == 2);
}

SineMapping MappingFor(const Surface& surface, const SineDisplayState& s, float yZoomStep) {
  return SineMapping{Whole(surface.Width()), Whole(surface.Height()), s.PlotXScale, s.PlotYScale,
                     LevelFactor(yZoomStep)};
}

std::vector<double> LevelLinesY(const SineMapping& m, int decades) {
  std::vector<double> ys;
  for (int i = 0; i <= decades - 1; ++i) {
    // j 10 and the next decade's j 1 share a height, so both are in the list.
    for (int j = 1; j <= 10; ++j) ys.push_back(m.height - m.height * m.yScale * std::log(j * std::pow(10.0, i)));
  }
  return ys;
}

std::vector<double> FrequencyLinesX(const SineMapping& m, int decades) {
  std::vector<double> xs;
  // The bound is inclusive: 3 decades give 4 rounds, 36 lines up to 9000.
  for (int i = 0; i <= decades; ++i) {
    for (int j = 1; j <= 9; ++j) xs.push_back(m.width * m.xScale * std::log(j * std::pow(10.0, i)));
  }
  return xs;
}

}  // namespace qor8
