#pragma once
// The printed response curves: each checked channel of the chosen group, then the average
// response, the drive amplitude and the transfer function, point by point from the response
// history, placed with the screen plot's scale factors.

#include <cstdint>

#include "common/forms.h"
#include "common/surface.h"
#include "sine/display/display_state.h"
#include "sine/engine/response_history.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

// How a curve is drawn: its history series (0 for a derived curve), its palette colour under
// colour printing, dots or lines, and its level rule: at Y zoom step 0 a value above `above0`
// stands at `m0` x v on the grid, at steps 1 to 3 a value above `above` at `m` x v; any other
// value lies on the bottom line.
struct CurveStyle {
  int series = 0;
  int color = 0;
  bool dots = false;
  double above0 = 0;
  double above = 0;
  double m0 = 100;
  double m = 10;
  bool alwaysPasses = false;
};

// Channel 1 to 16: series 2-9 and 13-20, colours 12, 13, 4, 9 over each four channels, lines
// for channels 1-4 and 9-12 and dots for 5-8 and 13-16.
CurveStyle ChannelCurve(int channel);
CurveStyle AverageCurve();
CurveStyle DriveCurve();
// Its colour is that of its legend row ("Trans---").
CurveStyle TransferCurve();

// The last point the page prints: points 1 to `StoredPointCount` - 1 were stored by this test.
int LastPrintedPoint(const ResponseHistory& history);

// x of a point at `f` Hz on a page `W` wide, in single precision: 0.15 W at or below 1 Hz,
// never right of 0.9 W.
float CurvePointX(std::int16_t W, float xScale, float f);

// y of value `v` on a page `H` high at Y zoom step `yStep`: the level rule of the curve, held
// at the top line 0.1 H. A step neither 0 nor from 1 to 3 maps no level: the top line.
double CurvePointY(std::int16_t H, float yScale, float yStep, const CurveStyle& curve, double v);

// The average of point `p` over the channels 1 to 8 whose "Average Response" item is checked;
// 0 when none is.
float PointAverage(const ResponseHistory& history, const Forms& forms, int p);

// The transfer ratio of point `p`: output over input series of the checked "Transfer
// Function" items (an unchecked list keeps its last value), 1 when the input is not above 0,
// held within 0.01 to 200. Raises the point's reference below 0.0001 to 0.0001 in the history
// and leaves the three transfer values of `view` at this point's.
float PointTransfer(ResponseHistory& history, const Forms& forms, SineDisplayState& view, int p);

// Draws the curves at width 2, each whole before the next, from a start dot in the page's fore
// colour at the first profile frequency on the bottom line; points at 2 Hz or below are not
// drawn. Each statement runs under the report's error box; Cancel ends the curves and leaves
// the width at 2. Writes the transfer values of `view` and raises low references in place.
void PrintResponsePlot(SineContext& ctx, SineDisplayState& view, Surface& page);

}  // namespace qor8
