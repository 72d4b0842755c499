#include "sine/engine/run_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/drive_safety.h"
#include "sine/engine/control_loop.h"
#include "sine/engine/drive_words.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class RunCommandsTest : public testing::SineEngineTest {
 protected:
  RunCommandsTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
    WriteFile("QorControl.dat", "0\r\n");
  }
  std::string Mailbox() const { return ReadFile("QorControl.dat"); }
  bool Red(const char* control) const { return view.ForeColor(control) == Rgb{255, 0, 0}; }

  // Started on the simulated card, the servo on and half the drive sent; the port writes the
  // driver was asked for so far.
  std::size_t DrivenOnTheCard(SineContext& c) const {
    StartProgram(c);
    ServoOn(c);
    c.state.servo.DriveLevel = 0.5f;
    SendDriveLevel(c);
    const std::vector<std::string> log = SimLog();
    return static_cast<std::size_t>(
        std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("daqIOWrite ", 0) == 0; }));
  }
};

TEST_F(RunCommandsTest, CommandsSetFlagsMarksColoursAndTheMailbox) {
  struct Row {
    void (*command)(SineContext&);
    float servo, sweep, test;
    const char* mailbox;
    bool servoOnRed, runRed;
  };
  const Row rows[] = {
      {ServoOn, 1, 0, 1, "1\r\n", true, false},
      {SweepRun, 1, 1, 1, "3\r\n", true, true},
      {SweepHold, 1, 0, 1, "4\r\n", true, false},
      {SweepRun, 1, 1, 1, "3\r\n", true, true},
      {ServoOff, 0, 1, 1, "3\r\n", false, true},  // no code of its own
      {AbortTest, 0, 0, 0, "2\r\n", false, false},
  };
  int n = 0;
  for (const Row& r : rows) {
    r.command(ctx);
    const SineRun& run = ctx.state.run;
    EXPECT_EQ(run.ServoRunning, r.servo) << n;
    EXPECT_EQ(run.SweepRunning, r.sweep) << n;
    EXPECT_EQ(run.TestInProgress, r.test) << n;
    EXPECT_EQ(Mailbox(), r.mailbox) << n;
    EXPECT_EQ(Red("cmdServoOn"), r.servoOnRed) << n;
    EXPECT_EQ(Red("cmdServoOff"), !r.servoOnRed) << n;
    EXPECT_EQ(view.Checked("mnuRunServoOn"), r.servoOnRed) << n;
    EXPECT_EQ(Red("cmdRun"), r.runRed) << n;
    EXPECT_EQ(view.Checked("mnuRunRun"), r.runRed) << n;
    EXPECT_EQ(view.Visible("imgSine"), r.servoOnRed) << n;
    ++n;
  }
}

TEST_F(RunCommandsTest, ServoOnAndOffSetTheDriveAndReference) {
  ctx.state.servo.DriveLevel = 0.3f;
  ServoOn(ctx);
  EXPECT_EQ(ctx.state.servo.DriveLevel, 0.0005f);
  ctx.state.servo.DriveLevel = 0.3f;
  ServoOn(ctx);  // again: back to the start drive
  EXPECT_EQ(ctx.state.servo.DriveLevel, 0.0005f);
  ServoOff(ctx);
  EXPECT_EQ(ctx.state.servo.DriveLevel, 0.0001f);
  EXPECT_EQ(ctx.state.servo.ReferenceLevel, 0.01f);
  ctx.Params(kSineControlMode) = 1;
  ServoOff(ctx);
  EXPECT_EQ(ctx.state.servo.ReferenceLevel, 1.0f);
}

