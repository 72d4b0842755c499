#include "common/testing/case_names.h"
#include "shock/engine/pulse_synthesis.h"

#include <gtest/gtest.h>

#include <string>

#include "common/settings.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {
namespace {

// The defaults the synthesis reads: a 10 ms half-sine at 5.12 kHz (N = 51.2), automatic
// compensation, Normal load, positive polarity.
ParamsArray DefaultSetUp() {
  ParamsArray p{};
  for (const SettingDescriptor& d : ShockSettings()) p(d.index) = d.defaultValue;
  return p;
}

using testing::PrintTo;  // cases print as their names

struct ReferenceCase {
  const char* name;
  float shape;
  int element;
  float expected;  // within 0.05
};

class ReferencePulseTest : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReferencePulseTest, ElementAtTheBoundariesOfThePulse) {
  ParamsArray p = DefaultSetUp();
  p(kParamShape) = GetParam().shape;
  PulseTables t;
  GenerateShockPulse(t, p);
  EXPECT_NEAR(t.ReferencePulse(GetParam().element), GetParam().expected, 0.05f);
}

// N = 51.2: pre-pulse lobes 1 to 204, main pulse 205 to 255 (4.1N = 209.92, 4.5N = 230.4,
// 4.9N = 250.88), post-pulse lobes 256 to 460, nothing from 461 on. The automatic lobes of a
// half-sine are cut at 0.167 x 80 = 13.36; the main pulse is never cut.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ReferencePulseTest,
    ::testing::Values(ReferenceCase{"HalfSineElementZero", 1, 0, 0.0f},
                      ReferenceCase{"HalfSineFirstPreLobeStart", 1, 1, 4.9058f},
                      ReferenceCase{"HalfSineFirstPreLobeClipped", 1, 25, 13.36f},
                      ReferenceCase{"HalfSineSecondPreLobeClipped", 1, 100, -13.36f},
                      ReferenceCase{"HalfSineSecondPreLobeEnd", 1, 204, -1.3292f},
                      ReferenceCase{"HalfSineMainStart", 1, 205, 0.9817f},
                      ReferenceCase{"HalfSineMainPeakNotClipped", 1, 230, 79.976f},
                      ReferenceCase{"HalfSineMainEnd", 1, 255, 4.9061f},
                      ReferenceCase{"HalfSinePostLobeClipped", 1, 300, -13.36f},
                      ReferenceCase{"HalfSineSecondPostLobeEnd", 1, 460, 3.9270f},
                      ReferenceCase{"HalfSineRestIsZero", 1, 461, 0.0f},
                      ReferenceCase{"TpSawtoothEnd", 2, 255, 78.4375f},
                      ReferenceCase{"IpSawtoothStart", 3, 205, 79.6875f},
                      ReferenceCase{"TriangleBeforeApex", 4, 230, 78.75f},
                      ReferenceCase{"TriangleAfterApex", 4, 231, 78.125f},
                      ReferenceCase{"TrapezoidRise", 5, 209, 65.625f},
                      ReferenceCase{"TrapezoidTopStart", 5, 210, 80.0f},
                      ReferenceCase{"TrapezoidTopEnd", 5, 250, 80.0f},
                      ReferenceCase{"TrapezoidFall", 5, 251, 78.125f},
                      ReferenceCase{"QuarterSineEnd", 6, 255, 79.963f},
                      ReferenceCase{"ParabolicCuspBeforeApex", 7, 230, 77.5195f},
                      ReferenceCase{"ParabolicCuspLobeClipped", 7, 100, -6.8f},
                      ReferenceCase{"SineBurstLastElement", 8, 409, -0.0f},
                      ReferenceCase{"SineBurstRising", 8, 115, 47.669f},
                      ReferenceCase{"SineBurstEndsAtEightN", 8, 410, 0.0f}),
    testing::CaseName());

