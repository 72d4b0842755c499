/*
 * Builds the sine controller's main window and turns the operator's actions into calls on the
 * attached context. Controls are placed in design twips through layout_, which rescales them when
 * the canvas changes size. Clicks on the buttons, spin buttons, abort picture and plot, like the
 * one-key commands, pass through Run, which drops them until Attach has supplied a context and
 * again once ending_ is set; Guard then hands them to GuardHandler. Exit and closing the window
 * both ask through AskJovExit and meet in EndProgram, which stops the passes before it shuts down.
 */
#include "sine/ui/frm_jov.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "common/ui/drive_zero_timer.h"
#include "common/ui/design_controls.h"
#include "common/ui/form_placement.h"
#include "common/ui/form_widgets.h"
#include "common/ui/logo.h"
#include "common/ui/main_window.h"
#include "common/ui/picture_box.h"
#include "common/ui/qt_text.h"
#include "common/ui/show_maximized.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_context.h"
#include "sine/ui/frm_sine_profile.h"
#include "sine/ui/menu_state.h"
#include "sine/ui/pass_scheduler.h"
#include "sine/ui/run_controls.h"

// The help page is a resource of this library; the program must register it.
static void InitSineHelpResource() { Q_INIT_RESOURCE(sine_help); }

namespace qor8 {
namespace {

constexpr int kUpdateDesignInterval = 100;
// Font size in points for the axis numbers and some headings. Those labels are made by AddLabel
// and then go to layout_.Add a second time with the same rectangle plus this size, so a moved
// label needs both rectangles changed.
constexpr double kAxisPoints = 9.75;

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0}, kGrey{128, 128, 128}, kMagenta{192, 0, 192}, kBrown{128, 64, 0};
constexpr Rgb kDarkRed{192, 0, 0};

}  // namespace

