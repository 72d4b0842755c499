// Control spectrum, one equalization step, its limits and smoothing, tones, and the reset.

#include "random/engine/equalization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

// Starts from flat spectra at 400 lines: reference and control 1, drive 10. Scaling to the
// reference sum turns a drive of 10 into 1, so expected drive values read directly as correction
// factors.
class EqualizationTest : public testing::RandomEngineTest {
 protected:
  // Tests also call this inside their case loops to restore the flat spectra. It leaves the
  // correction gain, the tone table and the tone ratio alone, so a test sets those itself.
  void SetUp() override {
    ctx.Params(68) = 1;  // 400 lines
    ctx.Params(65) = 1;
    ctx.Params(31) = 5;
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    spectra.RangeMultiplier = 1.0f;
    // 100 is past the 50 averages of boost, and 100 & 31 and 100 & 7 both give 4, so neither
    // smoothing falls due.
    spectra.AverageCounts(1) = 100;  // no boost, no smoothing
    for (int i = 0; i <= spectra.SpectrumLength; ++i) {
      spectra.ReferenceSpectrum(i) = 1.0f;
      spectra.ControlSpectrum(i) = 1.0f;
      spectra.DriveSpectrum(i) = 10.0f;
    }
  }

  SpectraAndAverages& spectra = ctx.state.spectra;
};

TEST_F(EqualizationTest, ControlSpectrumIsTheMeanOrTheLargestOfTheControlChannels) {
  ctx.Params(43) = 2;  // channels 1 and 3 control, 2 not
  ctx.Params(44) = 1;
  ctx.Params(45) = 2;
  for (int k = 1; k <= 16; ++k) spectra.AverageCounts(k) = 4;
  spectra.ChannelSpectrumSums(1)(10) = 8;   // averaged 2
  spectra.ChannelSpectrumSums(2)(10) = 40;  // averaged 10, not a control channel
  spectra.ChannelSpectrumSums(3)(10) = 16;  // averaged 4
  struct Case {
    float mode;
    float expected;
  };
  // The mean is (2 + 4) / 2 = 3 and the largest 4; counting channel 2 as well would give 5.33 and
  // 10.
  for (const Case c : {Case{2, 3.0f}, Case{3, 4.0f}}) {
    ctx.Params(0) = c.mode;
    ComputeControlSpectrum(ctx);
    EXPECT_FLOAT_EQ(spectra.ControlSpectrum(10), c.expected) << "mode " << c.mode;
    EXPECT_EQ(spectra.ControlSpectrum(0), 0.0f);
  }
}

TEST_F(EqualizationTest, ControlSpectrumLeftAloneWithoutAveragesInManualOrWithoutControlChannels) {
  ctx.Params(0) = 2;
  spectra.AverageCounts(1) = 0;
  ComputeControlSpectrum(ctx);
  EXPECT_EQ(spectra.ControlSpectrum(0), 1.0f);  // returned at once

  for (int k = 1; k <= 16; ++k) spectra.AverageCounts(k) = 1;
  ctx.Params(0) = 1;  // Manual
  ComputeControlSpectrum(ctx);
  EXPECT_EQ(spectra.ControlSpectrum(5), 1.0f);

  for (const float mode : {2.0f, 3.0f}) {  // no channel selected: 0, no division by zero
    ctx.Params(0) = mode;
    ComputeControlSpectrum(ctx);
    EXPECT_EQ(spectra.ControlSpectrum(5), 0.0f) << "mode " << mode;
  }
}

TEST_F(EqualizationTest, OneStepCorrectsTheShapeAfterNormalisation) {
  ctx.state.levels.CorrectionGain = 1.0f;
  spectra.ControlSpectrum(50) = 2.0f;  // twice the reference ...
  spectra.ControlSpectrum(51) = 0.0f;  // ... and none, so the sums still match
  EqualizeDriveSpectrum(ctx);
  EXPECT_FLOAT_EQ(spectra.ReferenceSum, 399.0f);
  // The drive sum is 3990 against a reference sum of 399: 10 x 0.1 = 1.
  EXPECT_FLOAT_EQ(spectra.DriveSpectrum(10), 1.0f);   // only normalised to the reference sum
  EXPECT_FLOAT_EQ(spectra.DriveSpectrum(50), 0.5f);   // e = -1: halved
  EXPECT_FLOAT_EQ(spectra.DriveSpectrum(51), 1.5f);   // e = +1: 1.5 times
  EXPECT_FLOAT_EQ(spectra.ErrorSpectrum(50), -1.0f);
  EXPECT_EQ(spectra.DriveSpectrum(400), 10.0f);       // line L is not controlled
}

TEST_F(EqualizationTest, LowLinesAreBoostedDuringTheFirstFiftyAverages) {
  struct Case {
    float count;
    double line1, line2, line3;
  };
  for (const Case c : {Case{10, 1.4875, 1.375, 1.2625}, Case{60, 1.15, 1.15, 1.15}}) {
    SetUp();
    ctx.state.levels.CorrectionGain = 0.3f;
    for (int i = 1; i <= 3; ++i) spectra.ControlSpectrum(i) = 0.0f;
    spectra.ControlSpectrum(200) = 4.0f;  // keeps the control sum
    spectra.AverageCounts(1) = c.count;
    EqualizeDriveSpectrum(ctx);
    EXPECT_NEAR(spectra.DriveSpectrum(1), c.line1, 1e-5) << "count " << c.count;
    EXPECT_NEAR(spectra.DriveSpectrum(2), c.line2, 1e-5) << "count " << c.count;
    EXPECT_NEAR(spectra.DriveSpectrum(3), c.line3, 1e-5) << "count " << c.count;
  }
}

