#pragma once
// A key held down, a mouse button held down and a double click, as the window system delivers
// them to a window of the application: the keys as the toolkit hands them on (the shortcut
// override, the focus widget) with the X server's times, the mouse through the application's own
// handling of the window's input (the toolkit's double-click detection from the events' times).

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <functional>

#include "common/ui/main_window.h"

namespace qor8::testing {

// A key event of the letter `key` at the keyboard's `time` (ms), to the widget the window of
// `widget` hands a key (KeyReceiver), a press after its shortcut override, as the toolkit sends
// them; `repeat`: marked as a repeat of the keyboard.
inline void SendKey(QWidget& widget, QEvent::Type type, char key, bool repeat, quint64 time) {
  QWidget* receiver = KeyReceiver(*widget.window());
  const int code = QTest::asciiToKey(key);
  const QString text(QChar::fromLatin1(key));
  if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(receiver, time, code, Qt::NoModifier, text, repeat)) return;
  QKeyEvent event(type, code, Qt::NoModifier, text, repeat);
  event.setTimestamp(time);
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::instance()->notify(receiver, &event);
}

// `key` (a letter) held down at the window of `widget` over `repeats` repeats of the keyboard,
// then let go, as the X server gives it: its press, then at each repeat a release and a press at
// one instant, then its release. The toolkit marks every other repeat as one here (it marks them
// only when it finds the press queued as it handles the release, and so misses many). `between`
// runs before each repeat (the program's timers firing meanwhile).
inline void HoldKey(QWidget& widget, char key, int repeats, const std::function<void()>& between = {}) {
  static quint64 time = 0;  // the keyboard's clock, ms: each hold a second after the last
  time += 1000;
  SendKey(widget, QEvent::KeyPress, key, false, time);
  time += 660;  // the keyboard's delay before it repeats, then 25 repeats a second
  for (int i = 0; i < repeats; ++i, time += 40) {
    if (between) between();
    const bool marked = i % 2 == 1;
    SendKey(widget, QEvent::KeyRelease, key, marked, time);
    SendKey(widget, QEvent::KeyPress, key, marked, time);
  }
  SendKey(widget, QEvent::KeyRelease, key, false, time);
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
