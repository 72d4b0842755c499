#include "random/engine/tone_overlays.h"

#include <gtest/gtest.h>

#include <cmath>

#include "random/engine/reference_spectrum.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

// 400 lines, range 3 (df = 5 Hz), the default profile and the default tables: bands and
// tones 1 to 3 at 100 x k Hz up to 500 Hz, level 3 / k, band width 10 %, tone width 1,
// tolerance 6 dB, starting up, logarithmic at 0.5 octave per minute, one sweep.
class ToneOverlaysTest : public testing::RandomEngineTest {
 protected:
  ToneOverlaysTest() {
    ctx.Params(6) = 3;
    ctx.Params(68) = 1;
    ctx.Params(65) = 1;
    ctx.Params(31) = 5;
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    ProfileAndFiles& p = ctx.state.profile;
    const float freq[] = {10, 100, 500, 2000};
    const float level[] = {0.001f, 0.1f, 0.1f, 0.001f};
    for (int k = 1; k <= 4; ++k) {
      p.BreakpointFreq(k) = freq[k - 1];
      p.BreakpointLevel(k) = level[k - 1];
      p.BreakpointAbortDb(k) = 3;
    }
    for (ToneTable* t : {&ctx.state.tones.RorTable, &ctx.state.tones.SorTable}) {
      for (int k = 1; k <= 3; ++k) {
        (*t)(1, k) = 100.0f * k;
        (*t)(2, k) = 500;
        (*t)(3, k) = 3.0f / k;
        (*t)(4, k) = t == &ctx.state.tones.RorTable ? 10.0f : 1.0f;
        (*t)(5, k) = 6;
        (*t)(6, k) = 1;
        (*t)(7, k) = 1;
        (*t)(8, k) = 0.5f;
        (*t)(9, k) = 1;
        (*t)(13, k) = (*t)(1, k);
        (*t)(14, k) = 1;
      }
    }
  }
  SpectraAndAverages& s() { return ctx.state.spectra; }
  ToneTable& ror() { return ctx.state.tones.RorTable; }
  ToneTable& sor() { return ctx.state.tones.SorTable; }
};

TEST_F(ToneOverlaysTest, BandOneCoversLines19To21) {
  forms.SetChecked("mnuTestControlROR", true);
  BuildReferenceSpectrum(ctx);
  for (int i = 19; i <= 21; ++i) {
    EXPECT_NEAR(s().ReferenceSpectrum(i), 173.205, 1e-3) << i;
    EXPECT_EQ(s().AbortTolerance(i), 6.0f) << i;
    // The drive (the reference below a quarter of the lines) follows the band in proportion.
    EXPECT_NEAR(s().DriveSpectrum(i) / s().ReferenceSpectrum(i), 1.0, 1e-6);
  }
  EXPECT_EQ(s().ReferenceSpectrum(18), s().BaseReference(18));
  EXPECT_EQ(s().ReferenceSpectrum(22), s().BaseReference(22));
  EXPECT_NEAR(ror()(kToneAmplitude, 1), 173.205, 1e-3);
}

// With the Run flag the band lines are first restored, the low side three band widths wide.
TEST_F(ToneOverlaysTest, BandRestoreCoversLines17To21) {
  BuildReferenceSpectrum(ctx);
  for (int i = 15; i <= 23; ++i) {
    s().ReferenceSpectrum(i) = 999;
    s().AbortTolerance(i) = 99;
  }
  ctx.state.tones.RorRunning = 1;  // pretest: nothing moves
  ApplyRandomOnRandom(ctx);
  for (int i : {17, 18}) {
    EXPECT_EQ(s().ReferenceSpectrum(i), s().BaseReference(i)) << i;
    EXPECT_EQ(s().AbortTolerance(i), 3.0f) << i;
  }
  for (int i : {15, 16, 22, 23}) EXPECT_EQ(s().ReferenceSpectrum(i), 999.0f) << i;
  EXPECT_EQ(ror()(kTonePresentFrequency, 1), 100.0f);
}

