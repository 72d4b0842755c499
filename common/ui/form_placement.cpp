#include "common/ui/form_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace qor8 {

QRect FormPlacement(QSize wanted, const QRect& owner, const QRect& freeArea) {
  const QSize size = wanted.boundedTo(freeArea.size());
  QRect place(QPoint(), size);
  place.moveCenter(owner.center());
  place.moveLeft(std::clamp(place.left(), freeArea.left(), freeArea.right() + 1 - size.width()));
  place.moveTop(std::clamp(place.top(), freeArea.top(), freeArea.bottom() + 1 - size.height()));
  return place;
}

void ShowForm(QWidget& form, const QWidget& owner) {
  // A form laid out by its layout and never sized has no size of its own yet: it is placed at
  // the size its layout asks for, not at the bare window's.
  if (!form.testAttribute(Qt::WA_Resized)) form.adjustSize();
  const QScreen* screen = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect place = FormPlacement(form.size(), owner.frameGeometry(), screen->availableGeometry());
    form.resize(place.size());
    form.move(place.topLeft());
  }
  form.show();
}

}  // namespace qor8
