#include "random/report/page_frame.h"

#include <cmath>

#include "random/report/report_page.h"

namespace qor8 {
namespace {

// Ten lines a decade; the line of n x 10^d at log10(n x 10^d) / decades of the box height.
void AmplitudeGrid(Surface& page, const PageSize& p, double x0, int decades, float ky, Rgb color,
                   Step& step) {
  for (int d = 0; d <= decades - 1; ++d) {
    for (int n = 1; n <= 10; ++n) {
      step([&] {
        double yy = static_cast<double>(ky) * p.H * std::log(n * std::pow(10.0, d));
        if (yy > p.H) yy = p.H;
        const double y = Sng(0.7 * p.H - 0.6 * yy);
        page.Line(Sng(x0), y, p.X(0.9), y, color);
      });
    }
  }
}

// Whole multiples of 1, 10, 100 and 1000 Hz within the X range; none at its top.
void FrequencyGrid(Surface& page, const PageSize& p, double x0, double y0,
                   const PlotGeometry& axes, Rgb color, Step& step) {
  for (int e = 0; e <= 3; ++e) {
    for (int n = 1; n <= 10; ++n) {
      step([&] {
        const float f = static_cast<float>(n * std::pow(10.0, e));
        double xx = static_cast<double>(axes.PlotKx) * p.W * (std::log(f) - axes.PlotLnFmin);
        if (xx > p.W) xx = p.W;
        if (axes.PlotFmin <= f && f < axes.PlotFmax) {
          const double x = Sng(x0 + 0.75 * xx);
          page.Line(x, Sng(y0), x, p.Y(0.7), color);
        }
      });
    }
  }
}

}  // namespace

void PrintPlotFrame(RandomContext& ctx, const RandomDisplayState& view, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        PrintReportFrame(page, ctx.state.display.PrintColorMode, step, [&](const PlotBox& box, Rgb grid) {
          AmplitudeGrid(page, box.p, box.left, ctx.state.display.PlotDecades,
                        view.geometry.PlotKy, grid, step);
          FrequencyGrid(page, box.p, box.left, box.top, view.geometry, grid, step);
        });
      },
      ReportBoxTitle());
}

}  // namespace qor8
