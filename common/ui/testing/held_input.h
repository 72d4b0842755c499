#pragma once
// A key held down, a mouse button held down, a double and a triple click, as the window system
// delivers them to a window of the application: the keys as the toolkit hands them on (the
// shortcut override, the focus widget) with the X server's times; the mouse through the application's own handling of the window's
// input (the toolkit's double-click detection from the events' times).

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <vector>

#include "common/ui/main_window.h"

namespace qor8::testing {

// How the keyboard's repeats of a held key reach the program.
enum class Repeats {
  // Each a release and a press at one instant, as the X server gives them, every other pair
  // marked as a repeat: the toolkit marks a pair only when it finds the press already queued as
  // it handles the release (most of them on an idle machine).
  kPairsSomeMarked,
  kPairsUnmarked,    // the same, none marked (a busy machine: the toolkit finds no press queued)
  // A press alone each, none marked, the key released at the end only: as presses of their own
  // come when their releases went elsewhere (to a window that closed on the press).
  kPressesUnmarked,
};

// A key as the keyboard gives it: its code, text and modifiers.
struct HeldKeyPress {
  Qt::Key code;
  QString text;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

inline HeldKeyPress Letter(char key) { return {static_cast<Qt::Key>(QTest::asciiToKey(key)), QString(QChar::fromLatin1(key))}; }

// A key event of `key` at the keyboard's `time` (ms), to the widget the window of `widget` hands a
// key (KeyReceiver), a press after its shortcut override (which goes through the application's
// shortcuts, a button's mnemonic among them), as the toolkit sends them; `repeat`: marked as a
// repeat of the keyboard.
inline void SendKey(QWidget& widget, QEvent::Type type, const HeldKeyPress& key, bool repeat, quint64 time) {
  QWidget* receiver = KeyReceiver(*widget.window());
  if (type == QEvent::KeyPress &&
      qt_sendShortcutOverrideEvent(receiver, time, key.code, key.modifiers, key.text, repeat)) {
    return;
  }
  QKeyEvent event(type, key.code, key.modifiers, key.text, repeat);
  event.setTimestamp(time);
  QSpontaneKeyEvent::setSpontaneous(&event);
  QApplication::instance()->notify(receiver, &event);
}
inline void SendKey(QWidget& widget, QEvent::Type type, char key, bool repeat, quint64 time) {
  SendKey(widget, type, Letter(key), repeat, time);
}

// `key` held down at the window of `widget` over `repeats` repeats of the keyboard, then let go:
// its press, the repeats as `how` says, then its release, 25 repeats a second after the
// keyboard's delay. `between` runs before each repeat (the program's timers firing meanwhile).
inline void HoldKey(QWidget& widget, const HeldKeyPress& key, int repeats, const std::function<void()>& between = {},
                    Repeats how = Repeats::kPairsSomeMarked) {
  static quint64 clock = 0;  // the keyboard's clock, ms: each hold a second after the last
  clock += 1000;
  struct Event {
    QEvent::Type type;
    bool marked;
    quint64 time;
    bool repeat;  // the first event of a repeat
  };
  std::vector<Event> events{{QEvent::KeyPress, false, clock, false}};
  clock += 660;  // the keyboard's delay before it repeats
  for (int i = 0; i < repeats; ++i, clock += 40) {
    const bool marked = how == Repeats::kPairsSomeMarked && i % 2 == 1;
    if (how != Repeats::kPressesUnmarked) events.push_back({QEvent::KeyRelease, marked, clock, true});
    events.push_back({QEvent::KeyPress, marked, clock, how == Repeats::kPressesUnmarked});
  }
  events.push_back({QEvent::KeyRelease, false, clock, false});
  for (const Event& e : events) {
    if (e.repeat && between) between();
    SendKey(widget, e.type, key, e.marked, e.time);
  }
}
inline void HoldKey(QWidget& widget, char key, int repeats, const std::function<void()>& between = {},
                    Repeats how = Repeats::kPairsSomeMarked) {
  HoldKey(widget, Letter(key), repeats, between, how);
}

// Where `control` is, in its window's coordinates.
inline QPoint MiddleOf(const QWidget& control) { return control.mapTo(control.window(), control.rect().center()); }

// A double click on `control`: two presses and releases within the double-click interval.
inline void DoubleClick(QWidget& control) {
  QWindow* window = control.window()->windowHandle();
  QTEST_ASSERT(window);
  QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, MiddleOf(control));
}

// Three clicks on `control`, each press `apart` ms after the one before (within the double-click
// interval: a triple click), at the window system's times.
inline void TripleClick(QWidget& control, int apart) {
  QWindow* window = control.window()->windowHandle();
  QTEST_ASSERT(window);
  static int clock = 100000000;  // far from the times of QTest's own clicks
  clock += 10000;
  const QPointF local(MiddleOf(control)), global(window->mapToGlobal(MiddleOf(control)));
  for (int i = 0; i < 3; ++i, clock += apart) {
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, clock);
    qt_handleMouseEvent(window, local, global, {}, Qt::LeftButton, QEvent::MouseButtonRelease, {}, clock + apart / 2);
  }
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
