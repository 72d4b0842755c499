#pragma once
// Pens, colours and fonts of a Surface as Qt draws them; shared by the picture box and the
// printer page.

#include <QColor>
#include <QFont>
#include <QPen>
#include <algorithm>
#include <string>

#include "common/surface.h"

namespace qor8 {

inline QColor ToQColor(Rgb color) { return QColor(color.r, color.g, color.b); }

// The drawing state that a Surface keeps between calls.
struct SurfacePen {
  Rgb foreColor{0, 0, 0};
  Rgb backColor{255, 255, 255};
  int drawWidth = 1;
  PenStyle drawStyle = PenStyle::Solid;
  std::string fontName = "Arial";
  double fontSize = 8.25;
  bool fontBold = false;
  double currentX = 0;
  double currentY = 0;
};

// A Surface that keeps its drawing state in a SurfacePen: the setters and getters that only
// store or read that state, shared by the picture box and the printer page.
class PenSurface : public Surface {
 public:
  void SetForeColor(Rgb color) override { pen_.foreColor = color; }
  Rgb ForeColor() const override { return pen_.foreColor; }
  void SetDrawWidth(int width) override { pen_.drawWidth = width; }
  void SetDrawStyle(PenStyle style) override { pen_.drawStyle = style; }
  void SetFontName(const std::string& name) override { pen_.fontName = name; }
  void SetFontSize(double points) override { pen_.fontSize = points; }
  double FontSize() const { return pen_.fontSize; }
  void SetFontBold(bool bold) override { pen_.fontBold = bold; }
  double CurrentX() const override { return pen_.currentX; }
  double CurrentY() const override { return pen_.currentY; }
  void MoveTo(double x, double y) override {
    pen_.currentX = x;
    pen_.currentY = y;
  }

 protected:
  SurfacePen pen_;
};

// A pen in the given colour with the state's width and style; widthScale converts one unit
// of draw width to device pixels. Widths below 1 count as 1.
QPen MakePen(const SurfacePen& state, Rgb color, double widthScale = 1.0);

// The state's font (point size as given; the device's resolution turns it into pixels).
QFont MakeFont(const SurfacePen& state);

// The lines of a text (one more than its line feeds), for its height.
inline double TextLineCount(const std::string& text) {
  return 1.0 + static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}

// Twips (1/1440 inch) per device pixel at the given dots per inch.
inline double TwipsPerPixel(double dpi) { return dpi > 0 ? 1440.0 / dpi : 15.0; }

}  // namespace qor8
