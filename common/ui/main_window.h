#pragma once
// What every controller's main window does around its handlers: the key preview (a key typed
// in the main window reaches the one-key commands first), the guard that keeps a failing
// handler from ending the program, showing or raising a secondary form, and the end of the
// program.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "board/board_context.h"
#include "common/dialogs.h"

class QAbstractButton;
class QCloseEvent;
class QEvent;
class QKeyEvent;
class QObject;
class QTimer;

namespace qor8 {

// The widget `window` hands a key typed into it: the widget holding the keyboard there, else the
// window's own focus widget, else the window itself. Not the application's focus widget: a menu
// that took the focus as the keys went through it keeps it once closed, when the window has no
// focus widget to give it back to.
QWidget* KeyReceiver(QWidget& window);

// The key preview of one main window, fed every event of an application-wide event filter.
// Take gives the key command of a key press: the printable character typed into `window` (at
// its KeyReceiver, whatever held the focus last), seen once; nothing for other events, other
// windows (editors, boxes) and keys with Alt, Ctrl or Meta, which go to the menus. The key
// itself goes on unchanged.
// Once: a key the receiver does not take travels on to its parents after the command has run,
// and a command that showed a box may have left the window without a focus widget by then;
// the key taken is remembered until the next key comes (each key press is preceded by its
// shortcut override), so its later stops are not taken again.
// A key held down gives its command once (HeldKeys drops its repeats before the preview sees
// them), but for the keys whose command steps a value (the zoom keys), which step on.
class KeyPreview {
 public:
  std::optional<std::int16_t> Take(const QWidget& window, QObject* watched, QEvent* event);
  // The press taken goes on travelling to the parents once its command has returned: keys typed
  // while the command ran (into a box it waited behind) must not free it to be taken again.
  void Travelling(const QEvent* taken) { taken_ = taken; }

 private:
  const QEvent* taken_ = nullptr;
};

// Once a press, at a button: the second click of a double click (a second press within the
// application's double-click interval, as the toolkit tells it from a press of its own) belongs
// to the first press and clicks nothing, and so does every press that follows the one before it
// within that interval (the third of a triple click: the toolkit takes it as a new press). So a
// button whose command starts driving starts once for a double or a triple click as for a single
// one; a press held down clicks once, at its release.
void ClickOncePerPress(QAbstractButton& button);

// Runs a handler: a run-time error escaping it is shown in the standard box (a board error,
// 100, through `board`'s report when given), out of memory as error 7, any other exception as
// error 5; the program goes on.
void GuardHandler(Dialogs& dialogs, const std::function<void()>& handler,
                  const std::function<BoardContext()>& board = {});

// A secondary form that is not modal: brought forward when open (then returns true, and the
// caller does not fill it again).
bool RaiseIfOpen(QWidget* form);
template <typename Form>
bool RaiseIfOpen(const QPointer<Form>& form) {
  return RaiseIfOpen(form.data());
}

// Gives the printer set-up dialog the title "Qor-8 Printer Setup" once it is up (the Dialogs
// port shows it); call it just before the set-up command. `owner` bounds the wait.
void TitlePrinterSetupDialog(QObject& owner);

// Closing the main window asks as File > Exit does: `askAndEnd` asks the Exit question and, on
// Yes, ends the program (true); on No the close is refused and the program and its test run on.
// A window whose program has ended (`ended`) closes without a question.
void CloseAsExitDoes(QCloseEvent& event, bool ended, const std::function<bool()>& askAndEnd);

// The end of the program: the timers stopped, the help window closed, the window hidden and
// the event loop left.
void EndMainWindow(QWidget& window, std::initializer_list<QTimer*> timers, QWidget* help);

}  // namespace qor8
