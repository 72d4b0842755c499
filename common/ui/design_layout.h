#pragma once
// Forms designed in twips on a fixed client area, kept in proportion when the window changes
// size: every control's place, size and font scale with the client area, and a text that
// would not fit its control (fonts differ between systems) is set a little smaller. A
// control's design left can be moved later (the random display moves its axis labels); the
// new place is then kept through every resize.

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <vector>

class QPainter;

namespace qor8 {

class DesignLayout {
 public:
  explicit DesignLayout(QSizeF designTwips) : design_(designTwips) {}

  // fontPoints 0 leaves the widget's font size alone. Adding a control again replaces its
  // place and font size.
  void Add(QWidget* widget, QRectF twips, double fontPoints = 0);

  // Places every control for a client area of the given size (pixels) on a screen of the
  // given logical resolution.
  void Apply(QSize client, double dpi);

  bool Holds(const QWidget* widget) const { return Find(widget) != nullptr; }
  double DesignLeft(const QWidget* widget) const;
  void SetDesignLeft(const QWidget* widget, double twips);
  // Places one control again, its font fitted to the text it holds now. Before the form is
  // first laid out there is nothing to refit: the first Apply places and fits every control
  // (a fit at the design size would load fonts of sizes never shown).
  void Refit(const QWidget* widget) {
    if (!applied_) return;
    if (const Item* item = Find(widget)) Place(*item);
  }

  // Pixels per design twip.
  double ScaleX() const { return sx_; }
  double ScaleY() const { return sy_; }

  QPointF Map(QPointF twips) const { return {twips.x() * sx_, twips.y() * sy_}; }
  QRectF Map(const QRectF& twips) const { return {Map(twips.topLeft()), Map(twips.bottomRight())}; }
  // How much larger than designed the form is drawn (for pen widths and fonts).
  double Scale() const { return scale_; }

 private:
  struct Item {
    QPointer<QWidget> widget;
    QRectF twips;
    double points;
  };
  const Item* Find(const QWidget* widget) const;
  void Place(const Item& item) const;

  QSizeF design_;
  std::vector<Item> items_;
  double sx_ = 1.0 / 15;
  double sy_ = 1.0 / 15;
  double scale_ = 1.0;
  bool applied_ = false;
};

// The double grey frame with mitred corners of the start forms: an outer frame of border
// width 12 round the whole form, an inner one of width 3 at 360 twips, and four width-3
// lines joining their corners.
void DrawFormFrame(QPainter& painter, const DesignLayout& layout);

}  // namespace qor8
