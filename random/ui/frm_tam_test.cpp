// The main window: its named controls, the items of its menus in order, the run-state display
// through the buttons and menu, the guarded update tick, key preview, the plot press, and Exit /
// close against the simulated card.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "board/board_test_support.h"
#include "board/open_boards.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/testing/operator_input.h"
#include "random/engine/abort_supervision.h"
#include "random/engine/random_context.h"
#include "random/engine/run_control.h"
#include "common/ui/picture_box.h"
#include "random/engine/update_tick.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "random/ui/testing/frm_tam_fixture.h"

using namespace qor8;
using qor8::testing::ReadLines;
using qor8::testing::SimScenario;
using qor8::testing::UseSimulatedCard;

namespace {

// The active button of a pair is expected in red text and the inactive one in black.
const Rgb kRed{255, 0, 0};
const Rgb kBlack{0, 0, 0};

// Counts lines equal to the given one in full; a line that merely contains it does not count. The
// cast lets the result be compared with plain int values.
int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

// Qt Test runs the private slots in turn and calls init before and cleanup after each one, so each
// test gets a newly opened window. State set in one test through ctx_ or dialogs_ is not meant to
// be relied on by the next.
class FrmTamTest : public qor8::testing::FrmTamFixture {
  Q_OBJECT

 private:
  void Click(const char* name) {
    auto* button = frm_->findChild<QPushButton*>(name);
    // A failed check leaves only this helper, not the calling test, but it does keep the null
    // button from being clicked. The name is the failure message.
    QVERIFY2(button, name);
    button->click();
  }
  // Checks one either-or choice in both places where it shows: the menu marks and the button
  // colours. The inactive side is checked as well, so a display that lights both fails.
  void ExpectPair(const char* active, const char* inactive, const char* activeButton,
                  const char* inactiveButton) {
    QVERIFY2(frm_->Checked(active), active);
    QVERIFY2(!frm_->Checked(inactive), inactive);
    QVERIFY(frm_->ForeColor(activeButton) == kRed);
    QVERIFY(frm_->ForeColor(inactiveButton) == kBlack);
  }
  // The simulated card's log goes into the fixture's temporary folder, so tests read it back
  // without touching other files.
  std::string LogPath() const { return QDir(folder_.path()).filePath("sim.log").toStdString(); }

 private slots:
  void init() {
    OpenWindow();
  }
  void cleanup() {
    CloseWindow();
  }

  void controlsCarryTheirNames() {
    // The list takes a sample from each group, and for the arrays the highest index:
    // mnuViewWave(16) can only be found if the stream entry after the sixteen channels was made.
    for (const char* name : {"picPlot", "lblCursor", "lblTestTitle", "LblX10", "lblPreTest",
                             "LblFreq", "Gauge1", "spnDirection", "imgSine", "Image3",
                             "mnuFile", "mnuExit", "mnuViewResponse(15)", "mnuViewWave(16)",
                             "mnuSystemCalGain(15)", "mnuViewYmin(4)", "mnuTestSpectral",
                             "mnuHelpHelp", "tmrUpdate", "TimerStartup"}) {
      QVERIFY2(frm_->Find(name), name);
    }
    // Index 6 is the one waveform caption in the plural.
    QCOMPARE(frm_->Caption("mnuViewWave(6)"), std::string("Ch#7 Waveforms"));
    QVERIFY(frm_->Checked("mnuRunStop"));
    QVERIFY(!frm_->Enabled("mnuProfileFreq250"));
    QCOMPARE(frm_->UpdateTimer().interval(), 800);
  }

