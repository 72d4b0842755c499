#pragma once
// What the random screen display keeps between calls. The printed report reads it too, so the
// page uses the axes and curve work values of the plot on show. `PlotDecades`, `SpectrumScale`,
// `WaveScale`, `AxisLabelTable` and the cursor values live in the engine state
// (`RandomEngineState::display`).

#include <array>
#include <optional>
#include <vector>

namespace qor8 {

// The plot's coordinate system as the last `DrawPlotGrid` left it; 0 until then.
struct PlotGeometry {
  float PlotFmin = 0;     // lowest frequency of the X axis, Hz
  float PlotFmax = 0;     // highest frequency of the X axis, Hz
  float PlotLnFmin = 0;   // ln `PlotFmin`, as the stored constant of the range table
  float PlotKx = 0;       // fraction of the width per unit of ln frequency
  float PlotKy = 0;       // fraction of the height per unit of ln density
  float PlotLnFloor = 0;  // ln of the density at the bottom edge
};

// One reference line's points (twips) as last computed, with what they were computed from;
// they are computed again only when any of that changes.
struct ReferenceLinePoints {
  bool computed = false;
  double width = 0, height = 0;  // the mapping's size
  PlotGeometry axes;
  int first = 0, last = -1;      // the curve's lines
  double hzPerLine = 0;
  std::vector<float> levels;     // the reference spectrum over the lines, then the tolerances
  std::vector<double> xs, ys;    // the points after the start, up to the one past the picture
};

struct RandomDisplayState {
  PlotGeometry geometry;
  // Work values of the curve routines, kept between lines and between passes.
  float PlotValue = 0;            // value plotted at the present line
  float TransferNumerator = 0;    // transfer-function output value of the present line
  float TransferDenominator = 0;  // transfer-function input value of the present line
  float SmoothedDrive = 0;        // tilted three-line mean of the drive spectrum
  std::vector<double> lineX;      // x of each line of the live pass (its space kept)
  // What lineX was computed for: computed again only when the plot's width or X axis or the
  // lines change.
  struct LineLayout {
    double width = 0;
    PlotGeometry axes;
    int first = 0, last = -1;
    double hzPerLine = 0;
  } lineXLayout;
  std::vector<double> gridLines;  // the grid lines of one direction (its space kept)
  // One channel curve's levels and their y, line by line (their space kept).
  std::vector<float> curveLevels;
  std::vector<double> curveY;
  // The reference line, then the upper and the lower tolerance line.
  std::array<ReferenceLinePoints, 3> referenceLines;
  // Whether the label strip left of the plot shows Metric densities; none until it is drawn.
  std::optional<bool> stripMetric;
};

}  // namespace qor8