// The two names given to keys_ are object names that BuildRunControls assigns later, so they must
// be changed in both places. Key commands go through Run, which makes them harmless before Attach.
// AddRoot comes before BuildControls because that step already colours controls by name.
FrmJov::FrmJov(QWidget* parent) : QMainWindow(parent),
      layout_(QSizeF(kDesignWidth, kDesignHeight)),
      keys_(*this, u'A', QStringLiteral("Image3"), QStringLiteral("imgSine"), [this](std::int16_t code) {
        Run([code](SineContext& c) { HandleKeyCommand(c, code); });
      }, QString::fromLatin1(kSineSteppingKeys)) {
  setObjectName(QStringLiteral("frmJov"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowIcon(LogoIcon());
  InitSineHelpResource();
  // The design size at 15 twips to the pixel: 9690 / 15 = 646 and 6330 / 15 = 422. The further 24
  // pixels go to the height only.
  resize(646, 422 + 24);
  AddRoot(this);
  BuildControls();
  BuildMenus();

  // The window's own timer: switched off by the start-up, its older loop never runs.
  tmrUpdate_.setObjectName(QStringLiteral("tmrUpdate"));
  tmrUpdate_.setParent(this);
  tmrUpdate_.setInterval(kUpdateDesignInterval);

  // Key preview: every key typed in this window reaches the one-key commands first; the abort
  // key and the stop sign abort whatever menu is open, and while a test runs whatever box.
  qApp->installEventFilter(this);
}

FrmJov::~FrmJov() {
  // qApp is null when the window is destroyed after the application object, hence the test.
  if (qApp) qApp->removeEventFilter(this);
  // The timer is a member: take it out of the child list before QObject deletes children.
  tmrUpdate_.setParent(nullptr);
}

// Only the address is kept, and the timer's lambda holds a reference, so the context must outlive
// this window's use of it. Controls are built earlier, in the constructor; their handlers look at
// ctx_ when they run, not when they are connected.
void FrmJov::Attach(SineContext& ctx) {
  ctx_ = &ctx;
  keys_.FollowStarts(ctx.state.remote.Outside);
  AddDriveZeroTimer(*this, [&ctx] { return ctx.Board(); });
}

// ---- controls -------------------------------------------------------------------------

QLabel* FrmJov::AddLabel(const char* name, const char* caption, QRectF twips, bool boxed) {
  return AddDesignLabel(layout_, *canvas_, name, caption, twips, boxed);
}

// The connection stores its own copy of the handler, so the caller may pass a temporary. Run tests
// the context at the click, which lets buttons exist before Attach.
QPushButton* FrmJov::AddButton(const char* name, const char* caption, QRectF twips,
                               std::function<void(SineContext&)> handler) {
  auto* button = AddDesignButton(layout_, *canvas_, name, caption, twips);
  connect(button, &QPushButton::clicked, this, [this, handler] { Run(handler); });
  return button;
}

void FrmJov::BuildControls() {
  // The canvas comes first because the other controls take it as their parent. Its rectangle is a
  // function, not a value, so it is worked out from the current scales and follows a resize.
  canvas_ = new FormCanvas(
      [this] { return QRectF(120 * layout_.ScaleX(), 0, 9375 * layout_.ScaleX(), 6135 * layout_.ScaleY()); }, this);
  canvas_->setObjectName(QStringLiteral("frmJovSurface"));
  canvas_->SetBackColor(Rgb{64, 64, 64});
  setCentralWidget(canvas_);

  AddLabel("lblTestTitle", "         ACCELERATION RESPONSE FOR TEST # __________________", {1080, 120, 5895, 255});
  SetForeColor("lblTestTitle", kBlue);

  picPlot_ = new PictureBox(canvas_);
  picPlot_->setObjectName(QStringLiteral("picPlot"));
  picPlot_->SetBackColor(kBlack);
  picPlot_->SetForeColor(kGreen);
  layout_.Add(picPlot_, {960, 360, 6135, 4455});
  // The screen is looked up at the click, since AttachScreen comes after construction and may not
  // come at all. The position is stored in the screen's state first because ShowPlotCursor takes
  // no arguments.
  connect(picPlot_, &PictureBox::MouseDown, this, [this](int, double x, double y) {
    if (!screen_) return;
    Run([this, x, y](SineContext&) {
      screen_->State().CursorX = static_cast<float>(x);
      screen_->State().CursorY = static_cast<float>(y);
      screen_->ShowPlotCursor();
    });
  });
  // A child of the plot, so its place below counts from the plot's corner and not from the canvas.
  // It stays hidden until other code shows it, and the filled background is what lets the white
  // set below appear.
  auto* cursor = new QLabel(QStringLiteral("Cursor"), picPlot_);
  cursor->setObjectName(QStringLiteral("lblCursor"));
  cursor->setAutoFillBackground(true);
  cursor->hide();
  layout_.Add(cursor, {2040, 300, 2655, 200}, kDesignLabelPoints);
  SetForeColor("lblCursor", kRed);
  SetBackColor("lblCursor", kWhite);

  const char* decades[][2] = {{"Label29", "100"}, {"Label30", "10."}, {"Label31", " 1.0"}, {"Label32", " 0.1"}};
  // Tops in twips for the four decades, highest value first. The labels end at 360 + 495 = 855,
  // left of the plot's edge at 960.
  const double decadeTops[] = {640, 2040, 3360, 4680};
  for (int i = 0; i < 4; ++i) {
    layout_.Add(AddLabel(decades[i][0], decades[i][1], {360, decadeTops[i], 495, 240}), {360, decadeTops[i], 495, 240},
                kAxisPoints);
  }
  AddLabel("Label34", "Lbl34", {360, 900, 495, 240});
  AddLabel("Label36", "Lbl36", {360, 1320, 495, 240});
  AddLabel("Label35", "Lbl35", {360, 2780, 495, 240});
  layout_.Add(AddLabel("Label33", "G-PEAK", {195, 2520, 735, 240}), {195, 2520, 735, 240}, kAxisPoints);
  const char* legend[] = {"Label41", "Label42", "Label43", "Label44"};
  const char* legendCaptions[] = {"Ch#1", "Ch#2", "Ch#3", "Ch#4"};
  const Rgb legendColors[] = {kRed, kMagenta, kBrown, kBlue};
  for (int i = 0; i < 4; ++i) {
    // The legend steps down by 220 twips: 3580, 3800, 4020, 4240. The average's label at 4460
    // below continues the same step.
    AddLabel(legend[i], legendCaptions[i], {360, 3580.0 + 220 * i, 495, 240});
    SetForeColor(legend[i], legendColors[i]);
  }
  AddLabel("Label45", " Ave.", {360, 4460, 495, 240});
  SetForeColor("Label45", kGreen);
  AddLabel("Label46", "Drive", {360, 3160, 495, 255});
  SetForeColor("Label46", kYellow);
  AddLabel("Label47", "Label2", {360, 2960, 495, 240});
  SetForeColor("Label47", kGrey);
  layout_.Add(AddLabel("Label14", "1", {960, 4800, 480, 240}), {960, 4800, 480, 240}, kAxisPoints);
  const char* axis[] = {"LblX2", "LblX3", "LblX4", "LblX5"};
  const char* axisCaptions[] = {"10", "100", "1000", "10000"};
  // Left edges come out as 2400, 3600, 4800 and 6000. The last label is 600 wide instead of 480 to
  // hold five digits.
  for (int i = 0; i < 4; ++i) AddLabel(axis[i], axisCaptions[i], {2400.0 + 1200 * i, 4800, i == 3 ? 600.0 : 480.0, 240});
  // A label of the form lies beneath the plot it overlaps: drawn over it, its text would cut
  // the grid lines.
  AddLabel("lblPic1", "Freq=", {6120, 4200, 735, 255})->stackUnder(picPlot_);

  BuildReadouts();
  BuildRunControls();
  BuildStatusPanel();
}

void FrmJov::BuildReadouts() {
  layout_.Add(AddLabel("Label1", "     FREQUENCY", {7200, 120, 1935, 240}), {7200, 120, 1935, 240}, kAxisPoints);
  // Named once because the label and StyleReadout must be given the same rectangle.
  const QRectF freqPlace{7200, 360, 2055, 660}, accPlace{7200, 1440, 2055, 660};
  StyleReadout(layout_, AddLabel("LblFreq", "10.0", freqPlace, true), freqPlace);
  StyleReadout(layout_, AddLabel("LblAcc", "  0.0", accPlace, true), accPlace);
  lblChannel_ = AddLabel("lblChannel", "CH#1", {7800, 1000, 615, 240});
  lblChannel_->installEventFilter(this);
  layout_.Add(AddLabel("lblDisplay", "  ACCELERATION", {7320, 1200, 1695, 240}), {7320, 1200, 1695, 240},
              kAxisPoints);
  AddLabel("Label6", "COMP.", {8760, 2100, 615, 180});
  auto* gauge = new QProgressBar(canvas_);
  gauge->setObjectName(QStringLiteral("Gauge1"));
  gauge->setOrientation(Qt::Vertical);
  gauge->setRange(0, 70);
  gauge->setValue(70);
  gauge->setTextVisible(false);
  layout_.Add(gauge, {8760, 2280, 495, 735});
}

void FrmJov::BuildRunControls() {
  AddLabel("Label3", "SERVO", {7560, 2280, 735, 255});
  AddButton("cmdServoOn", "ON", {7200, 2520, 615, 495}, ServoOn);
  // This button runs ServoOffButton, whereas the menu's Servo Off item runs ServoOff; look at both
  // when changing how the servo is switched off. RUN and HOLD share their routines with the menu.
  AddButton("cmdServoOff", "OFF", {7920, 2520, 615, 495}, ServoOffButton);
  AddLabel("Label4", "  UP", {8760, 3040, 495, 180});
  AddLabel("lblSweep", "  SWEEP", {7200, 3120, 1335, 255});
  AddButton("cmdRun", "RUN", {7200, 3360, 615, 495}, SweepRun);
  AddButton("cmdHold", "HOLD", {7920, 3360, 615, 495}, SweepHold);
  AddLabel("lblControl", "  CONTROL", {7440, 3960, 975, 255});
  AddLabel("Label5", "DOWN", {8760, 4000, 615, 180});
  AddLabel("lblControlMode", "    AUTOMATIC", {7200, 4200, 1335, 275}, true);
  AddLabel("lblManuals", " FREQ   LEVEL", {7440, 4800, 1250, 240});

  struct Spin {
    const char* name;
    QRectF place;
    // The flag is true for a click on Up and false for Down.
    std::function<void(SineContext&, bool)> step;
  };
  const Spin spins[] = {{"spnDirection", {8760, 3240, 495, 735}, SpinDirection},
                        {"spnFreq", {7440, 5040, 495, 975}, StepFrequency},
                        {"spnLevel", {8040, 5040, 495, 975}, StepLevel}};
  for (const Spin& s : spins) {
    auto* spin = new SpinButton(canvas_);
    spin->setObjectName(QString::fromLatin1(s.name));
    layout_.Add(spin, s.place);
    // A copy, because spins is local to this method and is gone by the time a click arrives. The
    // inner lambda may capture by reference, as it relies on Run finishing before the slot
    // returns.
    auto step = s.step;
    connect(spin, &SpinButton::Up, this, [this, step] { Run([&](SineContext& c) { step(c, true); }); });
    connect(spin, &SpinButton::Down, this, [this, step] { Run([&](SineContext& c) { step(c, false); }); });
  }

  auto* sine = new PictureControl(PictureControl::Kind::kSine, canvas_);
  sine->setObjectName(QStringLiteral("imgSine"));
  sine->hide();
  layout_.Add(sine, {8760, 4440, 480, 480});
  auto* abort = new PictureControl(PictureControl::Kind::kAbort, canvas_);
  abort->setObjectName(QStringLiteral("Image3"));
  layout_.Add(abort, {8760, 5280, 480, 480});
  connect(abort, &PictureControl::Clicked, this, [this] { Run(AbortTest); });

  const char* lamps[][2] = {{"lblDMode", " D"}, {"lblVMode", " V"}, {"lblAMode", " A"}};
  const double lampLeft[] = {7200, 7730, 8280};
  for (int i = 0; i < 3; ++i) {
    AddLabel(lamps[i][0], lamps[i][1], {lampLeft[i], 4560, i == 1 ? 270.0 : 275.0, 255}, true)->setAutoFillBackground(true);
    SetForeColor(lamps[i][0], kWhite);
    // Only the third lamp, lblAMode, starts dark red; the other two start grey.
    SetBackColor(lamps[i][0], i == 2 ? kDarkRed : kGrey);
  }
  // Over the plot's title: where the operator looks.
  AddDriveZeroLamp(layout_, *canvas_, {960, 120, 6135, 480});
}

void FrmJov::BuildStatusPanel() {
  // Indexed by column first, then row: fields[1][3] is lblDate, placed at 2040, 5760. Columns are
  // 1800 twips apart and 1680 wide, which leaves a gap of 120; rows are 240 apart and touch.
  const char* fields[4][4][2] = {
      {{"lblLL", "  L.Limit ="}, {"lblUL", "  U.LIMIT="}, {"lblRate", "  RATE= "}, {"lblSweepType", "  LOG SWEEP"}},
      {{"lblSweepNumber", "  SWEEP #"}, {"lblElapsedTime", "  E.T.= 00:00:00"}, {"lblTime", "  TIME ="},
       {"lblDate", "  DATE="}},
      {{"lblServoRate", "  RATE= "}, {"lblServoSpeed", "  SPEED= "}, {"lblComp", "  COMP.= ."}, {"Label17", "  "}},
      {{"lblDisp", "  D="}, {"lblVel", "  V="}, {"lblAccBottom", "  A="}, {"lblFreqBottom", "  F= "}}};
  const double columnX[] = {240, 2040, 3840, 5640};
  const double rowY[] = {5040, 5280, 5520, 5760};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      const char* name = fields[column][row][0];
      // Label17 alone, in the third column's last row, is 15 twips taller.
      const double height = (column == 2 && row == 3) ? 255 : 240;
      AddLabel(name, fields[column][row][1], {columnX[column], rowY[row], 1680, height}, true)
          ->setAutoFillBackground(true);
      SetForeColor(name, kBlack);
      SetBackColor(name, kWhite);
    }
  }
}

