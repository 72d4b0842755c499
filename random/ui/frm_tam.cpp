#include "random/ui/frm_tam.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <exception>

#include "board/outside_stops.h"
#include "common/ui/drive_zero_timer.h"
#include "common/ui/design_controls.h"
#include "common/ui/logo.h"
#include "common/ui/main_window.h"
#include "common/ui/qt_text.h"
#include "common/ui/show_maximized.h"
#include "common/ui/timer_behind_boxes.h"
#include "random/engine/key_commands.h"
#include "random/engine/random_context.h"
#include "random/engine/run_control.h"
#include "random/engine/update_tick.h"
#include "common/ui/form_widgets.h"
#include "random/ui/menu_state.h"
#include "random/ui/view_menu.h"
#include "random/ui/window_commands.h"

// The help page is a resource of this library; the program must register it.
static void InitHelpResource() { Q_INIT_RESOURCE(help); }

namespace qor8 {
namespace {

constexpr int kUpdateDesignInterval = 800;
constexpr int kSettlingInterval = 7000;

const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);


}  // namespace

FrmTam::FrmTam(QWidget* parent)
    : QMainWindow(parent),
      layout_(QSizeF(kDesignWidth, kDesignHeight)),
      keys_(*this, u'A', QStringLiteral("Image3"), QStringLiteral("imgSine"), [this](std::int16_t code) {
        Run([code](RandomContext& c) { HandleKeyCommand(c, code); });
      }, QString::fromLatin1(kRandomSteppingKeys)) {
  setObjectName(QStringLiteral("frmTam"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowIcon(LogoIcon());
  InitHelpResource();
  resize(632, 414 + 24);
  AddRoot(this);
  BuildControls();
  BuildMenus();

  tmrUpdate_.setObjectName(QStringLiteral("tmrUpdate"));
  tmrUpdate_.setParent(this);
  tmrUpdate_.setInterval(kUpdateDesignInterval);
  connect(&tmrUpdate_, &QTimer::timeout, this, &FrmTam::UpdateTick);
  // The Update Rate may set the ticks a minute apart: the stops from outside are taken between them.
  tmrStopPoll_.setObjectName(QStringLiteral("tmrStopPoll"));
  tmrStopPoll_.setParent(this);
  tmrStopPoll_.setInterval(kOutsideStopPollMs);
  connect(&tmrStopPoll_, &QTimer::timeout, this, &FrmTam::StopPollTick);
  timerStartup_.setObjectName(QStringLiteral("TimerStartup"));
  timerStartup_.setParent(this);
  timerStartup_.setInterval(kSettlingInterval);
  connect(&timerStartup_, &QTimer::timeout, this, [this] { timerStartup_.stop(); });

  // Key preview: every key typed in this window reaches the one-key commands first; the abort
  // key and the stop sign abort whatever menu is open, and while a test runs whatever box.
  qApp->installEventFilter(this);
}

FrmTam::~FrmTam() {
  if (qApp) qApp->removeEventFilter(this);
  // The timers are members: take them out of the child list before QObject deletes children.
  tmrUpdate_.setParent(nullptr);
  tmrStopPoll_.setParent(nullptr);
  timerStartup_.setParent(nullptr);
}

void FrmTam::Attach(RandomContext& ctx) {
  ctx_ = &ctx;
  keys_.FollowStarts(ctx.state.remote.Outside);
  AddDriveZeroTimer(*this, [&ctx] { return ctx.Board(); });
}

void FrmTam::RunStartUp(const std::function<void()>& startProgram) {
  startingUp_ = true;
  tmrUpdate_.start();
  tmrStopPoll_.start();
  Guard(startProgram);
  startingUp_ = false;
}

// ---- controls -------------------------------------------------------------------------

QLabel* FrmTam::AddLabel(const char* name, const char* caption, QRectF twips, bool boxed) {
  return AddDesignLabel(layout_, *canvas_, name, caption, twips, boxed);
}

QPushButton* FrmTam::AddButton(const char* name, const char* caption, QRectF twips,
                               std::function<void(RandomContext&)> handler) {
  auto* button = AddDesignButton(layout_, *canvas_, name, caption, twips);
  connect(button, &QPushButton::clicked, this, [this, handler] { Run(handler); });
  return button;
}

void FrmTam::BuildControls() {
  canvas_ = new FormCanvas(
      [this] {
        return QRectF(120 * layout_.ScaleX(), 0, 9375 * layout_.ScaleX(), 6135 * layout_.ScaleY());
      },
      this);
  canvas_->setObjectName(QStringLiteral("frmTamSurface"));
  canvas_->SetBackColor(Rgb{192, 192, 192});
  setCentralWidget(canvas_);

  picPlot_ = new PictureBox(canvas_);
  picPlot_->setObjectName(QStringLiteral("picPlot"));
  picPlot_->SetBackColor(Rgb{0, 0, 0});
  picPlot_->SetForeColor(Rgb{0, 255, 0});
  layout_.Add(picPlot_, {960, 360, 6135, 4455});
  connect(picPlot_, &PictureBox::MouseDown, this,
          [this](int, double x, double y) { Run([x, y](RandomContext& c) { PlotMouseDown(c, x, y); }); });

  auto* cursor = new QLabel(QStringLiteral("Cursor"), picPlot_);
  cursor->setObjectName(QStringLiteral("lblCursor"));
  SetControlColors(cursor, kRed, Qt::white);
  cursor->hide();
  layout_.Add(cursor, {1080, 0, 2655, 200}, kDesignLabelPoints);

  SetControlColors(AddLabel("Label45", " AVERAGE", {1080, 120, 1050, 240}), kBlue, {});
  SetControlColors(AddLabel("lblTestTitle", "          RESPONSE PLOT FOR TEST # __________________",
                     {2160, 120, 4815, 255}),
            kBlue, {});

  const char* axisNames[] = {"Label14", "LblX2", "LblX3", "LblX4", "lblX5",
                             "LblX6",   "LblX7", "LblX8", "LblX9", "LblX10"};
  const char* axisCaptions[] = {"1", "2", "5", "10", "20", "100", "200", "1000", "2000", "4000"};
  const double axisX[] = {960, 2000, 2520, 3000, 3500, 4000, 4500, 5000, 5500, 6500};
  for (int i = 0; i < 10; ++i) AddLabel(axisNames[i], axisCaptions[i], {axisX[i], 4800, 480, 240});

  struct Field {
    const char* name;
    const char* caption;
  };
  const Field fields[4][4] = {
      {{"lblAbort", "  ABORT ="}, {"lblPreTest", "  PRETEST ="}, {"lblFilter", "  FILTER = "},
       {"lblLoop", "  LOOP # "}},
      {{"lblTest", "  TEST ="}, {"lblElapsedTime", "  E.T.=OO:OO:OO"}, {"lblTime", "  TIME ="},
       {"lblDate", "  DATE="}},
      {{"lblDref", "  Dref ="}, {"lblVref", "  Vref ="}, {"lblAref", "  Aref ="},
       {"lblProfile", "  PROFILE #"}},
      {{"lblDisp", "  D ="}, {"lblVel", "  V="}, {"lblAccBottom", "  A="}, {"lblComp", "  COMP. ="}}};
  const double columnX[] = {240, 2040, 3840, 5640};
  const double rowY[] = {5040, 5280, 5520, 5760};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      const Field& f = fields[column][row];
      const double width = (column == 0 && row == 1) ? 1800 : 1680;
      const double height = (column == 2 && row == 3) ? 255 : 240;
      SetControlColors(AddLabel(f.name, f.caption, {columnX[column], rowY[row], width, height}, true),
                Qt::black, Qt::white);
    }
  }

  AddLabel("Label1", "    ELAPSED TIME", {7200, 120, 2000, 240});
  auto* freq = AddLabel("LblFreq", "0:00:00", {7150, 360, 2225, 660}, true);
  auto* acc = AddLabel("LblAcc", " 0.0", {7150, 1440, 2225, 660}, true);
  StyleReadout(layout_, freq, {7150, 360, 2225, 660});
  StyleReadout(layout_, acc, {7150, 1440, 2225, 660});

  AddLabel("lblChannel", "CH#1", {7800, 1000, 900, 240});
  AddLabel("lblDisplay", "  ACCELERATION", {7320, 1200, 1800, 240});
  AddLabel("Label8", "COMP", {8880, 2100, 600, 180});
  auto* gauge = new QProgressBar(canvas_);
  gauge->setObjectName(QStringLiteral("Gauge1"));
  gauge->setOrientation(Qt::Vertical);
  gauge->setRange(0, 70);
  gauge->setValue(70);
  gauge->setTextVisible(false);
  layout_.Add(gauge, {8880, 2280, 495, 735});

  AddLabel("Label3", " TEST", {7680, 2280, 800, 240});
  AddButton("cmdStart", "START", {7200, 2520, 720, 495}, StartTest);
  AddButton("cmdStop", "STOP", {8040, 2520, 720, 495}, StopTest);
  AddLabel("lblSweep", " LEVEL", {7680, 3120, 800, 240});
  AddButton("cmdFullTest", "FULL", {7200, 3360, 735, 495}, SelectFulltest);
  AddButton("cmdPreTest", "PRE-", {8040, 3360, 735, 495}, SelectPretest);
  AddLabel("Label4", "CONTROL", {7560, 3960, 1000, 240});
  AddButton("cmdEqual", "EQUAL", {7200, 4200, 735, 495}, StartEqualizing);
  AddButton("cmdHold", "HOLD", {8040, 4200, 735, 495}, HoldEqualization);

  AddLabel("Label9", "  UP", {8880, 3050, 560, 190});
  auto* spin = new SpinButton(canvas_);
  spin->setObjectName(QStringLiteral("spnDirection"));
  layout_.Add(spin, {8880, 3240, 495, 735});
  connect(spin, &SpinButton::Up, this, [this] { Run([](RandomContext& c) { StepLevel(c, true); }); });
  connect(spin, &SpinButton::Down, this,
          [this] { Run([](RandomContext& c) { StepLevel(c, false); }); });
  AddLabel("Label10", "DOWN", {8880, 3960, 560, 220});

  auto* sine = new PictureControl(PictureControl::Kind::kSine, canvas_);
  sine->setObjectName(QStringLiteral("imgSine"));
  sine->hide();
  layout_.Add(sine, {8880, 4200, 480, 480});

  // The MODE box holds an abort reason at the status panel's text size, on up to three
  // lines, out to the right edge of the controls above; the stop sign sits below it.
  AddLabel("lblMode", "  MODE", {7680, 4720, 1100, 240});
  auto* mode = AddLabel("lblControlMode", "    AUTOMATIC", {7440, 4960, 1935, 640}, true);
  mode->setWordWrap(true);
  SetControlColors(mode, Qt::black, Qt::white);
  auto* abort = new PictureControl(PictureControl::Kind::kAbort, canvas_);
  abort->setObjectName(QStringLiteral("Image3"));
  layout_.Add(abort, {7800, 5640, 480, 480});
  connect(abort, &PictureControl::Clicked, this, [this] { Run(AbortTest); });
  // Over the plot's title: where the operator looks, and where warnings show.
  AddDriveZeroLamp(layout_, *canvas_, {960, 120, 6135, 480});
}

