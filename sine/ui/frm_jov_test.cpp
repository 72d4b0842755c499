// The sine main window: its named controls and menu tree, the run controls and Test Run items
// through buttons and menus, the spin buttons, the key preview (never from the profile editor),
// the passes going on with the editor open, the Help boxes, and Exit / close against the
// simulated card.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <map>
#include <memory>

#include "board/board_test_support.h"
#include "common/ui/form_widgets.h"
#include "common/ui/testing/main_window_fixture.h"
#include "common/ui/testing/operator_input.h"
#include "sine/engine/hardware.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/sine_settings.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/frm_sine_profile.h"
#include "sine/ui/pass_scheduler.h"
#include "sine/ui/sine_program.h"

using namespace qor8;

namespace {

const Rgb kRed{255, 0, 0};

}  // namespace

class FrmJovTest : public qor8::testing::MainWindowFixture<FrmJov, SineContext> {
  Q_OBJECT

 protected:
  std::unique_ptr<SineContext> MakeContext() override {
    return std::make_unique<SineContext>(SinePorts{*dialogs_, *frm_, *clock_});
  }

 private:
  void Click(const char* name) {
    auto* button = frm_->findChild<QPushButton*>(name);
    QVERIFY2(button, name);
    button->click();
  }
  void Spin(const char* name, bool up) {
    auto* spin = frm_->findChild<SpinButton*>(name);
    QVERIFY2(spin, name);
    up ? emit spin->Up() : emit spin->Down();
  }

 private slots:
  void init() {
    OpenWindow();
    SetDefaultParameters(*ctx_);
    ctx_->state.run.DemoMode = 1;
  }
  void cleanup() { CloseWindow(); }

  // The Help menu's items in order; each box item shows its box.
  void helpMenuShowsItsBoxes() {
    QCOMPARE(MenuItems("mnuHelp"), (QStringList{"mnuHelpAboutSoftware About &Software", "mnuHelpKeyboard &Keyboard",
                                                "mnuHelpNew What's New", "mnuHelpHelp Help File"}));
    ExpectOneBoxEach({{"mnuHelpAboutSoftware", "About the Qor-8 Sine Vibration Control"},
                      {"mnuHelpKeyboard", "Keyboard Access Keys"},
                      {"mnuHelpNew", "What's New"}});
  }

  void controlsAndMenusCarryTheirNames() {
    for (const char* name :
         {"picPlot", "lblCursor", "lblTestTitle", "Label29", "LblX5", "LblFreq", "LblAcc", "lblChannel", "Gauge1",
          "cmdServoOn", "cmdServoOff", "cmdRun", "cmdHold", "spnDirection", "spnFreq", "spnLevel", "imgSine", "Image3",
          "lblDMode", "lblFreqBottom", "Label17", "tmrUpdate", "mnuSAystemSeps", "mnuInputS", "mnuViewResponse(3)",
          "mnuViewTransferIn(9)", "mnuSweepDwellTime(9)", "mnuSystemCalGain(15)", "mnuFileColorColors",
          "mnuFileColorMono", "mnuRunDemo", "mnuToolsCopyData", "mnuHelpHelp", "mnuExit"}) {
      QVERIFY2(frm_->Find(name), name);
    }
    QCOMPARE(frm_->windowTitle(), QStringLiteral("Qor-8 SINE VIBRATION CONTROL"));
    QCOMPARE(frm_->Caption("mnuViewTransferIn(8)"), std::string("Drive Amplitude"));
    for (const char* checked : {"mnuRunServoOff", "mnuRunHold", "mnuRunDirUp", "mnuFileColorMono", "mnuViewResponse(0)"}) {
      QVERIFY2(frm_->Checked(checked), checked);
    }
    QVERIFY(!frm_->Enabled("mnuSystemInterfaceUSB"));
    // The display places the frequency labels in design twips, whatever the window's size.
    frm_->resize(1200, 800);
    frm_->SetLeft("LblX2", 0.25 * FrmJov::kDesignWidth);
    QCOMPARE(frm_->Left("LblX2"), 0.25 * FrmJov::kDesignWidth);
  }

