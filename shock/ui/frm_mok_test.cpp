// The shock main window: every control and menu item by its name, the run state through the
// buttons and menus, the guarded ticks, the manual level spin button, key preview, and Exit /
// close against the simulated card on two cards and in demo mode, and the level labels on the
// plot's grid lines.
#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "board/board_test_support.h"
#include "common/ui/testing/main_window_fixture.h"
#include "common/ui/testing/operator_input.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_board.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/shock_settings.h"
#include "shock/ui/frm_mok.h"

using namespace qor8;
using qor8::testing::ReadLines;
using qor8::testing::SimScenario;
using qor8::testing::UseSimulatedCard;

namespace {

// The two caption colours that tell a run button in force from one at rest: after a pretest
// starts, cmdPreTest reads red while cmdStart reads black.
const Rgb kRed{255, 0, 0};
const Rgb kBlack{0, 0, 0};

// Two controls overlap when they share more than the pixel row or column their edges round to.
bool Overlap(const QRect& a, const QRect& b) {
  // Rectangles that lie apart intersect in a null rectangle of width 0, so they fail the test
  // below without a case of their own. A shared strip 1 pixel wide and 20 high is no overlap; a
  // shared patch of 2 by 2 is.
  const QRect shared = a.intersected(b);
  return shared.width() > 1 && shared.height() > 1;
}

// Counts whole-line matches only, so a log line that merely contains the text is not counted. The
// cast lets QCOMPARE set the result against a plain int.
int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

// Every test slot drives the window through the fixture's frm_ and reads the outcome from the
// window itself, from ctx_, from the boxes recorded in dialogs_, or from the simulated card's log.
// The helpers below only set up a state; they return nothing, so a check that fails inside one
// ends the helper and not the slot that called it.
class FrmMokTest : public qor8::testing::MainWindowFixture<FrmMok, ShockContext> {
  Q_OBJECT

 protected:
  std::unique_ptr<ShockContext> MakeContext() override {
    // The ports are built from dereferenced fixture members, so the dialogs, window, clock and
    // random source must all exist before this runs. The defaults come next because the pulse is
    // generated from Params.
    auto ctx = std::make_unique<ShockContext>(ShockPorts{*dialogs_, *frm_, *clock_, *random_});
    SetDefaultParameters(*ctx);
    GenerateShockPulse(ctx->state.tables, ctx->Params);  // the reference the start-up builds
    return ctx;
  }

 private:
  void Click(const char* name) {
    auto* button = frm_->findChild<QPushButton*>(name);
    QVERIFY2(button, name);
    // click() emits the button's own signals, so the test passes through the window's connections
    // instead of calling the engine directly. A disabled button ignores it.
    button->click();
  }
  // Demo mode on the PCI card interface at 15 g, the window shown and active.
  void ShowActiveInDemoMode() {
    ctx_->state.run.DemoMode = 1;
    ctx_->Params(kParamInterface) = 1;
    ctx_->state.pulse.TestLevel = 15;
    frm_->show();
    QApplication::setActiveWindow(frm_.get());
    QVERIFY(QTest::qWaitForWindowActive(frm_.get()));
  }
  // One path serves both the simulated card that writes the log and the tests that read it back.
  std::string LogPath() const { return QDir(folder_.path()).filePath("sim.log").toStdString(); }
  // Starts the hardware on the simulated card (1 or 2 cards).
  void OnCards(int cards) {
    // The simulated card and the interface and channel parameters have to be in place before
    // StartHardware runs. The closing check that DemoMode is still 0 matters to the log tests: in
    // demo mode an exit writes nothing, so their counts would have no card output to look at.
    UseSimulatedCard(SimScenario{.cards = cards}, LogPath());
    ctx_->Params(kParamInterface) = 1;
    ctx_->Params(kParamActiveChannels) = cards == 2 ? 2.0f : 1.0f;
    StartHardware(*ctx_);
    QCOMPARE(ctx_->state.run.DemoMode, 0.0f);
  }

 private slots:
  // Qt Test calls init before each test slot and cleanup after it, so marks, parameters and queued
  // answers do not carry over from one slot to the next.
  void init() { OpenWindow(); }
  void cleanup() { CloseWindow(); }

