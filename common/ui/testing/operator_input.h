#pragma once
// An operator's keys and presses at a main window with a menu bar, routed as the window system
// routes them: a key to the open menu, else to the widget the active window hands it (its own
// focus widget, else itself); a press made while a menu is open to that menu; a press made while
// a box blocks the window only to the native event filters (the toolkit drops it).

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/ui/main_window.h"

namespace qor8::testing {

template <typename Key>
void TypeKey(Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::activePopupWidget();
  if (!target && QApplication::activeWindow()) target = KeyReceiver(*QApplication::activeWindow());
  QTest::keyClick(target, key, modifiers);
}

// Opens the menu of the bar whose title is the action `menu` (its control name) with a click on
// the title; true once it is open.
inline bool ClickMenuOpen(QMainWindow& window, const char* menu) {
  QMenuBar* bar = window.menuBar();
  auto* title = window.findChild<QAction*>(menu);
  if (!title || !title->menu()) return false;
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
  return QTest::qWaitFor([title] { return title->menu()->isVisible(); });
}

// A press on the middle of `control` made while a menu is open, which the menu receives.
inline void PressWithMenuOpen(QWidget& control) {
  QWidget* popup = QApplication::activePopupWidget();
  QVERIFY(popup);
  const QPoint at = control.mapToGlobal(control.rect().center());
  QTest::mouseClick(popup, Qt::LeftButton, {}, popup->mapFromGlobal(at));
}

// A left press on the middle of `control` made while a box blocks its window: the pointer put
// there, then the press as the X server's input extension reports it (once for the master
// pointer, once for the device; both with the server's `time`), handed to the native event
// filters. True when a filter took it.
inline bool PressThroughBox(QWidget& control, std::uint32_t time) {
  QCursor::setPos(control.mapToGlobal(control.rect().center()));
  std::array<unsigned char, 96> event{};  // the extension's button press as the X library lays it out
  const std::uint32_t length = 12, button = 1;
  const std::uint16_t type = 4;
  event[0] = 35;  // a generic event
  std::memcpy(&event[4], &length, sizeof length);
  std::memcpy(&event[8], &type, sizeof type);
  std::memcpy(&event[12], &time, sizeof time);
  std::memcpy(&event[16], &button, sizeof button);
  bool taken = false;
  for (const std::uint16_t device : {2, 4}) {
    std::memcpy(&event[10], &device, sizeof device);
    qintptr result = 0;
    taken = QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", event.data(), &result) || taken;
  }
  return taken;
}

// The operator's way into the fault: a menu opened with a click and closed with Escape, then
// `keys` typed one at a time.
inline bool MenuClosedWithEscapeThenKeys(QMainWindow& window, const char* menu, const char* keys) {
  if (!ClickMenuOpen(window, menu)) return false;
  TypeKey(Qt::Key_Escape);
  for (const char* key = keys; *key; ++key) TypeKey(*key);
  return true;
}

}  // namespace qor8::testing
