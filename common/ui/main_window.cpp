#include "common/ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <exception>
#include <new>
#include <utility>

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
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return std::nullopt;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != &window) return std::nullopt;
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
  taken_ = event;
  return static_cast<std::int16_t>(text.at(0).unicode());
}

namespace {

// Drops, on their way to a button, the double-click event (the second press of a double click)
// and a press within the double-click interval of the press before it, by the window system's
// times of the presses.
class LaterClicksDropped : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) return false;
    const quint64 time = static_cast<QMouseEvent*>(event)->timestamp();
    const quint64 last = std::exchange(lastPress_, time);
    const bool followsClosely = time != 0 && last != 0 && time >= last &&
                                time - last <= static_cast<quint64>(QApplication::doubleClickInterval());
    return type == QEvent::MouseButtonDblClick || followsClosely;
  }

 private:
  quint64 lastPress_ = 0;  // the time of the last press on the button, taken or dropped
};

}  // namespace

void ClickOncePerPress(QAbstractButton& button) { button.installEventFilter(new LaterClicksDropped(&button)); }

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
