#pragma once
// A key held down, a mouse button held down and a double click, as the window system delivers
// them to a window of the application: through its own handling of the window's input (the
// shortcut override, the focus widget, the toolkit's double-click detection from the events'
// times), as the X server's keyboard repeat and a quick second click reach it.

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <functional>

namespace qor8::testing {

// `key` (a letter) held down at the window of `widget` over `repeats` repeats of the keyboard,
// then let go: its press, then at each repeat a release and a press both marked repeated, then
// its release. `between` runs before each repeat (the program's timers firing meanwhile).
inline void HoldKey(QWidget& widget, char key, int repeats, const std::function<void()>& between = {}) {
  QWindow* window = widget.window()->windowHandle();
  QTEST_ASSERT(window);
  const int code = QTest::asciiToKey(key);
  const QString text(QChar::fromLatin1(key));
  QTest::simulateEvent(window, true, code, Qt::NoModifier, text, false);
  for (int i = 0; i < repeats; ++i) {
    if (between) between();
    QTest::simulateEvent(window, false, code, Qt::NoModifier, text, true);
    QTest::simulateEvent(window, true, code, Qt::NoModifier, text, true);
  }
  QTest::simulateEvent(window, false, code, Qt::NoModifier, text, false);
}

// Where `control` is, in its window's coordinates.
inline QPoint MiddleOf(const QWidget& control) { return control.mapTo(control.window(), control.rect().center()); }

// A double click on `control`: two presses and releases within the double-click interval.
inline void DoubleClick(QWidget& control) {
  QWindow* window = control.window()->windowHandle();
  QTEST_ASSERT(window);
  QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, MiddleOf(control));
}

// The left button pressed on `control`, held while `held` runs, then let go.
inline void HoldButton(QWidget& control, const std::function<void()>& held) {
  QWindow* window = control.window()->windowHandle();
  QTEST_ASSERT(window);
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, MiddleOf(control));
  held();
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, MiddleOf(control));
}

}  // namespace qor8::testing
