/*
 * Draws the reference spectrum and, if the menu item is checked, the two abort limits derived from
 * it. The page mapping is read once and shared by the lines, which are traced one after the other
 * under a single error runner, so cancelling in one also drops those after it.
 */
#include "random/report/reference_lines.h"

#include <cmath>

#include "common/checked.h"
#include "random/report/report_page.h"

namespace qor8 {
namespace {

constexpr int kToleranceColor = 14;  // yellow

// The amplitude ratio of a tolerance in dB: about 10^(dB / 20).
double ToleranceRatio(float db) { return std::exp(0.115 * db); }

enum class Line { Reference, Upper, Lower };

float LineValue(const SpectraAndAverages& s, int i, Line line) {
  const double v = s.ReferenceSpectrum(i);
  switch (line) {
    case Line::Reference: return static_cast<float>(v);
    // A tolerance of 3 dB gives a ratio of about 1.41, so a reference of 1 has limits near 1.41
    // and 0.71.
    case Line::Upper: return CSng(v * ToleranceRatio(s.AbortTolerance(i)));
    case Line::Lower: return CSng(v / ToleranceRatio(s.AbortTolerance(i)));
  }
  return 0;
}

// One polyline: a point on the bottom edge at the first breakpoint, then one line per
// analysis line.
void TraceLine(RandomContext& ctx, const PageMapping& map, Surface& page, Line line, Rgb color,
               Step& step) {
  const SpectraAndAverages& s = ctx.state.spectra;
  step([&] {
    const double x = map.X(ctx.state.profile.BreakpointFreq(1));
    page.Point(Sng(x), Sng(map.Bottom()), page.ForeColor());
  });
  for (int i = s.FirstProfileLine; i <= s.LineCount - 1; ++i) {
    step([&] {
      const double x = map.X(LineFrequency(s, i));
      // Clipping comes after the mapping, so it holds limits inside the plot box but cannot rescue
      // a reference of 0, which already fails in the mapping.
      const double y = map.ClipY(map.Y(LineValue(s, i, line)));
      page.LineTo(Sng(x), Sng(y), color);
    });
  }
}

}  // namespace

void PrintReferenceLines(RandomContext& ctx, const RandomDisplayState& view, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        PageMapping map;
        // Read inside a step so that a page size failure also reaches the error box.
        step([&] { map = PageMapping{ReadPageSize(page), view.geometry}; });
        TraceLine(ctx, map, page, Line::Reference, PaletteColor(0), step);
        if (!ctx.forms.Checked("mnuViewAbort")) return;
        const Rgb tolerance = PrintColor(ctx, kToleranceColor);
        TraceLine(ctx, map, page, Line::Upper, tolerance, step);
        TraceLine(ctx, map, page, Line::Lower, tolerance, step);
      },
      ReportBoxTitle());
}

}  // namespace qor8
