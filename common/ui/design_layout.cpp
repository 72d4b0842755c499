#include "common/ui/design_layout.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <algorithm>

namespace qor8 {

namespace {

constexpr double kTwipsPerInch = 1440.0;

QString TextOf(const QWidget* widget) {
  if (auto label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (auto button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  return {};
}

// Room a control's own frame and margins leave beside its text. A framed label indents its
// text by half an 'x' unless told otherwise, so that room depends on the font being tried.
double TextRoom(const QWidget* widget, const QFontMetricsF& metrics) {
  if (qobject_cast<const QAbstractButton*>(widget)) return 12.0;
  auto label = qobject_cast<const QLabel*>(widget);
  if (!label) return 2.0;
  const int frame = label->frameWidth();
  double indent = label->indent();
  if (indent < 0) indent = frame > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2 : 0.0;
  return 2.0 * (frame + label->margin()) + indent + 2.0;
}

bool Fits(const QFont& font, const QString& text, QSizeF box, const QWidget* widget) {
  const QFontMetricsF metrics(font);
  const double room = TextRoom(widget, metrics);
  auto label = qobject_cast<const QLabel*>(widget);
  if (label && label->wordWrap()) {
    // Broken at its blanks, every line and the lines together fit.
    const QRectF lines = metrics.boundingRect(QRectF(0, 0, box.width() - room, box.height()),
                                              Qt::TextWordWrap, text);
    return lines.width() <= box.width() - room && lines.height() <= box.height() + 1;
  }
  return metrics.horizontalAdvance(text) + room <= box.width() && metrics.height() <= box.height() + 1;
}

// Shrinks the font until the text fits the box.
QFont FittedFont(QFont font, const QString& text, QSizeF box, const QWidget* widget) {
  for (int i = 0; i < 40 && font.pointSizeF() > 4; ++i) {
    if (Fits(font, text, box, widget)) break;
    font.setPointSizeF(font.pointSizeF() * 0.95);
  }
  return font;
}

}  // namespace

void DesignLayout::Add(QWidget* widget, QRectF twips, double fontPoints) {
  // Adding a control again gives it its new place and font size.
  if (auto* item = const_cast<Item*>(Find(widget))) {
    *item = {widget, twips, fontPoints};
    return;
  }
  items_.push_back({widget, twips, fontPoints});
}

void DesignLayout::Apply(QSize client, double dpi) {
  sx_ = client.width() / design_.width();
  sy_ = client.height() / design_.height();
  const double designPixelsPerTwip = (dpi > 0 ? dpi : 96.0) / kTwipsPerInch;
  scale_ = std::min(sx_, sy_) / designPixelsPerTwip;
  applied_ = true;
  for (const Item& item : items_) Place(item);
}

const DesignLayout::Item* DesignLayout::Find(const QWidget* widget) const {
  for (const Item& item : items_) {
    if (item.widget == widget) return &item;
  }
  return nullptr;
}

double DesignLayout::DesignLeft(const QWidget* widget) const {
  const Item* item = Find(widget);
  return item ? item->twips.left() : 0.0;
}

void DesignLayout::SetDesignLeft(const QWidget* widget, double twips) {
  auto* item = const_cast<Item*>(Find(widget));
  // Set again on every tick: a control left where it is keeps its place and font as they are.
  if (!item || item->twips.left() == twips) return;
  item->twips.moveLeft(twips);
  Place(*item);
}

void DesignLayout::Place(const Item& item) const {
  if (!item.widget) return;
  // A control that starts on the form but runs past its bottom edge is lifted to show whole.
  QRectF twips = item.twips;
  if (twips.top() < design_.height() && twips.bottom() > design_.height()) {
    twips.moveBottom(std::max(design_.height(), twips.height()));
  }
  const QRect place = Map(twips).toAlignedRect();
  item.widget->setGeometry(place);
  if (item.points <= 0) return;
  const double points = item.points * scale_;
  const QString text = TextOf(item.widget);
  // A control still at its full size whose new text fits keeps its font as it is: the fit would
  // give the same font, and a caption changing every tick builds no font anew.
  const QFont& present = item.widget->font();
  if (present.pointSizeF() == points &&
      (text.isEmpty() || Fits(present, text, place.size(), item.widget))) {
    return;
  }
  QFont font = present;
  font.setPointSizeF(points);
  if (!text.isEmpty()) font = FittedFont(font, text, place.size(), item.widget);
  item.widget->setFont(font);
}

void DrawFormFrame(QPainter& painter, const DesignLayout& layout) {
  const QColor grey(128, 128, 128);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const double outer = std::max(1.0, 12 * layout.Scale());
  const double inner = std::max(1.0, 3 * layout.Scale());

  // The border lies inside each shape.
  QPen pen(grey, outer);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const QRectF outerRect = layout.Map(QRectF(0, 0, 9615, 6495));
  painter.drawRect(outerRect.adjusted(outer / 2, outer / 2, -outer / 2, -outer / 2));

  pen.setWidthF(inner);
  painter.setPen(pen);
  const QRectF innerRect = layout.Map(QRectF(360, 360, 8895, 5775));
  painter.drawRect(innerRect.adjusted(inner / 2, inner / 2, -inner / 2, -inner / 2));

  const QLineF corners[] = {{0, 0, 360, 360},
                            {9600, 0, 9240, 360},
                            {9600, 6480, 9240, 6120},
                            {0, 6480, 360, 6120}};
  for (const QLineF& line : corners) {
    painter.drawLine(layout.Map(line.p1()), layout.Map(line.p2()));
  }
  painter.restore();
}

}  // namespace qor8
