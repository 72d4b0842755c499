// Whole sine tests on the simulated rig in virtual time: Servo On and Sweep Run at the lower
// limit of the default profile, one sweep up and down at 3 octaves a minute, to FinishTest; a
// rig gain step against the over-test check; resonance search around an article mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
  // One pass of the loop and its wait, in virtual time.
  void Pass() {
    RunControlPass(ctx);
    clock.Advance(PassWaitMs(ctx));
  }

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
    Pass();
    ++passes;
    if (passes == 100) wordAt10s = LastFrequencyWord();
    if (passes == 400) wordAt40s = LastFrequencyWord();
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

// A rig whose gain rises x4 20 s into the test (an amplifier's gain turned up, a fixture working
// loose). The check reads the smoothed level, so it sees only an over-test that outlasts the
// servo. Sweeping, the servo takes the step out within a few passes and the smoothed level stays
// inside the profile's 6 dB band (a 1 dB band still catches it). On a dwell at the profile's
// 5 Hz start the servo corrects only a few per cent a pass (its speed is cut below 20 Hz and on
// hold), the level stays above twice the reference, and the profile's own band trips.
TEST_F(SineSweepClosedLoopTest, RigGainStepTripsOverTestOnlyWhenItOutlastsTheServo) {
  struct Case {
    const char* name;
    bool sweeping;
    float bandDb;
    int code;
  };
  const Case cases[] = {{"sweeping, 6 dB", true, 6, 0}, {"sweeping, 1 dB", true, 1, 5}, {"dwell at 5 Hz, 6 dB", false, 6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("DAQX_SIM_GAIN_STEP", "20:4", 1);
    UseSim();
    unsetenv("DAQX_SIM_GAIN_STEP");
    dialogs.messages.clear();
    StartProgram(ctx);
    for (int row = 0; row <= 100; ++row) ctx.state.profile.BreakpointAbortDb(row) = c.bandDb;
    ServoOn(ctx);
    if (c.sweeping) SweepRun(ctx);
    int passes = 0;
    while (ctx.state.run.AbortCode == 0 && passes < 600) {
      Pass();
      ++passes;
    }
    std::cout << c.name << ": abort " << ctx.state.run.AbortCode << " after " << passes << " passes at "
              << ctx.state.run.Frequency << " Hz\n";
    EXPECT_EQ(ctx.state.run.AbortCode, c.code);
    if (c.code == 0) continue;
    EXPECT_GT(passes, 200);  // not before the step
    EXPECT_LT(passes, 230);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, " OVER-TEST ");
    EXPECT_EQ(ctx.board.DacWordB, 0);
    EXPECT_EQ(ctx.state.run.SweepRunning, 0);
  }
}

// Resonance search at 1 octave a minute over 300 to 550 Hz, a band that holds the article's
// 410 Hz mode, with control on channel 3, whose point carries that mode, at the profile's 20 g
// (an amplitude word of a few tens of counts at the mode). Once the sweep reaches the mode it
// hunts around it and stays there.
TEST_F(SineSweepClosedLoopTest, ResonanceSearchHuntsAroundTheArticleMode) {
  constexpr float kModeHz = 410;
  UseSim();
  StartProgram(ctx);
  ctx.Params(43) = 1;  // control on channel 3 alone
  ctx.Params(45) = 2;
  ctx.Params(kSineResonanceLow) = 300;
  ctx.Params(kSineResonanceHigh) = 550;
  ctx.Params(kSineResonanceOn) = 1;
  ctx.Params(4) = 1;  // octaves a minute
  ctx.state.run.Frequency = 330;
  ServoOn(ctx);
  SweepRun(ctx);
  int passes = 0;
  while (ctx.state.run.Frequency < 0.9f * kModeHz && passes < 600) {
    Pass();
    ++passes;
  }
  ASSERT_LT(passes, 600) << "the sweep never reached the mode";
  float lowest = kModeHz, highest = kModeHz, settledLowest = kModeHz, settledHighest = kModeHz;
  int reversals = 0, mostWord = 0;
  for (int pass = 1; pass <= 1200; ++pass) {  // two minutes
    const float direction = ctx.state.run.SweepDirection;
    Pass();
    ASSERT_EQ(ctx.state.run.AbortCode, 0) << ctx.state.run.AbortReason << " at " << ctx.state.run.Frequency << " Hz";
    lowest = std::min(lowest, ctx.state.run.Frequency);
    highest = std::max(highest, ctx.state.run.Frequency);
    if (ctx.state.run.SweepDirection != direction) ++reversals;
    if (pass > 600) {
      mostWord = std::max<int>(mostWord, ctx.board.DacWordB);
      settledLowest = std::min(settledLowest, ctx.state.run.Frequency);
      settledHighest = std::max(settledHighest, ctx.state.run.Frequency);
    }
  }
  std::cout << "hunting " << lowest << " to " << highest << " Hz (" << settledLowest << " to " << settledHighest
            << " Hz in the second minute), " << reversals << " reversals; amplitude word at most " << mostWord
            << " in the second minute\n";
  EXPECT_GE(lowest, 0.9f * kModeHz);
  EXPECT_LE(highest, 1.1f * kModeHz);
  EXPECT_GT(reversals, 20);
  EXPECT_LT(mostWord, 100);
  EXPECT_EQ(ctx.state.run.SweepRunning, 1.0f);
}

}  // namespace
}  // namespace qor8