TEST_F(ToneOverlaysTest, TonePlacement) {
  struct Row {
    float freq;
    int firstLine, lastLine;
    int firstToleranceLine;  // +/-5 %: lines 19..21 at 100 Hz, 20..21 at 101 Hz
  };
  const Row rows[] = {{100, 20, 20, 19}, {101, 20, 21, 20}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.freq);
    sor()(kTonePresentFrequency, 1) = r.freq;
    forms.SetChecked("mnuTestControlSOR", true);
    BuildReferenceSpectrum(ctx);
    for (int i = r.firstLine; i <= r.lastLine; ++i) {
      EXPECT_FLOAT_EQ(s().ReferenceSpectrum(i), 99.0f) << i;
      EXPECT_FLOAT_EQ(s().DriveSpectrum(i), 99.0f) << i;
    }
    EXPECT_NE(s().ReferenceSpectrum(r.firstLine - 1), 99.0f);
    EXPECT_NE(s().ReferenceSpectrum(r.lastLine + 1), 99.0f);
    EXPECT_EQ(sor()(kToneLine, 1), static_cast<float>(r.lastLine));
    for (int i = r.firstToleranceLine; i <= 21; ++i) EXPECT_EQ(s().AbortTolerance(i), 6.0f) << i;
    EXPECT_EQ(s().AbortTolerance(22), 3.0f);
  }
  const float drive[] = {4950, 2475, 1650};
  for (int k = 1; k <= 3; ++k) EXPECT_FLOAT_EQ(sor()(kToneDrive, k), drive[k - 1]) << k;
}

TEST_F(ToneOverlaysTest, MetricLevels) {
  ctx.Params(22) = 1;
  forms.SetChecked("mnuTestControlROR", true);
  BuildReferenceSpectrum(ctx);
  EXPECT_NEAR(ror()(kToneAmplitude, 1), 17.667, 1e-3);
  forms.SetChecked("mnuTestControlROR", false);
  forms.SetChecked("mnuTestControlSOR", true);
  BuildReferenceSpectrum(ctx);
  EXPECT_NEAR(sor()(kToneAmplitude, 1), 10.098, 1e-4);
}

TEST_F(ToneOverlaysTest, ToneAboveTheLinesKeepsItsLineAndDrive) {
  sor()(kToneLine, 1) = 7;
  sor()(kToneDrive, 1) = 1234;
  sor()(kTonePresentFrequency, 1) = 2500;  // above line 400
  forms.SetChecked("mnuTestControlSOR", true);
  BuildReferenceSpectrum(ctx);
  EXPECT_EQ(sor()(kToneLine, 1), 7.0f);
  EXPECT_EQ(sor()(kToneDrive, 1), 1234.0f);
}

// Fields that have no root or logarithm are left out, so no NaN reaches a spectrum.
TEST_F(ToneOverlaysTest, NegativeLevelOrFrequencyIsSkipped) {
  ror()(kToneLevel, 1) = -3;
  sor()(kTonePresentFrequency, 2) = -200;
  sor()(kToneLowFrequency, 3) = -300;
  for (const char* item : {"mnuTestControlROR", "mnuTestControlSOR"}) {
    forms.checks.clear();
    forms.SetChecked(item, true);
    ctx.state.tones.RorRunning = 1;
    ctx.state.tones.SorRunning = 1;
    BuildReferenceSpectrum(ctx);
    BuildReferenceSpectrum(ctx);
    for (int i = 0; i <= 512; ++i) {
      ASSERT_TRUE(std::isfinite(s().ReferenceSpectrum(i))) << item << " " << i;
      ASSERT_TRUE(std::isfinite(s().DriveSpectrum(i))) << item << " " << i;
    }
  }
  forms.checks.clear();
  forms.SetChecked("mnuTestControlROR", true);
  BuildReferenceSpectrum(ctx);
  EXPECT_EQ(s().ReferenceSpectrum(20), s().BaseReference(20));  // band 1 left out
  EXPECT_NE(s().ReferenceSpectrum(40), s().BaseReference(40));  // band 2 placed
}