  void runStateFollowsButtonsAndMenu() {
    ctx_->state.run.DemoMode = 1;
    Click("cmdStart");
    ExpectPair("mnuRunStart", "mnuRunStop", "cmdStart", "cmdStop");
    // Start also selects Pretest, so the second pair is checked without any command having asked
    // for it.
    ExpectPair("mnuRunPretest", "mnuRunFulltest", "cmdPreTest", "cmdFullTest");
    Trigger("mnuRunPause");
    // Pause shows as Stop, and Restart below brings back Start. The run pair has no third state
    // for a paused test.
    ExpectPair("mnuRunStop", "mnuRunStart", "cmdStop", "cmdStart");
    Trigger("mnuRunRestart");
    ExpectPair("mnuRunStart", "mnuRunStop", "cmdStart", "cmdStop");
    Click("cmdHold");
    ExpectPair("mnuRunHold", "mnuRunEqual", "cmdHold", "cmdEqual");
    Trigger("mnuRunAbort");
    ExpectPair("mnuRunStop", "mnuRunStart", "cmdStop", "cmdStart");
    // After an abort the level pair must show Pretest along with the stopped run pair.
    ExpectPair("mnuRunPretest", "mnuRunFulltest", "cmdPreTest", "cmdFullTest");
  }

  // A Control Mode command shows the mode in force on the panel at once, not from the next
  // update tick on (which a slow Update Rate puts off): an overlay runs in Average control.
  void theModePanelShowsTheModeChosenAtOnce() {
    using namespace qor8::testing;
    UseSimulatedCard(SimScenario{.cards = 1, .portC = 255, .fail = {}, .icp = false}, LogPath());
    ScriptedDialogs dialogs;
    FixedClock clock;
    // The answer has to be queued before RunStartUp, because the question comes up during the
    // start-up.
    dialogs.QueueAnswer(Answer::Cancel);  // no default profile
    RandomProgram program(dialogs, clock);
    program.RunStartUp();
    FrmTam& frm = program.Window();
    frm.UpdateTimer().stop();  // the ticks are driven by hand
    // Makes sure the start-up found the simulated card and did not fall back to demo mode; the
    // cases below are meant for a running card.
    QCOMPARE(program.Context().state.run.DemoMode, 0.0f);
    struct Case {
      const char* from;
      const char* chosen;
      const char* modeBox;
      const char* modeWord;
    };
    // Each case starts from a mode whose panel text differs from the expected one, so a panel left
    // unchanged cannot pass. Blanks in the texts count, since whole strings are compared. The
    // sine-on-random case expects "AVERAGE ", the control it runs under.
    const Case cases[] = {
        {"mnuTestControlManual", "mnuTestControlAverage", "   AUTOMATIC", "AVERAGE "},
        {"mnuTestControlManual", "mnuTestControlExtremal", "   AUTOMATIC", "EXTREMAL"},
        {"mnuTestControlAverage", "mnuTestControlManual", "    MANUAL ", "MANUAL  "},
        {"mnuTestControlManual", "mnuTestControlSOR", "   AUTOMATIC", "AVERAGE "},
    };
    for (const Case& c : cases) {
      frm.findChild<QAction*>(c.from)->trigger();
      // The tick settles the panel on the starting mode. None follows the second trigger, so the
      // texts checked next can only come from the command itself.
      frm.UpdateTick();
      frm.findChild<QAction*>(c.chosen)->trigger();
      QCOMPARE(frm.Caption("lblControlMode"), std::string(c.modeBox));
      QCOMPARE(frm.Caption("Label45"), std::string(c.modeWord));
      // The Manual mark must be set when the word is "MANUAL  " and clear in the other three
      // cases.
      QCOMPARE(frm.Checked("mnuTestControlManual"), std::string(c.modeWord) == "MANUAL  ");
    }
  }

  void menuMarksAreSetByTheHandlersOnly() {
    // The value 1 is the number the Hamming item passes to its handler, so that filter is already
    // in force before the first trigger.
    ctx_->Params(3) = 1;
    Trigger("mnuProfileFilterHamm");  // the item in force: checked, not toggled off
    QVERIFY(frm_->Checked("mnuProfileFilterHamm"));
    // A second trigger guards against a checkable action flipping its own mark: with plain Qt
    // toggling one of the two checks would fail.
    Trigger("mnuProfileFilterHamm");
    QVERIFY(frm_->Checked("mnuProfileFilterHamm"));
    Trigger("mnuTestAbortCh2");
    QVERIFY(frm_->Checked("mnuTestAbortCh2"));
    // The Ch2 item passes index 1 to its handler, and the stored parameter becomes 2.
    QCOMPARE(ctx_->Params(23), 2.0f);
  }

