#pragma once
// What the curve routines of one `PrintResponsePlot` share: the page, its mapping read at the
// start, the report's error box and the average counts as the page divides by them.

#include <functional>

#include "common/step_runner.h"
#include "common/surface.h"
#include "random/display/display_state.h"
#include "random/engine/random_context.h"
#include "random/report/report_page.h"

namespace qor8 {

struct PrintPass {
  RandomContext& ctx;
  RandomDisplayState& view;
  Surface& page;
  Step& step;
  PageMapping map;
  // Channel 1's count as the page divides by it: at least 1, so a report printed right after
  // the averages were cleared draws channel 1 from its (zero) sums. The engine's own count is
  // left alone.
  float channel1Count = 1;

  // value / the average count of channel k; 11 when that count is 0.
  double PerAverage(double value, int k) const;
  // The three-line sum S(i - 1) + S(i) + S(i + 1) of channel k's spectrum sums.
  double ThreeLineSum(int k, int i) const;
  // A curve's first point on the bottom edge at the first breakpoint, in the page's fore
  // colour.
  void StartCurve();
  // A curve over the analysis lines: the value of each line is placed by the amplitude
  // mapping, or on the bottom edge when it is at most `threshold`.
  void TraceLines(Rgb color, float threshold, const std::function<float(int)>& value);
};

}  // namespace qor8
