#pragma once
// The six zoom steps of the plot's axes and the cursor read-out of a press on the plot.

#include <optional>
#include <string>

#include "random/display/display_state.h"
#include "random/engine/random_context.h"

namespace qor8 {

// A zoom setting moved by `step` and held within low..high.
float StepSetting(float value, float step, float low, float high);

// X axis: "Zoom In" narrows towards 1-500 Hz, "Zoom Out" widens towards 10-4000 Hz.
void ZoomXaxisIn(RandomContext& ctx, RandomDisplayState& view);
void ZoomXaxisOut(RandomContext& ctx, RandomDisplayState& view);
// Y axis top (Y up, y down) and bottom (Z up, z down), one decade a step.
void StepYmaxUp(RandomContext& ctx, RandomDisplayState& view);
void StepYmaxDown(RandomContext& ctx, RandomDisplayState& view);
void StepYminUp(RandomContext& ctx, RandomDisplayState& view);
void StepYminDown(RandomContext& ctx, RandomDisplayState& view);

// Frequency and density at a point of the plot; none before the axes are set.
struct CursorReading {
  double frequency;
  double density;
};
std::optional<CursorReading> ReadCursor(const PlotGeometry& geometry, double innerWidth,
                                        double height, double x, double y);

// The read-out caption for the units setting; none for a units value other than 0 to 2.
std::optional<std::string> CursorCaption(const CursorReading& reading, float units);

// Shows the frequency and density at (`CursorX`, `CursorY`) in "lblCursor" and restarts its
// three seconds.
void ShowPlotCursor(RandomContext& ctx, RandomDisplayState& view);

}  // namespace qor8