  // A label of the form that reaches into the plot lies beneath it, so no text cuts the grid
  // lines (the axis labels below it may touch its lower edge).
  void noLabelIsDrawnOverThePlot() {
    frm_->show();
    for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
      frm_->resize(size);
      QCoreApplication::processEvents();
      const QWidget* plot = frm_->findChild<QWidget*>("picPlot");
      QVERIFY(plot);
      const QObjectList& siblings = plot->parentWidget()->children();
      for (qsizetype i = siblings.indexOf(plot) + 1; i < siblings.size(); ++i) {
        const auto* label = qobject_cast<const QLabel*>(siblings[i]);
        if (!label || !label->isVisible()) continue;
        const QRect shared = label->geometry().intersected(plot->geometry());
        QVERIFY2(shared.height() * 4 < label->height(), qPrintable(label->objectName()));
      }
    }
  }

  void runControlsAndTestRunItems() {
    struct Step {
      const char* control;  // a button or a menu item
      float servo, sweep;
      const char* red;  // the button whose caption is red afterwards
    };
    const Step steps[] = {{"cmdServoOn", 1, 0, "cmdServoOn"},  {"cmdRun", 1, 1, "cmdRun"},
                          {"cmdServoOff", 0, 0, "cmdServoOff"}, {"mnuRunServoOn", 1, 0, "cmdServoOn"},
                          {"mnuRunRun", 1, 1, "cmdRun"},         {"mnuRunServoOff", 0, 1, "cmdServoOff"},
                          {"mnuRunHold", 0, 0, "cmdHold"},       {"mnuRunAbort", 0, 0, "cmdServoOff"}};
    for (const Step& s : steps) {
      if (s.control[0] == 'c') {
        Click(s.control);
      } else {
        Trigger(s.control);
      }
      QVERIFY2(ctx_->state.run.ServoRunning == s.servo, s.control);
      QVERIFY2(ctx_->state.run.SweepRunning == s.sweep, s.control);
      QVERIFY2(frm_->ForeColor(s.red) == kRed, s.control);
      QCOMPARE(frm_->Checked("mnuRunServoOn"), s.servo == 1);
      QCOMPARE(frm_->Checked("mnuRunRun"), s.sweep == 1);
    }
    Trigger("mnuRunDirDown");
    QCOMPARE(ctx_->state.run.SweepDirection, 1.0f);
    QVERIFY(frm_->Checked("mnuRunDirDown") && !frm_->Checked("mnuRunDirUp"));
    ctx_->Params(kSineUpperLimit) = 3000;
    Trigger("mnuRunUL");
    QCOMPARE(ctx_->state.run.Frequency, 3000.0f);
  }

  void spinButtonsStepFrequencyLevelAndDirection() {
    ctx_->state.run.Frequency = 10;
    Spin("spnFreq", false);
    Spin("spnFreq", false);
    QCOMPARE(ctx_->state.run.Frequency, 8.9f);
    ctx_->Params(kSineControlMode) = 2;
    ctx_->Params(29) = 0.1f;
    Spin("spnLevel", true);
    QCOMPARE(ctx_->state.servo.LevelFactor, 1.1f);
    Spin("spnDirection", false);
    QCOMPARE(ctx_->state.run.SweepDirection, 1.0f);
    QVERIFY(frm_->Checked("mnuRunDirUp"));  // the spin button leaves the marks
  }

  void demoRoutineMarkFollowsTheMode() {
    frm_->SetChecked("mnuRunDemo", false);
    Trigger("mnuRunDemo");
    QCOMPARE(ctx_->state.run.DemoMode, 1.0f);
    QVERIFY(frm_->Checked("mnuRunDemo"));
    QVERIFY(frm_->Checked("mnuViewResponse(7)"));
  }

  // A menu closed with Escape, then S, T and A: the servo comes on and the abort takes it off,
  // and no box opens; with a menu open, a press on the stop sign aborts at once.
  void theAbortKeyAndTheStopSignAbortWhateverMenuWasOpen() {
    using namespace qor8::testing;
    frm_->show();
    QApplication::setActiveWindow(frm_.get());
    QVERIFY(QTest::qWaitForWindowActive(frm_.get()));
    QVERIFY(MenuClosedWithEscapeThenKeys(*frm_, "mnuTest", "s"));
    QCOMPARE(ctx_->state.run.ServoRunning, 1.0f);
    TypeKey('t');
    TypeKey('a');
    QCOMPARE(ctx_->state.run.ServoRunning, 0.0f);
    QVERIFY(!QApplication::activePopupWidget());

    TypeKey('s');
    QCOMPARE(ctx_->state.run.ServoRunning, 1.0f);
    QVERIFY(ClickMenuOpen(*frm_, "mnuSystem"));
    PressWithMenuOpen(*frm_->findChild<QWidget*>("Image3"));
    QCOMPARE(ctx_->state.run.ServoRunning, 0.0f);
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(dialogs_->messages.empty());
    QVERIFY(dialogs_->inputBoxes.empty());
  }
};

