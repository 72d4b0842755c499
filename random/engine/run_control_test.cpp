#include "random/engine/run_control.h"

#include <gtest/gtest.h>

#include "random/engine/random_settings.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

using testing::RandomEngineTest;

// Defaults and spectral arrays, in demo mode, no card.
class RunControlTest : public RandomEngineTest {
 protected:
  RunControlTest() {
    SetDefaultParameters(ctx);
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    ctx.state.run.DemoMode = 1;
    ctx.state.levels.ReferenceGrms = 2;
    clock.SetSecondsSinceMidnight(1000);
  }
  bool Active(const char* button) const { return forms.ForeColor(button) == Rgb{255, 0, 0}; }
  RunState& run = ctx.state.run;
  TestClock& testClock = ctx.state.testClock;
};

TEST_F(RunControlTest, RunStateTable) {
  ctx.state.spectra.AverageCounts(3) = 5;
  ctx.state.spectra.ChannelSpectrumSums(2)(4) = 9;
  run.AbortCode = 3;
  StartTest(ctx);
  EXPECT_EQ(run.Running, 1.0f);
  EXPECT_EQ(run.TimingFlag, 1.0f);
  EXPECT_EQ(run.AbortCode, 0.0f);
  EXPECT_EQ(run.FullTestFlag, 0.0f);
  EXPECT_EQ(ctx.state.spectra.AverageCounts(3), 0.0f);
  EXPECT_EQ(ctx.state.spectra.ChannelSpectrumSums(2)(4), 0.0f);
  EXPECT_EQ(ctx.state.spectra.MeanLineSum(1), 1.0f);
  EXPECT_NEAR(ctx.state.levels.TargetRms, 2 * 0.501187f, 1e-5);  // 6 dB below the reference
  EXPECT_TRUE(forms.Checked("mnuRunStart"));
  EXPECT_FALSE(forms.Checked("mnuRunStop"));
  EXPECT_TRUE(Active("cmdStart"));
  EXPECT_TRUE(Active("cmdPreTest"));
  EXPECT_TRUE(forms.Visible("imgSine"));
  EXPECT_TRUE(dialogs.messages.empty());

  HoldEqualization(ctx);
  EXPECT_EQ(run.EqualizeFlag, 0.0f);
  EXPECT_TRUE(forms.Checked("mnuRunHold"));
  EXPECT_TRUE(Active("cmdHold"));
  EXPECT_FALSE(Active("cmdEqual"));

  StopTest(ctx);
  EXPECT_EQ(run.Running, 0.0f);
  EXPECT_EQ(run.TimingFlag, 0.0f);
  EXPECT_TRUE(forms.Checked("mnuRunStop"));
  EXPECT_TRUE(Active("cmdStop"));
  EXPECT_FALSE(forms.Visible("imgSine"));

  ctx.state.levels.DriveLevel = 300;
  ctx.state.levels.LevelFactor = 2;
  testClock.PausedSeconds = 50;
  ctx.state.tones.RorTable(kTonePresentFrequency, 2) = 333;
  ctx.state.tones.SorTable(kToneSweepsDone, 1) = 4;
  AbortTest(ctx);
  EXPECT_EQ(ctx.state.levels.DriveLevel, 0);
  EXPECT_EQ(ctx.state.levels.LevelFactor, 1.0f);
  EXPECT_EQ(testClock.PausedSeconds, 0.0f);
  EXPECT_EQ(ctx.state.tones.RorTable(kTonePresentFrequency, 2), 200.0f);
  EXPECT_EQ(ctx.state.tones.SorTable(kToneSweepsDone, 1), 0.0f);
  EXPECT_TRUE(forms.Checked("mnuRunPretest"));
}

