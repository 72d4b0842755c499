#include "common/ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <exception>
#include <new>

#include "board/board_error.h"
#include "common/run_time_error.h"
#include "common/ui/error_report.h"

namespace qor8 {

QWidget* KeyReceiver(QWidget& window) {
  QWidget* grabber = QWidget::keyboardGrabber();
  if (grabber && grabber->window() == &window) return grabber;
  QWidget* focus = window.focusWidget();
  return focus ? focus : &window;
}

std::optional<std::int16_t> KeyPreview::Take(const QWidget& window, QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease) return std::nullopt;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != &window) return std::nullopt;
  if (type == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    released_ = {key->key(), key->timestamp()};
    return std::nullopt;
  }
  if (type == QEvent::ShortcutOverride) {  // a new key: the one taken has ended its travel
    taken_ = nullptr;
    return std::nullopt;
  }
  if (event == taken_) return std::nullopt;
  // A key is seen once, by the widget it is typed into (not again as it travels to parents).
  if (widget != KeyReceiver(*widget->window())) return std::nullopt;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) {
    return std::nullopt;
  }
  const QString text = key->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return std::nullopt;
  if (Repeated(*key) && !steppingKeys_.contains(text.at(0))) return std::nullopt;  // held: no new press
  taken_ = event;
  return static_cast<std::int16_t>(text.at(0).unicode());
}

bool KeyPreview::Repeated(const QKeyEvent& press) const {
  if (press.isAutoRepeat()) return true;
  return press.timestamp() != 0 && released_.key == press.key() && released_.time == press.timestamp();
}

namespace {

// Drops the double-click event, the second press of a double click, on its way to a button.
class SecondClickDropped : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::MouseButtonDblClick; }
};

}  // namespace

void ClickOncePerPress(QAbstractButton& button) { button.installEventFilter(new SecondClickDropped(&button)); }

void GuardHandler(Dialogs& dialogs, const std::function<void()>& handler,
                  const std::function<BoardContext()>& board) {
  try {
    handler();
  } catch (const RunTimeError& error) {
    if (error.number() == kErrBoard && board) {
      BoardContext context = board();
      ReportBoardError(context, error);
    } else {
      ShowRunTimeError(dialogs, error);
    }
  } catch (const std::bad_alloc&) {
    ShowRunTimeError(dialogs, RunTimeError(kErrOutOfMemory));
  } catch (const std::exception& error) {
    ShowRunTimeError(dialogs, RunTimeError(kErrInvalidCall, error.what()));
  }
}

bool RaiseIfOpen(QWidget* form) {
  if (!form) return false;
  form->showNormal();
  form->raise();
  form->activateWindow();
  return true;
}

void EndMainWindow(QWidget& window, std::initializer_list<QTimer*> timers, QWidget* help) {
  for (QTimer* timer : timers) timer->stop();
  if (help) help->close();
  window.hide();
  QCoreApplication::exit(0);
}

void TitlePrinterSetupDialog(QObject& owner) {
  QTimer::singleShot(0, &owner, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog && dialog->inherits("QAbstractPrintDialog")) {
      dialog->setWindowTitle(QStringLiteral("Qor-8 Printer Setup"));
    }
  });
}

void CloseAsExitDoes(QCloseEvent& event, bool ended, const std::function<bool()>& askAndEnd) {
  if (ended || askAndEnd()) {
    event.accept();
  } else {
    event.ignore();
  }
}

}  // namespace qor8