// What was measured before a Servo On belongs to the drive it replaced: a level held in Manual
// and then a Servo On in automatic control far below it trips no over-test in the passes after.
TEST_F(RunCommandsTest, ServoOnJudgesItsOwnDriveNotTheLevelDrivenBefore) {
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 1.0f);
  dialogs.messages.clear();  // no card and no files in a fresh folder
  auto passes = [&](int count) {
    for (int pass = 0; pass < count && ctx.state.run.AbortCode == 0; ++pass) {
      RunControlPass(ctx);
      clock.Advance(100);
    }
  };
  ctx.Params(kSineControlMode) = 1;
  ServoOff(ctx);  // Manual: 1 g
  ServoOn(ctx);
  passes(30);
  ASSERT_GT(ctx.state.servo.ChannelReadings(1).Smoothed, 0.9f);
  ctx.Params(kSineControlMode) = 2;
  ServoOff(ctx);
  ctx.state.servo.LevelFactor = 0.02f;  // about 0.05 g at the lower limit
  ServoOn(ctx);
  passes(30);
  EXPECT_EQ(ctx.state.run.AbortCode, 0.0f) << ctx.state.run.AbortReason;
  EXPECT_EQ(ctx.state.run.ServoRunning, 1.0f);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(RunCommandsTest, ServoOffSendsTheMinimumDriveAtOnce) {
  UseSim();
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  ServoOn(ctx);
  ctx.state.servo.DriveLevel = 0.5f;
  ServoOff(ctx);
  EXPECT_EQ(ctx.board.DacWordB, 0);
  EXPECT_EQ(Registers().back().substr(0, 5), "REG24");
}

// The stop's drive word fails part way (one port write): its box shows with the servo shown off
// (the run lamp out, so an abort typed in the box is no abort of a test running), and the card
// was sent the minimum drive first.
TEST_F(RunCommandsTest, AStopWhoseDriveWordFailsShowsItsBoxWithTheServoOffAndTheDriveDown) {
  UseSim({.cards = 1});
  std::size_t writes = 0;
  {
    ScriptedDialogs probeDialogs;
    testing::RecordingSineView probeView;
    FixedClock probeClock;
    SineContext probe{SinePorts{probeDialogs, probeView, probeClock}};
    probe.Attach(static_cast<SineDisplay&>(probeView));
    writes = DrivenOnTheCard(probe);
  }
  ASSERT_GT(writes, 0u);
  UseSim({.cards = 1, .fail = "daqIOWrite:7:" + std::to_string(writes + 2)});
  ASSERT_EQ(DrivenOnTheCard(ctx), writes);
  ASSERT_GT(std::stoi(Registers().back().substr(10)), 0);
  struct Shown {
    bool lamp, servoOnMarked;
    std::string lastRegister;
  };
  std::vector<Shown> shown;
  dialogs.onMessage = [&](const ShownMessageBox&) {
    shown.push_back({view.Visible("imgSine"), view.Checked("mnuRunServoOn"), Registers().back()});
  };
  ServoOff(ctx);
  EXPECT_TRUE(shown.empty()) << "the stop showed a box of its own";
  BoardContext board = ctx.Board();
  OnDriveZeroTimer(board);  // the drive-0 step's retry, then its box
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].lamp) << "the run lamp was lit behind the box";
  EXPECT_FALSE(shown[0].servoOnMarked);
  EXPECT_EQ(shown[0].lastRegister, "REG24 0 0 0") << "the shaker was driven behind the box";
  EXPECT_EQ(ctx.state.run.ServoRunning, 0.0f);
}

// A card that cannot be re-armed at Servo On gives no readings, and a servo running blind would
// raise the drive: the servo stops before the box and the marks show it off. The next Servo On
// works.
TEST_F(RunCommandsTest, ServoOnWhoseCardCannotBeRearmedLeavesTheServoOff) {
  UseSim({.cards = 1, .fail = "daqAdcArm:7:2"});
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  const std::size_t boxes = dialogs.messages.size();
  ServoOn(ctx);
  ASSERT_EQ(dialogs.messages.size(), boxes + 1);
  EXPECT_EQ(dialogs.messages.back().title, "Error!");
  EXPECT_EQ(ctx.state.run.ServoRunning, 0.0f);
  EXPECT_EQ(ctx.board.DacWordB, 0);
  EXPECT_FALSE(view.Checked("mnuRunServoOn"));
  EXPECT_TRUE(view.Checked("mnuRunServoOff"));
  EXPECT_FALSE(Red("cmdServoOn"));

  ServoOn(ctx);
  EXPECT_EQ(dialogs.messages.size(), boxes + 1);
  EXPECT_EQ(ctx.state.run.ServoRunning, 1.0f);
  EXPECT_TRUE(view.Checked("mnuRunServoOn"));
  EXPECT_TRUE(Red("cmdServoOn"));
}