// ---- the SineForms procedures -----------------------------------------------------------

void FrmJov::ShowActiveChannelMenus() {
  // Without a context there is nothing to show, so this call and the two after it return quietly
  // before Attach.
  if (ctx_) ShowSineActiveChannelMenus(*this, ctx_->board);
}

void FrmJov::SyncDemoMenu() {
  if (ctx_) SyncSineDemoMenu(*ctx_);
}

void FrmJov::ShowSettingsInMenus() {
  if (ctx_) ShowSineSettingsInMenus(*ctx_);
}

void FrmJov::ShowMainWindow() { ShowMaximized(*this); }

void FrmJov::SavePicture(const std::string& path) { picPlot_->SavePicture(ToQString(path)); }

void FrmJov::LoadPicture(const std::string& path) { picPlot_->LoadPicture(ToQString(path)); }

void FrmJov::SetCaption(std::string_view control, std::string_view caption) {
  SetCaptionRefitted(*this, layout_, control, caption);
}

double FrmJov::Left(std::string_view control) const {
  // Find may yield nothing or an object that is no widget; the cast then gives null and QtForms
  // answers. The same fallback serves widgets that the layout does not hold.
  auto* widget = qobject_cast<QWidget*>(Find(control));
  return widget && layout_.Holds(widget) ? layout_.DesignLeft(widget) : QtForms::Left(control);
}

