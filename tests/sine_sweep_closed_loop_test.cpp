// A whole sine test on the simulated rig in virtual time: Servo On and Sweep Run at the lower
// limit of the default profile, one sweep up and down at 3 octaves a minute, to FinishTest.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "sine/engine/control_loop.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

constexpr int kSettlePasses = 100;  // the servo's start from the minimum drive
constexpr int kMostPasses = 20000;

class SineSweepClosedLoopTest : public testing::SineEngineTest {
 protected:
  // The last oscillator word sent ("REG16 0 <word>").
  float LastFrequencyWord() {
    const std::vector<std::string> regs = Registers();
    for (auto it = regs.rbegin(); it != regs.rend(); ++it) {
      if (it->rfind("REG16 0 ", 0) == 0) return std::stof(it->substr(8));
    }
    return 0;
  }
};

TEST_F(SineSweepClosedLoopTest, DefaultProfileSweepUpAndDownStaysInTheBandAndFinishes) {
  UseSim();
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
  ServoOn(ctx);
  SweepRun(ctx);
  float worst = 0;
  float worstHz = 0;
  int passes = 0;
  double wordAt10s = 0, wordAt40s = 0;
  while (ctx.state.run.SweepRunning == 1.0f && passes < kMostPasses) {
    RunControlPass(ctx);
    ++passes;
    if (passes == 100) wordAt10s = LastFrequencyWord();
    if (passes == 400) wordAt40s = LastFrequencyWord();
    clock.Advance(PassWaitMs(ctx));
    const SineServo& s = ctx.state.servo;
    ASSERT_EQ(ctx.state.run.AbortCode, 0) << ctx.state.run.AbortReason << " at " << ctx.state.run.Frequency << " Hz";
    ASSERT_LE(ctx.board.DacWordB, 4000);
    if (passes > kSettlePasses && ctx.state.run.SweepRunning == 1.0f) {
      const float deviation = std::fabs(s.ControlLevel - s.ReferenceLevel) / s.ReferenceLevel;
      if (deviation > worst) {
        worst = deviation;
        worstHz = ctx.state.run.Frequency;
      }
    }
  }
  std::cout << passes << " passes; worst deviation " << worst * 100 << " % at " << worstHz << " Hz\n";
  EXPECT_LE(worst, 0.10f);
  // 30 s at 3 octaves a minute: 1.5 octaves.
  EXPECT_NEAR(std::log2(wordAt40s / wordAt10s), 1.5, 0.05);
  EXPECT_EQ(ctx.state.run.SweepRunning, 0.0f);
  EXPECT_EQ(ctx.state.run.TestInProgress, 0.0f);
  EXPECT_EQ(ctx.state.run.Frequency, ctx.Params(kSineLowerLimit));
  EXPECT_EQ(ctx.state.run.HalfSweepCount, 0.5f);
  EXPECT_EQ(ctx.board.DacWordB, 0);
}

TEST_F(SineSweepClosedLoopTest, RigGainStepTripsOverTestAndTheDriveIsDown) {
  setenv("DAQX_SIM_GAIN_STEP", "20:4", 1);
  UseSim();
  StartProgram(ctx);
  // A 1 dB band: the servo takes a rig step out within a few passes, so a wide band never
  // sees the smoothed level leave it.
  for (int row = 0; row <= 100; ++row) ctx.state.profile.BreakpointAbortDb(row) = 1;
  ServoOn(ctx);
  SweepRun(ctx);
  int passes = 0;
  while (ctx.state.run.AbortCode == 0 && passes < 600) {
    RunControlPass(ctx);
    clock.Advance(PassWaitMs(ctx));
    ++passes;
  }
  unsetenv("DAQX_SIM_GAIN_STEP");
  std::cout << "over-test after " << passes << " passes at " << ctx.state.run.Frequency << " Hz\n";
  EXPECT_EQ(ctx.state.run.AbortCode, 5);
  EXPECT_GT(passes, 190);  // not before the step
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text, " OVER-TEST ");
  EXPECT_EQ(ctx.board.DacWordB, 0);
  EXPECT_EQ(ctx.state.run.SweepRunning, 0);
}

}  // namespace
}  // namespace qor8
