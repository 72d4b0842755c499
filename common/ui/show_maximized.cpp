/*
 * Sizes the window to its screen's free area, or the primary screen's, before asking to maximise
 * it.
 */
#include "common/ui/show_maximized.h"

#include <QGuiApplication>
#include <QScreen>

namespace qor8 {

void ShowMaximized(QWidget& window) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (screen) window.setGeometry(screen->availableGeometry());
  window.showMaximized();
}

}  // namespace qor8
