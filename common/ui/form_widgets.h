#pragma once
// The small controls of the controllers' main windows that Qt has no widget for: the form's own
// drawing surface with its background frame, the spin button, and the two pictures (the abort
// button and the drive-running sine).

#include <QWidget>
#include <functional>

#include "common/ui/picture_box.h"

namespace qor8 {

// The main window's own persistent drawing surface, under its controls: the display prints
// the plot's label strip on it. It paints the background frame (Shape1) over its picture.
class FormCanvas : public PictureBox {
  Q_OBJECT

 public:
  // `frame` gives the frame's place in pixels for the present size.
  FormCanvas(std::function<QRectF()> frame, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<QRectF()> frame_;
};

// A spin button: an up and a down arrow, or lying down, a left (down) and a right (up) arrow.
class SpinButton : public QWidget {
  Q_OBJECT

 public:
  explicit SpinButton(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Vertical);

 signals:
  void Up();
  void Down();
};

// A picture that answers a click: the abort button (a red stop sign) or the sine shown while
// the drive runs.
class PictureControl : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { kAbort, kSine };
  PictureControl(Kind kind, QWidget* parent = nullptr);

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Kind kind_;
};

}  // namespace qor8