  void everyControlAndMenuItemCarriesItsName() {
    std::vector<std::string> names = {
        "frmMok", "lblTestTitle", "picPlot", "lblCursor", "spnYaxis", "spnXaxis", "lblXaxis",
        "Label1", "LblFreq", "lblDisplay", "LblAcc", "cmdEqual", "cmdPreTest", "cmdStart",
        "lblMode", "lblControlMode", "SpnLevel", "Image3", "imgSine", "lblStatus", "lblAbort",
        "lblShockNo", "lblDref", "lblDisp", "lblPreTest", "lblElapsedTime", "lblVref", "lblVel",
        "lblTestLevel", "lblTime", "lblAref", "lblAccBottom", "lblDuration", "lblDate",
        "lblProfile", "lblComp", "tmrTimer1", "tmrTimer2", "tmrTimer3",
        "mnuFile", "mnuFileOpenProfile", "mnuFileOpenLegacyProfile", "mnuFileOpenReport",
        "mnuFileSaveProfile", "mnuFileSaveReport", "mnuFileExport", "mnuFilePrinterSetup",
        "mnuFileColor", "mnuFileColorsColors", "mnuFileColorsMono", "mnuFilePrint", "mnuExit",
        "mnuSystem", "mnuSystemInterface", "mnuSystemInterfaceDIO", "mnuSystemInterfacePCI",
        "mnuSystemInterfaceUSB", "mnuSystemActiveChannels", "mnuSystemActiveChannels4",
        "mnuSystemActiveChannels8", "mnuSystemActiveChannels16", "mnuSystemAddress",
        "mnuSystemAddressMaster", "mnuSystemAddressSlave", "mnuSystemUnits",
        "mnuSystemUnitsEnglish", "mnuSystemUnitsMetric", "mnuSystemUnitsHybrid", "mnuSystemSeps",
        "mnuSystemSepsEnglish", "mnuSystemSepsReversed", "mnuSystemManualSteps", "mnuSystemMaxD",
        "mnuSystemMaxV", "mnuSystemMaxA", "mnuSystemLowGain", "mnuSystemOpenLoop", "mnuSystemCal",
        "mnuSystemCalUpdate", "mnuInputs", "mnuInputsSensitivity", "mnuInputsCurrentSources",
        "mnuInputsTriggerLevel", "mnuInputsActive", "mnuInputsAccel", "mnuInputsAccelModel",
        "mnuInputsAccelSerial", "mnuInputsRemote", "mnuInputsDllControl", "mnuShock",
        "mnuShockShape", "mnuShockShapeHalfsine", "mnuShockShapeTriangle", "mnuShockShapeTrap",
        "mnuShockShapeIPSaw", "mnuShockShapeTPSaw", "mnuShockShapeQuarter", "mnuShockShapeCusp",
        "mnuShockShapeSineBurst", "mnuShockShapeCustom", "mnuShockAmplitude", "mnuShockDuration",
        "mnuShockDurationTime", "mnuShockDurationFreq", "mnuShockPolarity", "mnuShockPolarityPos",
        "mnuShockPolarityNeg", "mnuShockRep", "mnuShockRepSingle", "mnuShockRepRep",
        "mnuShockSample", "mnuShockSample128", "mnuShockSample256", "mnuShockSample512",
        "mnuShockSample1024", "mnuShockComp", "mnuShockCompAuto", "mnuShockCompManual",
        "mnuShockCompLevels", "mnuShockCompLevelsPre", "mnuShockCompLevelsPost", "mnuTest",
        "mnuTestControl", "mnuTestControlAuto", "mnuTestControlManual", "mnuTestControlTransient",
        "mnuTestComp", "mnuTestComp1", "mnuTestComp5", "mnuTestEqual", "mnuTestPretest",
        "mnuTestAbortl", "mnuTestNumber", "mnuTestRepRate", "mnuTestDrive", "mnuTestTitle",
        "mnuTestSubTitle1", "mnuTestSubTitle2", "mnuTestAutoPrint", "mnuTestAutoSave",
        "mnuTestAutoExport", "mnuTestDemo", "mnuRun", "mnuRunEqual", "mnuRunPretest",
        "mnuRunStart", "mnuRunAbort", "mnuView", "mnuViewChannels", "mnuViewChannelsAll",
        "mnuViewChannelsLower", "mnuViewChannelsUpper", "mnuViewTest", "mnuViewDrive",
        "mnuViewSRS", "mnuViewAcc", "mnuViewVel", "mnuViewDisp", "mnuViewAbort", "mnuViewRefresh",
        "mnuViewPlotColor", "mnuViewPlotColorBlack", "mnuViewPlotColorWhite", "mnuViewXaxis",
        "mnuViewXaxisIn", "mnuViewXaxisOut", "mnuViewYaxis", "mnuViewYaxisIn", "mnuViewYaxisOut",
        "mnuTools", "mnuCut", "mnuToolsCopyData", "mnuHelp", "mnuHelpAboutSoftware",
        "mnuHelpKeyboard", "mnuHelpNew", "mnuHelpHelp"};
    // The indexed names are generated: 11 level labels, 6 time labels and 4 menu arrays of 16
    // items, 81 names on top of the list.
    for (int i = 0; i <= 10; ++i) names.push_back("lblY" + std::to_string(i));
    for (int k = 0; k <= 5; ++k) names.push_back("lblX" + std::to_string(k));
    for (const char* array : {"mnuSystemCalGain", "mnuInputsSens", "mnuInputsCurrent", "mnuViewResponse"}) {
      for (int k = 0; k < 16; ++k) names.push_back(ItemName(array, k));
    }
    for (const auto& name : names) QVERIFY2(frm_->Find(name), name.c_str());
    // Item indexes start at 0 and channel numbers at 1, so index 15 is captioned Ch#16.
    QCOMPARE(frm_->Caption("mnuViewResponse(15)"), std::string("Ch#16 Response"));
    QCOMPARE(frm_->windowTitle(), QStringLiteral("  Qor-8 CLASSICAL SHOCK CONTROL"));
    QVERIFY(frm_->Checked("mnuTestPretest"));
    QVERIFY(frm_->Checked("mnuFileColorsMono"));
    QVERIFY(!frm_->Enabled("mnuSystemInterfaceUSB"));
    QVERIFY(!frm_->Visible("SpnLevel"));
    // A coarse Qt timer may drift by about 5 percent, some 12 ms on this interval, which is why
    // the timer type is checked along with the 250 ms.
    QCOMPARE(frm_->Timer3().interval(), 250);
    QCOMPARE(frm_->Timer3().timerType(), Qt::PreciseTimer);
  }

