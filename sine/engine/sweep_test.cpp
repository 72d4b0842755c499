#include "sine/engine/sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class SweepTest : public testing::SineEngineTest {
 protected:
  SweepTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
    ctx.Params(kSineLowerLimit) = 10;
    ctx.Params(kSineUpperLimit) = 1000;
  }
  // Sweep running at `hz` in `direction`, as the loop would call it.
  void RunFrom(float hz, float direction) {
    SweepRun(ctx);
    ctx.state.run.Frequency = hz;
    ctx.state.run.SweepDirection = direction;
  }
  void Pass(std::uint32_t ms = 100) {
    clock.Advance(ms);
    ctx.state.run.SweepPassCount += 1;
    AdvanceSweep(ctx);
  }
};

TEST_F(SweepTest, StepPerPassByLaw) {
  struct Case {
    float type, rate, loops, direction, expected;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {1, 3, 10, 2, 100 * 1.003465f}, {1, 3, 10, 1, 100 * 0.996535f}, {2, 2, 20, 2, 100.1f},
      {2, 2, 20, 1, 99.9f},           {2, 2, 0, 2, 100.2f},  // a rate not above 0 counts as 10
      {2, 2, nan, 1, 99.8f},          {4, 2, 10, 2, 100},   // an unknown law stands still
      // Beyond what the servo follows: held to 0.05 octave a pass.
      {1, 1000, 10, 2, 100 * 1.0352649f}, {1, 1000, 10, 1, 100 / 1.0352649f}, {2, 100, 10, 2, 100 * 1.0352649f},
  };
  for (const Case& c : cases) {
    ctx.Params(3) = c.type;
    ctx.Params(4) = c.rate;
    AbortTest(ctx);
    RunFrom(100, c.direction);
    ctx.state.run.LoopsPerSecond = c.loops;
    AdvanceSweep(ctx);
    EXPECT_FLOAT_EQ(ctx.state.run.Frequency, c.expected) << c.type << " " << c.loops << " " << c.direction;
  }
}

TEST_F(SweepTest, HalfSweepsCountAtTheLimitsAndEndTheTest) {
  ctx.Params(3) = 2;  // linear, 100 Hz/s at 10 passes/s: 10 Hz a pass
  ctx.Params(4) = 100;
  ctx.Params(5) = 1;
  ctx.Params(kSineLowerLimit) = 400;
  ctx.Params(kSineUpperLimit) = 440;
  RunFrom(400, 2);
  ctx.state.run.HalfSweepCount = 0.5f;
  std::vector<float> counts;
  int passes = 0;
  while (ctx.state.run.SweepRunning == 1.0f && passes < 100) {
    Pass();
    counts.push_back(ctx.state.run.HalfSweepCount);
    ++passes;
  }
  // 1.0 on the first pass at the lower limit, 1.5 at the upper limit, 2.0 back down: the end.
  EXPECT_EQ(counts.front(), 1.0f);
  EXPECT_EQ(passes, 9);
  EXPECT_EQ(ctx.state.run.HalfSweepCount, 0.5f);  // FinishTest starts afresh
  EXPECT_EQ(ctx.state.run.Frequency, 400);
  EXPECT_EQ(ctx.state.run.TestInProgress, 0);
}

// A dwell point on a limit: the sweep dwells there once, counting the arrival once, and the
// test still runs its set sweep (up to the dwell at the upper limit, back to the lower limit).
TEST_F(SweepTest, ADwellOnALimitCountsItsArrivalOnce) {
  ctx.Params(3) = 2;  // linear, 10 Hz a pass
  ctx.Params(4) = 100;
  ctx.Params(5) = 1;
  ctx.Params(kSineLowerLimit) = 400;
  ctx.Params(kSineUpperLimit) = 440;
  for (const float limit : {400.0f, 440.0f}) {
    ctx.state.profile.BreakpointFreq(101) = limit;
    ctx.state.profile.BreakpointKind(101) = 5;  // 50 passes
    AbortTest(ctx);
    ServoOn(ctx);  // a test in progress, which ends as finished
    RunFrom(400, 2);
    ctx.state.run.HalfSweepCount = 0.5f;
    int passes = 0;
    while (ctx.state.run.SweepRunning == 1.0f && passes < 200) {
      Pass();
      ++passes;
    }
    // Up in 4 passes, down in 4: a dwell on the upper limit holds its 50 passes between them;
    // one on the lower limit is met only as the test ends there.
    EXPECT_EQ(passes, limit == 440.0f ? 59 : 9) << limit;
    EXPECT_EQ(ctx.state.run.Frequency, 400) << limit;
    // The next test from where the finished one left the sweep runs the same sweep: nothing of
    // the dwell it ended in is left to it.
    ServoOn(ctx);
    SweepRun(ctx);
    int again = 0;
    while (ctx.state.run.SweepRunning == 1.0f && again < 200) {
      Pass();
      ++again;
    }
    EXPECT_EQ(again, passes) << limit;
  }
}

