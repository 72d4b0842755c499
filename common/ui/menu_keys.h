#pragma once
// A main window's keys and stop sign against its menus. While the window is active, a key typed
// into it runs its one-key command and never reaches the menu bar: a letter without Alt opens no
// menu, and the bar keeps no keyboard focus or highlight once its menu has closed or a box has
// gone. The abort key, or a press on the abort control, aborts at the first press whatever menu
// of the window is open: the menus close, then the abort acts. Menus still open with the mouse
// or Alt and a letter, and an open menu takes its other keys as usual (a letter it has no item
// for, which the toolkit hands on to the bar, runs its command).
// While a test runs (the run lamp shows, or a start asks its questions: a stop withdraws it), the
// same reaches through every box of the program: a press on the stop sign, where it shows beside
// the box, aborts at that press (the box itself never gets the press), and so does the abort key
// typed in a message box or another window of the program, whatever holds its focus, where it is
// not typed as text (not in a dialog, a file dialog or an input box, whose letters are its own).
// The box stays open: it goes on as the abort leaves it. The toolkit drops a press on a window a
// box blocks, so that press is taken from the window system's own events (X11).
// A key held down acts once, in every window of the program (HeldKeys).

#include <QAbstractNativeEventFilter>
#include <QChar>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "board/drive_safety.h"
#include "common/ui/held_keys.h"
#include "common/ui/main_window.h"

class QEvent;
class QKeyEvent;
class QMainWindow;
class QMouseEvent;
class QObject;
class QPoint;
class QWidget;

namespace qor8 {

class MainWindowKeys : public QAbstractNativeEventFilter {
 public:
  // `abortKey` aborts in either case; `abortControl` is the object name of the control whose
  // press aborts; `runLamp` the object name of the control shown while a test runs; `command`
  // runs the one-key command of a character code; `steppingKeys` are the keys whose command
  // steps a value and so repeats while the key is held (HeldKeys).
  MainWindowKeys(QMainWindow& window, QChar abortKey, QString abortControl, QString runLamp,
                 std::function<void(std::int16_t)> command, QString steppingKeys = {});
  ~MainWindowKeys() override;
  MainWindowKeys(const MainWindowKeys&) = delete;
  MainWindowKeys& operator=(const MainWindowKeys&) = delete;

  // The program's starts: while one asks its questions, a test counts as running.
  void FollowStarts(const OutsideCommands& starts) { starts_ = &starts; }

  // Fed every event of an application-wide event filter; true when the event is used up here.
  bool Filter(QObject* watched, QEvent* event);

  // The window system's own events, before the toolkit drops a press on a window a box blocks.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  bool OwnsPopup(const QWidget* popup) const;
  // The open menu of this window an event is delivered to, or null.
  QWidget* MenuReceiving(QObject* watched) const;
  bool IsAbortKey(const QKeyEvent& key) const;
  bool AbortKeyInMenu(QObject* watched, const QKeyEvent& key);
  bool PressOnAbortControl(QObject* watched, const QMouseEvent& press);
  bool TestRuns() const;
  bool AbortKeyInMessageBox(QObject* watched, const QKeyEvent& key);
  // A control that takes typed text (an edit line, an editable text, a spin box or combo box).
  static bool TakesText(const QWidget& widget);
  // The abort control when it shows at `global`, else null.
  QWidget* AbortControlAt(const QPoint& global) const;
  static bool ShowsAt(const QWidget& control, const QPoint& global);
  bool OnOpenMenu(const QPoint& global) const;
  void CloseMenus();
  void ReleaseMenuBar();
  void ReleaseMenuBarLater();

  QMainWindow& window_;
  QChar abortKey_;
  QString abortControl_;
  QString runLamp_;
  const OutsideCommands* starts_ = nullptr;
  std::function<void(std::int16_t)> command_;
  HeldKeys held_;  // before anything else: a key held down gives no new press, to any window
  KeyPreview preview_;
  std::optional<std::uint32_t> pressTaken_;  // the time of the last press taken through a box
};

}  // namespace qor8
