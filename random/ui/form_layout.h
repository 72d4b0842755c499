#pragma once
// Places a window's controls from their design places in twips, scaled with the client area
// (the window keeps its design proportions for every control, as the resize control did).
// A control's design left can be moved later (the display moves the axis labels); the
// places are then kept through every resize.

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QWidget>

namespace qor8 {

class FormLayout {
 public:
  explicit FormLayout(QSizeF design) : design_(design) {}

  // fontPoints 0 keeps the widget's font.
  void Add(QWidget* widget, QRectF twips, double fontPoints = 0);
  void Apply(QSize client);

  bool Holds(const QWidget* widget) const { return items_.contains(widget); }
  double DesignLeft(const QWidget* widget) const;
  void SetDesignLeft(QWidget* widget, double twips);

  // Pixels per design twip.
  double ScaleX() const { return sx_; }
  double ScaleY() const { return sy_; }

 private:
  struct Item {
    QPointer<QWidget> widget;
    QRectF twips;
    double points;
  };
  void Place(const Item& item) const;

  QSizeF design_;
  QHash<const QWidget*, Item> items_;
  double sx_ = 1.0 / 15;
  double sy_ = 1.0 / 15;
};

}  // namespace qor8
