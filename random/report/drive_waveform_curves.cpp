/*
 * Draws two polylines, one step per point. The drive curve uses the page's log-log mapping and
 * carries its last value from line to line in the view's work value, while the waveform curve
 * bypasses that mapping and places samples by fixed fractions of the page.
 */
#include "random/report/drive_waveform_curves.h"

#include "random/display/live_plot.h"

namespace qor8 {
namespace {

constexpr int kDriveColor = 3;  // cyan

// The drive value of line i from the previous one (`work`) and the averaging setting.
float DriveValue(const RandomContext& ctx, int i, float work, double pageHeight) {
  const LineArray& d = ctx.state.spectra.DriveSpectrum;
  const float averaging = ctx.Params(67);
  // Settings other than 0 and 1 keep the previous line's value. Setting 1 is on the same scale as
  // setting 0: three equal lines of 30 give 60.3 against 60.
  float v = work;
  if (averaging == 0.0f) {
    v = static_cast<float>(2.0 * d(i));
  } else if (averaging == 1.0f) {
    v = static_cast<float>(0.67 * (static_cast<double>(d(i + 1)) + d(i) + d(i - 1)));
  }
  const auto& level = ctx.state.profile.BreakpointLevel;
  if (i == 2 && level(1) >= 0.7 * level(2)) v = static_cast<float>(1.4 * v);
  if (v > 0.7 * pageHeight) v = static_cast<float>(0.7 * pageHeight);
  if (v < 0.1) v = 0.1f;
  return v;
}

}  // namespace

void PrintDriveCurve(PrintPass& pass) {
  const Rgb color = PrintColor(pass.ctx, kDriveColor);
  pass.StartCurve();
  const SpectraAndAverages& s = pass.ctx.state.spectra;
  for (int i = s.FirstProfileLine; i <= s.LineCount - 1; ++i) {
    pass.step([&] {
      float& work = pass.view.SmoothedDrive;
      work = DriveValue(pass.ctx, i, work, pass.map.page.H);
      const double x = pass.map.CurveX(LineFrequency(s, i));
      const double y = pass.map.ClipY(pass.map.Y(work));
      pass.page.LineTo(Sng(x), Sng(y), color);
    });
  }
}

bool PrintWaveformCurve(PrintPass& pass, int k) {
  if (OnSecondHalfOfCard(k) && pass.ctx.board.EightChannelFlag == 0) return false;
  const Rgb color = PrintColor(pass.ctx, ChannelStyleFor(k).color);
  const PageSize& p = pass.map.page;
  pass.step([&] { pass.page.Point(p.X(0.15), p.Y(0.4), pass.page.ForeColor()); });
  const SpectraAndAverages& s = pass.ctx.state.spectra;
  for (int i = 2; i <= s.LineCount - 1; ++i) {
    pass.step([&] {
      const double sample = s.ChannelWaveforms(k)(i);
      // With a line spacing of 2.5, sample 12 lands at 0.15 and sample 72 at 0.9 of the width;
      // samples outside that window lie on the edges.
      double x = 0.005 * i * s.LineSpacing * p.W;
      if (x < 0.15 * p.W) x = 0.15 * p.W;
      if (x > 0.9 * p.W) x = 0.9 * p.W;
      // Page y grows downward, so a sample of 800 gives 0.5, below the zero line at 0.4.
      double y = (0.4 + 0.000125 * sample) * p.H;
      if (y < 0.1 * p.H) y = 0.1 * p.H;
      if (y > 0.7 * p.H) y = 0.7 * p.H;
      pass.page.LineTo(Sng(x), Sng(y), color);
    });
  }
  return true;
}

}  // namespace qor8