  void tickSetsItsIntervalAndNeverRunsDuringTheStartUp() {
    ctx_->state.run.DemoMode = 1;
    ctx_->Params(6) = 2;
    ctx_->Params(66) = 0;
    // RunStartUp takes the start-up work as a function, which lets the test fire a tick in the
    // middle of it. Params(66) still being 0 shows that this tick did nothing.
    frm_->RunStartUp([this] {
      frm_->UpdateTick();  // a firing inside the start-up returns at once
      QCOMPARE(ctx_->Params(66), 0.0f);
    });
    // The same call after the start-up does its work: Params(66) goes from 0 to 10 and the timer
    // interval becomes 600.
    frm_->UpdateTick();
    QCOMPARE(ctx_->Params(66), 10.0f);
    QCOMPARE(frm_->UpdateTimer().interval(), 600);
    // With a rate of 0.2 the interval must come out as kLongestPassMs, the upper end for one pass.
    ctx_->Params(6) = 0;
    ctx_->Params(66) = 0.2f;
    frm_->UpdateTick();
    QCOMPARE(frm_->UpdateTimer().interval(), kLongestPassMs);
  }

  void keysOfTheWindowReachTheCommands() {
    ctx_->state.run.DemoMode = 1;
    frm_->show();
    // Key events need a window that is really on the screen, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowExposed(frm_.get()));
    auto* stop = frm_->findChild<QPushButton*>("cmdStop");
    // The focus is put on a button on purpose. The key must reach the window's commands even
    // though another control receives it first.
    stop->setFocus();
    QTest::keyClick(stop, Qt::Key_S);
    QVERIFY(frm_->Checked("mnuRunStart"));
    QTest::keyClick(stop, Qt::Key_A, Qt::ControlModifier);  // a shortcut, not a command
    QVERIFY(frm_->Checked("mnuRunStart"));
    QTest::keyClick(stop, Qt::Key_A);
    // The plain A key aborts where Ctrl+A just before left the test running, so the modifier alone
    // makes the difference.
    QVERIFY(frm_->Checked("mnuRunStop"));
  }

  // Every abort reason shows whole in the MODE box at the status panel's text size, beside
  // the stop sign, at a small and a large window.
  void abortReasonShowsWholeAtThePanelsTextSize() {
    frm_->show();
    auto* mode = frm_->findChild<QLabel*>("lblControlMode");
    auto* panel = frm_->findChild<QLabel*>("lblAbort");
    auto* stop = frm_->findChild<QWidget*>("Image3");
    QVERIFY(mode && panel && stop);
    // The fourteen abort codes under test; 9, 10 and 11 are not among them. Each is tried at both
    // window sizes, which makes 28 passes.
    const float codes[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17};
    for (const QSize size : {QSize(1024, 700), QSize(1600, 1000)}) {
      frm_->resize(size);
      // Lets the resize reach the layout before positions are measured; otherwise the old geometry
      // would be read.
      QCoreApplication::processEvents();
      frm_->SetCaption("lblAbort", "  ABORT = 6. DB.");
      // The box and the stop sign must not overlap at either size, whatever text is shown.
      QVERIFY(!mode->geometry().intersects(stop->geometry()));
      for (const float code : codes) {
        const std::string reason = std::string("  ") + AbortTextOf(code);
        frm_->SetCaption("lblControlMode", reason);
        // The text may not be made to fit by shrinking its font, so the size must equal that of
        // the status panel.
        QVERIFY2(mode->font().pointSizeF() == panel->font().pointSizeF(), reason.c_str());
        // Measures the text as it would be wrapped within the label's width. If the wrapped lines
        // needed more height than the label has, the rectangle would reach outside and the next
        // check would fail.
        const QRect text = QFontMetrics(mode->font())
                               .boundingRect(mode->contentsRect(), Qt::TextWordWrap, mode->text());
        QVERIFY2(mode->contentsRect().contains(text), reason.c_str());
      }
    }
  }

