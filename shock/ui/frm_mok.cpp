#include "shock/ui/frm_mok.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>

#include "board/block_transfer.h"
#include "common/ui/drive_zero_timer.h"
#include "common/ui/design_controls.h"
#include "common/ui/form_widgets.h"
#include "common/ui/logo.h"
#include "common/ui/main_window.h"
#include "common/ui/qt_text.h"
#include "common/ui/show_maximized.h"
#include "common/ui/timer_behind_boxes.h"
#include "shock/display/view_items.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/timer_ticks.h"
#include "shock/ui/menu_state.h"
#include "shock/ui/window_commands.h"

// The help page is a resource of this library; the program must register it.
static void InitMokHelpResource() { Q_INIT_RESOURCE(help_mok); }

namespace qor8 {
namespace {

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);


}  // namespace

FrmMok::FrmMok(QWidget* parent)
    : QMainWindow(parent),
      layout_(QSizeF(kDesignWidth, kDesignHeight)),
      keys_(*this, u'A', QStringLiteral("Image3"), QStringLiteral("imgSine"), [this](std::int16_t code) {
        const auto command = [code](ShockContext& c) { HandleKeyCommand(c, code); };
        if (code == 'A' || code == 'a') return RunStop(command);
        Run(command);
      }, QString::fromLatin1(kShockSteppingKeys)) {
  setObjectName(QStringLiteral("frmMok"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowIcon(LogoIcon());
  InitMokHelpResource();
  resize(632, 414 + 24);
  AddRoot(this);
  BuildControls();
  BuildTimers();
  BuildMenus();
  // Key preview: every key typed in this window reaches the one-key commands first; the abort
  // key and the stop sign abort whatever menu is open, and while a test runs whatever box.
  qApp->installEventFilter(this);
}

FrmMok::~FrmMok() {
  if (qApp) qApp->removeEventFilter(this);
  // The timers are members: take them out of the child list before QObject deletes children.
  for (QTimer* timer : {&tmrTimer1_, &tmrTimer2_, &tmrTimer3_}) timer->setParent(nullptr);
}

void FrmMok::Attach(ShockContext& ctx) {
  ctx_ = &ctx;
  keys_.FollowStarts(ctx.state.remote.Outside);
  AddDriveZeroTimer(*this, [&ctx] { return ctx.Board(); });
}

void FrmMok::RunStartUp(const std::function<void()>& startProgram) {
  startingUp_ = true;
  tmrTimer3_.start();
  Guard(startProgram);
  startingUp_ = false;
}

// ---- controls -------------------------------------------------------------------------

QLabel* FrmMok::AddLabel(const char* name, const char* caption, QRectF twips, bool boxed) {
  return AddDesignLabel(layout_, *canvas_, name, caption, twips, boxed);
}

QPushButton* FrmMok::AddButton(const char* name, const char* caption, QRectF twips,
                               std::function<void(ShockContext&)> handler) {
  QPushButton* button = AddDesignButton(layout_, *canvas_, name, caption, twips);
  connect(button, &QPushButton::clicked, this, [this, handler] { Run(handler); });
  return button;
}

void FrmMok::BuildControls() {
  canvas_ = new FormCanvas(
      [this] { return QRectF(0, 0, kDesignWidth * layout_.ScaleX(), kDesignHeight * layout_.ScaleY()); },
      this);
  canvas_->setObjectName(QStringLiteral("Shape1"));
  canvas_->SetBackColor(Rgb{192, 192, 192});
  setCentralWidget(canvas_);

  SetControlColors(AddLabel("lblTestTitle",
                     "          RESPONSE PLOT FOR SHOCK TEST # "
                     "______________________________________",
                     {720, 120, 6975, 240}),
            kBlue, {});

  picPlot_ = new PictureBox(canvas_);
  picPlot_->setObjectName(QStringLiteral("picPlot"));
  picPlot_->SetBackColor(Rgb{0, 0, 0});
  picPlot_->SetForeColor(Rgb{0, 255, 0});
  layout_.Add(picPlot_, {700, 360, 7000, 4455});
  connect(picPlot_, &PictureBox::MouseDown, this, [this](int, double x, double y) {
    Run([this, x, y](ShockContext& c) {
      if (plotClick_) plotClick_(c, x, y);
    });
  });
  auto* cursor = new QLabel(QStringLiteral("Cursor"), picPlot_);
  cursor->setObjectName(QStringLiteral("lblCursor"));
  SetControlColors(cursor, kRed, Qt::white);
  cursor->hide();
  layout_.Add(cursor, {2040, 300, 2655, 200}, kDesignLabelPoints);

  // One level label on each grid line from the plot's top edge to its bottom edge, so "0" sits
  // on the middle line the traces start from. The zoom buttons lie between the label column
  // and the plot, and below it right of the time axis' "0": they cover no label.
  const char* levels[] = {"100", "80", "60", "40", "20", "0", "-20", "-40", "-60", "-80", "-100"};
  for (int i = 0; i < kLevelAxisLabels; ++i) {
    AddLabel(("lblY" + std::to_string(i)).c_str(), levels[i], {0, 240 + 445.5 * i, 440, 240})
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  auto* spnY = new SpinButton(canvas_);
  spnY->setObjectName(QStringLiteral("spnYaxis"));
  layout_.Add(spnY, {445, 4150, 255, 650});
  connect(spnY, &SpinButton::Up, this, [this] { Run([](ShockContext& c) { c.display().ZoomYaxisIn(); }); });
  connect(spnY, &SpinButton::Down, this, [this] { Run([](ShockContext& c) { c.display().ZoomYaxisOut(); }); });
  auto* spnX = new SpinButton(canvas_, Qt::Horizontal);
  spnX->setObjectName(QStringLiteral("spnXaxis"));
  layout_.Add(spnX, {700, 4815, 700, 225});
  connect(spnX, &SpinButton::Up, this, [this] { Run([](ShockContext& c) { c.display().ZoomXaxisIn(); }); });
  connect(spnX, &SpinButton::Down, this, [this] { Run([](ShockContext& c) { c.display().ZoomXaxisOut(); }); });
  // The time-axis numbers end at their grid lines; "0" at the plot's left edge is narrower, so it
  // stays clear of the lowest level label.
  const char* times[] = {"0", "20", "40", "60", "80", "100"};
  for (int k = 0; k < kTimeAxisLabels; ++k) {
    const double width = k == 0 ? 240 : 480;
    AddLabel(("lblX" + std::to_string(k)).c_str(), times[k], {700 + 1400.0 * k - width, 4860, width, 240})
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  AddLabel("lblXaxis", " Msec.", {2500, 4860, 700, 240});

  AddLabel("Label1", "    SHOCK #", {7920, 100, 1455, 240});
  auto* freq = AddLabel("LblFreq", "1", {7920, 360, 1455, 700}, true);
  AddLabel("lblDisplay", "ACCELERATION", {7800, 1150, 1680, 240});
  auto* acc = AddLabel("LblAcc", " 00.0", {7920, 1440, 1455, 700}, true);
  StyleReadout(layout_, freq, {7920, 360, 1455, 700});
  StyleReadout(layout_, acc, {7920, 1440, 1455, 700});

  AddButton("cmdEqual", "EQUALIZE", {7920, 2280, 1455, 615}, StartEqualization);
  AddButton("cmdPreTest", "PRE-TEST", {7920, 3120, 1455, 615}, StartPretest);
  AddButton("cmdStart", "START", {7920, 3960, 1455, 615}, StartFullLevelTest);
  AddLabel("lblMode", "  MODE", {8280, 4800, 1000, 240});
  SetControlColors(AddLabel("lblControlMode", "    AUTOMATIC", {7920, 5040, 1455, 270}, true), Qt::black, Qt::white);

  auto* level = new SpinButton(canvas_);
  level->setObjectName(QStringLiteral("SpnLevel"));
  level->hide();
  layout_.Add(level, {8400, 5400, 375, 735});
  connect(level, &SpinButton::Up, this, [this] { Run([](ShockContext& c) { StepManualLevel(c, true); }); });
  connect(level, &SpinButton::Down, this, [this] { Run([](ShockContext& c) { StepManualLevel(c, false); }); });
  auto* abort = new PictureControl(PictureControl::Kind::kAbort, canvas_);
  abort->setObjectName(QStringLiteral("Image3"));
  layout_.Add(abort, {7800, 5520, 480, 480});
  connect(abort, &PictureControl::Clicked, this, [this] { RunStop(AbortTest); });
  auto* sine = new PictureControl(PictureControl::Kind::kSine, canvas_);
  sine->setObjectName(QStringLiteral("imgSine"));
  sine->hide();
  layout_.Add(sine, {8880, 5520, 480, 480});

  struct Field {
    const char* name;
    const char* caption;
  };
  const Field fields[4][4] = {
      {{"lblAbort", "  ABORT ="}, {"lblShockNo", "  SHOCK #"}, {"lblDref", "  Dref ="}, {"lblDisp", "  D ="}},
      {{"lblPreTest", "  PRETEST ="}, {"lblElapsedTime", "  E.T.=OO:OO:OO"}, {"lblVref", "  Vref ="}, {"lblVel", "  V="}},
      {{"lblTestLevel", "  TEST LEVEL= "}, {"lblTime", "  TIME ="}, {"lblAref", "  Aref ="}, {"lblAccBottom", "  A="}},
      {{"lblDuration", "  DURATION= "}, {"lblDate", "  DATE="}, {"lblProfile", "  PROFILE #"}, {"lblComp", "  DRIVE ="}}};
  const double columnX[] = {240, 2040, 3840, 5640};
  const double rowY[] = {5040, 5280, 5520, 5760};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const Field& f = fields[row][column];
      SetControlColors(AddLabel(f.name, f.caption, {columnX[column], rowY[row], 1680, 240}, true), Qt::black, Qt::white);
    }
  }
  AddLabel("lblStatus", "", {240, 6000, 7095, 240});  // empty until a phase or a result has a word
  // Over the plot's title: where the operator looks.
  AddDriveZeroLamp(layout_, *canvas_, {700, 120, 7000, 480});
}

void FrmMok::BuildTimers() {
  const std::pair<QTimer*, const char*> timers[] = {
      {&tmrTimer1_, "tmrTimer1"}, {&tmrTimer2_, "tmrTimer2"}, {&tmrTimer3_, "tmrTimer3"}};
  for (const auto& [timer, name] : timers) {
    timer->setObjectName(QString::fromLatin1(name));
    timer->setParent(this);
  }
  tmrTimer1_.setInterval(1000);
  tmrTimer2_.setInterval(1000);
  tmrTimer3_.setInterval(250);
  // The transient capture polls every 10 ms: a coarse timer would stretch that to 5 % and more.
  tmrTimer3_.setTimerType(Qt::PreciseTimer);
  connect(&tmrTimer1_, &QTimer::timeout, this, &FrmMok::SettlingTick);
  connect(&tmrTimer2_, &QTimer::timeout, this, &FrmMok::RepetitionTick);
  connect(&tmrTimer3_, &QTimer::timeout, this, &FrmMok::PollTick);
  heldTimer_.setSingleShot(true);
  connect(&heldTimer_, &QTimer::timeout, this, &FrmMok::RunHeldCommands);
}

// ---- the ShockForms procedures -----------------------------------------------------------

void FrmMok::ShowActiveChannelMenus() {
  if (ctx_) ShowShockChannelMenus(*this, ctx_->board);
}

// Edition 9, the only one this system has, keeps the design caption.
void FrmMok::SetEditionCaption() {}

void FrmMok::SyncDemoMenu() {
  if (ctx_) qor8::SyncDemoMenu(*ctx_);
}

void FrmMok::ShowSettingsInMenus() {
  if (ctx_) qor8::ShowSettingsInMenus(*ctx_);
}

void FrmMok::ShowMainWindow() { ShowMaximized(*this); }

std::int16_t FrmMok::PrinterOrientation() { return orientation_ ? orientation_() : 1; }

void FrmMok::SavePlotPicture(const std::string& path) { picPlot_->SavePicture(ToQString(path)); }

// Between two pulses the commands held while the last one's block was awaited run first, in
// the order given, as the events pending then run.
void FrmMok::TakePendingStops(int waitMs) {
  RunHeldCommands();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (waitMs <= 0) return;
  QEventLoop wait;  // the events that come within waitMs, without busy waiting
  QTimer::singleShot(waitMs, &wait, &QEventLoop::quit);
  wait.exec();
}

double FrmMok::Left(std::string_view control) const {
  double twips = 0;
  return LayoutLeft(layout_, *this, Find(control), twips) ? twips : QtForms::Left(control);
}

void FrmMok::SetLeft(std::string_view control, double twips) {
  if (!SetLayoutLeft(layout_, *this, Find(control), twips)) QtForms::SetLeft(control, twips);
}

// The status line is painted at once: the equalization writes each of its passes there from
// inside one tick, before its pulse (the events run only between the passes).
void FrmMok::SetCaption(std::string_view control, std::string_view caption) {
  SetCaptionRefitted(*this, layout_, control, caption);
  if (control == "lblStatus") Repaint(control);
}

void FrmMok::SetBackColor(std::string_view control, Rgb color) {
  if (control == "picPlot") {
    picPlot_->SetBackColor(color);
  } else {
    QtForms::SetBackColor(control, color);
  }
}

// ---- handlers ---------------------------------------------------------------------------

void FrmMok::Guard(const std::function<void()>& handler) {
  if (!ctx_) return;
  GuardHandler(ctx_->dialogs, handler, [this] { return ctx_->Board(); });
}

void FrmMok::Run(const std::function<void(ShockContext&)>& handler) {
  if (!ctx_ || ending_) return;
  if (ctx_->state.busy.BlockAwaited) {
    held_.emplace_back(handler, ctx_->state.remote.Outside.StopCount());
    heldTimer_.start(0);
    return;
  }
  Guard([&] { handler(*ctx_); });
}

void FrmMok::RunStop(const std::function<void(ShockContext&)>& handler) {
  if (!ctx_ || ending_) return;
  Guard([&] { handler(*ctx_); });
}

void FrmMok::RunHeldCommands() {
  if (held_.empty()) return;
  if (!ctx_ || ending_) return held_.clear();
  if (ctx_->state.busy.BlockAwaited) return heldTimer_.start(kBlockWaitPieceMs);
  // A stop withdraws what was asked before it and has not run yet, as it withdraws the starts kept.
  decltype(held_) commands;
  commands.swap(held_);
  for (const auto& [command, stops] : commands) {
    if (stops == ctx_->state.remote.Outside.StopCount()) Run(command);
  }
}

// The ticks run inside a pulse's wait too: a start the poll reads there is kept as behind the
// passes, so a stop given later in the same pulse withdraws it.
void FrmMok::Tick(const std::function<void(ShockContext&)>& body) {
  if (!ctx_ || startingUp_ || ending_) return;
  body(*ctx_);
}

void FrmMok::SettlingTick() { Tick(qor8::SettlingTick); }
void FrmMok::RepetitionTick() { Tick(qor8::RepetitionTick); }
// Armed anew first: a start the poll takes may ask its questions, behind which the poll takes the
// stops from outside.
void FrmMok::PollTick() {
  RunArmedBehindBoxes(tmrTimer3_, [this] { Tick(qor8::PollTick); });
}

bool FrmMok::eventFilter(QObject* watched, QEvent* event) {
  if (watched == canvas_ && event->type() == QEvent::Resize) layout_.Apply(canvas_->size(), logicalDpiX());
  if (!ctx_ || ending_) return false;
  return keys_.Filter(watched, event);  // a key goes on unchanged but at the menu bar
}

void FrmMok::ShutDown() {
  Guard([this] {
    BoardContext board = ctx_->Board();
    ShutDownProgram(board, ctx_->dialogs, MokProgramExit(*ctx_, restorePrinter_));
  });
}

void FrmMok::ExitCommand() {
  if (!ctx_ || ending_) return;
  if (!ConfirmExit(ctx_->dialogs, MokProgramExit(*ctx_, restorePrinter_))) return;
  ShutDown();
  EndProgram();
}

// Closing the window asks as Exit does; after Exit the close that ends the window finds the
// program ended and runs nothing again.
void FrmMok::closeEvent(QCloseEvent* event) {
  CloseAsExitDoes(*event, ending_ || !ctx_, [this] {
    ExitCommand();
    return ending_;
  });
}

void FrmMok::EndProgram() {
  ending_ = true;
  EndMainWindow(*this, {&tmrTimer1_, &tmrTimer2_, &tmrTimer3_}, help_);
}

void FrmMok::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (canvas_) layout_.Apply(canvas_->size(), logicalDpiX());
}

}  // namespace qor8
