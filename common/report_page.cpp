/*
 * Turns page fractions into printer coordinates and draws the report's frame and texts with them.
 * The drawing done here goes through the caller's Step, while the grid is left to a callback.
 * PageTextWriter keeps the page size between calls, so Start has to come before the first Text.
 */
#include "common/report_page.h"

#include "common/checked.h"

namespace qor8 {
namespace {

constexpr int kFrameColor = 3;  // cyan
constexpr int kGridColor = 2;   // green

}  // namespace

PageSize ReadPageSize(const Surface& page) {
  return PageSize{CInt(page.ScaleWidth()), CInt(page.ScaleHeight())};
}

// Any mode other than 2 falls back to palette entry 0, so PrintColor(1, 3) gives entry 0 and
// PrintColor(2, 3) gives entry 3.
Rgb PrintColor(int printColorMode, int n) { return PaletteColor(printColorMode == 2 ? n : 0); }

void PrintOutline(Surface& page, Rgb color, double left, double top, double right, double bottom,
                  Step& step) {
  step([&] { page.Line(left, top, right, top, color); });
  // Continues from the point where the line before ended, so these steps must keep their order.
  step([&] { page.LineTo(right, bottom, color); });
  step([&] { page.LineTo(left, bottom, color); });
  step([&] { page.LineTo(left, top, color); });
}

void PrintPageBorders(Surface& page, const PageSize& p, Rgb color, Step& step) {
  PrintOutline(page, color, p.X(0.01), p.Y(0.01), p.X(0.99), p.Y(0.99), step);
  PrintOutline(page, color, p.X(0.025), p.Y(0.025), p.X(0.975), p.Y(0.975), step);
  const double mitres[4][4] = {{0.01, 0.01, 0.025, 0.025},
                               {0.99, 0.01, 0.975, 0.025},
                               {0.99, 0.99, 0.975, 0.975},
                               {0.01, 0.99, 0.025, 0.975}};
  for (const auto& m : mitres) {
    step([&] { page.Line(p.X(m[0]), p.Y(m[1]), p.X(m[2]), p.Y(m[3]), color); });
  }
}

void PrintTextBoxes(Surface& page, const PageSize& p, Rgb color, Step& step) {
  for (int j = 0; j <= 3; ++j) {
    for (int k = 0; k <= 3; ++k) {
      step([&] {
        // For the last column, k = 3 gives 0.074 + 0.6651 = 0.7391 and a right edge of 0.9391,
        // inside the inner border at 0.975.
        const double left = 0.074 + 0.2217 * k;
        const double top = 0.75 + 0.05 * j;
        page.Box(p.X(left), p.Y(top), p.X(left + 0.2), p.Y(top + 0.04), color, false);
      });
    }
  }
}

void PrintReportFrame(Surface& page, int printColorMode, Step& step,
                      const std::function<void(const PlotBox&, Rgb gridColor)>& grid) {
  const Rgb frameColor = PrintColor(printColorMode, kFrameColor);
  PlotBox box;
  step([&] {
    box.p = ReadPageSize(page);
    // A W of 30 gives 4.5, which becomes 4.
    box.left = CInt(0.15 * box.p.W);
    box.top = CInt(0.1 * box.p.H);
  });
  step([&] { page.SetDrawWidth(3); });
  PrintPageBorders(page, box.p, frameColor, step);
  PrintOutline(page, frameColor, box.left, box.top, box.p.X(0.9), box.p.Y(0.7), step);

  step([&] { page.SetDrawWidth(1); });
  step([&] { page.SetDrawStyle(PenStyle::Dot); });
  // Called outside any step and without being handed one, so the callback has to guard its own
  // drawing.
  grid(box, PrintColor(printColorMode, kGridColor));
  step([&] { page.SetDrawStyle(PenStyle::Solid); });

  step([&] { page.SetDrawWidth(3); });
  PrintTextBoxes(page, box.p, frameColor, step);
  step([&] { page.SetDrawWidth(1); });
}

void PageTextWriter::Start() {
  step_([&] { p_ = ReadPageSize(page_); });
  Color(PaletteColor(0));
  step_([&] { page_.SetFontSize(10); });
}

void PageTextWriter::Color(Rgb color) {
  step_([&] { page_.SetForeColor(color); });
}

void PageTextWriter::Text(const std::function<std::string(double& x, double& y)>& place) {
  step_([&] {
    // A retry runs this whole block again, so `place` may be called more than once for one text
    // and must not depend on running just once.
    double x = 0, y = 0;
    const std::string text = place(x, y);
    page_.MoveTo(p_.X(x), p_.Y(y));
    page_.Print(text);
  });
}

void PageTextWriter::Text(double x, double y, const std::function<std::string()>& text) {
  Text([&](double& px, double& py) {
    px = x;
    py = y;
    return text();
  });
}

}  // namespace qor8
