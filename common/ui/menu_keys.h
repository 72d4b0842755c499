#pragma once
// A main window's keys and stop sign against its menus. While the window is active, a key typed
// into it runs its one-key command and never reaches the menu bar: a letter without Alt opens no
// menu, and the bar keeps no keyboard focus or highlight once its menu has closed or a box has
// gone. The abort key, or a press on the abort control, aborts at the first press whatever menu
// of the window is open: the menus close, then the abort acts. Menus still open with the mouse
// or Alt and a letter, and an open menu takes its other keys as usual (a letter it has no item
// for, which the toolkit hands on to the bar, runs its command).

#include <QChar>
#include <QString>
#include <cstdint>
#include <functional>

#include "common/ui/main_window.h"

class QEvent;
class QKeyEvent;
class QMainWindow;
class QMouseEvent;
class QObject;
class QPoint;
class QWidget;

namespace qor8 {

class MainWindowKeys {
 public:
  // `abortKey` aborts in either case; `abortControl` is the object name of the control whose
  // press aborts; `command` runs the one-key command of a character code.
  MainWindowKeys(QMainWindow& window, QChar abortKey, QString abortControl,
                 std::function<void(std::int16_t)> command);

  // Fed every event of an application-wide event filter; true when the event is used up here.
  bool Filter(QObject* watched, QEvent* event);

 private:
  bool OwnsPopup(const QWidget* popup) const;
  // The open menu of this window an event is delivered to, or null.
  QWidget* MenuReceiving(QObject* watched) const;
  bool AbortKeyInMenu(QObject* watched, const QKeyEvent& key);
  bool PressOnAbortControl(QObject* watched, const QMouseEvent& press);
  static bool ShowsAt(const QWidget& control, const QPoint& global);
  bool OnOpenMenu(const QPoint& global) const;
  void CloseMenus();
  void ReleaseMenuBar();
  void ReleaseMenuBarLater();

  QMainWindow& window_;
  QChar abortKey_;
  QString abortControl_;
  std::function<void(std::int16_t)> command_;
  KeyPreview preview_;
};

}  // namespace qor8