TEST(PulseSynthesisTest, CustomShapeIsUsedAsReadTimesEightyWithoutLobes) {
  ParamsArray p = DefaultSetUp();
  p(kParamShape) = 9;
  PulseTables t;
  for (int i = 0; i <= 1023; ++i) t.CustomWaveshape(i) = 0.5f;
  GenerateShockPulse(t, p);
  EXPECT_EQ(t.ReferencePulse(0), 40.0f);
  EXPECT_EQ(t.ReferencePulse(100), 40.0f);
  EXPECT_EQ(t.ReferencePulse(1023), 40.0f);
  EXPECT_EQ(t.ReferencePulse(1024), 0.0f);

  // The next synthesis of a classical shape starts from a zeroed table.
  p(kParamShape) = 1;
  GenerateShockPulse(t, p);
  EXPECT_EQ(t.ReferencePulse(0), 0.0f);
  EXPECT_EQ(t.ReferencePulse(1000), 0.0f);
}

TEST(PulseSynthesisTest, NonFiniteCustomValuesCountAsZero) {
  ParamsArray p = DefaultSetUp();
  p(kParamShape) = 9;
  PulseTables t;
  t.CustomWaveshape(3) = std::numeric_limits<float>::quiet_NaN();
  t.CustomWaveshape(4) = std::numeric_limits<float>::infinity();
  t.CustomWaveshape(5) = 3e38f;  // finite, but not times 80
  t.CustomWaveshape(6) = 1e30f;  // finite: the scale shrinks until the drive fits
  GenerateShockPulse(t, p);
  EXPECT_EQ(t.ReferencePulse(3), 0.0f);
  EXPECT_EQ(t.ReferencePulse(4), 0.0f);
  EXPECT_EQ(t.ReferencePulse(5), 0.0f);
  for (int i = 0; i <= 1024; ++i) {
    ASSERT_GE(t.DriveTable(i), 1) << i;
    ASSERT_LE(t.DriveTable(i), 255) << i;
  }
}

TEST(PulseSynthesisTest, ManualCompensationClipsTheLobesAtTheirOwnLevels) {
  ParamsArray p = DefaultSetUp();
  p(kParamCompensationMode) = 1;
  p(kParamPreCompensation) = 10;
  p(kParamPostCompensation) = 20;
  PulseTables t;
  GenerateShockPulse(t, p);
  EXPECT_NEAR(t.ReferencePulse(25), 8.0f, 1e-4f);
  EXPECT_NEAR(t.ReferencePulse(300), -16.0f, 1e-4f);
  EXPECT_NEAR(t.ReferencePulse(230), 79.976f, 0.01f);
  p(kParamCompensationMode) = 2;  // neither mode: the lobes are not cut
  GenerateShockPulse(t, p);
  EXPECT_NEAR(t.ReferencePulse(25), 79.97f, 0.05f);
}

TEST(PulseSynthesisTest, DriveTableStaysWithinItsRangeForEveryShapeRateAndLoad) {
  for (float shape = 1; shape <= 8; ++shape) {
    for (float code = 1; code <= 4; ++code) {
      for (float load = 0; load <= 4; ++load) {
        ParamsArray p = DefaultSetUp();
        p(kParamShape) = shape;
        p(kParamRateCode) = code;
        p(kParamLoad) = load;
        p(kParamDurationMs) = code == 4 ? 2.0f : 10.0f;
        PulseTables t;
        GenerateShockPulse(t, p);
        int largest = 0;
        for (int i = 0; i <= 1024; ++i) {
          ASSERT_GE(t.DriveTable(i), 1);
          ASSERT_LE(t.DriveTable(i), 255);
          largest = std::max(largest, std::abs(t.DriveTable(i) - 128));
        }
        EXPECT_GT(largest, 100) << "the scale shrank one step too far";
      }
    }
  }
}

