/*
 * Places the reference profile and its abort band on the page and draws them as three polylines.
 * PrintReferenceLines raises the frequency from the lower sweep limit by a fixed factor and asks
 * PrintedReferenceVertex for each point. It hands over the vertex before, which supplies whatever
 * the Y zoom step leaves unset. Neighbouring vertices are then joined by one segment per line.
 */
#include "sine/report/reference_lines.h"

#include "common/checked.h"
#include "common/report_page.h"
#include "sine/display/plot_geometry.h"
#include "sine/display/reference_lines.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {

ReferenceVertex PrintedReferenceVertex(const SineContext& ctx, const SineDisplayState& view, std::int16_t W,
                                       std::int16_t H, double f, const ReferenceVertex& previous) {
  const ProfileStep step = ProfileStepAt(ctx, f);
  ReferenceVertex v = previous;
  v.x = W * (0.15 + 0.75 * view.PlotXScale * CheckedLog(f));
  if (v.x > 0.9 * W) v.x = 0.9 * W;
  const float yStep = ctx.Params(kSineYZoom);
  if (yStep == 0 || (yStep >= 1 && yStep <= 3)) {
    if (!step.hasLevel) Raise(kErrInvalidCall);
    const double k = yStep == 0 ? 100.0 : 10.0;
    const double span = (yStep == 0 ? 3.0 : static_cast<double>(yStep)) * 33.33 + 10;
    v.y = H * (0.7 - 0.6 * view.PlotYScale * CheckedLog(k * static_cast<double>(step.level)));
    // Decibels become page units: with H 8000, 6 dB and Y step 3 the span is 109.99 and d about
    // 436.
    const double d = H * ctx.Params(kSineAbortDb) / span;
    v.du = v.y - d < 0.1 * H ? 0 : d;
    v.dl = v.y + d > 0.7 * H ? 0 : d;
  }
  if (v.y < 0.1 * H) v.y = 0.1 * H;
  return v;
}

void PrintReferenceLines(SineContext& ctx, const SineDisplayState& view, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        PageSize p;
        step([&] { p = ReadPageSize(page); });
        const Rgb black = PaletteColor(0);
        const Rgb band = PrintColor(ctx.state.run.PrintColorMode, 14);
        const double upper = ctx.Params(kSineUpperLimit);
        double f = ctx.Params(kSineLowerLimit);
        ReferenceVertex present;
        for (int i = 1; i <= kPrintedReferencePoints; ++i) {
          const ReferenceVertex previous = present;
          // If this call raises, nothing is assigned and `present` still equals `previous`.
          step([&] { present = PrintedReferenceVertex(ctx, view, p.W, p.H, f, previous); });
          if (i > 1) {
            const ReferenceVertex& a = previous;
            const ReferenceVertex& b = present;
            step([&] { page.Line(Sng(a.x), Sng(a.y), Sng(b.x), Sng(b.y), black); });
            // The newer vertex's offset serves both ends, so a band segment runs parallel to its
            // reference segment.
            step([&] { page.Line(Sng(a.x), Sng(a.y - b.du), Sng(b.x), Sng(b.y - b.du), band); });
            step([&] { page.Line(Sng(a.x), Sng(a.y + b.dl), Sng(b.x), Sng(b.y + b.dl), band); });
          }
          f *= kPrintedReferenceStep;
          if (f > upper) return;
        }
      },
      ReportBoxTitle());
}

}  // namespace qor8
