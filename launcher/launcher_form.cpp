/*
 * Builds the launcher's window and turns button presses into controller processes. The constructor
 * hands each widget to layout_ with a rectangle in design units; the resize handler places them
 * again from it and the paint handler draws the frame from the same layout. The three controller
 * buttons all go through StartController, which asks first for a running controller, then for its
 * own last start, and only then calls the starter. Whichever step refuses, the reason ends up in a
 * single warning box.
 */
#include "launcher/launcher_form.h"

#include <QDir>
#include <QLabel>
#include <QPainter>

#include "common/ui/controller_lock.h"
#include "common/ui/logo.h"

namespace qor8 {

const char* const kLauncherHelpText =
    "Qor-8 VIBRATION CONTROLLER 32 bit VERSION 2.401  8/01/2009\r\n"
    "SELECT THE PROGRAM TO BE RUN\r\n"
    "\r\n"
    "Make sure that all files are located In the same Qor8 directory. See the individual Help "
    "files for each function for detailed instructions.";

namespace {

constexpr double kButtonPoints = 14.25;

}  // namespace

Qor32Zavo::Qor32Zavo(Dialogs& dialogs, ProgramStarter& starter, QString programFolder,
                     QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      starter_(starter),
      programFolder_(std::move(programFolder)),
      layout_(QSizeF(9630, 6495)) {
  setObjectName(QStringLiteral("Qor32Zavo"));
  setWindowTitle(QStringLiteral("lt"));
  setWindowIcon(LogoIcon());
  // Without this Qt would not fill the form with the palette's Window colour set below.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  // 9630 / 15 = 642 and 6495 / 15 = 433, so fifteen layout units make one pixel at this size.
  resize(642, 433);  // the designed client area at 96 dpi

  auto logo = new LogoWidget(this);
  logo->setObjectName(QStringLiteral("ImgLogo"));
  layout_.Add(logo, {1200, 480, 7230, 2535});

  auto title = new QLabel(QStringLiteral("     Qor-8 Vibration Controller "), this);
  title->setObjectName(QStringLiteral("Label3"));
  title->setTextFormat(Qt::PlainText);
  title->setAlignment(Qt::AlignCenter);  // the blanks round the caption centre it
  QFont titleFont(QStringLiteral("Arial"));
  titleFont.setBold(true);
  title->setFont(titleFont);
  QPalette blue = title->palette();
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  title->setPalette(blue);
  layout_.Add(title, {480, 3000, 8655, 615}, 26.25);

  connect(AddButton("cmdTam", "Qor-8 RANDOM CONTROL", {600, 3720, 3975, 615}, kButtonPoints),
          &QPushButton::clicked, this, [this] { StartController(QStringLiteral("Qor8Tam")); });
  connect(AddButton("cmdJov", "Qor-8 SINE CONTROL", {5040, 3720, 3975, 615}, kButtonPoints),
          &QPushButton::clicked, this, [this] { StartController(QStringLiteral("Qor8Jov")); });
  connect(AddButton("cmdMok", "Qor-8 CLASSICAL SHOCK", {600, 4560, 3975, 615}, kButtonPoints),
          &QPushButton::clicked, this, [this] { StartController(QStringLiteral("Qor8Mok")); });
  AddButton("cmdVex", "", {5040, 4560, 3975, 615}, 13.5);  // pressing it does nothing
  connect(AddButton("cmdHELP", "HELP", {600, 5400, 3975, 615}, kButtonPoints),
          &QPushButton::clicked, this, &Qor32Zavo::ShowHelp);
  connect(AddButton("cmdEXIT", "EXIT", {5040, 5400, 3975, 615}, kButtonPoints),
          &QPushButton::clicked, this, &QWidget::close);
}

QPushButton* Qor32Zavo::AddButton(const QString& name, const QString& caption, QRectF place,
                                  double points) {
  auto button = new QPushButton(caption, this);
  // The object name is what findChild looks buttons up by; the tests press them through it.
  button->setObjectName(name);
  button->setFont(QFont(QStringLiteral("Arial")));
  button->setAutoDefault(false);
  layout_.Add(button, place, points);
  return button;
}

void Qor32Zavo::StartController(const QString& name) {
  const QString path = QDir(programFolder_).filePath(name);
  // The controllers share the cards and the mailbox: a second one is not started, nor one while
  // the last one started is still on its way to its lock (a double click).
  std::optional<std::string> failure = RunningController();
  // Both conditions count: a last start that still runs blocks only while the lock path is the one
  // recorded for it. If the path has changed since, that start would take a different lock and
  // does not stand in the way.
  if (!failure && starter_.LastStillRuns() && lastStartedLock_ == ControllerLock::Path()) {
    // Still open, though not yet holding the lock: starting, or refused by its own lock box.
    failure = lastStarted_.toStdString() +
              ", started a moment ago, is still open (starting, or its own box says why it cannot run)";
  }
  // Only a refusal because of another controller gets this ending; a reason from the starter, set
  // in the other branch, is shown without it.
  if (failure) {
    *failure += "; only one Qor-8 controller can run at a time";
  } else {
    failure = starter_.Start(path.toStdString());
    // Recorded only after a successful start, so a failed one leaves the earlier controller
    // remembered.
    if (!failure) {
      lastStarted_ = name;
      lastStartedLock_ = ControllerLock::Path();
    }
  }
  if (failure) {
    // Reasons arrive with or without a full stop: "... not found)" gets one, a system message that
    // already ends in one is not given a second.
    if (!failure->ends_with('.')) *failure += '.';
    dialogs_.MessageBox("Cannot start " + name.toStdString() + ": " + *failure, {}, Buttons::Ok,
                        Icon::Warning);
  }
}

void Qor32Zavo::ShowHelp() { dialogs_.MessageBox(kLauncherHelpText, {}, Buttons::Ok, Icon::None); }

void Qor32Zavo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawFormFrame(painter, layout_);
}

void Qor32Zavo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  layout_.Apply(size(), logicalDpiX());
}

}  // namespace qor8