  void runButtonsAndMenusShowTheRunState() {
    ctx_->state.run.DemoMode = 1;
    ctx_->Params(kParamInterface) = 1;
    ctx_->state.pulse.TestLevel = 15;
    ctx_->state.run.EqualizedFlag = 1;
    Click("cmdPreTest");
    QVERIFY(frm_->Checked("mnuRunPretest"));
    QVERIFY(frm_->ForeColor("cmdPreTest") == kRed);
    QVERIFY(frm_->ForeColor("cmdStart") == kBlack);
    QVERIFY(frm_->Visible("imgSine"));
    QVERIFY(frm_->Timer2().isActive());
    QCOMPARE(frm_->Timer2().interval(), 200);
    // Start is triggered while the pretest is still in force, with no abort between them: the mark
    // has to move from one item to the other, never standing on both.
    Trigger("mnuRunStart");
    QVERIFY(frm_->Checked("mnuRunStart"));
    QVERIFY(!frm_->Checked("mnuRunPretest"));
    Trigger("mnuRunAbort");
    QVERIFY(!frm_->Checked("mnuRunStart"));
    QVERIFY(!frm_->Visible("imgSine"));
  }

  void menuMarksAreSetByTheHandlersOnly() {
    // Triggering a checkable action flips its mark by itself, so the second trigger would clear
    // the item unless the handler sets the mark again.
    Trigger("mnuShockPolarityNeg");
    Trigger("mnuShockPolarityNeg");  // the item in force stays checked
    QVERIFY(frm_->Checked("mnuShockPolarityNeg"));
    QVERIFY(!frm_->Checked("mnuShockPolarityPos"));
    // This item is already checked when the window opens, so a plain flip would leave it
    // unchecked.
    Trigger("mnuTestPretest");  // a prompt, and its mark stays
    QVERIFY(frm_->Checked("mnuTestPretest"));
    // SpnLevel is hidden in a new window; choosing manual control is what brings it up.
    Trigger("mnuTestControlManual");
    QVERIFY(frm_->Visible("SpnLevel"));
  }