// ---- the RandomForms procedures ---------------------------------------------------------

void FrmTam::ShowActiveChannelMenus() {
  if (ctx_) qor8::ShowActiveChannelMenus(*this, ctx_->board);
}

void FrmTam::SetEditionCaption() {
  if (ctx_) qor8::SetEditionCaption(*this, ctx_->state.display.EditionCode);
}

void FrmTam::SyncDemoMenu() {
  if (ctx_) qor8::SyncDemoMenu(*ctx_);
}

void FrmTam::ShowSettingsInMenus() {
  if (ctx_) qor8::ShowSettingsInMenus(*ctx_);
}

void FrmTam::StepDisplayChannel() {
  if (ctx_) qor8::StepDisplayChannel(*ctx_);
}

void FrmTam::ShowMainWindow() { ShowMaximized(*this); }

Surface& FrmTam::Plot() { return *picPlot_; }
Surface& FrmTam::FormSurface() { return *canvas_; }

void FrmTam::SavePlotPicture(const std::string& path) {
  picPlot_->SavePicture(ToQString(path));
}

// The display places labels in twips of the window as it is now; the layout keeps design
// twips, so a moved label stays in proportion through later resizes.
double FrmTam::TwipsPerDesignTwip() const {
  return layout_.ScaleX() * TwipsPerPixel(static_cast<double>(logicalDpiX()));
}

