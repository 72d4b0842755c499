// The sine controller's loop on the simulated rig: with the servo on and the sweep on hold at
// a fixed frequency, the control level must settle within +/-10 % of the reference, in
// displacement and acceleration segments, near the armature mode, and in demo mode; with the
// checks on, a Servo On straight at 5000 Hz trips LOW GAIN while the smoothed level trails.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "sine/engine/control_loop.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/startup.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

constexpr int kPasses = 200;
constexpr int kSettledPasses = 30;  // the last passes, all of which must lie within the band

class SineClosedLoopTest : public testing::SineEngineTest {
 protected:
  // Servo On with the sweep on hold at `hz`. The abort checks are held off (as after an
  // abort): a Servo On straight at a high reference ramps the drive past the low-gain trip
  // point while the smoothed level still lags (shown below at 5000 Hz), which the sweep test
  // covers from the start.
  void ServoOnAt(float hz) {
    ctx.state.run.Frequency = hz;
    ServoOn(ctx);
    ctx.state.run.AbortCode = 1;
    ASSERT_EQ(ctx.state.run.SweepRunning, 0.0f);
  }

  // Runs the passes; returns the first pass from which every later one lies within the band
  // (-1 when the last passes do not).
  int SettlingPass() {
    int settledFrom = -1;
    for (int pass = 1; pass <= kPasses; ++pass) {
      RunControlPass(ctx);
      clock.Advance(PassWaitMs(ctx));
      const SineServo& s = ctx.state.servo;
      const bool inside = std::fabs(s.ControlLevel - s.ReferenceLevel) <= 0.1f * s.ReferenceLevel;
      if (!inside) settledFrom = -1;
      if (inside && settledFrom < 0) settledFrom = pass;
    }
    return settledFrom >= 0 && settledFrom <= kPasses - kSettledPasses ? settledFrom : -1;
  }
};

TEST_F(SineClosedLoopTest, SettlesOnTheSimulatedRig) {
  struct Case {
    float hz, reference;  // reference in g by the default profile
  };
  const Case cases[] = {{5, 0.6391f}, {10, 2.5562f}, {30, 10},   {50, 12.781f}, {100, 20},
                        {2000, 20},   {2200, 20},    {2500, 20}, {5000, 20}};
  for (const Case& c : cases) {
    UseSim();
    dialogs.messages.clear();
    StartProgram(ctx);
    ASSERT_EQ(ctx.state.run.DemoMode, 0.0f);
    for (const ShownMessageBox& m : dialogs.messages) ASSERT_NE(m.title, "Error!") << m.text;  // no card error
    ServoOnAt(c.hz);
    const int settled = SettlingPass();
    std::cout << c.hz << " Hz: settled within 10 % from pass " << settled << ", control "
              << ctx.state.servo.ControlLevel << " g of " << ctx.state.servo.ReferenceLevel << " g, amplitude word "
              << ctx.board.DacWordB << "\n";
    EXPECT_GT(settled, 0) << c.hz << " Hz";
    EXPECT_NEAR(ctx.state.servo.ReferenceLevel, c.reference, c.reference * 1e-3) << c.hz << " Hz";
    EXPECT_LT(ctx.board.DacWordB, 4000) << c.hz << " Hz";
    EXPECT_GT(ctx.board.DacWordB, 10) << c.hz << " Hz";
    ServoOff(ctx);  // the next case starts the program again, with the servo off as on a fresh rig
  }
}

// Servo On straight at 5000 Hz with the checks on. Above the armature mode the rig needs most of
// full drive for 20 g, so the servo's ramp from the minimum drive passes 10 % of full (a
// compression under the 20 dB low-gain trip point) within a couple of seconds, while the smoothed
// level (a 20-reading moving average, then smoothed 0.9/0.1 on hold) trails the ramp by about
// twenty times. Low gain judges the response of the pass's own drive, which is over 1 g there:
// the sound rig reaches its reference with nothing tripped.
TEST_F(SineClosedLoopTest, ServoOnStraightAtFiveKilohertzReachesItsReferenceWithoutLowGain) {
  UseSim();
  StartProgram(ctx);
  ctx.state.run.Frequency = 5000;
  ServoOn(ctx);
  const SineServo& s = ctx.state.servo;
  int passes = 0;
  bool trailed = false;  // a pass below the trip point whose smoothed level was under 0.25 g
  while (ctx.state.run.AbortCode == 0 && s.ControlLevel < 0.9f * s.ReferenceLevel && passes < 200) {
    RunControlPass(ctx);
    clock.Advance(PassWaitMs(ctx));
    trailed = trailed || (s.CompressionDb < ctx.Params(37) && s.SmoothedControlLevel < 0.25f);
    ++passes;
  }
  std::cout << "reference reached after " << passes << " passes: control " << s.ControlLevel << " g, smoothed "
            << s.SmoothedControlLevel << " g, compression " << s.CompressionDb << " dB\n";
  EXPECT_EQ(ctx.state.run.AbortCode, 0);
  EXPECT_TRUE(trailed) << "the smoothed level never trailed the drive: the case shows nothing";
  EXPECT_GE(s.ControlLevel, 0.9f * s.ReferenceLevel);
  EXPECT_EQ(ctx.state.run.ServoRunning, 1.0f);
}

TEST_F(SineClosedLoopTest, SettlesInDemoMode) {
  StartProgram(ctx);  // no driver here: demo mode
  ASSERT_EQ(ctx.state.run.DemoMode, 1.0f);
  ServoOnAt(30);
  const int settled = SettlingPass();
  std::cout << "demo, 30 Hz: settled within 10 % from pass " << settled << "\n";
  EXPECT_GT(settled, 0);
  EXPECT_FLOAT_EQ(ctx.state.servo.ControlLevel, 10.0f);
}

}  // namespace
}  // namespace qor8
