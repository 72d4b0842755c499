/*
 * Draws the fixed parts of a report page inside one RunStep and leaves the grid to a callback.
 * PrintReportFrame reads the page size first, because the later coordinates are fractions of it,
 * then sets the pen before each group of lines and hands the same Step to the helpers. Pen width
 * and style are state of the surface, so the order of the groups decides how each one looks.
 */
#include "common/report_frame.h"

#include "common/checked.h"

namespace qor8 {

void PrintOutline(Surface& page, Rgb color, double left, double top, double right, double bottom, Step& step) {
  step([&] { page.Line(left, top, right, top, color); });
  step([&] { page.LineTo(right, bottom, color); });
  step([&] { page.LineTo(left, bottom, color); });
  step([&] { page.LineTo(left, top, color); });
}

void PrintPageBorders(Surface& page, const PageSize& p, Rgb color, Step& step) {
  PrintOutline(page, color, p.X(0.01), p.Y(0.01), p.X(0.99), p.Y(0.99), step);
  PrintOutline(page, color, p.X(0.025), p.Y(0.025), p.X(0.975), p.Y(0.975), step);
  // Each row runs from an outer corner to the inner one: on a page 10000 wide and high the first
  // goes from (100, 100) to (250, 250).
  const double joins[4][4] = {{0.01, 0.01, 0.025, 0.025},
                              {0.99, 0.01, 0.975, 0.025},
                              {0.99, 0.99, 0.975, 0.975},
                              {0.01, 0.99, 0.025, 0.975}};
  for (const auto& j : joins) {
    step([&] { page.Line(p.X(j[0]), p.Y(j[1]), p.X(j[2]), p.Y(j[3]), color); });
  }
}

void PrintTextBoxes(Surface& page, const PageSize& p, Rgb color, Step& step) {
  for (int j = 0; j <= 3; ++j) {
    for (int k = 0; k <= 3; ++k) {
      step([&] {
        const double left = 0.074 + 0.2217 * k;
        const double top = 0.75 + 0.05 * j;
        page.Box(p.X(left), p.Y(top), p.X(left + 0.2), p.Y(top + 0.04), color, false);
      });
    }
  }
}

void PrintReportFrame(Dialogs& dialogs, Surface& page, int printColorMode, const GridLines& grid) {
  constexpr int kFrameColor = 3;  // cyan
  constexpr int kGridColor = 2;   // green
  RunStep(
      dialogs,
      [&](Step& step) {
        PlotArea area;
        step([&] {
          area.p = ReadPageSize(page);
          area.x0 = CInt(0.15 * area.p.W);
          area.y0 = CInt(0.1 * area.p.H);
        });
        // A reference, so it shows the size the step above has stored; until then W and H are 0
        // and every fraction would land on 0.
        const PageSize& p = area.p;
        const Rgb frame = PrintColor(printColorMode, kFrameColor);
        step([&] { page.SetDrawWidth(3); });
        PrintPageBorders(page, p, frame, step);
        PrintOutline(page, frame, area.x0, area.y0, p.X(0.9), p.Y(0.7), step);

        step([&] { page.SetDrawWidth(1); });
        step([&] { page.SetDrawStyle(PenStyle::Dot); });
        // Not wrapped in a step here: the callback receives `step` to guard its own lines.
        grid(area, PrintColor(printColorMode, kGridColor), step);
        step([&] { page.SetDrawStyle(PenStyle::Solid); });

        step([&] { page.SetDrawWidth(3); });
        PrintTextBoxes(page, p, frame, step);
        step([&] { page.SetDrawWidth(1); });
      },
      ReportBoxTitle());
}

}  // namespace qor8
