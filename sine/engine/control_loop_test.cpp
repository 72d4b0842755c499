#include "sine/engine/control_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

TEST(PassIntervalMs, FromThePassRateHeldInRange) {
  struct Case {
    float rate;
    int ms;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {{10, 100}, {3, 333},   {4, 250},   {400, 2},  {0, 100},     {-5, 100}, {NAN, 100},
                        {inf, 100}, {-inf, 100}, {2000, 1}, {1e30f, 1}, {0.01f, 65535}, {1e-6f, 65535}};
  for (const Case& c : cases) {
    ParamsArray params{};
    params(kSinePassRate) = c.rate;
    EXPECT_EQ(PassIntervalMs(params), c.ms) << c.rate;
  }
}

class ControlLoopTest : public testing::SineEngineTest {
 protected:
  ControlLoopTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;  // no card: the pass runs on simulated responses
  }
  void RunPasses(int n) {
    for (int i = 0; i < n; ++i) {
      RunControlPass(ctx);
      clock.Advance(PassWaitMs(ctx));
    }
  }
};

TEST_F(ControlLoopTest, PassCounterAndThrottledDisplay) {
  struct Case {
    float slaveAddress, mode, servo;
    int panels, plots;
  };
  const Case cases[] = {
      {1, 2, 0, 11, 0},  // panel every pass and on pass 3; no plot with the servo off
      {0, 2, 0, 1, 0},   // only on pass 3
      {2, 2, 1, 1, 1},   // servo on: the plot on pass 6
      {0, 1, 0, 1, 1},   // Manual: the plot even with the servo off
  };
  for (const Case& c : cases) {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
    ctx.Params(kSineSlaveAddress) = c.slaveAddress;
    ctx.Params(kSineControlMode) = c.mode;
    ctx.state.run.ServoRunning = c.servo;
    ctx.state.run.AbortCode = 1;  // the abort checks are not what this counts
    view.calls.clear();
    std::vector<float> counters;
    for (int i = 0; i < 10; ++i) {
      RunControlPass(ctx);
      counters.push_back(ctx.state.run.PassCounter);
    }
    EXPECT_EQ(counters, (std::vector<float>{2, 3, 4, 5, 6, 7, 8, 9, 10, 1}));
    EXPECT_EQ(view.Count("UpdateStatusPanel"), c.panels) << c.slaveAddress << " " << c.mode;
    EXPECT_EQ(view.Count("DrawResponsePlot"), c.plots) << c.slaveAddress << " " << c.mode;
  }
}

TEST_F(ControlLoopTest, PassUsesTheRemoteLevelAndFrequency) {
  ctx.state.run.ServoRunning = 1;
  ctx.state.run.AbortCode = 1;  // no abort check: the mailbox level may lie outside the band
  ctx.state.run.RemoteLevelFlag = 1;
  ctx.state.run.RemoteLevel = 3;
  ctx.state.run.RemoteFrequencyFlag = 1;
  ctx.state.run.RemoteFrequency = 123;
  ctx.state.run.SweepRunning = 1;
  RunControlPass(ctx);
  EXPECT_EQ(ctx.state.servo.ReferenceLevel, 3.0f);
  EXPECT_EQ(ctx.state.run.Frequency, 123.0f);
  EXPECT_EQ(ctx.state.run.SweepPassCount, 2.0f);
  ctx.state.run.ServoRunning = 0;  // servo off: the profile level, no mailbox level
  RunControlPass(ctx);
  EXPECT_EQ(ctx.state.servo.ReferenceLevel, 0.02f);
}

// In Manual control the reference is the operator's drive setting: a mailbox level (in g) is
// neither flagged in force nor made the reference, also when its flag stands from before.
TEST_F(ControlLoopTest, ManualControlTakesNoMailboxLevel) {
  ctx.Params(kSineControlMode) = 1;
  ctx.Params(kSineSoftwareRemote) = 1;
  ctx.state.servo.ReferenceLevel = 1;  // as choosing Manual sets it
  ctx.state.run.AbortCode = 1;
  WriteFile("QorControl.dat", "17,\"\",100,100\r\n");
  RunPasses(3);
  EXPECT_EQ(ctx.state.run.ServoRunning, 1.0f);
  EXPECT_EQ(ctx.state.run.RemoteLevelFlag, 0.0f);
  EXPECT_EQ(ReadFile("QorControl.dat").substr(0, 3), "0\r\n");
  EXPECT_EQ(ctx.state.servo.ReferenceLevel, 1.0f);
  EXPECT_LT(ctx.state.servo.DriveLevel, 0.002f);

  ctx.Params(kSineSoftwareRemote) = 0;
  ctx.state.run.RemoteLevelFlag = 1;  // left by a mailbox level taken in Average control
  ctx.state.run.RemoteLevel = 100;
  RunPasses(1);
  EXPECT_EQ(ctx.state.servo.ReferenceLevel, 1.0f);
  EXPECT_LT(ctx.state.servo.DriveLevel, 0.002f);
}

