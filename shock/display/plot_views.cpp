// The plot's views: test profile, abort band, channel responses, drive and spectrum, each
// walking the engine's trace arithmetic with a sink that draws the segments.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/checked.h"
#include "common/fft.h"
#include "shock/display/plot_mapping.h"
#include "shock/display/shock_screen.h"
#include "shock/display/view_items.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {

namespace {

constexpr int kWhite = 15, kBlack = 0, kLightRed = 12, kYellow = 14, kLightMagenta = 13;
constexpr int kChannelColors[4] = {12, 13, 4, 9};  // channels 1-4, repeated for 5-8, 9-12, 13-16
// The transform's input is real, so its upper half mirrors the lower; 400 bars stay within the
// first 512 bins.
constexpr int kSpectrumPoints = 1024, kSpectrumBars = 400;

// Draws each trace point's segments: the acceleration when asked, velocity and displacement by
// their View items and the units' factors. A point's start is the previous point's end, so its
// place is taken over rather than mapped again; a point whose segments lie right of the plot
// draws nothing and maps nothing.
class SegmentSink {
 public:
  // Keeps references to the surface and the mapping, so both must outlive the sink. Only the
  // acceleration's colour is the caller's choice.
  SegmentSink(Surface& plot, const PlotMapping& map, bool accel, Rgb accelColor, bool vel,
              double velFactor, bool disp, double dispFactor)
      : plot_(plot), map_(map), accel_(accel), vel_(vel), disp_(disp), accelColor_(accelColor),
        velColor_(PaletteColor(kYellow)), dispColor_(PaletteColor(kLightMagenta)),
        velFactor_(velFactor), dispFactor_(dispFactor) {}

  void operator()(const TracePoint& p) {
    // Neighbouring points share an x, so the last one is reused when the indexes follow on; after
    // a gap the start is mapped afresh.
    const double x1 = p.i - 1 == lastI_ ? lastX_ : map_.X(p.i - 1), x2 = map_.X(p.i);
    // Stored before the early return below, so that the next point can still take over this x.
    lastI_ = p.i;
    lastX_ = x2;
    // Both ends must be past the edge: a segment that starts inside and leaves the plot still has
    // a part to draw.
    if (x1 > map_.width && x2 > map_.width) return;  // wholly right of the plot
    if (accel_) accelEnd_.Segment(*this, x1, x2, p.accelFrom, p.accelTo, kAccelFactor, accelColor_);
    if (vel_) velEnd_.Segment(*this, x1, x2, p.velocityFrom, p.velocityTo, velFactor_, velColor_);
    if (disp_) dispEnd_.Segment(*this, x1, x2, p.displacementFrom, p.displacementTo, dispFactor_, dispColor_);
  }

 private:
  // A curve's last end: its value and where it was mapped to.
  struct CurveEnd {
    // NaN equals nothing, so a curve's first segment is sure to map its own start.
    float value = std::numeric_limits<float>::quiet_NaN();
    double y = 0;

    void Segment(SegmentSink& sink, double x1, double x2, float from, float to, double factor, Rgb color) {
      // The stored y is tied to the value, not to the point index. It therefore stays right after
      // skipped points, as the mapping and the curve's factor do not change during a sink's life.
      const double y1 = from == value ? y : sink.map_.Y(from, factor);
      const double y2 = sink.map_.Y(to, factor);
      value = to;
      y = y2;
      ClippedLine(sink.plot_, sink.map_.width, sink.map_.height, x1, y1, x2, y2, color);
    }
  };

  Surface& plot_;
  const PlotMapping& map_;
  bool accel_, vel_, disp_;
  Rgb accelColor_, velColor_, dispColor_;
  double velFactor_, dispFactor_;
  // No trace index follows this one, so the first point maps its start instead of using lastX_.
  int lastI_ = std::numeric_limits<int>::min();
  double lastX_ = 0;
  CurveEnd accelEnd_, velEnd_, dispEnd_;
};

}  // namespace

// Prints whatever PlotTitle holds, so a view sets the title first. The text starts at 0.11 of the
// width (770 on a 7000 wide plot), and a background code other than 0 or 1 leaves the text colour
// as it was.
void ShockScreen::DrawPlotTitle() {
  plot_.Point(0.11 * state_.PlotWidth, 0, plot_.ForeColor());
  const float background = ctx_.Params(kParamPlotBackground);
  if (background == 0) plot_.SetForeColor(PaletteColor(kWhite));
  if (background == 1) plot_.SetForeColor(PaletteColor(kBlack));
  plot_.Print(ctx_.state.plot.PlotTitle);
}

void ShockScreen::ForwardFFT(std::span<float> re, std::span<float> im, int n) {
  // The qualifier is needed: inside the class the plain name finds this method, which hides the
  // free function.
  qor8::ForwardFFT(re, im, n, SpanFromZero(state_.FftWork));
}