TEST_F(ToneOverlaysTest, SweepLawSteps) {
  struct Row {
    float type, direction, start, minutes, expected;
  };
  const Row rows[] = {
      {1, 1, 100, 0.08f, 102.8f},    // 0.5 octave/min for 4.8 s: x 1.028
      {1, -2, 200, 0.08f, 194.4f},   // down: x 0.972
      {0, 1, 100, 0.08f, 100.04f},   // linear 0.5 Hz/min: + 0.04 Hz
      {0, -2, 200, 0.08f, 199.96f},
  };
  for (const Row& r : rows) {
    ToneTable t = ror();
    t(kToneSweepType, 1) = r.type;
    t(kTonePresentDirection, 1) = r.direction;
    t(kTonePresentFrequency, 1) = r.start;
    AdvanceSweep(t, 1, r.minutes, 1);
    EXPECT_NEAR(t(kTonePresentFrequency, 1), r.expected, 1e-3) << r.type << " " << r.direction;
  }
}

TEST_F(ToneOverlaysTest, SweepTurnsAtTheLimitsAndStopsAfterItsSweeps) {
  ToneTable t = ror();
  AdvanceSweep(t, 1, 0.08f, 0);  // pretest: nothing moves
  EXPECT_EQ(t(kTonePresentFrequency, 1), 100.0f);
  const float minutes = 100;  // far past either limit
  AdvanceSweep(t, 1, minutes, 1);
  EXPECT_EQ(t(kTonePresentFrequency, 1), 500.0f);
  EXPECT_EQ(t(kTonePresentDirection, 1), -2.0f);
  EXPECT_EQ(t(kToneSweepsDone, 1), 0.5f);
  AdvanceSweep(t, 1, minutes, 1);
  EXPECT_EQ(t(kTonePresentFrequency, 1), 100.0f);
  EXPECT_EQ(t(kTonePresentDirection, 1), 1.0f);
  EXPECT_EQ(t(kToneSweepsDone, 1), 1.0f);
  AdvanceSweep(t, 1, minutes, 1);
  EXPECT_EQ(t(kTonePresentFrequency, 1), 100.0f);
  // A band that starts down at its lower limit turns up at its first step.
  ToneTable down = ror();
  down(kTonePresentDirection, 1) = 0;
  AdvanceSweep(down, 1, 0.08f, 1);
  EXPECT_EQ(down(kTonePresentFrequency, 1), 100.0f);
  EXPECT_EQ(down(kTonePresentDirection, 1), 1.0f);
}

// The step reads the clock: the time since the last step moves the band, and held time
// does not count at the next step.
TEST_F(ToneOverlaysTest, StepUsesTheClockAndRestartsTheSweepTime) {
  forms.SetChecked("mnuTestControlROR", true);
  BuildReferenceSpectrum(ctx);  // the re-initialisation before the test
  ctx.state.run.FullTestFlag = 1;
  ctx.state.run.Running = 1;
  BuildReferenceSpectrum(ctx);  // held: nothing moves
  clock.SetSecondsSinceMidnight(1000);
  BuildReferenceSpectrum(ctx);
  EXPECT_EQ(ror()(kTonePresentFrequency, 1), 100.0f);
  EXPECT_EQ(ctx.state.testClock.RorSweepStart, 1000.0f);
  ctx.state.tones.RorRunning = 1;
  clock.SetSecondsSinceMidnight(1004.8);
  BuildReferenceSpectrum(ctx);
  EXPECT_NEAR(ror()(kTonePresentFrequency, 1), 102.8, 1e-3);
  EXPECT_NEAR(ctx.state.tones.SweepMinutes, 0.08, 1e-5);
  EXPECT_NEAR(ctx.state.testClock.RorSweepStart, 1004.8, 1e-3);
}

// Across midnight the time of day falls back to 0; the sweep does not jump to a limit.
TEST_F(ToneOverlaysTest, SweepMinutesAcrossMidnight) {
  EXPECT_NEAR(SweepMinutesSince(10.0, 86390.0f), 20.0 / 60.0, 1e-4);
  EXPECT_NEAR(SweepMinutesSince(4.8, 0.0f), 0.08, 1e-6);
  BuildReferenceSpectrum(ctx);  // the re-initialisation before the test
  ctx.state.tones.SorRunning = 1;
  ctx.state.run.FullTestFlag = 1;
  ctx.state.run.Running = 1;
  ctx.state.testClock.SorSweepStart = 86397.6f;
  clock.SetSecondsSinceMidnight(2.4);
  forms.SetChecked("mnuTestControlSOR", true);
  BuildReferenceSpectrum(ctx);
  EXPECT_NEAR(sor()(kTonePresentFrequency, 1), 102.8, 1e-2);
}

