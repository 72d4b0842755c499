#pragma once
// The texts of the live plot: the legend of the channel curves and the sub-titles inside the
// plot, and the label strip left of it on the main window (Y decade labels, "ASD", the unit
// and the average marker).

#include <optional>
#include <string>

#include "common/surface.h"
#include "random/display/display_state.h"
#include "random/engine/random_context.h"

namespace qor8 {

// Legend entry of channel 1 to 16: text, height as a fraction of the plot, palette colour.
struct LegendEntry {
  const char* text;
  double yFraction;
  int color;
};
const LegendEntry& LegendFor(int channel);

// Index into `AxisLabelTable` of decade label k (0 at the bottom edge) for the Y bottom index
// and units; none when it falls outside the table (a bottom index out of the menu's range).
std::optional<int> DecadeLabelIndex(int k, float bottomIndex, float units);

// Height of decade label k of `decades` as a fraction of the window's height.
double DecadeLabelY(int k, int decades);

// The system's button-face colour, the label strip's background.
inline constexpr Rgb kButtonFace{240, 240, 240};

// Legend and sub-titles in the plot; the label strip too while no test runs, and during a test
// when the units changed from Metric or to it since the strip was drawn.
void DrawPlotAnnotation(RandomContext& ctx, RandomDisplayState& view);
// The decade labels of the strip alone, on a freshly filled background.
void DrawYAxisLabels(RandomContext& ctx, RandomDisplayState& view);

}  // namespace qor8