void FrmJov::SetLeft(std::string_view control, double twips) {
  auto* widget = qobject_cast<QWidget*>(Find(control));
  if (widget && layout_.Holds(widget)) {
    // The place is changed in the layout, not on the widget, so that later resizes start from the
    // new value.
    layout_.SetDesignLeft(widget, twips);
  } else {
    QtForms::SetLeft(control, twips);
  }
}

// ---- handlers ---------------------------------------------------------------------------

void FrmJov::Guard(const std::function<void()>& handler) {
  if (!ctx_) return;
  // The board is passed as a function, so it is fetched only if GuardHandler asks for it.
  GuardHandler(ctx_->dialogs, handler, [this] { return ctx_->Board(); });
}

void FrmJov::Run(const std::function<void(SineContext&)>& handler) {
  // The ending test is here and not in Guard, so code that calls Guard directly has to test
  // ending_ itself, as ExitCommand does.
  if (!ctx_ || ending_) return;
  Guard([&] { handler(*ctx_); });
}

void FrmJov::ShowProfileEditor() {
  if (!ctx_) return;
  if (RaiseIfOpen(frmProfile_)) return;
  // The editor receives Run as a callback, so its commands meet the same tests and guard as this
  // window's. This window owns it as parent, and the QPointer falls back to null when it is
  // deleted.
  frmProfile_ = new FrmSineProfile(*ctx_, [this](const std::function<void(SineContext&)>& h) { Run(h); }, this);
  ShowForm(*frmProfile_, *this);
}

