#include "sine/ui/run_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sine/engine/hardware.h"
#include "sine/engine/startup.h"
#include "sine/ui/file_commands.h"
#include <algorithm>
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

using Lines = std::vector<std::string>;

class RunControlsTest : public testing::SineEngineTest {
 protected:
  RunControlsTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
  }

  // Two cards set up on the simulated driver, as the start-up leaves them.
  void StartTwoCards() {
    UseSim();
    ctx.state.run.DemoMode = 0;
    ctx.Params(kSineActiveChannels) = 2;
    StartHardware(ctx);
    WriteBoardStartupPort(ctx);
    ASSERT_GE(ctx.board.SlaveHandle, 0);
    logStart_ = SimLog().size();
  }

  // The card writes since StartTwoCards: registers, port-B writes and closes.
  Lines CardWrites() const {
    const Lines all = SimLog();
    Lines writes;
    for (std::size_t i = logStart_; i < all.size(); ++i) {
      const auto f = testing::Fields(all[i]);
      if (f[0].rfind("REG", 0) == 0 || f[0] == "daqClose" || (f[0] == "daqIOWrite" && f[3] == "1")) {
        writes.push_back(all[i]);
      }
    }
    return writes;
  }

  std::size_t logStart_ = 0;
};

TEST_F(RunControlsTest, FrequencySpinStepsByRangeAndStopsAtOneHertz) {
  struct Case {
    float from;
    bool up;
    float to;
  };
  const Case cases[] = {{10, false, 9},   {9, false, 8.9f}, {9.9f, true, 10}, {10, true, 11},
                        {1.05f, false, 1}, {1, false, 1},    {0.5f, false, 0.5f}};
  for (const Case& c : cases) {
    ctx.state.run.Frequency = c.from;
    view.calls.clear();
    StepFrequency(ctx, c.up);
    EXPECT_FLOAT_EQ(ctx.state.run.Frequency, c.to) << c.from << (c.up ? " up" : " down");
    EXPECT_EQ(view.Count("UpdateStatusPanel"), c.up ? 0 : 1) << c.from;
  }
}

TEST_F(RunControlsTest, LevelSpinMovesManualLevelOrLevelFactor) {
  struct Case {
    float mode, step, start;
    std::vector<bool> presses;
    float level, factor;
  };
  const Case cases[] = {
      {1, 0.1f, 0.05f, {false}, 0, 1},           // manual: down stops at 0
      {1, 0, 1, {true}, 1.1f, 1},                // a step of 0 becomes 0.1
      {2, 0.1f, 1, {true}, 1, 1.1f},             // average: the factor
      {3, 0.1f, 1, {true, false}, 1, 1},         // extremal: up and down again
  };
  for (const Case& c : cases) {
    ctx.Params(0) = c.mode;
    ctx.Params(29) = c.step;
    ctx.state.servo.ReferenceLevel = c.start;
    ctx.state.servo.LevelFactor = 1;
    for (bool up : c.presses) StepLevel(ctx, up);
    EXPECT_FLOAT_EQ(ctx.state.servo.ReferenceLevel, c.level) << c.mode;
    EXPECT_FLOAT_EQ(ctx.state.servo.LevelFactor, c.factor) << c.mode;
    EXPECT_EQ(ctx.Params(29), c.step == 0 ? 0.1f : c.step);
  }
}

TEST_F(RunControlsTest, ServoOffButtonHoldsTheSweepFirstAndTheLimitsMoveOnlyTheFrequency) {
  ServoOn(ctx);
  SweepRun(ctx);
  ServoOffButton(ctx);
  EXPECT_EQ(ctx.state.run.SweepRunning, 0.0f);
  EXPECT_EQ(ctx.state.run.ServoRunning, 0.0f);

  ServoOn(ctx);
  SweepRun(ctx);
  ctx.Params(kSineUpperLimit) = 2000;
  RunToLimit(ctx, true);
  EXPECT_EQ(ctx.state.run.Frequency, 2000.0f);
  EXPECT_EQ(ctx.state.run.SweepRunning, 1.0f);
  EXPECT_EQ(ctx.state.run.ServoRunning, 1.0f);
  RunToLimit(ctx, false);
  EXPECT_EQ(ctx.state.run.Frequency, ctx.Params(kSineLowerLimit));
}

TEST_F(RunControlsTest, DirectionItemsMoveTheirMarksAndTheSpinButtonDoesNot) {
  RunDirection(ctx, false);
  EXPECT_EQ(ctx.state.run.SweepDirection, 1.0f);
  EXPECT_TRUE(view.Checked(kMnuRunDirDown));
  EXPECT_FALSE(view.Checked(kMnuRunDirUp));
  SpinDirection(ctx, true);
  EXPECT_EQ(ctx.state.run.SweepDirection, 2.0f);
  EXPECT_TRUE(view.Checked(kMnuRunDirDown));
}