TEST_F(RunControlTest, SettlingWarningComesFirstAndTheStartGoesOn) {
  forms.SetTimerEnabled("TimerStartup", true);
  StartTest(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Please wait for the accelerometer to settle");
  EXPECT_EQ(dialogs.messages[0].title, "Accelerometer Settling");
  EXPECT_EQ(run.Running, 1.0f);
}

TEST_F(RunControlTest, PauseAndRestartCarryTheTestTime) {
  StartTest(ctx);
  clock.SetSecondsSinceMidnight(1300);
  PauseTest(ctx);
  EXPECT_EQ(testClock.PausedSeconds, 300.0f);
  clock.SetSecondsSinceMidnight(2000);
  RestartTest(ctx);
  clock.SetSecondsSinceMidnight(2120);
  PauseTest(ctx);
  EXPECT_EQ(testClock.PausedSeconds, 420.0f);

  // Start after a pause keeps the paused time; abort clears it.
  StartTest(ctx);
  EXPECT_EQ(testClock.PausedSeconds, 420.0f);
  AbortTest(ctx);
  EXPECT_EQ(testClock.PausedSeconds, 0.0f);
}

TEST_F(RunControlTest, PauseWhilePausedAddsNoTime) {
  StartTest(ctx);
  clock.SetSecondsSinceMidnight(1300);
  PauseTest(ctx);
  // Pause again later, as a remote pause input held over several ticks does.
  clock.SetSecondsSinceMidnight(1900);
  PauseTest(ctx);
  clock.SetSecondsSinceMidnight(1900.3);
  PauseTest(ctx);
  EXPECT_EQ(testClock.PausedSeconds, 300.0f);
  EXPECT_EQ(run.Running, 0.0f);
}

TEST_F(RunControlTest, RestartWhileRunningKeepsTheTimeReached) {
  StartTest(ctx);
  clock.SetSecondsSinceMidnight(1100);
  RestartTest(ctx);  // pressed by mistake while the test runs
  clock.SetSecondsSinceMidnight(1100.3);
  RestartTest(ctx);  // a remote restart input still held on the next tick
  clock.SetSecondsSinceMidnight(1150);
  PauseTest(ctx);
  EXPECT_EQ(testClock.PausedSeconds, 150.0f);
}

TEST_F(RunControlTest, FulltestAgainAtTheFullLevelKeepsTheTimeReached) {
  StartTest(ctx);
  SelectFulltest(ctx);  // the test time counts from here, 1000 s
  clock.SetSecondsSinceMidnight(1200);
  ctx.state.spectra.AverageCounts(1) = 0;  // as in manual mode, where every pass clears them
  SelectFulltest(ctx);
  clock.SetSecondsSinceMidnight(1250);
  PauseTest(ctx);
  EXPECT_EQ(testClock.PausedSeconds, 250.0f);
}

TEST_F(RunControlTest, MidnightIsCountedOnceWhateverSetTheClock) {
  clock.SetSecondsSinceMidnight(86400 - 100);
  StartTest(ctx);
  clock.Advance(200 * 1000);  // 100 s after midnight, the next day
  PauseTest(ctx);
  EXPECT_EQ(testClock.PausedSeconds, 200.0f);

  RestartTest(ctx);
  EXPECT_EQ(testClock.StartDate, clock.Today());

  // Full level after midnight restarts the clock and its date together.
  clock.SetSecondsSinceMidnight(86400 - 10);
  clock.SetToday(clock.Today() - 1);
  StartTest(ctx);
  clock.Advance(20 * 1000);
  SelectFulltest(ctx);
  EXPECT_EQ(testClock.StartDate, clock.Today());
  EXPECT_EQ(testClock.StartTimer, 10.0f);
}

TEST_F(RunControlTest, RestartAfterAbortRunsWithSupervisionAgain) {
  StartTest(ctx);
  run.AbortCode = 2;
  AbortTest(ctx);
  EXPECT_EQ(run.AbortCode, 2.0f);  // the abort keeps its reason for the panel
  RestartTest(ctx);
  EXPECT_EQ(run.Running, 1.0f);
  EXPECT_EQ(run.AbortCode, 0.0f);
}

// A Pretest Level typed after an abort is the one the panel shows and the one a Restart runs on.
TEST_F(RunControlTest, RestartAfterAbortRunsOnThePretestLevelThePanelShows) {
  StartTest(ctx);
  AbortTest(ctx);
  ctx.Params(kParamPretestDb) = 20;
  EXPECT_EQ(PretestDbInForce(ctx), 20.0f);
  RestartTest(ctx);
  EXPECT_EQ(PretestDbInForce(ctx), 20.0f);
  EXPECT_FLOAT_EQ(ctx.state.levels.TargetRms, 0.2f);  // 2 g rms 20 dB down
}

// The drive steps up by a quarter of the pretest step once, at the switch from the pretest; a
// Fulltest that leaves the target where it was raises nothing.
TEST_F(RunControlTest, FulltestSwitchesOnceAndStepsTheDriveOnce) {
  StartTest(ctx);
  HoldEqualization(ctx);
  ctx.state.levels.DriveLevel = 100;
  ctx.state.levels.ControlRms = ctx.state.levels.TargetRms;  // measured at the pretest
  clock.SetSecondsSinceMidnight(1500);
  SelectFulltest(ctx);
  EXPECT_EQ(run.FullTestFlag, 1.0f);
  EXPECT_EQ(ctx.state.levels.TargetRms, 2.0f);
  EXPECT_EQ(testClock.StartTimer, 1500.0f);
  EXPECT_EQ(ctx.state.levels.DriveLevel, 119);  // 100 x 10^(0.0125 x 6)
  EXPECT_TRUE(Active("cmdFullTest"));

  ctx.state.spectra.AverageCounts(1) = 5;
  clock.SetSecondsSinceMidnight(1600);
  SelectFulltest(ctx);
  EXPECT_EQ(ctx.state.spectra.AverageCounts(1), 5.0f);
  EXPECT_EQ(testClock.StartTimer, 1500.0f);
  EXPECT_EQ(ctx.state.levels.DriveLevel, 119);
  EXPECT_EQ(testClock.RorSweepStart, 1600.0f);

  SelectPretest(ctx);  // the drive comes down by the pretest step, the averages go
  EXPECT_EQ(ctx.state.levels.DriveLevel, 60);
  EXPECT_EQ(ctx.state.spectra.AverageCounts(1), 0.0f);
  ctx.state.levels.ControlRms = ctx.state.levels.TargetRms;
  forms.SetChecked("mnuTestControlFDR", true);
  SelectFulltest(ctx);
  EXPECT_EQ(run.FullTestFlag, 0.0f);
  EXPECT_TRUE(forms.Checked("mnuRunFulltest"));
  EXPECT_EQ(ctx.state.levels.DriveLevel, 60);
}

TEST_F(RunControlTest, FulltestDriveStepStaysWithinTheAttenuatorOnTheCard) {
  ctx.Params(kParamInterface) = 1;
  run.Running = 1;
  run.EqualizeFlag = 0;
  ctx.Params(kParamPretestDb) = 400;  // 10^5 per step
  // The pretest set up with `level` on the card and its control measured on target.
  auto atPretest = [&](std::int16_t level) {
    SelectPretest(ctx);
    ctx.state.levels.DriveLevel = level;
    ctx.state.levels.ControlRms = ctx.state.levels.TargetRms;
  };
  atPretest(900);
  SelectFulltest(ctx);
  EXPECT_EQ(ctx.state.levels.DriveLevel, 1000);
  atPretest(0);
  SelectFulltest(ctx);
  EXPECT_EQ(ctx.state.levels.DriveLevel, 2);
  run.Running = 0;  // not driving: only kept within an Integer, no overflow error
  atPretest(900);
  EXPECT_NO_THROW(SelectFulltest(ctx));
  EXPECT_EQ(ctx.state.levels.DriveLevel, 32767);
}

TEST_F(RunControlTest, FinishTestWritesTheChosenFilesAndReportsEachFailure) {
  forms.SetChecked("mnuTestAutoPrint", true);
  forms.SetChecked("mnuTestAutoSave", true);
  forms.SetChecked("mnuTestAutoExport", true);
  dialogs.QueueFileName(Folder() + "/pic.bmp");
  dialogs.QueueFileName(Folder() + "/data.dat");
  StartTest(ctx);
  EXPECT_EQ(dialogs.fileDialogs.size(), 2u);
  clock.SetSecondsSinceMidnight(1700);
  FinishTest(ctx);
  EXPECT_EQ(run.Running, 0.0f);
  EXPECT_EQ(testClock.PausedSeconds, 0.0f);
  EXPECT_EQ(forms.savedPictures, (std::vector<std::string>{Folder() + "/pic.bmp"}));
  EXPECT_EQ(view.Count("PrintReport"), 1);
  EXPECT_EQ(view.Count("ExportTestData"), 1);
  EXPECT_TRUE(dialogs.messages.empty());

  // A failing picture and export each get their error box and the dialog again (cancelled
  // here, which says so); the end still completes.
  forms.failSave = true;
  view.failExport = true;
  dialogs.QueueFileName(Folder() + "/pic.bmp");
  dialogs.QueueAnswer(Answer::Yes);  // the first end's picture may be replaced
  dialogs.QueueFileName(Folder() + "/data.dat");
  StartTest(ctx);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  dialogs.messages.clear();
  FinishTest(ctx);
  ASSERT_EQ(dialogs.messages.size(), 4u);
  EXPECT_EQ(dialogs.messages[0].title, "Error # 75 Occured");
  EXPECT_EQ(dialogs.messages[1].text, "The report picture was not saved: no usable file name was chosen.");
  EXPECT_EQ(dialogs.messages[2].title, "Error # 75 Occured");
  EXPECT_EQ(dialogs.messages[3].text, "The test data were not exported: no usable file name was chosen.");
  EXPECT_EQ(testClock.PausedSeconds, 0.0f);
}

// The pattern left in the name box at the start is never taken as a name: Yes to the question
// about it shows the dialog again on the first free name, and cancelling that dialog keeps the
// test from starting, with the names as they were.
TEST_F(RunControlTest, APatternAtTheStartIsAskedAgainAndACancelThenStartsNothing) {
  forms.SetChecked("mnuTestAutoSave", true);
  forms.SetChecked("mnuTestAutoExport", true);
  ctx.state.profile.ReportFileName = "before.bmp";
  dialogs.QueueFileName(Folder() + "/QorTestR.*");
  dialogs.QueueAnswer(Answer::Yes);
  dialogs.QueueFileCancel();
  StartTest(ctx);
  EXPECT_EQ(ctx.state.run.Running, 0.0f);
  EXPECT_EQ(ctx.state.profile.ReportFileName, "before.bmp");
  ASSERT_EQ(dialogs.fileDialogs.size(), 2u) << "the export's name was asked";
  EXPECT_EQ(dialogs.fileDialogs[0].fileName, "QorTestR.*");
  EXPECT_EQ(dialogs.fileDialogs[1].fileName, Folder() + "/QorTestR.001");
}

}  // namespace
}  // namespace qor8
