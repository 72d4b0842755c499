#pragma once
// The Qor-8 logo: a "Q" ring holding an "8", beside a decaying vibration trace. Drawn with
// QPainter, stretched to whatever box it is given.

#include <QIcon>
#include <QWidget>

class QPainter;

namespace qor8 {

// The whole logo, stretched to fill the box (designed at 357 x 153).
void DrawLogo(QPainter& painter, const QRectF& box);

// The program icon: the "Q8" mark alone.
QIcon LogoIcon();

// An image control that shows the logo stretched to its size.
class LogoWidget : public QWidget {
 public:
  explicit LogoWidget(QWidget* parent = nullptr) : QWidget(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qor8
