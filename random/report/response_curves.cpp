/*
 * Draws the report page's curves in a fixed order inside one guarded run: the channel responses by
 * group, then the drive and waveforms, then the average response and transfer function. One
 * PrintPass carries the page, the mapping and the channel 1 count through every function. Pen
 * width and style are set on the page itself, so a setting lasts until the next one. A false from
 * any response or waveform curve ends the whole sequence.
 */
#include "random/report/response_curves.h"

#include <string>

#include "random/display/live_plot.h"
#include "random/report/average_transfer_curves.h"
#include "random/report/drive_waveform_curves.h"

namespace qor8 {
namespace {

constexpr const char* kDemoText = "DEMO MODE PRINTOUT";

void Pen(PrintPass& pass, int width, PenStyle style) {
  pass.step([&] { pass.page.SetDrawWidth(width); });
  pass.step([&] { pass.page.SetDrawStyle(style); });
}

// Channels first..last whose response item is checked; false ends the curves.
bool ResponseRange(PrintPass& pass, int first, int last) {
  for (int k = first; k <= last; ++k) {
    // Menu items count from 0, so channel 5 is item 4. The check comes first: an unchecked channel
    // is passed over and cannot end the curves.
    if (pass.ctx.forms.Checked(ItemName("mnuViewResponse", k - 1)) && !PrintResponseCurve(pass, k)) {
      return false;
    }
  }
  return true;
}

bool WaveformRange(PrintPass& pass, int first, int last) {
  for (int k = first; k <= last; ++k) {
    if (pass.ctx.forms.Checked(ItemName("mnuViewWave", k - 1)) && !PrintWaveformCurve(pass, k)) {
      return false;
    }
  }
  return true;
}

// Channels 1-4 keep the style in force, 5-8 dash-dot; 9-12 solid, 13-16 dash-dot.
bool ResponseGroups(PrintPass& pass) {
  // 0 draws both halves, 1 only channels 1 to 8, 2 only 9 to 16. With any other value no response
  // is drawn, but the result is still true and the drive follows.
  const float group = pass.ctx.Params(109);
  if (group == 0.0f || group == 1.0f) {
    pass.step([&] { pass.page.SetDrawWidth(2); });
    if (!ResponseRange(pass, 1, 4)) return false;
    Pen(pass, 1, PenStyle::DashDot);
    if (!ResponseRange(pass, 5, 8)) return false;
  }
  if (group == 0.0f || group == 2.0f) {
    Pen(pass, 2, PenStyle::Solid);
    if (!ResponseRange(pass, 9, 12)) return false;
    Pen(pass, 1, PenStyle::DashDot);
    if (!ResponseRange(pass, 13, 16)) return false;
  }
  return true;
}

bool DriveAndWaveforms(PrintPass& pass) {
  Pen(pass, 2, PenStyle::Solid);
  if (pass.ctx.forms.Checked("mnuViewDrive")) PrintDriveCurve(pass);
  if (!WaveformRange(pass, 1, 4)) return false;
  pass.step([&] { pass.page.SetDrawStyle(PenStyle::DashDot); });
  if (!WaveformRange(pass, 5, 8)) return false;
  Pen(pass, 2, PenStyle::Solid);
  if (!WaveformRange(pass, 9, 12)) return false;
  pass.step([&] { pass.page.SetDrawStyle(PenStyle::DashDot); });
  return WaveformRange(pass, 13, 16);
}

void DerivedCurves(PrintPass& pass) {
  Pen(pass, 2, PenStyle::Solid);
  if (pass.ctx.Params(55) > 0) PrintAverageResponseCurve(pass);
  if (pass.ctx.Params(56) > 0) PrintTransferCurve(pass);
  pass.step([&] { pass.page.SetDrawWidth(1); });
}

}  // namespace

bool PrintResponseCurve(PrintPass& pass, int k) {
  // False stops more than this curve: the waveforms and derived curves after it are not drawn
  // either.
  if (OnSecondHalfOfCard(k) && pass.ctx.board.EightChannelFlag == 0) return false;
  const Rgb color = PrintColor(pass.ctx, ChannelStyleFor(k).color);
  Surface& page = pass.page;
  if (k == 1) {
    pass.step([&] { page.Point(pass.map.page.X(0.6), pass.map.page.Y(0.5), page.ForeColor()); });
    if (pass.ctx.state.run.DemoMode == 1.0f) pass.step([&] { page.Print(kDemoText); });
  }
  pass.StartCurve();
  const float scale = pass.ctx.state.display.SpectrumScale;
  pass.TraceLines(color, 0.1f, [&](int i) {
    return static_cast<float>(pass.PerAverage(scale * 0.25 * pass.ThreeLineSum(k, i), k));
  });
  return true;
}

void PrintResponsePlot(RandomContext& ctx, RandomDisplayState& view, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        PrintPass pass{ctx, view, page, step, {}, 1};
        const float count1 = ctx.state.spectra.AverageCounts(1);
        // Held to at least 1 so that it can serve as a divisor: a count of 0 gives 1, a count of
        // 40 stays 40.
        pass.channel1Count = count1 < 1 ? 1.0f : count1;
        // The pass starts with an empty mapping, so this must run before any curve places a point.
        step([&] { pass.map = PageMapping{ReadPageSize(page), view.geometry}; });
        if (!ResponseGroups(pass)) return;
        if (!DriveAndWaveforms(pass)) return;
        DerivedCurves(pass);
      },
      ReportBoxTitle());
}

}  // namespace qor8