TEST_F(EqualizationTest, LineWithoutPositiveReferenceIsOnlyNormalisedAndHeld) {
  spectra.ReferenceSpectrum(60) = 0.0f;
  spectra.ReferenceSpectrum(61) = -1.0f;
  spectra.ReferenceSpectrum(62) = 4.0f;  // reference sum unchanged
  EqualizeDriveSpectrum(ctx);
  EXPECT_FLOAT_EQ(spectra.DriveSpectrum(60), 1.0f);
  EXPECT_FLOAT_EQ(spectra.DriveSpectrum(61), 1.0f);
  for (int i = 1; i < 400; ++i) ASSERT_TRUE(std::isfinite(spectra.DriveSpectrum(i))) << "line " << i;
}

TEST_F(EqualizationTest, DriveLinesStayWithinTheFloorAndTheDriveLimit) {
  ctx.state.levels.CorrectionGain = 1.0f;
  struct Case {
    float p31;
    float ceiling;
  };
  // 50 x sqrt(P(31)); a P(31) below 0.1 counts as 5; never above 900.
  for (const Case c : {Case{5, 111.803f}, Case{0.01f, 111.803f}, Case{-3, 111.803f}, Case{1000, 900.0f}}) {
    SetUp();
    // Set after SetUp, which writes 5. 50 x sqrt(5) = 111.803, while 50 x sqrt(1000) = 1581 is cut
    // to 900.
    ctx.Params(31) = c.p31;
    spectra.ReferenceSpectrum(20) = 5000.0f;  // wants far more drive than allowed
    spectra.ReferenceSpectrum(21) = 0.0001f;  // wants almost none
    // Normalisation brings this line to about 3008 and the correction to about 4500, so even the
    // ceiling of 900 is reached.
    spectra.DriveSpectrum(20) = 5000.0f;
    spectra.DriveSpectrum(21) = 0.0f;
    EqualizeDriveSpectrum(ctx);
    EXPECT_NEAR(spectra.DriveSpectrum(20), c.ceiling, 0.01) << "P(31) = " << c.p31;
    EXPECT_FLOAT_EQ(spectra.DriveSpectrum(21), 0.01f) << "P(31) = " << c.p31;
  }
}

TEST_F(EqualizationTest, SmoothingStartsFiveLinesAboveTheFirstBreakpointAndRunsTwiceWithDisplayAveraging) {
  spectra.LineSpacing = 1.25f;
  ctx.state.profile.BreakpointFreq(1) = 25.0f;  // line 20
  struct Case {
    float displayAveraging;
    double line26;
  };
  const double once = 3 * 0.33;
  const double twice = (1.0 + once + (once + 2.0) * 0.33) * 0.33;
  for (const Case c : {Case{0, once}, Case{1, twice}}) {
    SetUp();
    spectra.LineSpacing = 1.25f;
    ctx.state.profile.BreakpointFreq(1) = 25.0f;
    ctx.Params(67) = c.displayAveraging;
    // 31 meets both masks, 31 and 7, so P(67) = 1 brings a second pass. It is also below 50, but
    // the boost multiplies an error of 0.
    spectra.AverageCounts(1) = 31;
    EqualizeDriveSpectrum(ctx);
    EXPECT_FLOAT_EQ(spectra.DriveSpectrum(25), 1.0f);
    EXPECT_NEAR(spectra.DriveSpectrum(26), c.line26, 1e-5) << "P(67) = " << c.displayAveraging;
  }
}

TEST_F(EqualizationTest, ToneAmplitudesFollowTheirErrorAndTheirSumIsHeldAt30000) {
  ctx.forms.SetChecked("mnuTestControlSOR", true);
  auto& table = ctx.state.tones.SorTable;
  for (int k = 1; k <= 10; ++k) table(kToneDrive, k) = 4000.0f;  // reference amplitude 0
  EqualizeDriveSpectrum(ctx);
  // Zero errors leave the total at 40000, and 40000 / 30000 = 1.3333.
  EXPECT_NEAR(ctx.state.levels.SorDriveRatio, 1.33333f, 1e-5);
  for (int k = 1; k <= 10; ++k) EXPECT_NEAR(table(kToneDrive, k), 3000.0f, 0.01f) << "tone " << k;

  SetUp();
  ctx.state.levels.SorDriveRatio = 1.0f;
  // The other nine tones still hold 3000 from above, so with 1125 here the total is 28125, under
  // the limit.
  table(kToneDrive, 1) = 1000.0f;
  table(kToneAmplitude, 1) = 2.0f;  // control on its line is 1 after scaling: e = 0.5
  table(kToneLine, 1) = 40.0f;
  EqualizeDriveSpectrum(ctx);
  EXPECT_FLOAT_EQ(table(kToneDrive, 1), 1125.0f);
  EXPECT_EQ(ctx.state.levels.SorDriveRatio, 1.0f);  // total below 30000 keeps the ratio
}

TEST_F(EqualizationTest, ResetDriveSpectrumTiltsTheReference) {
  struct Case {
    float rangeMultiplier;
    double line400;
  };
  for (const Case c : {Case{1, 1.36}, Case{2, 1.36 * 1.12}}) {
    spectra.RangeMultiplier = c.rangeMultiplier;
    ResetDriveSpectrum(ctx);
    EXPECT_EQ(spectra.DriveSpectrum(0), 0.0f);
    EXPECT_FLOAT_EQ(spectra.DriveSpectrum(1), 0.9f);
    EXPECT_FLOAT_EQ(spectra.DriveSpectrum(99), 1.0f);
    EXPECT_NEAR(spectra.DriveSpectrum(400), c.line400, 1e-5) << "range multiplier " << c.rangeMultiplier;
  }
}

}  // namespace
}  // namespace qor8