TEST_F(SweepTest, LoopRateIsMeasuredAfterTwentyPassesAndTwoSeconds) {
  ctx.Params(3) = 2;
  ctx.Params(4) = 1;
  RunFrom(100, 2);
  for (int i = 0; i < 50; ++i) Pass(50);  // 20 passes a second for 2.5 s
  EXPECT_NEAR(ctx.state.run.LoopsPerSecond, 20, 0.5);
  SweepHold(ctx);
  clock.Advance(60000);
  SweepRun(ctx);
  EXPECT_NEAR(ctx.state.run.LoopsPerSecond, 20, 0.5);  // a hold keeps the rate and the time
  Pass(50);
  EXPECT_NEAR(ctx.state.run.LoopsPerSecond, 20, 0.5);
}

TEST_F(SweepTest, DwellPoints) {
  ctx.Params(3) = 2;
  ctx.Params(4) = 20;  // 2 Hz a pass
  SineProfile& p = ctx.state.profile;
  p.BreakpointFreq(101) = 100;
  p.BreakpointKind(101) = 30;
  p.BreakpointFreq(102) = 101;
  p.BreakpointKind(102) = 5;
  // Up: both crossed by one step from 99.5; row 102 no longer matches once at 100.
  RunFrom(99.5f, 2);
  Pass();
  EXPECT_EQ(ctx.state.run.Frequency, 100);
  EXPECT_EQ(ctx.state.run.DwellDuration, 30);
  for (int i = 0; i < 295; ++i) Pass();  // 29.6 s: still dwelling
  EXPECT_EQ(ctx.state.run.Frequency, 100);
  SweepHold(ctx);
  clock.Advance(100000);  // held time does not count
  SweepRun(ctx);
  Pass();
  EXPECT_EQ(ctx.state.run.Frequency, 100);
  for (int i = 0; i < 5; ++i) Pass();
  EXPECT_EQ(ctx.state.run.Frequency, 101);  // out of the dwell, onto the next point
  // Down: the last row that matches wins.
  AbortTest(ctx);
  RunFrom(101.5f, 1);
  Pass();
  EXPECT_EQ(ctx.state.run.Frequency, 101);
  // A row of 0 Hz never triggers.
  AbortTest(ctx);
  p.BreakpointFreq(101) = 0;
  p.BreakpointFreq(102) = 0;
  RunFrom(101, 1);
  Pass();
  EXPECT_EQ(ctx.state.run.Frequency, 99);
  EXPECT_EQ(ctx.state.run.DwellActive, 0);
}

TEST_F(SweepTest, Mil167StaircaseWaitsEachStepAndRunsOverMidnight) {
  ctx.Params(3) = 3;
  ctx.Params(4) = 1;
  ctx.Params(7) = 2;  // 1 Hz every 2 minutes
  ctx.Params(kSineUpperLimit) = 12;
  ctx.Params(5) = 1;
  clock.SetSecondsSinceMidnight(86400 - 130);
  RunFrom(10, 2);
  Pass(119000);
  EXPECT_EQ(ctx.state.run.Frequency, 10);
  Pass(1000);  // 120 s, 10 s of it after midnight
  EXPECT_EQ(ctx.state.run.Frequency, 11);
  EXPECT_EQ(ctx.state.run.HalfSweepCount, 0.5f);  // not counted at the start
  Pass(120000);
  EXPECT_EQ(ctx.state.run.Frequency, 12);
  EXPECT_EQ(ctx.state.run.HalfSweepCount, 1.0f);
  Pass(1000);  // turned, waiting
  EXPECT_EQ(ctx.state.run.HalfSweepCount, 1.0f);
  Pass(120000);
  Pass(120000);
  EXPECT_EQ(ctx.state.run.Frequency, 10);
  EXPECT_EQ(ctx.state.run.HalfSweepCount, 1.5f);
  Pass(120000);
  Pass(120000);  // the upper limit the second time: the test ends at the next pass
  Pass(1000);
  EXPECT_EQ(ctx.state.run.SweepRunning, 0);
  EXPECT_EQ(ctx.state.run.Frequency, 10);
}

}  // namespace
}  // namespace qor8