  // A menu closed with Escape, then S, T and A: the test starts and is aborted and no box
  // opens; with a menu open, a press on the stop sign aborts at once.
  void theAbortKeyAndTheStopSignAbortWhateverMenuWasOpen() {
    using namespace qor8::testing;
    // Points the driver path at a file that does not exist in the temporary folder, so the
    // start-up finds no driver and goes to demo mode. It must be set before RunStartUp, and it is
    // unset at the end for the tests that follow.
    qputenv("QOR8_DAQX_LIBRARY", QDir(folder_.path()).filePath("no-such-driver.so").toUtf8());
    ScriptedDialogs dialogs;
    FixedClock clock;
    RandomProgram program(dialogs, clock);
    program.RunStartUp();  // demo mode, the built-in profile
    program.Window().StartupTimer().stop();  // the accelerometers have settled
    // Drops the messages of the start-up, so the check for no boxes at the end covers only what
    // the keys and the press did.
    dialogs.messages.clear();
    FrmTam& frm = program.Window();
    QApplication::setActiveWindow(&frm);
    // The typed keys go to whichever window is active, so the test does not go on until this one
    // is.
    QVERIFY(QTest::qWaitForWindowActive(&frm));

    // The S must start the test and not pick an item from the menu that was just closed.
    QVERIFY(MenuClosedWithEscapeThenKeys(frm, "mnuTest", "s"));
    QVERIFY(frm.Checked("mnuRunStart"));
    TypeKey('t');
    TypeKey('a');
    QVERIFY(frm.Checked("mnuRunStop"));
    // No menu may have been opened by the letters, which also occur as mnemonics in the captions.
    QVERIFY(!QApplication::activePopupWidget());

    TypeKey('s');
    QVERIFY(frm.Checked("mnuRunStart"));
    QVERIFY(ClickMenuOpen(frm, "mnuSystem"));
    // The press lands while the popup is still open. One press has to abort and leave no menu, not
    // merely close the menu and be lost.
    PressWithMenuOpen(*frm.findChild<QWidget*>("Image3"));
    QVERIFY(frm.Checked("mnuRunStop"));
    QVERIFY(!QApplication::activePopupWidget());
    QVERIFY(dialogs.messages.empty());
    QVERIFY(dialogs.inputBoxes.empty());
    qunsetenv("QOR8_DAQX_LIBRARY");
  }