TEST_F(ControlLoopTest, WaitIsWhatIsLeftOfTheIntervalAcrossTheCounterWrap) {
  clock.SetMilliseconds(0xFFFFFFF0u);
  RunControlPass(ctx);
  EXPECT_EQ(ctx.state.loop.IntervalMs, 100);
  EXPECT_EQ(PassWaitMs(ctx), 100);
  clock.Advance(30);  // the counter wraps to 14
  EXPECT_EQ(PassWaitMs(ctx), 70);
  clock.Advance(70);
  EXPECT_EQ(PassWaitMs(ctx), 0);
  clock.Advance(500);  // overran: no catching up
  EXPECT_EQ(PassWaitMs(ctx), 0);
  ctx.Params(kSinePassRate) = 0;  // taken as 10 at the next pass
  RunControlPass(ctx);
  EXPECT_EQ(PassWaitMs(ctx), 100);
}

TEST_F(ControlLoopTest, LastingCardFailureShowsOneBoxAndThePassGoesOn) {
  ctx.state.run.DemoMode = 0;  // no driver library here: every card step fails
  view.calls.clear();
  RunPasses(1);
  // One box for the failing words' run of failures; the card, never set up, has no input armed
  // and is not read.
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error # 53 Occured");  // no driver library
  RunPasses(2);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(view.Count("UpdateStatusPanel"), 4);  // later steps still ran
  EXPECT_EQ(ctx.state.run.PassCounter, 4.0f);
}

// A block read failing while the servo runs: its box is modal and no pass runs behind it, so
// the amplitude word is 0 on the card when the box appears; the test stays in progress and
// Servo On and Sweep Run take it up again.
TEST_F(ControlLoopTest, DriverFailureTakesTheDriveOffBeforeItsBox) {
  UseSim({.cards = 1, .fail = "daqAdcTransferGetStat:7:60"});
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  const std::size_t boxes = dialogs.messages.size();
  std::string wordWhenShown;
  dialogs.onMessage = [&](const ShownMessageBox&) {
    const std::vector<std::string> regs = Registers();
    for (auto it = regs.rbegin(); it != regs.rend() && wordWhenShown.empty(); ++it) {
      if (it->rfind("REG24 ", 0) == 0) wordWhenShown = *it;
    }
  };
  ServoOn(ctx);
  SweepRun(ctx);
  int mostWord = 0;
  for (int pass = 0; pass < 100 && dialogs.messages.size() == boxes; ++pass) {
    mostWord = std::max<int>(mostWord, ctx.board.DacWordB);
    RunPasses(1);
  }
  ASSERT_EQ(dialogs.messages.size(), boxes + 1) << "no box for the failure";
  ASSERT_GT(mostWord, 0) << "failed before the drive came on";
  EXPECT_EQ(dialogs.messages.back().title, "Error!");
  EXPECT_EQ(wordWhenShown, "REG24 0 0 0") << "the shaker was still driven while the box was up";
  EXPECT_EQ(ctx.state.run.ServoRunning, 0.0f);
  EXPECT_EQ(ctx.state.run.SweepRunning, 0.0f);
  EXPECT_EQ(ctx.state.run.TestInProgress, 1.0f);
  const float elapsed = SweepElapsedSeconds(ctx);
  EXPECT_GT(elapsed, 0.0f);

  ServoOn(ctx);
  SweepRun(ctx);
  RunPasses(30);
  EXPECT_EQ(dialogs.messages.size(), boxes + 1);
  EXPECT_GT(ctx.board.DacWordB, 0);
  EXPECT_GT(SweepElapsedSeconds(ctx), elapsed + 2.5f);  // the clock went on from where it stood
}

}  // namespace
}  // namespace qor8