void FrmTam::SetCaption(std::string_view control, std::string_view caption) {
  SetCaptionRefitted(*this, layout_, control, caption);
}

double FrmTam::Left(std::string_view control) const {
  double twips = 0;
  return LayoutLeft(layout_, *this, Find(control), twips) ? twips : QtForms::Left(control);
}

void FrmTam::SetLeft(std::string_view control, double twips) {
  if (!SetLayoutLeft(layout_, *this, Find(control), twips)) QtForms::SetLeft(control, twips);
}

// ---- handlers ---------------------------------------------------------------------------

void FrmTam::Guard(const std::function<void()>& handler) {
  if (!ctx_) {
    try {
      handler();
    } catch (const std::exception&) {
      // Nowhere to show it before the context is attached.
    }
    return;
  }
  GuardHandler(ctx_->dialogs, handler, [this] { return ctx_->Board(); });
}

void FrmTam::Run(const std::function<void(RandomContext&)>& handler) {
  if (!ctx_ || ending_) return;
  Guard([&] { handler(*ctx_); });
}

void FrmTam::UpdateTick() {
  if (!ctx_ || startingUp_ || ending_) return;
  // Armed anew first, so it fires behind a box the tick shows: OnUpdateTimer runs no second tick
  // there, only the stops.
  RunArmedBehindBoxes(tmrUpdate_, [this] { Guard([this] { OnUpdateTimer(*ctx_); }); });
}

