/*
 * Runs one live drawing pass: redraw the background, read the mapping and the lines, update the
 * display scale, then draw the selected curves in a fixed order. `LivePass` carries what the curve
 * routines share, and the display state behind it keeps the x positions and buffers from pass to
 * pass. The scale has to be set before the curves because they read it from the engine state. The
 * pen belongs to the plot and is changed between groups, so the order of the curves also decides
 * how they look. A curve routine that returns false ends the pass at once and leaves the pen as it
 * was then.
 */
#include "random/display/live_plot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "random/display/live_curves.h"
#include "random/engine/random_settings.h"

namespace qor8 {

namespace {

constexpr float kRaisedFirstLineLevel = 0.025f;  // a first breakpoint above this is raised
constexpr float kRaisedFirstLineFactor = 1.25f;

bool ResponseChecked(const RandomContext& ctx, int channel) {
  static const ItemNames kResponseItems("mnuViewResponse", 16);
  return ctx.forms.Checked(kResponseItems[channel - 1]);
}

// Channels first to last, each only when its response item is checked.
bool DrawChannels(LivePass& pass, int first, int last) {
  for (int k = first; k <= last; ++k) {
    // The menu test comes first, so an unchecked channel 5 to 8 does not end the pass on a
    // four-channel card.
    if (ResponseChecked(pass.ctx, k) && !DrawChannelCurve(pass, k)) return false;
  }
  return true;
}

void SetPen(Surface& plot, int width, PenStyle style) {
  plot.SetDrawWidth(width);
  plot.SetDrawStyle(style);
}

// Steps 6 to 11 of a pass; returns at the first curve that ends it.
void DrawCurves(LivePass& pass) {
  Surface& plot = pass.plot;
  const float group = pass.ctx.Params(kParamChannelsShown);
  if (group == 0 || group == 1) {
    // These channels use the width of 2 that `DrawResponsePlot` set before the pass.
    if (!DrawChannels(pass, 1, 4)) return;
    SetPen(plot, 1, PenStyle::DashDot);
    if (!DrawChannels(pass, 5, 8)) return;
  }
  if (group == 0 || group == 2) {
    SetPen(plot, 2, PenStyle::Solid);
    if (!DrawChannels(pass, 9, 12)) return;
    SetPen(plot, 1, PenStyle::DashDot);
    if (!DrawChannels(pass, 13, 16)) return;
    // Restores the pen for the average, transfer and drive curves. With group 1 this block is
    // skipped, so those curves come out thin and dash-dot.
    SetPen(plot, 2, PenStyle::Solid);
  }
  if (!DrawAverageCurve(pass)) return;
  if (pass.ctx.Params(kParamTransferOutput) > 0 && !DrawTransferCurve(pass)) return;
  if (pass.ctx.forms.Checked("mnuViewDrive") && !DrawDriveCurve(pass)) return;
  for (int item = 0; item <= 16; ++item) {
    // The pen changes whether or not the item is checked, so a pass that completes this loop ends
    // with width 1, solid.
    if (item == 4 || item == 12) SetPen(plot, 1, PenStyle::DashDot);
    if (item == 8 || item == 16) SetPen(plot, 1, PenStyle::Solid);
    static const ItemNames kWaveItems("mnuViewWave", 17);
    if (pass.ctx.forms.Checked(kWaveItems[item]) &&
        !DrawWaveform(pass, item)) {
      return;
    }
  }
}

}  // namespace

LivePass::LivePass(RandomContext& c, RandomDisplayState& v)
    : ctx(c),
      view(v),
      plot(c.forms.Plot()),
      map(OuterMapping(plot, v.geometry)),
      lines(CurveLinesOf(c.state.spectra)),
      lineX(v.lineX) {
  if (lines.Empty()) return;
  RandomDisplayState::LineLayout& layout = v.lineXLayout;
  // The axes are compared byte by byte, which works because `PlotGeometry` holds nothing but
  // floats; a member with padding or a pointer would need another test.
  if (layout.width == map.width && std::memcmp(&layout.axes, &map.axes, sizeof(PlotGeometry)) == 0 &&
      layout.first == lines.first && layout.last == lines.last && layout.hzPerLine == lines.hzPerLine) {
    return;  // the same x positions as the last pass
  }
  layout = {map.width, map.axes, lines.first, lines.last, lines.hzPerLine};
  lineX.clear();  // the view's buffer, kept from pass to pass
  for (int i = lines.first; i <= lines.last; ++i) lineX.push_back(map.X(lines.Frequency(i)));
}

CurveTracer LivePass::StartCurve(Rgb color) {
  CurveTracer curve(plot, map.width, color);
  curve.Start(CurveStartX(map, ctx.state.profile.BreakpointFreq(1), lines), map.height);
  return curve;
}

float LivePass::FirstBreakpointLine() const {
  const auto& s = ctx.state.spectra;
  return ctx.state.profile.BreakpointFreq(1) / (s.LineSpacing * s.RangeMultiplier);
}

bool DisplayAveragingOn(float setting) { return setting == 1; }

bool OnSecondHalfOfCard(int channel) {
  return (channel >= 5 && channel <= 8) || (channel >= 13 && channel <= 16);
}

ChannelStyle ChannelStyleFor(int channel) {
  if (channel < 1 || channel > 16) Raise(kErrSubscript);
  static constexpr int kColors[4] = {12, 13, 4, 9};
  const bool dashed = OnSecondHalfOfCard(channel);
  // Colours repeat every four channels and the pen tells the halves apart: channel 6 takes entry 5
  // % 4 = 1, colour 13, dash-dot.
  return ChannelStyle{kColors[(channel - 1) % 4], dashed ? 1 : 2,
                      dashed ? PenStyle::DashDot : PenStyle::Solid};
}

float ComputeSpectrumScale(float previous, float referenceSum, float channelGrms,
                           float meanLineSum, float referenceGrms) {
  const float divisor = meanLineSum * referenceGrms;
  // Written as a negated comparison so that a NaN divisor also keeps the previous scale.
  if (!(divisor > 0)) return previous;
  const float scale = referenceSum * 1.45f * channelGrms / divisor;
  return std::isfinite(scale) ? scale : previous;
}

void DrawResponsePlot(RandomContext& ctx, RandomDisplayState& view) {
  RefreshPlot(ctx, view);
  auto& s = ctx.state.spectra;
  // Channel 1's count decides for all curves: while it is below 1, nothing but the background
  // appears, even if other channels have averages.
  if (s.AverageCounts(1) < 1) return;
  ctx.forms.Plot().SetDrawWidth(2);
  // Built after the refresh, because the constructor copies the axes that the redraw leaves in the
  // view.
  LivePass pass(ctx, view);
  auto& scale = ctx.state.display.SpectrumScale;
  scale = ComputeSpectrumScale(scale, s.ReferenceSum, ctx.state.levels.ChannelGrms(1),
                               s.MeanLineSum(1), ctx.state.levels.ReferenceGrms);
  if (pass.lines.Empty()) return;
  DrawCurves(pass);
}

bool DrawChannelCurve(LivePass& pass, int k) {
  if (OnSecondHalfOfCard(k) && pass.ctx.board.EightChannelFlag == 0) return false;
  const auto& s = pass.ctx.state.spectra;
  const auto& sums = s.ChannelSpectrumSums(k);
  const float n = s.AverageCounts(k);
  const float scale = pass.ctx.state.display.SpectrumScale;
  const bool smooth = DisplayAveragingOn(pass.ctx.Params(kParamDisplayAveraging));
  const float l1 = pass.FirstBreakpointLine();
  const bool raiseFirst = pass.ctx.state.profile.BreakpointLevel(1) > kRaisedFirstLineLevel;
  CurveTracer curve = pass.StartCurve(PaletteColor(ChannelStyleFor(k).color));
  // The levels first, then their y, then the segments: the mapping's logarithms run back to
  // back instead of each waiting on a segment drawn.
  const auto count = static_cast<std::size_t>(std::max(pass.lines.last - pass.lines.first + 1, 0));
  // These buffers are shared by all channel curves, and each call overwrites them.
  std::vector<float>& levels = pass.view.curveLevels;
  std::vector<double>& ys = pass.view.curveY;
  levels.resize(count);
  ys.resize(count);
  auto fill = [&](const auto& sum) {
    for (int i = pass.lines.first; i <= pass.lines.last; ++i) {
      const bool onBreakpoint = static_cast<float>(i) == l1;
      float v = 0;
      if (n > 0) {
        // Both forms agree on a flat spectrum: sums of 80 give 0.25 x 240 = 60 smoothed and 0.75 x
        // 80 = 60 unsmoothed, before scale and count.
        v = smooth && !onBreakpoint ? scale * 0.25f * (sum(i - 1) + sum(i) + sum(i + 1)) / n
                                    : scale * 0.75f * sum(i) / n;
      }
      if (onBreakpoint && raiseFirst) v *= kRaisedFirstLineFactor;
      levels[static_cast<std::size_t>(i - pass.lines.first)] = v;
    }
  };
  // Smoothing reads one line beyond each end, so the range is widened by one on both sides before
  // the unchecked reads are allowed.
  if (!sums.Empty() && pass.lines.first - 1 >= sums.Lower() && pass.lines.last + 1 <= sums.Upper()) {
    // Every line read lies within the sums.
    fill([data = sums.data(), lower = sums.Lower()](int i) { return data[i - lower]; });
  } else {
    fill([&sums](int i) { return sums(i); });  // raises at the first line outside them
  }
  pass.map.Ys(levels, ys);
  for (int i = pass.lines.first; i <= pass.lines.last; ++i) {
    if (!curve.To(pass.X(i), ys[static_cast<std::size_t>(i - pass.lines.first)])) break;
  }
  return true;
}

}  // namespace qor8