// A sweep step taken the same instant as the last one moves nothing, at a time of day that a
// single-precision value would round up (the step would read as almost a day of minutes).
TEST_F(ToneOverlaysTest, NoStepAtTheSameInstantWhateverTheTimeOfDay) {
  forms.SetChecked("mnuTestControlROR", true);
  BuildReferenceSpectrum(ctx);
  ctx.state.run.FullTestFlag = 1;
  ctx.state.run.Running = 1;
  clock.SetSecondsSinceMidnight(50000.005);  // 50000.0078125 in single precision
  ctx.state.tones.RorRunning = 0;
  BuildReferenceSpectrum(ctx);  // the sweep time starts here
  ctx.state.tones.RorRunning = 1;
  BuildReferenceSpectrum(ctx);
  EXPECT_EQ(ctx.state.tones.SweepMinutes, 0.0f);
  EXPECT_EQ(ror()(kTonePresentFrequency, 1), 100.0f);
}

TEST(SweepTrigger, DegreesOfFreedom) {
  struct Row {
    float count, dof;
    bool due;
  };
  // Bitwise: every count with all of the D.O.F.'s bits set; the averages are cleared after
  // each step, so the count that first qualifies is the D.O.F. itself.
  const Row rows[] = {{16, 16, true},  {15, 16, false}, {8, 16, false},     {17, 16, true},
                      {1, 0, true},    {7, 0, true},    {16, 16.5f, false}, {32, 16.5f, false},
                      {8, 8, true},    {7, 8, false},   {15.5f, 16, true},  {14.5f, 16, false}};
  for (const Row& r : rows) EXPECT_EQ(SweepStepDue(r.count, r.dof), r.due) << r.count << " " << r.dof;
}

TEST_F(ToneOverlaysTest, SweepDueNeedsItemRunFlagAndFullLevelEqualizing) {
  ctx.state.spectra.AverageCounts(1) = 16;
  ctx.state.run.EqualizeFlag = 1;
  ctx.state.run.FullTestFlag = 1;
  ctx.state.tones.RorRunning = 1;
  forms.SetChecked("mnuTestControlROR", true);
  EXPECT_TRUE(RorSweepDue(ctx));
  EXPECT_FALSE(SorSweepDue(ctx));
  ctx.state.run.EqualizeFlag = 0;
  EXPECT_FALSE(RorSweepDue(ctx));
  ctx.state.run.EqualizeFlag = 1;
  ctx.state.tones.RorRunning = 0;
  EXPECT_FALSE(RorSweepDue(ctx));
}

TEST_F(ToneOverlaysTest, ActiveListEndsAtTheFirstEmptyBand) {
  EXPECT_EQ(ActiveToneCount(ror()), 3);
  ror()(kToneLowFrequency, 2) = 0;
  EXPECT_EQ(ActiveToneCount(ror()), 1);
  forms.SetChecked("mnuTestControlROR", true);
  BuildReferenceSpectrum(ctx);
  EXPECT_EQ(s().ReferenceSpectrum(60), s().BaseReference(60));  // band 3 at 300 Hz unused
}

TEST_F(ToneOverlaysTest, ResetPutsEveryBandBackAtItsStart) {
  ror()(kTonePresentFrequency, 2) = 333;
  ror()(kTonePresentDirection, 2) = -2;
  ror()(kToneSweepsDone, 2) = 0.5f;
  sor()(kTonePresentFrequency, 3) = 444;
  ResetSweepPositions(ctx.state.tones);
  EXPECT_EQ(ror()(kTonePresentFrequency, 2), 200.0f);
  EXPECT_EQ(ror()(kTonePresentDirection, 2), 1.0f);
  EXPECT_EQ(ror()(kToneSweepsDone, 2), 0.0f);
  EXPECT_EQ(sor()(kTonePresentFrequency, 3), 300.0f);
}

}  // namespace
}  // namespace qor8
