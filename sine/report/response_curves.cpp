/*
 * Draws the measured curves of the report from the stored history. PrintResponsePlot picks the
 * curves from the channel group, the check marks and the settings, and hands each one's style and
 * a function giving its value at a point to CurvePrinter. Draw walks the stored points, places
 * them with CurvePointX and CurvePointY and puts down dots or a joined line. The transfer curve
 * also works through shared state: PointTransfer keeps its levels in the display state and may
 * change the history.
 */
#include "sine/report/response_curves.h"

#include <algorithm>
#include <functional>

#include "common/checked.h"
#include "common/report_page.h"
#include "sine/display/plot_geometry.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

constexpr int kChannelColors[] = {12, 13, 4, 9};
constexpr int kFrequencySeries = 1;
constexpr int kDriveSeries = 10;
constexpr int kReferenceSeries = 11;
constexpr float kLowestReference = 0.0001f;

// The history value a "Transfer Function" item stands for: channels 1 to 8, five times the
// drive, the reference.
float TransferSource(const ResponseHistory& h, int item, int p) {
  if (item <= 7) return h.At(p, item + 2);
  if (item == 8) return 5 * h.At(p, kDriveSeries);
  return h.At(p, kReferenceSeries);
}

// With several items checked the highest index wins; with none checked `level` keeps the value it
// had, perhaps from the point before.
void TakeCheckedSource(const ResponseHistory& h, const Forms& forms, const char* list, int p, float& level) {
  for (int i = 0; i <= 9; ++i) {
    if (forms.Checked(ItemName(list, i))) level = TransferSource(h, i, p);
  }
}

// Draws one curve of a page through every point this test stored. A line curve begins at its
// first drawn point: nothing joins it to a frequency the test never measured.
class CurvePrinter {
 public:
  CurvePrinter(SineContext& ctx, const SineDisplayState& view, Surface& page, Step& step)
      : ctx_(ctx), view_(view), page_(page), step_(step) {}

  void Draw(const CurveStyle& curve, const std::function<double(int)>& value) {
    const Rgb color = PrintColor(ctx_.state.run.PrintColorMode, curve.color);
    PageSize p;
    step_([&] { p = ReadPageSize(page_); });
    const ResponseHistory& h = ctx_.state.history;
    const int last = LastPrintedPoint(h);
    bool started = false;
    for (int point = 1; point <= last; ++point) {
      step_([&] {
        const float f = h.At(point, kFrequencySeries);
        const float x = CurvePointX(p.W, view_.PlotXScale, f);
        const double y = CurvePointY(p.H, view_.PlotYScale, ctx_.Params(kSineYZoom), curve, value(point));
        // Leaves only this step, so the loop goes on with the next point. The value has been
        // worked out by then, so a skipped point can still raise or update the transfer levels.
        if (!(f > 2)) return;
        if (curve.dots || !started) {
          page_.Point(x, Sng(y), color);
        } else {
          page_.LineTo(x, Sng(y), color);
        }
        // Reached only after a successful draw: if the first point raises, the next one starts the
        // curve.
        started = true;
      });
    }
  }

 private:
  SineContext& ctx_;
  const SineDisplayState& view_;
  Surface& page_;
  Step& step_;
};

}  // namespace

// Channels 1 to 8 are series 2 to 9 and channels 9 to 16 are series 13 to 20, around the drive and
// the reference. Channel 6, for example, is series 7, colour 13, dotted.
CurveStyle ChannelCurve(int channel) {
  CurveStyle c;
  c.series = channel <= 8 ? channel + 1 : channel + 4;
  c.color = kChannelColors[(channel - 1) % 4];
  c.dots = (channel - 1) % 8 >= 4;
  c.above0 = 0.01f;
  c.above = 0.1f;
  return c;
}

CurveStyle AverageCurve() { return CurveStyle{0, 10, false, 0.1, 0.1, 100, 10, false}; }

CurveStyle DriveCurve() { return CurveStyle{kDriveSeries, 14, false, 0.0001f, 0.0001f, 20000, 2000, false}; }

// Needs no threshold, since PointTransfer holds the ratio between 0.01 and 200 and the logarithm
// gets no zero or negative ratio.
CurveStyle TransferCurve() { return CurveStyle{0, 10, false, 0, 0, 100, 10, true}; }