// The whole program offscreen in demo mode: keys, the profile editor and the passes.
class SineProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    previous_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
    qputenv("QOR8_DAQX_LIBRARY", "/nonexistent/libdaqx.so");
  }
  void cleanup() { QDir::setCurrent(previous_); }

  // The start-up draws the grid on the plot as the window shows it: its lines are there before
  // anything redraws the plot.
  void startUpDrawsTheGridOnThePlot() {
    ScriptedDialogs dialogs;
    FixedClock clock;
    SineProgram program(dialogs, clock);
    program.RunStartUp();
    const QImage image = program.Window().PlotBox().grab().toImage();
    const QRgb grid = qRgb(0, 128, 128);
    int gridPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) gridPixels += image.pixel(x, y) == grid;
    }
    QVERIFY2(gridPixels > image.width() * 4, qPrintable(QString::number(gridPixels)));
  }

  // Reversed separators put the comma where the box says: the numbers that change are the
  // plot's level axis, the labels beside the plot on its left, each level with a part of it; no
  // other label changes.
  void reversedSeparatorsChangeThePlotsLevelAxisAsTheBoxSays() {
    ScriptedDialogs dialogs;
    FixedClock clock;
    SineProgram program(dialogs, clock);
    QVERIFY(StartedAndShown(program));
    FrmJov& frm = program.Window();
    const auto labels = [&] {
      std::map<QString, QString> texts;
      for (const QLabel* label : frm.findChildren<QLabel*>()) texts[label->objectName()] = label->text();
      return texts;
    };
    program.Context().display().UpdateStatusPanel();
    const std::map<QString, QString> english = labels();
    dialogs.messages.clear();
    frm.findChild<QAction*>("mnuSystemSepsReversed")->trigger();
    program.Context().display().UpdateStatusPanel();
    QCOMPARE(dialogs.messages.size(), std::size_t{1});
    QCOMPARE(dialogs.messages[0].text,
             std::string(" The numbers of the plot's level axis show their decimals with a comma, on the screen and "
                         "on the printed report; every other number, and every profile, data file and saved report "
                         "picture, keeps the decimal point."));
    const QWidget* plot = frm.findChild<QWidget*>("picPlot");
    int changed = 0;
    for (const auto& [name, text] : labels()) {
      if (english.at(name) == text) continue;
      ++changed;
      const QWidget* label = frm.findChild<QLabel*>(name);
      QVERIFY2(text.contains(',') && !english.at(name).contains(','), qPrintable(name));
      QVERIFY2(label->geometry().right() <= plot->geometry().left(), qPrintable(name));
      const int middle = label->geometry().center().y();
      QVERIFY2(middle >= plot->geometry().top() && middle <= plot->geometry().bottom(), qPrintable(name));
    }
    QVERIFY(changed > 0);
  }

  void keysReachTheCommandsOnlyFromTheMainWindowAndPassesGoOnWithTheEditorOpen() {
    ScriptedDialogs dialogs;
    FixedClock clock;
    SineProgram program(dialogs, clock);
    QVERIFY(StartedAndShown(program));
    SineContext& ctx = program.Context();
    QCOMPARE(ctx.state.run.DemoMode, 1.0f);
    FrmJov& frm = program.Window();

    auto* button = frm.findChild<QPushButton*>("cmdHold");
    button->setFocus();
    QTest::keyClick(button, 'S');
    QCOMPARE(ctx.state.run.ServoRunning, 1.0f);
    QTest::keyClick(button, 'A');
    QCOMPARE(ctx.state.run.ServoRunning, 0.0f);

    frm.ShowProfileEditor();
    FrmSineProfile* editor = frm.ProfileEditor();
    QVERIFY(editor);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    auto* text = editor->findChild<QLineEdit*>("Text1");
    QVERIFY(text);
    editor->activateWindow();
    text->setFocus();
    QTest::keyClicks(text, "S");
    QCOMPARE(ctx.state.run.ServoRunning, 0.0f);  // typed into the editor: not a command
    QVERIFY(text->text().endsWith('S'));

    const float passes = ctx.state.run.PassCounter;
    QTRY_VERIFY_WITH_TIMEOUT(ctx.state.run.PassCounter != passes, 60000);  // the loop goes on with the editor open
    QVERIFY(frm.ProfileEditor());
  }

  void exitAnsweredNoKeepsTheProgramYesEndsIt() {
    ScriptedDialogs dialogs;
    FixedClock clock;
    SineProgram program(dialogs, clock);
    program.RunStartUp();
    FrmJov& frm = program.Window();
    frm.findChild<QAction*>("mnuExit")->trigger();
    QVERIFY(!frm.Ending());
    QVERIFY(program.Scheduler().Timer().isActive());
    dialogs.QueueAnswer(Answer::Yes);
    frm.findChild<QAction*>("mnuExit")->trigger();
    QVERIFY(frm.Ending());
    QVERIFY(!program.Scheduler().Timer().isActive());
  }

  void printReportGoesToThePrintedReport() {
    ScriptedDialogs dialogs;
    FixedClock clock;
    SineProgram program(dialogs, clock);
    program.RunStartUp();
    program.Window().findChild<QAction*>("mnuFilePrint")->trigger();
    const QStringList pdfs = QDir(folder_.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QVERIFY2(!pdfs.isEmpty(), qPrintable(QString::fromStdString(dialogs.messages.empty() ? "" : dialogs.messages.back().text)));
  }

  void closingRestsBothCardsAndExitClosesTheFirstLast() {
    for (bool exit : {false, true}) {
      const std::string log = QDir(folder_.path()).filePath(exit ? "exit.log" : "close.log").toStdString();
      qor8::testing::UseSimulatedCard({}, log);
      ScriptedDialogs dialogs;
      FixedClock clock;
      SineProgram program(dialogs, clock);
      program.RunStartUp();
      SineContext& ctx = program.Context();
      ctx.Params(kSineActiveChannels) = 2;
      StartHardware(ctx);
      QCOMPARE(ctx.state.run.DemoMode, 0.0f);
      ServoOn(ctx);
      const std::size_t before = qor8::testing::ReadLines(log).size();
      if (exit) {
        dialogs.QueueAnswer(Answer::Yes);
        program.Window().findChild<QAction*>("mnuExit")->trigger();
      } else {
        // The close asks as Exit does: No keeps the program, its servo and the cards as they are.
        dialogs.QueueAnswer(Answer::No);
        QVERIFY(!program.Window().close());
        QVERIFY(!program.Window().Ending());
        QCOMPARE(ctx.state.run.ServoRunning, 1.0f);
        QCOMPARE(qor8::testing::ReadLines(log).size(), before);
        dialogs.QueueAnswer(Answer::Yes);
        QVERIFY(program.Window().close());
        QCOMPARE(dialogs.messages.back().text, std::string("Exit Jov Program?"));
      }
      QVERIFY(program.Window().Ending());
      const auto lines = qor8::testing::ReadLines(log);
      const std::vector<std::string> after(lines.begin() + static_cast<long>(before), lines.end());
      for (const char* line : {"REG8 0 0", "REG8 1 0", "daqIOWrite 0 1 1 0 1 11", "daqIOWrite 1 1 1 0 1 11"}) {
        QVERIFY2(std::find(after.begin(), after.end(), line) != after.end(), line);
      }
      const auto close = std::find(after.begin(), after.end(), "daqClose 0");
      QCOMPARE(close != after.end(), exit);
      if (exit) {
        // Nothing reaches a card after the close.
        QVERIFY(std::none_of(close + 1, after.end(), [](const std::string& l) { return l.rfind("daq", 0) == 0; }));
      }
    }
  }

 private:
  // The program started up, its window shown.
  static bool StartedAndShown(SineProgram& program) {
    program.RunStartUp();
    program.Window().show();
    return QTest::qWaitForWindowExposed(&program.Window());
  }

  QTemporaryDir folder_;
  QString previous_;
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int status = 0;
  {
    FrmJovTest window;
    status |= QTest::qExec(&window, argc, argv);
  }
  {
    SineProgramTest program;
    status |= QTest::qExec(&program, argc, argv);
  }
  return status;
}

#include "frm_jov_test.moc"
