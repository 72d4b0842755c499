/*
 * Each widget's design rectangle stays in twips, and pixels are worked out afresh from it, so
 * rounding errors do not build up over resizes. Apply sets both scales before it places the items;
 * Add and SetDesignLeft place one item at the current scales.
 */
#include "random/ui/form_layout.h"

#include <QFont>
#include <algorithm>
#include <cmath>

namespace qor8 {

void FormLayout::Add(QWidget* widget, QRectF twips, double fontPoints) {
  Item item{QPointer<QWidget>(widget), twips, fontPoints};
  items_.insert(widget, item);
  Place(item);
}

void FormLayout::Apply(QSize client) {
  sx_ = client.width() / design_.width();
  sy_ = client.height() / design_.height();
  for (const Item& item : std::as_const(items_)) Place(item);
}

double FormLayout::DesignLeft(const QWidget* widget) const {
  const auto found = items_.constFind(widget);
  return found == items_.constEnd() ? 0.0 : found->twips.left();
}

void FormLayout::SetDesignLeft(QWidget* widget, double twips) {
  auto found = items_.find(widget);
  if (found == items_.end()) return;
  found->twips.moveLeft(twips);
  Place(*found);
}

void FormLayout::Place(const Item& item) const {
  // The QPointer turns null when its widget is deleted, so a leftover entry is skipped.
  if (item.widget.isNull()) return;
  const QRectF& r = item.twips;
  const int x = static_cast<int>(std::lround(r.left() * sx_));
  const int y = static_cast<int>(std::lround(r.top() * sy_));
  const int w = std::max(1, static_cast<int>(std::lround(r.width() * sx_)));
  const int h = std::max(1, static_cast<int>(std::lround(r.height() * sy_)));
  item.widget->setGeometry(x, y, w, h);
  if (item.points > 0) {
    // Design points are for 15 twips a pixel; the font grows with the smaller scale.
    QFont font = item.widget->font();
    // Scales of 2/15 and 1/10 give a factor of 1.5, so 8 points become 12.
    font.setPointSizeF(std::max(4.0, item.points * std::min(sx_, sy_) * 15.0));
    item.widget->setFont(font);
  }
}

}  // namespace qor8