// Built anew for each view from the current zoom factors and rate. The plot size in state_ must be
// up to date before the call.
PlotMapping ShockScreen::TimeMapping() const {
  const ShockEngineState& s = ctx_.state;
  return PlotMapping(state_.PlotWidth, state_.PlotHeight, s.profile.XScale, s.tables.RateMultiplier,
                     s.profile.YScale);
}

// Reads the size before any view maps a point. Later views paint over earlier ones, and PlotTitle
// is left at the last view that set it; the abort band sets none.
void ShockScreen::DrawPlotViews() {
  ReadPlotSize();
  state_.DrewChannelView = false;
  const Forms& f = ctx_.forms;
  if (f.Checked(kMnuViewTest)) DrawTestProfile();
  if (f.Checked(kMnuViewAbort)) DrawAbortBand();
  const float group = ctx_.Params(kParamChannelGroup);
  for (int k = 1; k <= 16; ++k) {
    if (ChannelGroupShown(group, k) && f.Checked(responseItems_[k - 1])) DrawChannel(k);
  }
  if (f.Checked(kMnuViewDrive)) DrawDrive();
  if (f.Checked(kMnuViewSRS)) DrawSpectrum();
}

void ShockScreen::DrawTestProfile() {
  ShockEngineState& s = ctx_.state;
  ctx_.state.plot.PlotTitle = " TEST PROFILE ";
  DrawPlotTitle();
  plot_.Point(0, state_.PlotHeight * 0.5, plot_.ForeColor());
  const float units = ctx_.Params(kParamUnits);
  const PlotMapping map = TimeMapping();
  const Forms& f = ctx_.forms;
  SegmentSink sink(plot_, map, f.Checked(kMnuViewAcc), PaletteColor(kLightRed),
                   KnownUnits(units) && f.Checked(kMnuViewVel), VelocityFactor(units),
                   KnownUnits(units) && f.Checked(kMnuViewDisp), DisplacementFactor(units));
  // Runs even with all three curves switched off, because the trace also measures the reference
  // peak that is read right after it.
  ReferenceTraceTo(s.tables.ReferencePulse, s.pulse.TestLevel, s.tables.RateMultiplier, s.curves,
                   s.peaks, sink);
  // The gains are chosen for the reference's peak; its warnings belong to taking the level
  // (ShowTestLevel), not to a drawing.
  ctx_.board.ExpectedPeakLevel = s.peaks.Reference.Accel;
}

// Draws two lines around the main pulse, at e times and 1/e times its distance from the zero line.
// It computes the pulse itself, so it works without the test profile and leaves the reference
// peaks alone.
void ShockScreen::DrawAbortBand() {
  ShockEngineState& s = ctx_.state;
  const PlotMapping map = TimeMapping();
  const double n = s.tables.PulseSamples;
  // 0.115 is close to ln(10) / 20, which turns decibels into an amplitude ratio: 6 dB gives
  // exp(0.69), about 1.99.
  const double e = std::exp(0.115 * ctx_.Params(kParamAbortLimitDb));
  const double sign = HeldParam(ctx_.Params, kParamPolarity) == 2 ? -1 : 1;
  const double mid = state_.PlotHeight * 0.5;
  const Rgb white = PaletteColor(kWhite);
  TraceCurves& c = s.curves;
  // The loop runs over the table only, so the main pulse's span is held within it.
  for (int i = 1; i <= 1023; ++i) {
    // A table value of 80 stands for the full test level, since 80 x 0.0125 = 1.
    c.CurveAccel = static_cast<float>(sign * s.pulse.TestLevel * 0.0125 * s.tables.ReferencePulse(i));
    if (i >= 4 * n && i <= 5 * n) {
      const double from = map.Y(c.CurveAccelPrev, kAccelFactor) - mid;
      const double to = map.Y(c.CurveAccel, kAccelFactor) - mid;
      const double x1 = map.X(i - 1), x2 = map.X(i);
      ClippedLine(plot_, map.width, map.height, x1, mid + e * from, x2, mid + e * to, white);
      ClippedLine(plot_, map.width, map.height, x1, mid + from / e, x2, mid + to / e, white);
    }
    // Kept up outside the span as well, so that the band's first segment starts from the level of
    // the point before it.
    c.CurveAccelPrev = c.CurveAccel;
  }
}

