/*
 * Draws the curves of the report page as line segments, one pass per curve or channel.
 * PrintResponsePlot reads the page size, widens the pen and runs the passes chosen by the view
 * marks and the channel group. Each pass works out one value per index, has CurvePass place it,
 * draws from the previous value and then stores the new one as previous. The passes share the
 * running values in `ctx.state.curves`, so they run one after another, and each first resets those
 * it carries on.
 */
#include "shock/report/response_plot.h"

#include <cmath>
#include <cstdint>

#include "common/checked.h"
#include "common/forms.h"
#include "shock/display/view_items.h"
#include "shock/engine/shock_ports.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/pulse_traces.h"
#include "shock/report/curve_pass.h"
#include "shock/report/scan_sample.h"

namespace qor8 {
namespace {

// At a `YScale` of 1, 100 g is 0.3 H, the distance from the zero line at 0.4 H to the top edge at
// 0.1 H.
constexpr double kAccelFactor = 0.003;  // page height per g over `YScale`
constexpr int kChannelColors[4] = {12, 13, 4, 9};

void TestProfilePass(ShockContext& ctx, CurvePass& pass) {
  const ShockEngineState& s = ctx.state;
  TraceCurves& c = ctx.state.curves;
  c.CurveAccelPrev = c.CurveVelocityPrev = c.CurveDisplacementPrev = 0;
  double e = 1;
  pass([&] {
    // 0.115 is about ln(10) / 20, which turns decibels into an amplitude ratio: 6 dB gives about
    // 1.99, and its reciprocal serves the lower abort line.
    e = std::exp(0.115 * ctx.Params(kParamAbortLimitDb));
    // Raised inside the operation, so an infinite ratio reaches the error box before any line uses
    // it.
    if (!std::isfinite(e)) Raise(kErrOverflow);
  });
  for (int i = 1; i <= 1023; ++i) {
    pass([&] {
      // A table value of 80 gives exactly the test level, since 80 x 0.0125 = 1.
      c.CurveAccel = ToSingle(s.tables.ReferencePulse(i) * 0.0125 * s.pulse.TestLevel);
    });
    // False once the point lies past the plot's right edge, which ends the pass early.
    if (!pass.Place(i)) return;
    pass.Curve(c.CurveAccelPrev, c.CurveAccel, 0.4, kAccelFactor, Clipping::Both, pass.Print(12),
               pass.Checked(kMnuViewAcc));
    if (pass.Checked(kMnuViewAbort)) pass.AbortLine(e);
    if (pass.Checked(kMnuViewAbort)) pass.AbortLine(1 / e);
    c.CurveAccelPrev = c.CurveAccel;
    pass.Integrate();
  }
}

// The four-scan mean of scans i - 2 to i + 1 in g, whatever the interface setting.
float ChannelAccel(const ShockContext& ctx, int k, int i) {
  float sum = 0;
  for (int j = i - 2; j <= i + 1; ++j) sum += static_cast<float>(ChannelSample(ctx, k, j));
  // Four samples of 100 at a channel scale of 100 give 1 g; a scale of 0 is error 11.
  return ToSingle(CheckedDivide(sum * 0.25, ctx.board.ChannelScale(k)));
}

void ChannelPass(ShockContext& ctx, CurvePass& pass, int k) {
  TraceCurves& c = ctx.state.curves;
  c.CurveAccelPrev = c.CurveVelocityPrev = c.CurveDisplacementPrev = 0;
  const Rgb color = pass.Print(kChannelColors[(k - 1) % 4]);
  // These limits keep the four-scan window within scans 1 to 1023.
  for (int i = 3; i <= 1022; ++i) {
    pass([&] { c.CurveAccel = ChannelAccel(ctx, k, i); });
    if (!pass.Place(i)) return;
    pass.Curve(c.CurveAccelPrev, c.CurveAccel, 0.4, kAccelFactor, Clipping::Both, color,
               pass.Checked(kMnuViewAcc));
    c.CurveAccelPrev = c.CurveAccel;
    // In the pulse's tail the velocity and displacement decay towards zero; the test profile's
    // sums are left to run.
    pass.Integrate(InPulseTail(i, ctx.state.tables.PulseSamples));
  }
}

void DrivePass(ShockContext& ctx, CurvePass& pass) {
  const ShockEngineState& s = ctx.state;
  TraceCurves& c = ctx.state.curves;
  c.CurveAccelPrev = 0;
  for (int i = 1; i <= 1023; ++i) {
    pass([&] {
      // 128 is the table's zero: an entry of 228 at test level 15 gives 0.001 x 100 x 15 = 1.5.
      c.CurveAccel = ToSingle(0.001 * (s.tables.DriveTable(i) - 128) * s.pulse.TestLevel);
    });
    if (!pass.Place(i)) return;
    pass.Curve(c.CurveAccelPrev, c.CurveAccel, 0.4, kAccelFactor, Clipping::None, pass.Print(4),
               true);
    c.CurveAccelPrev = c.CurveAccel;
  }
}

// Bins 1 to 400 of the spectrum the screen's spectrum view left, from the bottom edge, at most
// 100.
void SpectrumPass(ShockContext& ctx, CurvePass& pass) {
  const PlotOutputs& plot = ctx.state.plot;
  TraceCurves& c = ctx.state.curves;
  c.CurveAccelPrev = 0;
  for (int i = 1; i <= 400; ++i) {
    pass([&] {
      const double re = plot.FftRe(i), im = plot.FftIm(i);
      // With re 3, im 4, bin 4 and a `YScale` of 1 this is 25 x 4 = 100, drawn as 10.
      const double power = CheckedDivide((re * re + im * im) * i, ctx.state.profile.YScale);
      // Written as a negated test so that NaN is caught along with negative values, before the
      // square root.
      if (!(power >= 0)) Raise(kErrInvalidCall);
      double v = std::sqrt(power);
      if (v > 100) v = 100;
      c.CurveAccel = ToSingle(v);
    });
    if (!pass.Place(i)) return;
    pass.Curve(c.CurveAccelPrev, c.CurveAccel, 0.7, kAccelFactor, Clipping::Top, pass.Print(4),
               true);
    c.CurveAccelPrev = c.CurveAccel;
  }
}

}  // namespace

void PrintResponsePlot(ShockContext& ctx, ShockDisplayState& view, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        ShockPageMapping map{PageSize{}, ctx.state};
        step([&] {
          map.p = ReadPageSize(page);
          view.PlotWidth = map.p.W;
          view.PlotHeight = map.p.H;
        });
        step([&] { page.SetDrawWidth(3); });
        // Built after the step that fills in the page size, as the mapping starts with an empty
        // one.
        CurvePass pass(ctx, page, step, map);
        auto channels = [&](int first, int last) {
          for (int k = first; k <= last; ++k) {
            if (ctx.forms.Checked(ItemName(kMnuViewResponse, k - 1))) ChannelPass(ctx, pass, k);
          }
        };
        const float lowerGroup = ctx.Params(kParamChannelGroup);
        if (lowerGroup == 0.0f || lowerGroup == 1.0f) {
          if (ctx.forms.Checked(kMnuViewTest)) TestProfilePass(ctx, pass);
          channels(1, 8);
        }
        // Read afresh, so a group changed while the lower curves print counts for channels 9 to
        // 16.
        const float upperGroup = ctx.Params(kParamChannelGroup);
        if (upperGroup == 0.0f || upperGroup == 2.0f) channels(9, 16);
        // The drive and spectrum depend on their view marks alone, not on the channel group.
        if (ctx.forms.Checked(kMnuViewDrive)) DrivePass(ctx, pass);
        if (ctx.forms.Checked(kMnuViewSRS)) SpectrumPass(ctx, pass);
        step([&] { page.SetDrawWidth(1); });
      },
      ReportBoxTitle());
}

}  // namespace qor8
