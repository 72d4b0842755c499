#include "common/ui/menu_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <utility>

namespace qor8 {
namespace {

constexpr Qt::KeyboardModifiers kMenuModifiers = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;

}  // namespace

MainWindowKeys::MainWindowKeys(QMainWindow& window, QChar abortKey, QString abortControl,
                               std::function<void(std::int16_t)> command)
    : window_(window),
      abortKey_(abortKey.toUpper()),
      abortControl_(std::move(abortControl)),
      command_(std::move(command)) {}

bool MainWindowKeys::Filter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (AbortKeyInMenu(watched, *static_cast<QKeyEvent*>(event))) return true;
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      return PressOnAbortControl(watched, *static_cast<QMouseEvent*>(event));
    case QEvent::FocusIn:  // the bar took the focus: after Escape closed its menu, or a box
      if (watched == window_.menuWidget()) ReleaseMenuBarLater();
      return false;
    case QEvent::Hide:  // a menu closed: the bar may have been left highlighted
      if (auto* menu = qobject_cast<QMenu*>(watched); menu && OwnsPopup(menu)) ReleaseMenuBarLater();
      return false;
    default:
      break;
  }
  const auto code = preview_.Take(window_, watched, event);
  if (!code) return false;
  // A key typed while the bar holds the focus is the command's alone: the bar lets the focus go
  // first, so a box the command shows does not give it back.
  const bool atMenuBar = watched == window_.menuWidget();
  if (atMenuBar) ReleaseMenuBar();
  command_(*code);
  return atMenuBar;
}

bool MainWindowKeys::OwnsPopup(const QWidget* popup) const {
  for (const QWidget* w = popup; w; w = w->parentWidget()) {
    if (w == &window_) return true;
  }
  return false;
}

QWidget* MainWindowKeys::MenuReceiving(QObject* watched) const {
  QWidget* popup = QApplication::activePopupWidget();
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!popup || !widget || widget->window() != popup || !OwnsPopup(popup)) return nullptr;
  return popup;
}

bool MainWindowKeys::AbortKeyInMenu(QObject* watched, const QKeyEvent& key) {
  if (!MenuReceiving(watched) || (key.modifiers() & kMenuModifiers)) return false;
  const QString text = key.text();
  if (text.size() != 1 || text.at(0).toUpper() != abortKey_) return false;
  CloseMenus();
  command_(static_cast<std::int16_t>(text.at(0).unicode()));
  return true;
}

bool MainWindowKeys::PressOnAbortControl(QObject* watched, const QMouseEvent& press) {
  if (!MenuReceiving(watched)) return false;
  auto* control = window_.findChild<QWidget*>(abortControl_);
  const QPointF global = press.globalPosition();
  if (!control || !control->isVisible() || OnOpenMenu(global.toPoint()) || !ShowsAt(*control, global.toPoint())) {
    return false;
  }
  // The press closes the menus and goes on to the control, as it would with no menu open.
  CloseMenus();
  QMouseEvent onControl(press.type(), control->mapFromGlobal(global), global, press.button(),
                        press.buttons(), press.modifiers());
  QCoreApplication::sendEvent(control, &onControl);
  return true;
}

// True when `control` is what shows at `global`: inside its rectangle, and not under another
// window (a help window, an editor) lying over it.
bool MainWindowKeys::ShowsAt(const QWidget& control, const QPoint& global) {
  if (!control.rect().contains(control.mapFromGlobal(global))) return false;
  const QWidget* shown = QApplication::widgetAt(global);
  return shown == &control || control.isAncestorOf(shown);
}

bool MainWindowKeys::OnOpenMenu(const QPoint& global) const {
  for (const QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<const QMenu*>(w) && w->isVisible() && w->geometry().contains(global)) return true;
  }
  return false;
}

void MainWindowKeys::CloseMenus() {
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (!OwnsPopup(popup)) break;
    popup->close();
    if (QApplication::activePopupWidget() == popup) break;  // it refused to close
  }
  ReleaseMenuBar();
}

// The bar leaves its keyboard mode (and its highlight) when it loses the focus; the window's
// keys then go to the window itself.
void MainWindowKeys::ReleaseMenuBar() {
  QWidget* bar = window_.menuWidget();
  if (bar && bar->hasFocus() && !QApplication::activePopupWidget()) bar->clearFocus();
}

// After the event that gave the bar the focus has run to its end (it sets the focus midway).
void MainWindowKeys::ReleaseMenuBarLater() {
  if (QWidget* bar = window_.menuWidget()) QTimer::singleShot(0, bar, [this] { ReleaseMenuBar(); });
}

}  // namespace qor8