TEST_F(RunControlsTest, DemoRoutineDuringARunningTestTakesEveryCardsDriveToZeroAtOnce) {
  StartTwoCards();
  ServoOn(ctx);
  SweepRun(ctx);
  logStart_ = SimLog().size();
  DemoRoutine(ctx);
  EXPECT_EQ(ctx.state.run.DemoMode, 1.0f);
  EXPECT_EQ(ctx.state.run.ServoRunning, 0.0f);
  EXPECT_TRUE(view.Checked(kMnuRunDemo));
  EXPECT_EQ(view.Count("ShowSettingsInMenus"), 1);
  // The abort's servo-off sends the minimum drive once (the card change finds the test ended);
  // both cards are let go of at drive 0, then rested with zeros.
  EXPECT_EQ(CardWrites(), (Lines{"REG24 0 0 0", "REG24 0 0 0", "REG24 1 0 0", "REG24 0 0 0", "REG8 0 0",
                                 "REG24 1 0 0", "REG8 1 0"}));
  EXPECT_EQ(ctx.board.BoardHandle, ctx.board.MasterHandle);

  // Unchecked: the cards set up again; current sources and port B come back.
  logStart_ = SimLog().size();
  DemoRoutine(ctx);
  EXPECT_EQ(ctx.state.run.DemoMode, 0.0f);
  EXPECT_EQ(view.Count("SyncDemoMenu"), 1);
  const Lines back = CardWrites();
  EXPECT_NE(std::find(back.begin(), back.end(), "daqIOWrite 1 1 1 0 1 3"), back.end());
}

// The default profile as the program saves it, loaded at the launch: Demo Routine on and off
// checks it once more. Sound, it shows no box; with a finding (the upper limit moved past its
// last point), that finding once.
TEST_F(RunControlsTest, LeavingDemoModeWithTheSavedDefaultProfileChecksItOnce) {
  UseSim();
  StartProgram(ctx);
  dialogs.QueueFileName(Folder() + "/QorFileS.000");
  FileSaveProfileClick(ctx);
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.profile.ProfileFileName.find("QorFileS.000") != std::string::npos, true);
  const auto profileChecks = [&] {
    return std::count_if(dialogs.messages.begin(), dialogs.messages.end(),
                         [](const auto& m) { return m.title == "Profile Check"; });
  };
  for (const bool finding : {false, true}) {
    SCOPED_TRACE(finding ? "with a finding" : "sound");
    if (finding) ctx.Params(kSineUpperLimit) = 6000;
    dialogs.messages.clear();
    DemoRoutine(ctx);
    DemoRoutine(ctx);
    EXPECT_EQ(ctx.state.run.DemoMode, 0.0f);
    EXPECT_EQ(profileChecks(), finding ? 1 : 0);
  }
}

TEST_F(RunControlsTest, DemoRoutineUncheckedWithoutACardComesBackInDemoMode) {
  view.SetChecked(kMnuRunDemo, true);
  DemoRoutine(ctx);
  EXPECT_EQ(ctx.state.run.DemoMode, 1.0f);
  EXPECT_TRUE(view.Checked(kMnuRunDemo));
}

TEST_F(RunControlsTest, ExitRestsEveryCardThenClosesTheFirstClosingTheWindowClosesNone) {
  StartTwoCards();
  int restored = 0;
  auto restore = [&] { ++restored; };
  EXPECT_FALSE(AskJovExit(ctx, restore));  // the unscripted question is answered No
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(dialogs.messages.back().text, "Exit Jov Program?");
  EXPECT_TRUE(CardWrites().empty());
  dialogs.QueueAnswer(Answer::Yes);
  EXPECT_TRUE(AskJovExit(ctx, restore));

  // After the abort's minimum drive (none in demo mode), every card in use goes to rest.
  const Lines rest{"REG24 0 0 0", "REG8 0 0", "daqIOWrite 0 1 1 0 1 11",
                   "REG24 1 0 0", "REG8 1 0", "daqIOWrite 1 1 1 0 1 11"};
  Lines closing{"REG24 0 0 0"};
  closing.insert(closing.end(), rest.begin(), rest.end());
  ShutDownJov(ctx, restore, false);
  EXPECT_EQ(CardWrites(), closing);

  for (float demo : {0.0f, 1.0f}) {  // demo mode with a card open rests it all the same
    StartTwoCards();
    ctx.state.run.DemoMode = demo;
    ShutDownJov(ctx, restore, true);
    Lines exited = demo == 1.0f ? rest : closing;
    exited.push_back("daqClose 0");
    EXPECT_EQ(CardWrites(), exited) << demo;
    EXPECT_EQ(ctx.board.BoardHandle, -1);
  }
}

TEST_F(RunControlsTest, ExitInDemoModeWithoutACardTouchesNothing) {
  UseSim();
  ShutDownJov(ctx, nullptr, true);
  EXPECT_TRUE(SimLog().empty());
}

}  // namespace
}  // namespace qor8
