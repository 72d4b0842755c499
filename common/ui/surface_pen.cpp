#include "common/ui/surface_pen.h"

#include <algorithm>

#include "common/ui/qt_text.h"

namespace qor8 {

namespace {

Qt::PenStyle QtStyle(PenStyle style) {
  switch (style) {
    case PenStyle::Solid: return Qt::SolidLine;
    case PenStyle::Dash: return Qt::DashLine;
    case PenStyle::Dot: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
  }
  return Qt::SolidLine;
}

}  // namespace

QPen MakePen(const SurfacePen& state, Rgb color, double widthScale) {
  QPen pen(ToQColor(color));
  pen.setWidthF(std::max(1, state.drawWidth) * widthScale);
  pen.setStyle(QtStyle(state.drawStyle));
  // Flat ends keep dashes as long as their pattern says; solid lines keep square ends so
  // that both end points are covered.
  pen.setCapStyle(state.drawStyle == PenStyle::Solid ? Qt::SquareCap : Qt::FlatCap);
  return pen;
}

QFont MakeFont(const SurfacePen& state) {
  QFont font(ToQString(state.fontName));
  font.setPointSizeF(state.fontSize > 0 ? state.fontSize : 8.25);
  font.setBold(state.fontBold);
  return font;
}

}  // namespace qor8
