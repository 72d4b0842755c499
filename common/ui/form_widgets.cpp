/*
 * Draws and wires the small controls by hand. FormCanvas lays a grey frame over whatever its
 * picture box has painted, asking a callback for the rectangle at each paint, so the frame follows
 * the present size. SpinButton turns the clicks of two tool buttons into its own Up and Down
 * signals. PictureControl chooses its drawing by its kind and scales it to the widget's rectangle.
 */
#include "common/ui/form_widgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QBoxLayout>
#include <cmath>

namespace qor8 {

FormCanvas::FormCanvas(std::function<QRectF()> frame, QWidget* parent)
    : PictureBox(parent), frame_(std::move(frame)) {
  setFrameStyle(QFrame::NoFrame);
  setLineWidth(0);
}

void FormCanvas::paintEvent(QPaintEvent* event) {
  PictureBox::paintEvent(event);
  QPainter painter(this);
  // The pen scales with the frame: 625 pixels wide gives 5 * 625 * 15 / 9375 = 5, and below 250
  // pixels it stays at 2.
  const QRectF r = frame_();
  // Border width 5 at the design size (9375 twips at 15 twips a pixel).
  const double width = std::max(2.0, 5.0 * r.width() * 15.0 / 9375.0);
  QPen pen(QColor(0x80, 0x80, 0x80), width);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // A pen straddles the line it draws, so the rectangle shrinks by half the pen width to keep the
  // whole border inside the frame.
  painter.drawRect(r.adjusted(width / 2, width / 2, -width / 2, -width / 2));
}

SpinButton::SpinButton(QWidget* parent, Qt::Orientation orientation) : QWidget(parent) {
  const bool vertical = orientation == Qt::Vertical;
  // The cast gives both branches a common type, as the two layout classes do not convert to each
  // other.
  QBoxLayout* box = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  auto* up = new QToolButton(this);
  up->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
  up->setObjectName(QStringLiteral("spnDirectionUp"));
  auto* down = new QToolButton(this);
  down->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
  down->setObjectName(QStringLiteral("spnDirectionDown"));
  for (auto* b : {up, down}) {
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A click on an arrow leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
  }
  // Upright, the up arrow comes first, on top; lying down, the down arrow comes first, on the
  // left.
  box->addWidget(vertical ? up : down);
  box->addWidget(vertical ? down : up);
  connect(up, &QToolButton::clicked, this, &SpinButton::Up);
  connect(down, &QToolButton::clicked, this, &SpinButton::Down);
}

PictureControl::PictureControl(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  if (kind_ == Kind::kAbort) setCursor(Qt::PointingHandCursor);
}

// Clicked goes out as the left button goes down, without waiting for the release.
void PictureControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit Clicked();
}

void PictureControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  if (kind_ == Kind::kAbort) {
    // A red octagon with a white rim and "STOP".
    QPolygonF octagon;
    const QPointF c = r.center();
    const double radius = std::min(r.width(), r.height()) / 2;
    for (int i = 0; i < 8; ++i) {
      // Starting at 22.5 degrees puts corners on both sides of each axis, so the octagon has flat
      // top, bottom and sides.
      const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
      octagon << QPointF(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
    }
    p.setPen(QPen(Qt::white, std::max(1.0, radius / 10)));
    p.setBrush(QColor(200, 0, 0));
    p.drawPolygon(octagon);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(std::max(6, static_cast<int>(radius * 0.55)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("STOP"));
    return;
  }
  // One period of a sine in a black square.
  p.fillRect(r, Qt::black);
  QPainterPath wave;
  for (int i = 0; i <= 40; ++i) {
    const double x = r.left() + r.width() * i / 40.0;
    // Subtracted because y grows downwards: at i = 10 the sine is 1 and the curve peaks 0.4 of the
    // height above the centre.
    const double y = r.center().y() - 0.4 * r.height() * std::sin(2 * M_PI * i / 40.0);
    if (i == 0) wave.moveTo(x, y); else wave.lineTo(x, y);
  }
  p.setPen(QPen(QColor(0, 255, 0), std::max(1.5, r.height() / 20)));
  p.drawPath(wave);
}

}  // namespace qor8