int LastPrintedPoint(const ResponseHistory& history) {
  // A count of 13 gives 12; a count of 0 gives 0 rather than -1, and the curve has no points.
  return std::clamp(history.StoredPointCount - 1, 0, kHistoryLastPoint);
}

float CurvePointX(std::int16_t W, float xScale, float f) {
  float x = 0.15f * W;
  // Frequencies up to 1 Hz stay on the left edge, which also keeps 0 away from the logarithm. At
  // 100 Hz, scale 0.1086 and W 10000, x is about 5251.
  if (f > 1) x = static_cast<float>((xScale * 0.75 * CheckedLog(f) + 0.15) * W);
  if (x > 0.9 * W) x = static_cast<float>(0.9 * W);
  return x;
}

// A smaller y is higher on the page. With v 1, m 10, scale 0.1315 and H 8000, y is about 4147.
// Values not above the threshold lie on the bottom edge at 0.7 H, and a zoom step out of range
// leaves y at 0, which ends up on the top edge.
double CurvePointY(std::int16_t H, float yScale, float yStep, const CurveStyle& curve, double v) {
  double y = 0;
  if (yStep == 0 || (yStep >= 1 && yStep <= 3)) {
    const double above = yStep == 0 ? curve.above0 : curve.above;
    const double m = yStep == 0 ? curve.m0 : curve.m;
    if (curve.alwaysPasses || v > above) {
      y = (0.7 - yScale * 0.6 * CheckedLog(m * v)) * H;
    } else {
      y = 0.7 * H;
    }
  }
  if (y < 0.1 * H) y = 0.1 * H;
  return y;
}

float PointAverage(const ResponseHistory& history, const Forms& forms, int p) {
  int count = 0;
  float sum = 0;
  for (int i = 0; i <= 7; ++i) {
    if (!forms.Checked(ItemName("mnuViewAveResponse", i))) continue;
    ++count;
    sum += history.At(p, i + 2);
  }
  // With no channel checked the result is 0 instead of a division by zero.
  return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

// Raises a reference below 0.0001 in the stored history itself, before it can serve as the
// divisor. An output of 11 over an input of 10 gives 1.1; an input of 0 or less gives 1.
float PointTransfer(ResponseHistory& history, const Forms& forms, SineDisplayState& view, int p) {
  float& reference = history.At(p, kReferenceSeries);
  if (reference < kLowestReference) reference = kLowestReference;
  TakeCheckedSource(history, forms, "mnuViewTransferOut", p, view.TransferOutputLevel);
  TakeCheckedSource(history, forms, "mnuViewTransferIn", p, view.TransferInputLevel);
  float ratio = 1;
  if (view.TransferInputLevel > 0) ratio = view.TransferOutputLevel / view.TransferInputLevel;
  view.TransferRatio = std::clamp(ratio, 0.01f, 200.0f);
  return view.TransferRatio;
}

void PrintResponsePlot(SineContext& ctx, SineDisplayState& view, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        step([&] { page.SetDrawWidth(2); });
        CurvePrinter curves(ctx, view, page, step);
        ResponseHistory& h = ctx.state.history;
        auto channels = [&](int first, int last) {
          for (int c = first; c <= last; ++c) {
            if (!ctx.forms.Checked(ItemName("mnuViewResponse", c - 1))) continue;
            const CurveStyle curve = ChannelCurve(c);
            curves.Draw(curve, [&](int point) { return h.At(point, curve.series); });
          }
        };
        const float group = ctx.Params(kSineChannelGroup);
        if (group == 0 || group == 1) channels(1, 8);
        if (group == 0 || group == 2) channels(9, 16);
        if (ctx.Params(kSineAverageMask) > 0) {
          curves.Draw(AverageCurve(), [&](int point) { return PointAverage(h, ctx.forms, point); });
        }
        if (ctx.forms.Checked("mnuViewDrive")) {
          curves.Draw(DriveCurve(), [&](int point) { return h.At(point, kDriveSeries); });
        }
        if (ctx.Params(kSineTransferOutput) > 0) {
          curves.Draw(TransferCurve(), [&](int point) { return PointTransfer(h, ctx.forms, view, point); });
        }
        step([&] { page.SetDrawWidth(1); });
      },
      ReportBoxTitle());
}

}  // namespace qor8