TEST_F(RunCommandsTest, ServoOnClearsTheHistoryOnlyForAFreshTestAtALimit) {
  struct Case {
    float frequency, testInProgress;
    bool cleared;
  };
  const float lower = ctx.Params(kSineLowerLimit);
  const float upper = ctx.Params(kSineUpperLimit);
  const Case cases[] = {{lower, 0, true}, {upper, 0, true}, {lower + 0.01f, 0, false}, {lower, 1, false}};
  for (const Case& c : cases) {
    ctx.state.history.At(5, 3) = 7;
    ctx.state.history.At(5, 11) = 9;
    ctx.state.history.LastStoredFrequency = 123;
    ctx.state.history.StoredPointCount = 40;
    ctx.state.run.Frequency = c.frequency;
    ctx.state.run.TestInProgress = c.testInProgress;
    ServoOn(ctx);
    EXPECT_EQ(ctx.state.history.At(5, 3), c.cleared ? 0.0f : 7.0f) << c.frequency;
    EXPECT_EQ(ctx.state.history.At(5, 11), 9.0f);  // series 11 to 20 are kept
    EXPECT_EQ(ctx.state.history.LastStoredFrequency, c.cleared ? lower : 123.0f);
    EXPECT_EQ(ctx.state.history.StoredPointCount, 1);
  }
}

TEST_F(RunCommandsTest, ClockHoldsAndResumes) {
  clock.SetSecondsSinceMidnight(1000);
  SweepRun(ctx);
  clock.SetSecondsSinceMidnight(1100);
  EXPECT_FLOAT_EQ(SweepElapsedSeconds(ctx), 100);
  SweepHold(ctx);
  SweepHold(ctx);  // a second hold adds nothing
  clock.SetSecondsSinceMidnight(5000);
  EXPECT_FLOAT_EQ(SweepElapsedSeconds(ctx), 100);  // stands still while held
  SweepRun(ctx);
  clock.SetSecondsSinceMidnight(5050);
  EXPECT_FLOAT_EQ(SweepElapsedSeconds(ctx), 150);
  AbortTest(ctx);
  clock.SetSecondsSinceMidnight(6000);
  EXPECT_EQ(SweepElapsedSeconds(ctx), 0);
}

TEST_F(RunCommandsTest, ServoOnOrARepeatedRunMidSweepKeepsTheSweepTime) {
  clock.SetSecondsSinceMidnight(1000);
  SweepRun(ctx);
  clock.SetSecondsSinceMidnight(1300);
  ServoOn(ctx);
  SweepRun(ctx);  // a held input or the mailbox echo
  clock.SetSecondsSinceMidnight(1400);
  EXPECT_FLOAT_EQ(SweepElapsedSeconds(ctx), 400);
  EXPECT_DOUBLE_EQ(GraceSeconds(ctx), 100);  // the grace restarted at Servo On
}

TEST_F(RunCommandsTest, ClockRunsOnOverMidnightAndManyDays) {
  clock.SetSecondsSinceMidnight(86000);
  SweepRun(ctx);
  clock.Advance(1000 * 1000);  // 400 s before, 600 s after midnight
  EXPECT_FLOAT_EQ(SweepElapsedSeconds(ctx), 1000);
  SweepHold(ctx);
  clock.Advance(3'600'000u * 10);
  SweepRun(ctx);
  // 30 days of sweep, beyond 32767 minutes.
  for (int day = 0; day < 30; ++day) clock.Advance(86'400'000u);
  EXPECT_FLOAT_EQ(SweepElapsedSeconds(ctx), 1000 + 30 * 86400.0f);
  EXPECT_NEAR(ctx.state.run.ElapsedTime, (1000 + 30 * 86400.0) / 86400, 1e-5);
  SweepHold(ctx);
  EXPECT_DOUBLE_EQ(ctx.state.run.AccumulatedSeconds, 1000 + 30 * 86400.0);
  EXPECT_EQ(ElapsedTimeCaption(3723.4), " E.T. = 01:02:03");
  EXPECT_EQ(ElapsedTimeCaption(40000 * 60.0), " E.T. = 18:40:00");  // wraps at a day, never fails
}