// A 100 ms half-sine at 1.28 kHz with unclipped lobes: the early passes reach drive values just
// under 32767, whose offset words would not fit a 16-bit element (the sanitizer build catches
// such a conversion); the kept table is still all 8-bit words.
TEST(PulseSynthesisTest, LongPulseWithUnclippedLobesConvergesToEightBitWords) {
  for (const float polarity : {1.0f, 2.0f}) {
    ParamsArray p = DefaultSetUp();
    p(kParamDurationMs) = 100;
    p(kParamRateCode) = 1;
    p(kParamCompensationMode) = 1;
    p(kParamPreCompensation) = 0;
    p(kParamPostCompensation) = 0;
    p(kParamPolarity) = polarity;
    PulseTables t;
    GenerateShockPulse(t, p);
    EXPECT_GT(t.SynthesisPasses, 50);
    for (int i = 0; i <= 1024; ++i) {
      ASSERT_GE(t.DriveTable(i), 1) << i;
      ASSERT_LE(t.DriveTable(i), 255) << i;
    }
  }
}

TEST(PulseSynthesisTest, NegativePolarityMirrorsTheDriveAndKeepsTheReference) {
  ParamsArray p = DefaultSetUp();
  PulseTables positive, negative;
  GenerateShockPulse(positive, p);
  p(kParamPolarity) = 2;
  GenerateShockPulse(negative, p);
  for (int i = 0; i <= 1024; ++i) {
    ASSERT_EQ(negative.DriveTable(i) - 128, 128 - positive.DriveTable(i)) << i;
    ASSERT_EQ(negative.ReferencePulse(i), positive.ReferencePulse(i)) << i;
  }
}

TEST(PulseSynthesisTest, MinimumAndModerateLoadGiveTheSameTableAndLoadFactorsRoundToEven) {
  ParamsArray p = DefaultSetUp();
  const int expectedFactor[5] = {0, 0, 1, 2, 2};
  PulseTables minimum;
  for (int load = 0; load <= 4; ++load) {
    p(kParamLoad) = static_cast<float>(load);
    PulseTables t;
    GenerateShockPulse(t, p);
    EXPECT_EQ(t.LoadFactor, expectedFactor[load]) << load;
    if (load == 0) minimum = t;
    if (load == 1) {
      for (int i = 0; i <= 1024; ++i) ASSERT_EQ(t.DriveTable(i), minimum.DriveTable(i)) << i;
    }
  }
}

TEST(PulseSynthesisTest, TableDependsOnTheSetUpAloneNotOnTheLastPlot) {
  ParamsArray p = DefaultSetUp();
  PulseTables first, second;
  GenerateShockPulse(first, p);
  second.CurveVelocityPrev = 1234.0f;  // left by the plot's integration
  GenerateShockPulse(second, p);
  for (int i = 0; i <= 1024; ++i) ASSERT_EQ(second.DriveTable(i), first.DriveTable(i)) << i;
  EXPECT_EQ(second.SynthesisPasses, first.SynthesisPasses);
}

TEST(PulseSynthesisTest, SettingsOutOfRangeAreHeldAtUse) {
  ParamsArray p = DefaultSetUp();
  p(kParamRateCode) = 7;      // beyond the codes: the default 3
  p(kParamDurationMs) = 0;    // held at 0.5
  p(kParamLoad) = -3;         // beyond the codes: the default 2, Normal
  p(kParamShape) = std::numeric_limits<float>::quiet_NaN();  // default 1
  PulseTables t;
  GenerateShockPulse(t, p);
  EXPECT_EQ(t.RateMultiplier, 4.0f);
  EXPECT_FLOAT_EQ(t.PulseSamples, 0.5f * 1.28f * 4.0f);
  EXPECT_EQ(t.LoadFactor, 1);
  EXPECT_EQ(t.CompensationRatio, 0.167f);
  EXPECT_EQ(p(kParamRateCode), 7.0f);  // the stored value stays
}

}  // namespace
}  // namespace qor8