void FrmTam::StopPollTick() {
  if (!ctx_ || startingUp_ || ending_) return;
  // Armed anew first, as the update tick is: it fires behind a box the poll shows.
  RunArmedBehindBoxes(tmrStopPoll_, [this] { Guard([this] { OnStopPollTimer(*ctx_); }); });
}

bool FrmTam::eventFilter(QObject* watched, QEvent* event) {
  // The controls are laid out once per resize, when the canvas has its new size (the window's
  // own resize comes before its layout resizes the canvas).
  if (watched == canvas_ && event->type() == QEvent::Resize) layout_.Apply(canvas_->size(), logicalDpiX());
  if (!ctx_ || ending_) return false;
  return keys_.Filter(watched, event);  // a key goes on unchanged but at the menu bar
}

void FrmTam::ExitCommand() {
  if (!ctx_) return;
  bool end = false;
  Guard([&] { end = TamExitCommand(*ctx_, restorePrinter_); });
  if (end) EndProgram();
}

void FrmTam::closeEvent(QCloseEvent* event) {
  CloseAsExitDoes(*event, ending_ || !ctx_, [this] {
    ExitCommand();
    return ending_;
  });
}

void FrmTam::EndProgram() {
  ending_ = true;
  EndMainWindow(*this, {&tmrUpdate_, &tmrStopPoll_, &timerStartup_}, help_);
}

}  // namespace qor8
