#pragma once
// The live plot: one drawing pass of every selected curve over the redrawn background, with
// the display scale of the channel spectra and the sixteen channel curves.

#include <vector>

#include "common/surface.h"
#include "random/display/display_state.h"
#include "random/display/plot_geometry.h"
#include "random/engine/random_context.h"

namespace qor8 {

// What the curve routines of one pass share: the mapping read at the start of the pass and the
// lines with their x positions.
struct LivePass {
  LivePass(RandomContext& ctx, RandomDisplayState& view);

  RandomContext& ctx;
  RandomDisplayState& view;
  Surface& plot;
  PlotMapping map;
  CurveLines lines;
  std::vector<double>& lineX;  // x of lines.first to lines.last

  double X(int line) const { return lineX[static_cast<std::size_t>(line - lines.first)]; }
  // The pen at the curve's start on the bottom edge, at the first breakpoint's frequency.
  CurveTracer StartCurve(Rgb color);
  // Line number of the first breakpoint, in single precision (matches a line only when the
  // breakpoint lies exactly on it).
  float FirstBreakpointLine() const;
};

// Display averaging: 1 smooths the curves over three lines; any other value than 1 draws
// them unsmoothed, as 0 does.
bool DisplayAveragingOn(float setting);

// Channels 5-8 and 13-16: the second half of a card, drawn only with eight channels per card.
bool OnSecondHalfOfCard(int channel);

// Curve colour and pen of channel 1 to 16.
struct ChannelStyle {
  int color;       // palette index
  int width;       // pen width of its group
  PenStyle style;  // solid (1-4, 9-12) or dash-dot (5-8, 13-16)
};
ChannelStyle ChannelStyleFor(int channel);

// `SpectrumScale` from the engine's sums; the previous value stays when the divisor is not
// above 0.
float ComputeSpectrumScale(float previous, float referenceSum, float channelGrms,
                           float meanLineSum, float referenceGrms);

// Clears and redraws the plot, then, once a block is averaged, every selected curve.
void DrawResponsePlot(RandomContext& ctx, RandomDisplayState& view);
// The spectrum of channel k (1 to 16); false ends the pass (channels 5-8 and 13-16 with four
// input channels).
bool DrawChannelCurve(LivePass& pass, int k);

}  // namespace qor8