  void ticksReturnAtOnceDuringTheStartUpAndRunTheEngineAfter() {
    ctx_->state.run.DemoMode = 1;
    // A rate of 2 becomes an interval of 2000 ms once a tick gets through. The interval still
    // reading 1000 inside the start-up therefore proves that the tick there did nothing.
    ctx_->Params(kParamRepetitionRate) = 2;
    frm_->RunStartUp([this] {
      frm_->RepetitionTick();  // a firing inside the start-up returns at once
      QCOMPARE(frm_->TimerInterval("tmrTimer2"), 1000);
    });
    QVERIFY(frm_->Timer3().isActive());
    // The same call as inside the start-up, now let through, so the only difference between the
    // two results is the guard.
    frm_->RepetitionTick();
    QCOMPARE(frm_->TimerInterval("tmrTimer2"), 2000);
  }

  void manualLevelSpinButtonSteps() {
    // Starting from 0, one step up stores 0.1 and raises the manual level to 1.1; one step down
    // brings the level back to 1.0. QCOMPARE compares floats with a relative tolerance, so
    // rounding in the tenths does not matter.
    ctx_->Params(29) = 0;
    auto* spin = frm_->findChild<QWidget*>("SpnLevel");
    QVERIFY(spin);
    // findChildren returns the buttons in child order, so the test relies on the up arrow being
    // the first child.
    const auto arrows = spin->findChildren<QToolButton*>();
    QCOMPARE(arrows.size(), 2);
    arrows[0]->click();  // up
    QCOMPARE(ctx_->Params(29), 0.1f);
    QCOMPARE(ctx_->state.run.ManualLevel, 1.1f);
    arrows[1]->click();
    QCOMPARE(ctx_->state.run.ManualLevel, 1.0f);
  }

  // A level number on each grid line from the top edge to the bottom edge, a time number ending
  // at every second line from the left edge, and the zoom buttons over none of them nor over
  // the plot.
  void axisNumbersOnTheGridLinesAndNoZoomButtonOverThem() {
    frm_->show();
    for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
      frm_->resize(size);
      // The resize takes effect on the child widgets through events; without this call the
      // geometry read below could still belong to the previous size.
      QCoreApplication::processEvents();
      const QWidget* plot = frm_->findChild<QWidget*>("picPlot");
      QVERIFY(plot);
      // geometry() is relative to the parent widget, so these comparisons hold only while the
      // plot, its labels and the zoom buttons share one parent.
      const QRect area = plot->geometry();
      std::vector<const QWidget*> labels;
      for (int i = 0; i <= 10; ++i) {
        const QWidget* label = frm_->findChild<QWidget*>(QStringLiteral("lblY%1").arg(i));
        QVERIFY(label);
        labels.push_back(label);
        const double centre = label->geometry().center().y();
        // Ten equal divisions give 11 lines: with a plot 500 high, label 3 belongs 150 below the
        // top, and label 10 on the bottom edge. The 2 pixel allowance takes up the rounding of
        // centres and edges to whole pixels.
        const double line = area.top() + area.height() * 0.1 * i;
        QVERIFY2(std::abs(centre - line) <= 2.0, qPrintable(QStringLiteral("lblY%1 at %2, line at %3")
                                                                .arg(i).arg(centre).arg(line)));
      }
      for (int k = 0; k <= 5; ++k) {
        const QWidget* label = frm_->findChild<QWidget*>(QStringLiteral("lblX%1").arg(k));
        QVERIFY(label);
        labels.push_back(label);
        // QRect::right() is left + width - 1, so 1 is added to get the true edge: a label at 10
        // with width 40 has right() 49 and ends at 50.
        const double end = label->geometry().right() + 1;
        // Steps of 0.2 of the width are every second one of ten divisions: with a width of 800,
        // label 1 ends 160 from the left edge.
        const double line = area.left() + area.width() * 0.2 * k;
        QVERIFY2(std::abs(end - line) <= 2.0, qPrintable(QStringLiteral("lblX%1 ends at %2, line at %3")
                                                             .arg(k).arg(end).arg(line)));
      }
      // Runs after both label loops, so each button is held against all 17 labels. Visibility is
      // checked too, since a hidden button would pass the overlap tests without proving anything.
      for (const char* name : {"spnYaxis", "spnXaxis"}) {
        const QWidget* button = frm_->findChild<QWidget*>(name);
        QVERIFY2(button && button->isVisible(), name);
        QVERIFY2(!Overlap(button->geometry(), area), name);
        for (const QWidget* label : labels) {
          QVERIFY2(!Overlap(button->geometry(), label->geometry()),
                   qPrintable(QStringLiteral("%1 over %2").arg(name, label->objectName())));
        }
      }
    }
  }

