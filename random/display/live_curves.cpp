/*
 * Computes and draws the curves that follow the channel spectra in a live pass: average, transfer
 * function, drive and time records. The three spectrum curves walk the pass's lines from low to
 * high, work out a level, map it to y and hand the point to a `CurveTracer`, stopping when the
 * tracer reports false. The time records run over samples instead and use their own linear
 * scaling. Work values of the average and transfer curves live in the shared display state, so
 * they outlast the line and the pass. A false result ends the whole pass, while a tracer stop ends
 * just the one curve.
 */
#include "random/display/live_curves.h"

#include <string>

#include "random/engine/random_settings.h"

namespace qor8 {

namespace {

constexpr int kAverageColor = 10;
constexpr int kTransferColor = 15;
constexpr int kDriveColor = 10;
constexpr int kStreamColor = 15;
constexpr int kStreamItem = 16;
constexpr float kDriveFloor = 0.1f;
constexpr float kSmoothedDriveFloor = 0.01f;

// The three-line sum of a spectrum around line i.
template <class Spectrum>
float ThreeLineSum(const Spectrum& s, int i) {
  return s(i - 1) + s(i) + s(i + 1);
}

// A selector of `Params`(56) / (57) as a whole number; 0 when it is not one.
int Selector(float value) {
  // The round trip through int rejects fractions: 9 stays 9, while 9.5 becomes 0 and so selects no
  // source.
  const int whole = static_cast<int>(value);
  return static_cast<float>(whole) == value ? whole : 0;
}

}  // namespace

int AverageMask(const RandomForms& forms) {
  int mask = 0;
  for (int k = 0; k <= 7; ++k) {
    static const ItemNames kAverageItems("mnuViewAveResponse", 8);
    if (forms.Checked(kAverageItems[k])) mask |= 1 << k;
  }
  return mask;
}

std::optional<float> TransferSource(const RandomContext& ctx, float selector, int i,
                                    float smoothedDrive) {
  const auto& s = ctx.state.spectra;
  const int which = Selector(selector);
  if (which >= 1 && which <= 8) {
    const float n = s.AverageCounts(which);
    // A channel without averages yields 0, not none, so the caller overwrites its stored value; as
    // a denominator that 0 leads to the constant 1.0 curve.
    if (!(n > 0)) return 0.0f;
    return ThreeLineSum(s.ChannelSpectrumSums(which), i) / n;
  }
  if (which == 9) return 0.2f * smoothedDrive;
  if (which == 10) return 0.014f * ThreeLineSum(s.ReferenceSpectrum, i);
  return std::nullopt;
}

int WaveformColor(int item) {
  // The stream must be tested first: item 16 would ask for channel 17, which `ChannelStyleFor`
  // rejects with an error.
  return item == kStreamItem ? kStreamColor : ChannelStyleFor(item + 1).color;
}

bool DrawAverageCurve(LivePass& pass) {
  RandomContext& ctx = pass.ctx;
  const int mask = AverageMask(ctx.forms);
  // The mask is stored before either early return, so `Params` follows the menu even when no
  // average is drawn.
  ctx.Params(kParamAverageShown) = static_cast<float>(mask);
  if (mask == 0) return true;
  // The test does not look at which channels are checked: with four channels, even an average of
  // channel 1 alone ends the pass.
  if (ctx.board.EightChannelFlag == 0) return false;
  const auto& s = ctx.state.spectra;
  const float scale = ctx.state.display.SpectrumScale;
  const auto& profile = ctx.state.profile;
  const bool raiseLine2 =
      profile.BreakpointLevel(1) >= static_cast<float>(0.7f * profile.BreakpointLevel(2));
  float& value = pass.view.PlotValue;
  CurveTracer curve = pass.StartCurve(PaletteColor(kAverageColor));
  for (int i = pass.lines.first; i <= pass.lines.last; ++i) {
    float sum = 0;
    int count = 0;
    for (int k = 0; k <= 7; ++k) {
      if ((mask & (1 << k)) == 0) continue;
      const int j = k + 1;
      // Counted before the test of n, so a checked channel without averages pulls the mean down:
      // with two checked and one of them empty, the curve shows half of the other. The count is at
      // least 1 here because a zero mask has already returned.
      ++count;
      const float n = s.AverageCounts(j);
      if (n > 0) sum += scale * 0.25f * ThreeLineSum(s.ChannelSpectrumSums(j), i) / n;
    }
    value = sum / static_cast<float>(count);
    if (i == 2 && raiseLine2) value *= 1.4f;
    if (!curve.To(pass.X(i), pass.map.Y(value))) break;
  }
  return true;
}

bool DrawTransferCurve(LivePass& pass) {
  RandomContext& ctx = pass.ctx;
  RandomDisplayState& v = pass.view;
  const auto& s = ctx.state.spectra;
  const float scale = ctx.state.display.SpectrumScale;
  const float output = ctx.Params(kParamTransferOutput);
  const float input = ctx.Params(kParamTransferInput);
  CurveTracer curve = pass.StartCurve(PaletteColor(kTransferColor));
  for (int i = pass.lines.first; i <= pass.lines.last; ++i) {
    v.SmoothedDrive = 0.33f * ThreeLineSum(s.DriveSpectrum, i) / (1.0f + 0.007f * i);
    if (v.SmoothedDrive < kSmoothedDriveFloor) v.SmoothedDrive = kSmoothedDriveFloor;
    // An unknown selector returns none and leaves the numerator or denominator of the previous
    // line, or of the previous pass, in force.
    if (const auto num = TransferSource(ctx, output, i, v.SmoothedDrive)) v.TransferNumerator = *num;
    if (const auto den = TransferSource(ctx, input, i, v.SmoothedDrive)) v.TransferDenominator = *den;
    v.PlotValue = v.TransferDenominator > 0 ? scale * v.TransferNumerator / v.TransferDenominator
                                            : 1.0f;
    if (i == 2 && s.ReferenceSpectrum(1) > 3.16f) v.PlotValue *= 1.4f;
    if (!curve.To(pass.X(i), pass.map.Y(v.PlotValue))) break;
  }
  return true;
}

bool DrawDriveCurve(LivePass& pass) {
  const auto& d = pass.ctx.state.spectra.DriveSpectrum;
  const bool smooth = DisplayAveragingOn(pass.ctx.Params(kParamDisplayAveraging));
  const float l1 = pass.FirstBreakpointLine();
  CurveTracer curve = pass.StartCurve(PaletteColor(kDriveColor));
  for (int i = pass.lines.first; i <= pass.lines.last; ++i) {
    // 0.67 times three lines is about twice their mean, so both branches plot a flat drive at
    // nearly the same height. The line exactly on the first breakpoint stays unsmoothed.
    float v = smooth && static_cast<float>(i) != l1 ? 0.67f * ThreeLineSum(d, i) : 2.0f * d(i);
    if (v < kDriveFloor) v = kDriveFloor;
    if (!curve.To(pass.X(i), pass.map.Y(v))) break;
  }
  return true;
}

bool DrawWaveform(LivePass& pass, int item) {
  // The stream counts as channel 17 here, which is in neither second half, so it is drawn with
  // four channels too.
  if (OnSecondHalfOfCard(item + 1) && pass.ctx.board.EightChannelFlag == 0) return false;
  const auto& s = pass.ctx.state.spectra;
  const double w = pass.map.width, h = pass.map.height;
  const double spacing = s.LineSpacing;
  const double waveScale = pass.ctx.state.display.WaveScale;
  CurveTracer curve(pass.plot, w, PaletteColor(WaveformColor(item)));
  curve.Start(0, Clipped(0.5 * spacing * h));
  for (int i = 0; i <= s.LineCount - 1; ++i) {
    const double sample = item == kStreamItem
                              ? 0.2 * static_cast<double>(pass.ctx.state.drive.SourceBuffer(i))
                              : static_cast<double>(s.ChannelWaveforms(item + 1)(i));
    const double x = Clipped(0.005 * i * spacing * w);
    // A zero sample lies at mid-height whatever the scale; with `WaveScale` 1, a sample of 1000
    // moves the point by a quarter of the height.
    const double y = Clipped((0.5 + 0.00025 * waveScale * sample) * h);
    if (!curve.To(x, y)) break;
  }
  return true;
}

}  // namespace qor8