TEST_F(RunCommandsTest, AbortResetsTheRunState) {
  SineRun& run = ctx.state.run;
  ServoOn(ctx);
  SweepRun(ctx);
  run.DwellActive = 1;
  run.SweepPassCount = 50;
  run.LoopsPerSecond = 17;
  run.Frequency = 321;
  run.HalfSweepCount = 2.5f;
  ctx.state.servo.LevelFactor = 3;
  AbortTest(ctx);
  EXPECT_EQ(run.DwellActive, 0);
  EXPECT_EQ(run.SweepPassCount, 1);
  EXPECT_EQ(run.LoopsPerSecond, ctx.Params(kSineUpdateRate));
  EXPECT_EQ(ctx.state.servo.LevelFactor, 1);
  EXPECT_EQ(run.Frequency, 321);  // left where it was
  EXPECT_EQ(run.HalfSweepCount, 2.5f);
  EXPECT_EQ(view.Count("MovePensToFrequency"), 1);
}

TEST_F(RunCommandsTest, KeysDispatch) {
  struct Key {
    char key;
    const char* call;
  };
  const Key keys[] = {{'X', "ZoomXaxisIn"}, {'x', "ZoomXaxisOut"}, {'Y', "ZoomYaxisIn"}, {'y', "ZoomYaxisOut"},
                      {'j', "RefreshPlot"}, {'t', "StepDisplayChannel"}};
  for (const Key& k : keys) {
    view.calls.clear();
    HandleKeyCommand(ctx, k.key);
    EXPECT_EQ(view.calls, std::vector<std::string>{k.call}) << k.key;
  }
  SineRun& run = ctx.state.run;
  HandleKeyCommand(ctx, 's');
  EXPECT_EQ(run.ServoRunning, 1);
  HandleKeyCommand(ctx, 'r');
  EXPECT_EQ(run.SweepRunning, 1);
  HandleKeyCommand(ctx, 'd');
  EXPECT_EQ(run.SweepDirection, 1);
  HandleKeyCommand(ctx, 'D');
  EXPECT_EQ(run.SweepDirection, 2);
  HandleKeyCommand(ctx, 'o');  // servo off, then the sweep held
  EXPECT_EQ(run.ServoRunning, 0);
  EXPECT_EQ(run.SweepRunning, 0);
  EXPECT_EQ(Mailbox(), "4\r\n");
  HandleKeyCommand(ctx, 'u');
  EXPECT_EQ(run.Frequency, ctx.Params(kSineUpperLimit));
  EXPECT_EQ(Mailbox(), "2\r\n");
  run.HalfSweepCount = 3;
  HandleKeyCommand(ctx, 'L');
  EXPECT_EQ(run.Frequency, ctx.Params(kSineLowerLimit));
  EXPECT_EQ(run.HalfSweepCount, 0.5f);
  view.calls.clear();
  HandleKeyCommand(ctx, 'q');
  HandleKeyCommand(ctx, -5);
  HandleKeyCommand(ctx, 400);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(RunCommandsTest, FinishResetsTheFrequencyAndSavesWhatIsNamed) {
  view.SetChecked("mnuTestAutoPrint", true);
  view.SetChecked("mnuTestAutoSave", true);
  view.SetChecked("mnuTestAutoExport", true);
  SineRun& run = ctx.state.run;
  run.ReportFileName = Folder() + "/QorTestS.001";
  run.ExportFileName = "QorDataS.*";  // still the pattern
  view.failSaves = 1;
  dialogs.QueueFileName(run.ReportFileName);  // offered again after the failure: the same name
  run.Frequency = 900;
  run.HalfSweepCount = 3;
  FinishTest(ctx);
  EXPECT_EQ(run.Frequency, ctx.Params(kSineLowerLimit));
  EXPECT_EQ(run.HalfSweepCount, 0.5f);
  EXPECT_EQ(ctx.state.history.LastStoredFrequency, ctx.Params(kSineLowerLimit));
  EXPECT_EQ(view.Count("PrintReport"), 1);
  EXPECT_EQ(view.Count("SavePlotPicture " + run.ReportFileName), 2);  // failed, chosen again
  ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
  EXPECT_EQ(dialogs.fileDialogs[0].title, " Qor-8 Auto-Save Report");
  EXPECT_EQ(dialogs.fileDialogs[1].title, " Qor-8 Auto-Export Data");
  ASSERT_GE(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].title, "Error # 57 Occured");
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok);
  // The pattern cannot be written: the name is asked now (here cancelled), then one box.
  EXPECT_EQ(dialogs.messages.back().text, "The test data were not exported: no usable file name was chosen.");
  EXPECT_EQ(Mailbox(), "2\r\n");
}

}  // namespace
}  // namespace qor8