// Can end after the title alone. By then the view counts as drawn and the response peaks are zero,
// so no older channel's peaks remain; with several channels shown, the peaks are those of the last
// one.
void ShockScreen::DrawChannel(int k) {
  ShockEngineState& s = ctx_.state;
  state_.DrewChannelView = true;
  TraceCurves& c = s.curves;
  // The curves are shared with the other views, so the values they left must not become this
  // trace's start.
  c.CurveAccelPrev = c.CurveVelocityPrev = c.CurveDisplacementPrev = 0;
  s.peaks.Response = PeakSet{};
  s.plot.PlotTitle = " CH# SHOCK RESPONSE ";
  DrawPlotTitle();
  const bool firstOfCard = k == 1 || k == 9;
  // In control mode 0, channels other than 1 and 9 have no trace until the run is equalized.
  if (!firstOfCard && s.run.EqualizedFlag == 0 && ctx_.Params(kParamControlMode) == 0) return;
  const float scale = ctx_.board.ChannelScale(k);
  if (scale == 0) Raise(kErrDivisionByZero);
  const float units = ctx_.Params(kParamUnits);
  const PlotMapping map = TimeMapping();
  const Forms& f = ctx_.forms;
  // Acceleration is drawn here whatever its View item says. The colour repeats every four
  // channels: k = 11 gives index 2, the same as channel 3.
  SegmentSink sink(plot_, map, true, PaletteColor(kChannelColors[(k - 1) % 4]),
                   KnownUnits(units) && f.Checked(kMnuViewVel), VelocityFactor(units),
                   KnownUnits(units) && f.Checked(kMnuViewDisp), DisplacementFactor(units));
  const ChannelTraceInput in{k, scale, s.tables.PulseSamples, s.tables.RateMultiplier,
                             ctx_.Params(kParamPlotAveraging), s.pulse.AdcZeroOffset};
  // Channels 1-8 and 9-16 lie in separate buffers, but the input carries k as it is, not reduced
  // to 1-8.
  ChannelTraceTo(k <= 8 ? s.pulse.ScanData : s.pulse.ScanDataSlave, in, c, s.peaks.Response, sink);
}

void ShockScreen::DrawDrive() {
  ShockEngineState& s = ctx_.state;
  TraceCurves& c = s.curves;
  c.CurveAccelPrev = 0;
  s.plot.PlotTitle = " DRIVE WAVEFORM ";
  DrawPlotTitle();
  const PlotMapping map = TimeMapping();
  const Rgb white = PaletteColor(kWhite);
  for (int i = 1; i <= 1023; ++i) {
    // A table value of 128 lies on the zero line; 228 gives 100 x 0.004 = 0.4 of the test level.
    c.CurveAccel = static_cast<float>((s.tables.DriveTable(i) - 128) * 0.004 * s.pulse.TestLevel);
    ClippedLine(plot_, map.width, map.height, map.X(i - 1), map.Y(c.CurveAccelPrev, kAccelFactor),
                map.X(i), map.Y(c.CurveAccel, kAccelFactor), white);
    c.CurveAccelPrev = c.CurveAccel;
  }
}

// Shows channel 1's samples only. The vertical zoom applies, but the time zoom does not, so no
// PlotMapping is used.
void ShockScreen::DrawSpectrum() {
  ShockEngineState& s = ctx_.state;
  s.plot.PlotTitle = " SHOCK RESPONSE SPECTRUM ";
  DrawPlotTitle();
  auto& re = s.plot.FftRe;
  auto& im = s.plot.FftIm;
  for (int i = 1; i <= kSpectrumPoints; ++i) {
    // Every eighth value belongs to channel 1; 10000 counts become 1.0.
    re(i) = static_cast<float>(s.pulse.ScanData(i * 8) * 0.0001);
    // The transform writes its result over its input, so the last drawing's imaginary part has to
    // be cleared.
    im(i) = 0;
  }
  ForwardFFT(SpanFromZero(re), SpanFromZero(im), kSpectrumPoints);
  const double w = state_.PlotWidth, h = state_.PlotHeight;
  const double yScale = CheckedDivide(0.01, s.profile.YScale);
  const Rgb color = PaletteColor(kLightRed);
  TraceCurves& c = s.curves;
  // Gives the first bar a zero left-hand neighbour.
  c.CurveAccel = 0;
  for (int i = 1; i <= kSpectrumBars; ++i) {
    const double p = c.CurveAccel;
    // Magnitude weighted by the square root of the bar number. Bar 21 with a magnitude of 512
    // gives about 117 and is held at 100.
    const double bar = 0.05 * std::sqrt(i * (double(re(i)) * re(i) + double(im(i)) * im(i)));
    c.CurveAccel = static_cast<float>(std::min(bar, 100.0));
    // At rate 4 bar 400 falls on the right edge (400 x 0.000625 x 4 = 1); at higher rates the last
    // bars lie beyond it and are not drawn.
    const double x = i * 0.000625 * w * s.tables.RateMultiplier;
    // The height is the sum of this bar and the one before, so it can reach 200, twice the plot at
    // YScale 1; the clipping cuts it at the top.
    ClippedLine(plot_, state_.PlotWidth, state_.PlotHeight, x, h, x, h * (1 - (p + c.CurveAccel) * yScale),
                color);
  }
}

}  // namespace qor8