  // Each name is asked once, whether the S key or the START button starts the test, and a
  // cancelled name ends the start without asking again.
  void startByTheSKeyAsksEachNameOnce() {
    ctx_->state.run.DemoMode = 1;
    // With both marks on, a start asks for two file names, first for the report and then for the
    // export.
    frm_->SetChecked("mnuTestAutoSave", true);
    frm_->SetChecked("mnuTestAutoExport", true);
    frm_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm_.get()));
    auto* stop = frm_->findChild<QPushButton*>("cmdStop");
    // A real file dialog takes the focus; when it closes the window may have none yet.
    dialogs_->onFileDialog = [](const FileDialogRequest&) {
      // Copies what a real dialog does to the focus. If the S key were handled a second time
      // because of the lost focus, the names would be asked again and the title list below would
      // be too long.
      if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    };
    struct Case {
      const char* how;
      bool answered;
      std::vector<std::string> titles;
    };
    // The first two cases differ only in how the start is given and must ask the same. In the
    // third a single cancel is queued, and only the first title may appear.
    const Case cases[] = {
        {"S key", true, {" Qor-8 Auto-Save Report", " Qor-8 Auto-Export Data"}},
        {"START", true, {" Qor-8 Auto-Save Report", " Qor-8 Auto-Export Data"}},
        {"S key, the first cancelled", false, {" Qor-8 Auto-Save Report"}},
    };
    for (const Case& c : cases) {
      // Brings the run back to stopped before each case, so a mark left by the case before cannot
      // pass for a new start.
      Trigger("mnuRunAbort");
      dialogs_->fileDialogs.clear();
      // The names are answered in the order they are queued, the report before the export.
      if (c.answered) {
        dialogs_->QueueFileName("QorTestR.001");
        dialogs_->QueueFileName("QorDataR.001");
      } else {
        dialogs_->QueueFileCancel();
      }
      if (std::string(c.how) == "START") {
        Click("cmdStart");
      } else {
        // The focus is set again in each case because the hook above takes it away when a dialog
        // opens.
        stop->setFocus();
        QTest::keyClick(stop, Qt::Key_S);
      }
      std::vector<std::string> titles;
      for (const auto& request : dialogs_->fileDialogs) titles.push_back(request.title);
      // Comparing the whole list checks number and order together: a name asked twice or a swapped
      // pair both fail.
      QVERIFY2(titles == c.titles, c.how);
      // The test must be running exactly when the names were given; after the cancel it must still
      // be stopped.
      QVERIFY2(frm_->Checked("mnuRunStart") == c.answered, c.how);
    }
  }

  void exitAsksThenSwitchesOffTheFirstAndSecondCard() {
    UseSimulatedCard(SimScenario{}, LogPath());
    ctx_->Params(65) = 1;
    ctx_->Params(120) = 2;
    // The board view is taken after the parameters are set, so the hardware start works with them.
    BoardContext board = ctx_->Board();
    StartHardware(board);
    QCOMPARE(ctx_->state.run.DemoMode, 0.0f);
    // Confirms that the second card was found, without which the write to it below would have
    // nothing to show.
    QCOMPARE(ctx_->board.SlaveBoardFlag, std::int16_t{1});
    const auto before = ReadLines(LogPath()).size();

    dialogs_->QueueAnswer(Answer::No);
    Trigger("mnuExit");
    QCOMPARE(dialogs_->messages.back().text, std::string("Exit Tam Program?"));
    // After the answer No the log has not grown, so the question came before any write to the
    // cards.
    QCOMPARE(ReadLines(LogPath()).size(), before);

    dialogs_->QueueAnswer(Answer::Yes);
    Trigger("mnuExit");
    const auto log = ReadLines(LogPath());
    // The same register line may already occur in the start-up part, so the total is compared with
    // the count in the first lines plus one. If the start-up wrote it twice, the whole log must
    // hold three.
    QCOMPARE(Count(log, "REG8 0 0"), 1 + Count(std::vector<std::string>(log.begin(), log.begin() + before), "REG8 0 0"));
    // The two lines differ in their first number, 0 for the first card and 1 for the second. Each
    // must occur once in the whole log, so the start-up may not have written them either.
    QCOMPARE(Count(log, "daqIOWrite 0 1 1 0 1 11"), 1);
    QCOMPARE(Count(log, "daqIOWrite 1 1 1 0 1 11"), 1);
    // Reaching the second card must not leave its handle selected; the current handle is back on
    // the master.
    QCOMPARE(ctx_->board.BoardHandle, ctx_->board.MasterHandle);
    // No update tick may follow once the cards are off.
    QVERIFY(!frm_->UpdateTimer().isActive());
  }

  // Closing the window during a test asks as Exit does: No keeps the program and the test.
  void closeDuringATestAsksLikeExit() {
    UseSimulatedCard(SimScenario{.cards = 1, .portC = 255, .fail = {}, .icp = false}, LogPath());
    ctx_->Params(65) = 1;
    BoardContext board = ctx_->Board();
    StartHardware(board);
    frm_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frm_.get()));
    // The test is started through the engine and not by a button, since only the running state
    // matters here.
    StartTest(*ctx_);
    QCOMPARE(ctx_->state.run.Running, 1.0f);
    const auto before = ReadLines(LogPath()).size();

    dialogs_->QueueAnswer(Answer::No);
    // close returns false when the window refuses the close event, which is how the answer No
    // shows itself.
    QVERIFY(!frm_->close());
    QCOMPARE(dialogs_->messages.back().text, std::string("Exit Tam Program?"));
    QVERIFY(frm_->isVisible());
    QCOMPARE(ctx_->state.run.Running, 1.0f);
    QCOMPARE(ReadLines(LogPath()).size(), before);

    dialogs_->QueueAnswer(Answer::Yes);
    QVERIFY(frm_->close());
    // After Yes the window closes, the run is over and the switch-off line stands in the log once.
    QCOMPARE(ctx_->state.run.Running, 0.0f);
    QCOMPARE(Count(ReadLines(LogPath()), "daqIOWrite 0 1 1 0 1 11"), 1);
  }

  // The Profile Setup, View and Help menus in their order, each item "name caption" ("-" for a
  // separator); a submenu by its own name, followed by its items.
  void menusHoldTheirItemsInOrder() {
    QStringList expected;
    // Appends one line for each element of a control array. For "mnuViewResponse" and "Ch#%1
    // Response" the first is "mnuViewResponse(0) Ch#1 Response": index from 0, channel from 1.
    const auto items = [&](const char* array, int count, const QString& caption) {
      for (int k = 0; k < count; ++k) expected << QStringLiteral("%1(%2) %3").arg(array).arg(k).arg(caption.arg(k + 1));
    };
    // Two blanks in a row, as in the 500 Hz line, are the separating blank plus the one that
    // begins the caption.
    expected << "mnuProfileFreq &Frequency Range" << "mnuProfileFreq250 .5-250 Hz."
             << "mnuProfileFreq500  1-500 Hz." << "mnuProfileFreq1000  2-1000 Hz."
             << "mnuProfileFreq2000 5-2000 Hz." << "mnuProfileFreq4000 10-4000 Hz."
             << "mnuProfileLines Lines Of Resolution" << "mnuProfileLines200 200 Lines"
             << "mnuProfileLines400 400 Lines" << "mnuProfileLines800 800 Lines"
             << "mnuProfileLines1600 1600 Lines" << "mnuProfileModify Modify Profile"
             << "mnuProfileSOR Sine-On-Random Setup" << "mnuProfileROR Random-On-Random Setup"
             << "mnuProfileRecordFD Import/Record Field Data" << "mnuProfileClip Clipping Ratio"
             << "mnuSweepSpace2 -" << "mnuProfileFilter Filtering" << "mnuProfileFilterRect Rectangular"
             << "mnuProfileFilterHamm Hamming" << "mnuProfileFilterHann Hanning"
             << "mnuProfileFilterBlack Blackman";
    // The full lists are compared, so a missing, extra or misplaced item fails, as does a changed
    // caption.
    QCOMPARE(MenuItems("mnuProfile"), expected);

    expected.clear();
    expected << "mnuViewChannels View Channels" << "mnuViewChannelsAll All Channels"
             << "mnuViewChannelsLower Channels #1-8" << "mnuViewChannelsUpper Channels #9-16";
    items("mnuViewResponse", 16, "Ch#%1 Response");
    expected << "mnuViewAve Average Response";
    items("mnuViewAveResponse", 8, "Ch#%1");
    expected << "mnuViewAbort &Abort Limits" << "mnuViewDrive Drive Spectrum"
             << "mnuViewTransfer Transfer Function" << "mnuViewTransferOutput Output";
    const QStringList transfer = {"Channel #1", "Channel #2", "Channel #3", "Channel #4", "Channel #5",
                                  "Channel #6", "Channel #7", "Channel #8", "Drive Spectrum", "Test Profile"};
    for (const char* array : {"mnuViewTransferOut", "mnuViewTransferIn"}) {
      // The Input submenu's own line has to come before its ten items; the Output line was already
      // added above.
      if (QLatin1String(array) == QLatin1String("mnuViewTransferIn")) expected << "mnuViewTransferInput Input";
      for (int k = 0; k < 10; ++k) expected << QStringLiteral("%1(%2) %3").arg(array).arg(k).arg(transfer[k]);
    }
    expected << "mnuViewSpace1 -" << "mnuViewWaveforms Waveforms";
    items("mnuViewWave", 16, "Ch#%1 Waveform");
    // The helper wrote the singular for all sixteen channels, so the line for index 6 is replaced
    // by its plural form.
    expected[expected.indexOf("mnuViewWave(6) Ch#7 Waveform")] = "mnuViewWave(6) Ch#7 Waveforms";
    expected << "mnuViewWave(16) Input Data Stream" << "mnuViewSpace2 -"
             << "mnuViewRefresh Refresh Screen       X" << "mnuViewDisplayAve Display Averaging"
             << "mnuViewDisplayAveOff Averaging Off" << "mnuViewDisplayAveOn Averaging On"
             << "mnuViewPlotColor Plot Background" << "mnuViewPlotColorBlack Black"
             << "mnuViewPlotColorWhite White" << "mnuViewXaxis &X-Axis Scale" << "mnuViewXaxisIn Zoom In"
             << "mnuViewXaxisOut Zoom Out" << "mnuViewYaxis &Y-Axis Scale" << "mnuViewYaxisMax Upper Limit";
    const char* tops[] = {"100", "10", "1.0", "0.10", "0.01"};
    const char* bottoms[] = {"0.01", "0.001", "0.0001", "0.00001", "0.000001"};
    // The menu code adds upper and lower limits in turn, but they land in separate submenus. The
    // list therefore has the five upper limits first and then the five lower ones.
    for (int k = 0; k < 5; ++k) expected << QStringLiteral("mnuViewYmax(%1) %2").arg(k).arg(tops[k]);
    expected << "mnuViewYaxisMin Lower Limit";
    for (int k = 0; k < 5; ++k) expected << QStringLiteral("mnuViewYmin(%1) %2").arg(k).arg(bottoms[k]);
    QCOMPARE(MenuItems("mnuView"), expected);

    expected.clear();
    expected << "mnuHelpAboutSoftware About &Software" << "mnuHelpKeyboard &Keyboard"
             << "mnuHelpNew What's New?" << "mnuHelpHelp Help File";
    QCOMPARE(MenuItems("mnuHelp"), expected);

    // The marks of the form's design, and the range item that cannot be chosen.
    for (const char* checked : {"mnuViewChannelsAll", "mnuViewResponse(0)", "mnuViewAbort"}) {
      QVERIFY2(frm_->Checked(checked), checked);
    }
    QVERIFY(!frm_->Enabled("mnuProfileFreq250"));
  }

  // The Help items show their boxes; the About box is the one of the edition in force.
  void helpItemsShowTheirBoxes() {
    // Pairs each Help item with the title of the box it must open. The Help File item is not among
    // them, as it opens a window and not a box.
    ExpectOneBoxEach({{"mnuHelpAboutSoftware", "About the Qor-8 RANDOM VIBRATION CONTROL"},
                      {"mnuHelpKeyboard", " Keyboard Access Keys"},
                      {"mnuHelpNew", "What's New"}});
  }

  // Any button, with or without Shift, takes the point pressed for the cursor read-out.
  void plotPressWithAnyButtonTakesThePoint() {
    auto* plot = frm_->findChild<PictureBox*>("picPlot");
    QVERIFY(plot);
    // The corner inside the frame is the origin. A press is sent at this corner plus the point, so
    // a frame width left in the read-out would show up as an error.
    const QPoint inside = plot->contentsRect().topLeft();
    const struct {
      Qt::MouseButton button;
      Qt::KeyboardModifiers keys;
      QPoint at;
    } presses[] = {{Qt::LeftButton, {}, {40, 25}},
                   {Qt::RightButton, {}, {3, 60}},
                   {Qt::MiddleButton, Qt::ShiftModifier, {70, 5}}};
    for (const auto& press : presses) {
      QTest::mousePress(plot, press.button, press.keys, inside + press.at);
      // The cursor is kept in twips, not pixels: a press 40 pixels from the inner left edge must
      // give 40 times TwipsPerPixelX.
      QCOMPARE(ctx_->state.display.CursorX, static_cast<float>(press.at.x() * plot->TwipsPerPixelX()));
      QCOMPARE(ctx_->state.display.CursorY, static_cast<float>(press.at.y() * plot->TwipsPerPixelY()));
    }
  }

  void demoModeExitWritesNothing() {
    // A simulated card is set up even though demo mode is on, so that a write would be recorded if
    // one were made. The count of 0 then shows that Exit left the card alone.
    UseSimulatedCard(SimScenario{}, LogPath());
    ctx_->Params(65) = 1;
    ctx_->state.run.DemoMode = 1;
    dialogs_->QueueAnswer(Answer::Yes);
    Trigger("mnuExit");
    const auto log = ReadLines(LogPath());
    QCOMPARE(Count(log, "daqIOWrite 0 1 1 0 1 11"), 0);
  }
};

// Supplies main with a QApplication and runs the slots. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(FrmTamTest)
#include "frm_tam_test.moc"
