#pragma once
// An operator's keys and presses at a main window with a menu bar, routed as the window system
// routes them: a key to the open menu, else to the focus widget, else to the active window; a
// press made while a menu is open to that menu.

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace qor8::testing {

template <typename Key>
void TypeKey(Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::activePopupWidget();
  if (!target) target = QApplication::focusWidget();
  if (!target) target = QApplication::activeWindow();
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

// The operator's way into the fault: a menu opened with a click and closed with Escape, then
// `keys` typed one at a time.
inline bool MenuClosedWithEscapeThenKeys(QMainWindow& window, const char* menu, const char* keys) {
  if (!ClickMenuOpen(window, menu)) return false;
  TypeKey(Qt::Key_Escape);
  for (const char* key = keys; *key; ++key) TypeKey(*key);
  return true;
}

}  // namespace qor8::testing
