#include "common/ui/menu_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <utility>

#include "common/ui/native_press.h"

namespace qor8 {
namespace {

constexpr Qt::KeyboardModifiers kMenuModifiers = Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
constexpr std::uint32_t kLeftButton = 1;

}  // namespace

MainWindowKeys::MainWindowKeys(QMainWindow& window, QChar abortKey, QString abortControl, QString runLamp,
                               std::function<void(std::int16_t)> command, QString steppingKeys)
    : window_(window),
      abortKey_(abortKey.toUpper()),
      abortControl_(std::move(abortControl)),
      runLamp_(std::move(runLamp)),
      command_(std::move(command)),
      held_(std::move(steppingKeys)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

MainWindowKeys::~MainWindowKeys() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

bool MainWindowKeys::Filter(QObject* watched, QEvent* event) {
  if (held_.Repeat(*event)) return true;
  switch (event->type()) {
    case QEvent::KeyPress: {
      const auto& key = *static_cast<QKeyEvent*>(event);
      if (AbortKeyInMenu(watched, key) || AbortKeyInMessageBox(watched, key)) return true;
      break;
    }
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
  preview_.Travelling(event);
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

bool MainWindowKeys::TakesText(const QWidget& widget) {
  if (const auto* line = qobject_cast<const QLineEdit*>(&widget)) return !line->isReadOnly();
  if (const auto* text = qobject_cast<const QTextEdit*>(&widget)) return !text->isReadOnly();
  if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&widget)) return !plain->isReadOnly();
  if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) return combo->isEditable();
  return qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr;
}

bool MainWindowKeys::IsAbortKey(const QKeyEvent& key) const {
  const QString text = key.text();
  return !(key.modifiers() & kMenuModifiers) && text.size() == 1 && text.at(0).toUpper() == abortKey_;
}

bool MainWindowKeys::AbortKeyInMenu(QObject* watched, const QKeyEvent& key) {
  if (!MenuReceiving(watched) || !IsAbortKey(key)) return false;
  CloseMenus();
  command_(static_cast<std::int16_t>(key.text().at(0).unicode()));
  return true;
}

bool MainWindowKeys::TestRuns() const {
  if (starts_ && starts_->AnyAsking()) return true;
  const auto* lamp = window_.findChild<QWidget*>(runLamp_);
  return lamp && lamp->isVisibleTo(&window_);
}

// In the program's other windows (a message box, the help window, an editor's grid) the abort
// key is the operator's abort wherever it would not be typed as text, whatever holds the focus
// there: a control, or none, when the window takes its keys itself (a window just opened, its text
// not yet clicked). Not in a dialog (a file dialog's list, where a letter finds a file; any box
// but a message box): a letter typed there is the dialog's. The window stays as it is.
bool MainWindowKeys::AbortKeyInMessageBox(QObject* watched, const QKeyEvent& key) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  QWidget* window = widget->window();
  if (window == &window_ || widget != KeyReceiver(*window) || TakesText(*widget)) return false;
  if (qobject_cast<QDialog*>(window) && !qobject_cast<QMessageBox*>(window)) return false;
  if (!IsAbortKey(key) || !TestRuns()) return false;
  command_(static_cast<std::int16_t>(key.text().at(0).unicode()));
  return true;
}

bool MainWindowKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  const std::optional<NativePress> press = NativeButtonPress(eventType, message);
  if (!press || press->button != kLeftButton) return false;
  if (pressTaken_ == press->time) return true;  // the press taken, reported again for another device
  // With no box open the press reaches the stop sign as any press does.
  if (!QApplication::activeModalWidget() || !TestRuns()) return false;
  const QPoint global = QCursor::pos();
  QWidget* control = AbortControlAt(global);
  if (!control) return false;
  pressTaken_ = press->time;
  // Posted, not sent: the abort may show a box of its own, which must not wait inside the window
  // system's event handling. The box open never sees the press.
  const QPointF at(global);
  QCoreApplication::postEvent(control, new QMouseEvent(QEvent::MouseButtonPress, control->mapFromGlobal(at), at,
                                                       Qt::LeftButton, Qt::LeftButton,
                                                       QGuiApplication::keyboardModifiers()));
  return true;
}

QWidget* MainWindowKeys::AbortControlAt(const QPoint& global) const {
  auto* control = window_.findChild<QWidget*>(abortControl_);
  return control && control->isVisible() && ShowsAt(*control, global) ? control : nullptr;
}

bool MainWindowKeys::PressOnAbortControl(QObject* watched, const QMouseEvent& press) {
  if (!MenuReceiving(watched)) return false;
  const QPointF global = press.globalPosition();
  QWidget* control = OnOpenMenu(global.toPoint()) ? nullptr : AbortControlAt(global.toPoint());
  if (!control) return false;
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
