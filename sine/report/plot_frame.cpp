/*
 * Works out the grid positions in page units and draws them inside the report's common frame.
 * PrintReportFrame hands the plot box and the grid colour to a callback, which draws the level
 * lines first and then the frequency lines. Each line is a step of its own, so an error concerns
 * one line.
 */
#include "sine/report/plot_frame.h"

#include <algorithm>
#include <cmath>

#include "common/checked.h"
#include "common/report_page.h"
#include "sine/display/plot_geometry.h"

namespace qor8 {

std::vector<double> PrintedLevelLines(std::int16_t H, float yScale, int decades) {
  std::vector<double> ys;
  for (int j = 0; j <= decades - 1; ++j) {
    for (int m = 1; m <= 10; ++m) {
      ys.push_back(0.7 * H - 0.6 * yScale * H * std::log(m * std::pow(10.0, j)));
    }
  }
  return ys;
}

std::vector<double> PrintedFrequencyLines(std::int16_t W, float xScale, float xZoomStep) {
  // Clamping comes before rounding, so a huge step such as 40000 becomes 3 without reaching CInt.
  // A step of -1 or less gives -1, and the loop below does not run.
  const int last = CInt(std::clamp(xZoomStep, -1.0f, static_cast<float>(kLastFrequencyDecade)));
  const double x0 = CInt(0.15 * W);
  std::vector<double> xs;
  for (int k = 0; k <= last; ++k) {
    for (int m = 1; m <= 9; ++m) {
      const double x = x0 + 0.75 * xScale * W * std::log(m * std::pow(10.0, k));
      if (x <= 0.9 * W) xs.push_back(x);
    }
  }
  return xs;
}

void PrintPlotFrame(SineContext& ctx, const SineDisplayState& view, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        PrintReportFrame(page, ctx.state.run.PrintColorMode, step, [&](const PlotBox& box, Rgb grid) {
          const PageSize& p = box.p;
          for (const double y : PrintedLevelLines(p.H, view.PlotYScale, view.PlotDecades)) {
            step([&] { page.Line(Sng(box.left), Sng(y), p.X(0.9), Sng(y), grid); });
          }
          std::vector<double> xs;
          step([&] { xs = PrintedFrequencyLines(p.W, view.PlotXScale, ctx.Params(kSineXZoom)); });
          for (const double x : xs) {
            step([&] { page.Line(Sng(x), Sng(box.top), Sng(x), p.Y(0.7), grid); });
          }
        });
      },
      ReportBoxTitle());
}

}  // namespace qor8
