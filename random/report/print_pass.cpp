/*
 * Holds the arithmetic and drawing loop shared by the curve routines. A routine calls StartCurve
 * first, then adds segments, either through TraceLines or with a loop of its own.
 */
#include "random/report/print_pass.h"

#include "common/checked.h"

namespace qor8 {

double PrintPass::PerAverage(double value, int k) const {
  const double count = k == 1 ? channel1Count : ctx.state.spectra.AverageCounts(k);
  return CheckedDivide(value, count);
}

double PrintPass::ThreeLineSum(int k, int i) const {
  const VarArray<float>& s = ctx.state.spectra.ChannelSpectrumSums(k);
  return static_cast<double>(s(i - 1)) + s(i) + s(i + 1);
}

void PrintPass::StartCurve() {
  step([&] {
    const double x = map.X(ctx.state.profile.BreakpointFreq(1));
    page.Point(Sng(x), Sng(map.Bottom()), page.ForeColor());
  });
}

void PrintPass::TraceLines(Rgb color, float threshold, const std::function<float(int)>& value) {
  const SpectraAndAverages& s = ctx.state.spectra;
  for (int i = s.FirstProfileLine; i <= s.LineCount - 1; ++i) {
    step([&] {
      const double x = map.CurveX(LineFrequency(s, i));
      const float v = value(i);
      // Values at or below the threshold skip the amplitude mapping, so a zero line is drawn on
      // the bottom edge and raises no error.
      const double y = v <= threshold ? map.Bottom() : map.ClipY(map.Y(v));
      page.LineTo(Sng(x), Sng(y), color);
    });
  }
}

}  // namespace qor8