  void keysOfTheWindowReachTheCommands() {
    ctx_->state.run.DemoMode = 1;
    ctx_->Params(kParamInterface) = 1;
    ctx_->state.pulse.TestLevel = 15;
    frm_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm_.get()));
    auto* start = frm_->findChild<QPushButton*>("cmdStart");
    // The keys are sent to a focused button and not to the window, so the commands run only if the
    // window gets to see its children's keys.
    start->setFocus();
    QTest::keyClick(start, Qt::Key_S);
    QVERIFY(frm_->Checked("mnuRunStart"));
    QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);  // a shortcut, not a command
    QVERIFY(frm_->Checked("mnuRunStart"));
    QTest::keyClick(start, Qt::Key_A);
    QVERIFY(!frm_->Checked("mnuRunStart"));
  }

  // A menu closed with Escape, then S, T and A: the test starts and is aborted and no box
  // opens; with a menu open, a press on the stop sign aborts at once.
  void theAbortKeyAndTheStopSignAbortWhateverMenuWasOpen() {
    using namespace qor8::testing;
    ShowActiveInDemoMode();
    // A failed check in the helper returns only from the helper; without this line the slot would
    // go on typing into a window that never became active.
    if (QTest::currentTestFailed()) return;
    QVERIFY(MenuClosedWithEscapeThenKeys(*frm_, "mnuTest", "s"));
    QVERIFY(frm_->Checked("mnuRunStart"));
    // T is not among the command keys. It is typed while the test runs to show that it neither
    // opens a menu nor keeps the following A from aborting.
    TypeKey('t');
    TypeKey('a');
    QVERIFY(!frm_->Checked("mnuRunStart"));
    QVERIFY(!QApplication::activePopupWidget());

    TypeKey('s');
    QVERIFY(frm_->Checked("mnuRunStart"));
    QVERIFY(ClickMenuOpen(*frm_, "mnuSystem"));
    PressWithMenuOpen(*frm_->findChild<QWidget*>("Image3"));
    QVERIFY(!frm_->Checked("mnuRunStart"));
    QVERIFY(!QApplication::activePopupWidget());
    // Checked last, so it covers both halves of the test.
    QVERIFY(dialogs_->messages.empty());
    QVERIFY(dialogs_->inputBoxes.empty());
  }

  // While a pulse's block is awaited (the events run inside its wait) a command other than a stop
  // is held until the wait ends, then runs once: before the next pulse's events, or on its own
  // after a last pulse; every way to abort (the A key, Test Run > Abort, the stop sign) acts at
  // once and withdraws the commands held before it.
  void whileABlockIsAwaitedOnlyTheStopsActAndTheRestRunsAfter() {
    using namespace qor8::testing;
    ShowActiveInDemoMode();
    if (QTest::currentTestFailed()) return;
    // The flag is set by hand in place of a real wait, so the test decides exactly when the wait
    // begins and ends.
    bool& awaited = ctx_->state.busy.BlockAwaited;
    const auto abortKey = [] { TypeKey('a'); };
    const auto abortItem = [this] { Trigger("mnuRunAbort"); };
    const auto stopSign = [this] {
      QTest::mousePress(frm_->findChild<QWidget*>("Image3"), Qt::LeftButton);
      QTest::mouseRelease(frm_->findChild<QWidget*>("Image3"), Qt::LeftButton);
    };
    bool first = true;
    // std::function gives the three lambdas, each of its own type, a common element type. Every
    // round ends with the test stopped, which is the state the next round starts from.
    for (const auto& abort : std::vector<std::function<void()>>{abortKey, abortItem, stopSign}) {
      awaited = true;
      // Two starts are held, one from the menu and one from the key. The 50 ms wait runs the event
      // loop, giving a start that was not held the chance to show itself.
      Trigger("mnuRunStart");
      TypeKey('s');
      QTest::qWait(50);
      QVERIFY2(!frm_->Checked("mnuRunStart"), "a start ran inside the wait");
      awaited = false;
      // exchange yields true in the first round only. That round lets the event loop release the
      // held start by itself, with QTRY_VERIFY polling for it; the later rounds take it with
      // TakePendingStops and expect the mark as soon as the call returns.
      if (std::exchange(first, false)) {
        QTRY_VERIFY(frm_->Checked("mnuRunStart"));
      } else {
        frm_->TakePendingStops(0);
        QVERIFY(frm_->Checked("mnuRunStart"));
      }
      // The test started above is still running here, so the abort has both something to stop and
      // a held S to withdraw.
      awaited = true;
      TypeKey('s');
      abort();
      QVERIFY2(!frm_->Checked("mnuRunStart"), "the abort waited for the block");
      awaited = false;
      // Both ways of releasing a held command are tried, the direct call and the event loop, so a
      // start that survived the abort would appear through one of them.
      frm_->TakePendingStops(0);
      QTest::qWait(50);
      QVERIFY2(!frm_->Checked("mnuRunStart"), "a start held before the abort ran after it");
    }
  }

  void exitAsksThenSwitchesOffBothCardsOnce() {
    OnCards(2);
    // The log length after the start-up is the baseline: answering No must not add a single line.
    const auto before = ReadLines(LogPath()).size();
    dialogs_->QueueAnswer(Answer::No);
    Trigger("mnuExit");
    QCOMPARE(dialogs_->messages.back().text, std::string("Exit Mok Program?"));
    QCOMPARE(ReadLines(LogPath()).size(), before);

    dialogs_->QueueAnswer(Answer::Yes);
    Trigger("mnuExit");
    QVERIFY(frm_->Ended());
    frm_->close();  // the window's close after Exit runs no second shutdown
    const auto log = ReadLines(LogPath());
    // The counts run over the entire log, so a second shutdown from close() would raise them to 2.
    QCOMPARE(Count(log, "daqIOWrite 0 1 1 0 1 12"), 1);
    QCOMPARE(Count(log, "daqIOWrite 1 1 1 0 1 11"), 1);
    // The shutdown deals with both cards, yet the current handle must end on the master.
    QCOMPARE(ctx_->board.BoardHandle, ctx_->board.MasterHandle);
    QVERIFY(!frm_->Timer3().isActive());
  }

  void closingTheWindowAbortsAndSwitchesOffOnce() {
    OnCards(2);
    ctx_->state.pulse.TestLevel = 15;
    ctx_->state.run.EqualizedFlag = 1;
    StartPretest(*ctx_);
    // Taken after the pretest has started. The searches below begin at this length, so register
    // writes of the start-up or the pretest cannot be mistaken for those of the shutdown.
    const auto before = ReadLines(LogPath());
    dialogs_->QueueAnswer(Answer::No);
    // close() returns false when the window refuses the close event, which is how the answer No
    // shows here.
    QVERIFY(!frm_->close());  // No keeps the program and its sequence
    QCOMPARE(ReadLines(LogPath()).size(), before.size());
    QVERIFY(frm_->Checked("mnuRunPretest"));
    dialogs_->QueueAnswer(Answer::Yes);
    QVERIFY(frm_->close());
    QCOMPARE(dialogs_->messages.back().text, std::string("Exit Mok Program?"));
    const auto log = ReadLines(LogPath());
    QVERIFY(!frm_->Checked("mnuRunPretest"));
    // The drive word 0 before the sources are switched off.
    const auto drive = std::find(log.begin() + static_cast<long>(before.size()), log.end(), "REG24 0 0 0");
    const auto sources = std::find(log.begin() + static_cast<long>(before.size()), log.end(), "REG8 0 0");
    // If the drive word was never written, find returns log.end(), nothing lies beyond that, and
    // the check fails as it should.
    QVERIFY(drive < sources);
    QCOMPARE(Count(log, "daqIOWrite 0 1 1 0 1 12"), 1);
    QCOMPARE(Count(log, "daqIOWrite 1 1 1 0 1 11"), 1);
    QCOMPARE(dialogs_->messages.size(), 2u);  // the two Exit questions, no other box
  }

  void demoModeExitWritesNothing() {
    OnCards(1);
    // The card is started first and demo mode set afterwards, so the log stays unchanged because
    // of the flag and not for want of a card.
    ctx_->state.run.DemoMode = 1;
    const auto before = ReadLines(LogPath()).size();
    dialogs_->QueueAnswer(Answer::Yes);
    QVERIFY(frm_->close());
    QCOMPARE(ReadLines(LogPath()).size(), before);
  }
};

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// a Q_OBJECT class defined in a .cpp file has no header through which it could be compiled.
QTEST_MAIN(FrmMokTest)
#include "frm_mok_test.moc"
