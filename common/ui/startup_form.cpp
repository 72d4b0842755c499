/*
 * Shows a start-up picture for a set time, then closes it and runs the callback it was given. The
 * constructor builds the labels and logo and hands them to layout_, which places them again on
 * each resize; Start shows the form and starts the timer, and TimerFired does the rest. started_
 * keeps the callback from running twice and tells the destructor whether the quit setting has been
 * restored.
 */
#include "common/ui/startup_form.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "common/forms.h"
#include "common/ui/logo.h"
#include "common/ui/show_maximized.h"

namespace qor8 {

namespace {

int IntervalFromEnvironment() {
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue("QOR8_STARTUP_MS", &ok);
  // A value that is unset, not a number or negative falls back to the default; 250 gives 250 ms.
  return ok && ms >= 0 ? ms : StartupForm::kInterval;  // 0: no wait (the timer's 1 ms)
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text) {
  auto label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignCenter);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0x23, 0x82, 0xEB));
  label->setPalette(palette);
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

// Leading spaces in a title count towards the width of the centred text, so they push the words to
// the right.
StartupDesign StartupDesign::Random() {
  return {"frmTamZavo",        "Tam-1 Start-up",
          {9600, 6495},        "Image1",
          {1560, 960, 6600, 2760}, "Qor-8",
          {3480, 3960, 2775, 855}, "   Random Vibration Control",
          {960, 5040, 7695, 615}};
}

StartupDesign StartupDesign::Shock() {
  return {"frmMokZavor",       "Qor-4 Start-up",
          {9615, 6495},        "ImgLogo",
          {1560, 1200, 6600, 2280}, "Qor-8",
          {3480, 3840, 2775, 975}, "Classical Shock Control",
          {960, 5040, 7095, 615}};
}

StartupDesign StartupDesign::Sine() {
  return {"frmJovZavo",        "Jov-1 Start-up",
          {9615, 6495},        "imgLogo",
          {1080, 840, 7560, 2880}, "  Qor-8",
          {3480, 3840, 2775, 855}, "   Sine Vibration Control",
          {1560, 4920, 6375, 735}};
}

StartupForm::StartupForm(const StartupDesign& design, std::function<void()> startUp,
                         int intervalMs, QWidget* parent)
    : QWidget(parent), startUp_(std::move(startUp)), layout_(design.client) {
  setObjectName(design.formName);
  setWindowTitle(design.caption);
  setWindowIcon(LogoIcon());
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  resize(layout_.Map(QRectF(QPointF(), design.client)).size().toSize());

  logo_ = new LogoWidget(this);
  logo_->setObjectName(design.logoName);
  model_ = MakeLabel(this, QStringLiteral("Label4"), design.model);
  title_ = MakeLabel(this, QStringLiteral("Label5"), design.title);
  layout_.Add(logo_, design.logo);
  layout_.Add(model_, design.modelPlace, 36);
  layout_.Add(title_, design.titlePlace, 27.75);

  timer_.setObjectName(QStringLiteral("Timer1"));
  timer_.setInterval(
      ClampTimerInterval(intervalMs > 0 ? intervalMs : IntervalFromEnvironment()));
  connect(&timer_, &QTimer::timeout, this, &StartupForm::TimerFired);

  // Read before it is switched off on the next line, or the earlier setting would be lost.
  quitOnLastWindow_ = QApplication::quitOnLastWindowClosed();
  QApplication::setQuitOnLastWindowClosed(false);
}

StartupForm::~StartupForm() {
  // Once the sequence has started, TimerFired does the restoring; doing it here too could undo a
  // later change by the program.
  if (!started_) QApplication::setQuitOnLastWindowClosed(quitOnLastWindow_);
}

void StartupForm::Start() {
  ShowMaximized(*this);
  timer_.start();
}

void StartupForm::TimerFired() {
  // The timer is periodic and the sequence may open modal boxes that run their own event
  // loops: run it once only.
  if (started_) return;
  started_ = true;
  timer_.stop();
  close();
  if (startUp_) startUp_();
  // Restored only after the callback: a message box closed during it could otherwise count as the
  // last window and end the program.
  QApplication::setQuitOnLastWindowClosed(quitOnLastWindow_);
  const auto windows = QApplication::topLevelWidgets();
  const bool anyShown = std::any_of(windows.begin(), windows.end(),
                                    [](const QWidget* w) { return w->isVisible(); });
  // With nothing on screen no window can close and so end the event loop, hence the explicit quit.
  if (!anyShown && quitOnLastWindow_) QCoreApplication::quit();
}

void StartupForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawFormFrame(painter, layout_);
  // Later repaints draw the frame but do not emit the signal again.
  if (painted_) return;
  painted_ = true;
  // Queued: the painted picture is flushed to the screen after the paint events.
  QMetaObject::invokeMethod(this, &StartupForm::Painted, Qt::QueuedConnection);
}

void StartupForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layout_.Apply(size(), logicalDpiX());
}

}  // namespace qor8
