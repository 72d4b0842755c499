/*
 * Paints the logo from shapes in fixed design coordinates and lets the painter's scale fit them to
 * the target. The mark is a separate step, so the icon can use it without the trace.
 */
#include "common/ui/logo.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace qor8 {

namespace {

const QColor kBlue(0x23, 0x82, 0xEB);
const QColor kDark(0x40, 0x40, 0x40);

// The "Q8" mark in a 153 x 153 box.
void DrawMark(QPainter& painter) {
  QPen ring(kBlue, 16, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(ring);
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QPointF(76, 72), 56, 56);
  painter.drawLine(QPointF(110, 108), QPointF(142, 142));

  QPen eight(kDark, 10);
  painter.setPen(eight);
  // With the 10-wide pen the upper circle reaches down to 70 and the lower one up to 64, so they
  // join into one figure.
  painter.drawEllipse(QPointF(76, 50), 15, 15);
  painter.drawEllipse(QPointF(76, 90), 21, 21);
}

// A damped sine sweeping to the right of the mark.
void DrawTrace(QPainter& painter) {
  painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 2));
  painter.drawLine(QPointF(160, 76), QPointF(350, 76));
  QPainterPath trace;
  constexpr int kSteps = 200;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = static_cast<double>(i) / kSteps;
    // The swing starts from 58 and shrinks to about a tenth at t = 1; 4.5 periods bring the curve
    // back to the grey line there.
    const double y = 76 - 58 * std::exp(-2.4 * t) * std::sin(2 * std::numbers::pi * 4.5 * t);
    const QPointF point(160 + 190 * t, y);
    if (i == 0) {
      trace.moveTo(point);
    } else {
      trace.lineTo(point);
    }
  }
  painter.setPen(QPen(kBlue, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(trace);
}

}  // namespace

void DrawLogo(QPainter& painter, const QRectF& box) {
  // Saved and restored so the caller's pen, brush and transform survive.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(box.topLeft());
  // Width and height scale separately, so a box of other proportions distorts the logo.
  painter.scale(box.width() / 357.0, box.height() / 153.0);
  DrawMark(painter);
  DrawTrace(painter);
  painter.restore();
}

QIcon LogoIcon() {
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(64.0 / 153.0, 64.0 / 153.0);
  DrawMark(painter);
  // Painting must end before the pixmap is handed to the icon.
  painter.end();
  return QIcon(pixmap);
}

void LogoWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawLogo(painter, QRectF(rect()));
}

}  // namespace qor8
