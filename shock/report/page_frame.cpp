#include "shock/report/page_frame.h"

#include "common/report_page.h"

namespace qor8 {
namespace {

// The plot box's grid and ticks: horizontal lines from the top edge down, ticks on the left
// edge, vertical lines up to the right edge, ticks on the bottom edge.
void Grid(Surface& page, const PageSize& p, double left, double top, Rgb color, Step& step) {
  const double right = p.X(0.9), bottom = p.Y(0.7);
  for (int k = 0; k <= 9; ++k) {
    step([&] {
      const double y = Sng(top + 0.06 * k * p.H);
      page.Line(left, y, right, y, color);
    });
  }
  for (int k = 0; k <= 19; ++k) {
    step([&] {
      const double y = Sng(top + 0.03 * k * p.H);
      page.Line(left, y, Sng(left + 0.01 * p.W), y, color);
    });
  }
  for (int k = 1; k <= 10; ++k) {
    step([&] {
      const double x = Sng(left + 0.075 * k * p.W);
      page.Line(x, top, x, bottom, color);
    });
  }
  for (int k = 1; k <= 49; ++k) {
    step([&] {
      const double x = Sng(left + 0.015 * k * p.W);
      page.Line(x, p.Y(0.69), x, bottom, color);
    });
  }
}

}  // namespace

void PrintPlotFrame(ShockContext& ctx, ShockDisplayState& view, Surface& page) {
  RunStep(
      ctx.dialogs,
      [&](Step& step) {
        step([&] {
          const PageSize p = ReadPageSize(page);
          view.PlotWidth = p.W;
          view.PlotHeight = p.H;
        });
        PrintReportFrame(page, ctx.state.run.PrintColorMode, step, [&](const PlotBox& box, Rgb grid) {
          Grid(page, box.p, box.left, box.top, grid, step);
        });
      },
      ReportBoxTitle());
}

}  // namespace qor8