FrmSineProfile* FrmJov::ProfileEditor() const { return frmProfile_; }

// Installed on qApp, so it sees events for objects throughout the program and must compare watched
// before acting. Returning true would swallow the event.
bool FrmJov::eventFilter(QObject* watched, QEvent* event) {
  // Stands before the context test so that the layout also follows the canvas before Attach and
  // during the ending.
  if (watched == canvas_ && event->type() == QEvent::Resize) layout_.Apply(canvas_->size(), logicalDpiX());
  if (!ctx_ || ending_) return false;
  if (watched == lblChannel_ && event->type() == QEvent::MouseButtonPress) {
    Run([](SineContext& c) { c.display().StepDisplayChannel(); });
  }
  return keys_.Filter(watched, event);  // a key goes on unchanged but at the menu bar
}

void FrmJov::ExitCommand() {
  if (!ctx_ || ending_) return;
  // Remains false if the question fails with an error inside the guard, and the program then keeps
  // running.
  bool end = false;
  Guard([&] { end = AskJovExit(*ctx_, restorePrinter_); });
  if (end) EndProgram(true);
}

// Closing the window asks as Exit does; Yes takes the cards to rest but leaves them open.
void FrmJov::closeEvent(QCloseEvent* event) {
  // The second argument is true once the ending has begun or when no context is attached, the
  // cases in which there is nothing to ask. The lambda reports whether the user agreed.
  CloseAsExitDoes(*event, ending_ || !ctx_, [this] {
    bool end = false;
    Guard([&] { end = AskJovExit(*ctx_, restorePrinter_); });
    if (end) EndProgram(false);
    return end;
  });
}

void FrmJov::EndProgram(bool closeBoard) {
  // Set first, so that a click or key arriving during the shutdown is dropped by Run. The
  // scheduler, if there is one, stops next, before ShutDownJov takes the cards to rest.
  ending_ = true;
  if (scheduler_) scheduler_->Stop();
  // Guarded so that an error in the shutdown is reported and the windows below are still closed.
  // No board function is passed here, unlike in Guard.
  if (ctx_) GuardHandler(ctx_->dialogs, [&] { ShutDownJov(*ctx_, restorePrinter_, closeBoard); });
  if (frmProfile_) frmProfile_->close();
  EndMainWindow(*this, {&tmrUpdate_}, help_);
}

void FrmJov::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The constructor sets the window's size before the canvas exists, so a null canvas is allowed
  // for.
  if (canvas_) layout_.Apply(canvas_->size(), logicalDpiX());
}

void FrmJov::ShowHelpFile() {
  // A Qt resource path, which can be found only after the constructor's call to
  // InitSineHelpResource.
  ShowHelpWindow(help_, QStringLiteral(":/help/Qor8Jov.html"), QStringLiteral("Qor-8 Sine Vibration Control - Help"),
                 this);
}

}  // namespace qor8
