/*
 * Checks where the report's curves land on the page and which numbers they draw. The placement
 * tests call the x and y mappings on a fixed page and compare fractions of its width or height.
 * The style and last-point tests pin how a channel number picks its series and stroke, and where
 * printing stops. The derived-point tests fill a history by hand, check menu items on recording
 * forms and read back averages and transfer ratios. Transfer calls also write to the history and
 * the view, so their order within a test matters.
 */
#include "sine/report/response_curves.h"

#include <gtest/gtest.h>

#include "common/testing/case_names.h"
#include "common/testing/recording_forms.h"

namespace qor8 {
namespace {

// With 10000 units a side, the 0.0001 tolerance of the y cases is one page unit.
constexpr std::int16_t kW = 10000, kH = 10000;

// Fractions grow downward: 0.7 is the bottom line of the plot and 0.1 the top line.
struct LevelCase {
  const char* name;
  CurveStyle curve;
  float yStep;
  float yScale;
  double v;
  double yFraction;  // expected y / H
};
using testing::PrintTo;

class CurvePointYTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(CurvePointYTest, PlacesTheValueByTheCurvesLevelRule) {
  const LevelCase& c = GetParam();
  EXPECT_NEAR(CurvePointY(kH, c.yScale, c.yStep, c.curve, c.v) / kH, c.yFraction, 0.0001);
}

// At step 0, AverageOfOne gives 100 x 1 = 100 and 0.7 - 0.6 x 0.1315 x ln 100 = 0.3367. A drive of
// 0.0002 stands at 0.0002 x 20000 = 4 at step 0, but at 0.0002 x 2000 = 0.4 at step 1. The
// logarithm of 0.4 is negative, so the point falls below the bottom line, to 0.8831: levels that
// pass their test are held at the top only.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurvePointYTest,
    ::testing::Values(LevelCase{"ChannelAtTheStep0Floor", ChannelCurve(1), 0, 0.1315f, 0.01, 0.7},
                      LevelCase{"ChannelAtTheStep1Floor", ChannelCurve(9), 1, 0.333f, 0.1, 0.7},
                      LevelCase{"ChannelAboveTheTop", ChannelCurve(2), 3, 0.1315f, 5000, 0.1},
                      LevelCase{"AverageOfOne", AverageCurve(), 0, 0.1315f, 1.0, 0.3367},
                      LevelCase{"AverageBelowItsTestAtStep0", AverageCurve(), 0, 0.1315f, 0.05, 0.7},
                      LevelCase{"AverageJustAboveItsTest", AverageCurve(), 0, 0.1315f, 0.1000001, 0.5183},
                      LevelCase{"MinimumDriveAtStep0", DriveCurve(), 0, 0.1315f, 0.0001f, 0.7},
                      LevelCase{"MinimumDriveAtStep1", DriveCurve(), 1, 0.333f, 0.0001f, 0.7},
                      LevelCase{"SmallDriveAtStep0", DriveCurve(), 0, 0.1315f, 0.0002f, 0.5906},
                      LevelCase{"SmallDriveBelowTheBottomAtStep1", DriveCurve(), 1, 0.333f, 0.0002f, 0.8831},
                      LevelCase{"FullDriveAtStep0", DriveCurve(), 0, 0.1315f, 1, 0.1},
                      LevelCase{"TransferRatioOne", TransferCurve(), 0, 0.1315f, 1, 0.3367},
                      LevelCase{"LowestTransferAtStep0", TransferCurve(), 0, 0.1315f, 0.01, 0.7},
                      LevelCase{"LowestTransferAtStep1", TransferCurve(), 1, 0.333f, 0.01, 1.16},
                      LevelCase{"StepFromAFileMapsNoLevel", ChannelCurve(1), 7, 0.1315f, 1, 0.1}),
    testing::CaseName());

// 10 Hz lands at 0.1086 x 0.75 x ln 10 + 0.15 = 0.3375 of the width. 0 Hz has no finite logarithm
// and must take the left edge; 5000 Hz at scale 0.217 would reach about 1.54 and is held at 0.9.
TEST(CurvePointXTest, MapsLogFrequencyAndHoldsTheEdges) {
  EXPECT_FLOAT_EQ(CurvePointX(kW, 0.1086f, 10), static_cast<float>((0.1086f * 0.75 * std::log(10.0) + 0.15) * kW));
  EXPECT_FLOAT_EQ(CurvePointX(kW, 0.1086f, 1), 0.15f * kW);
  EXPECT_FLOAT_EQ(CurvePointX(kW, 0.1086f, 0), 0.15f * kW);
  EXPECT_FLOAT_EQ(CurvePointX(kW, 0.217f, 5000), 0.9f * kW);
}

// The series is the channel plus 1 up to channel 8 and plus 4 from channel 9, since the drive and
// reference series lie between. Channels 1 and 5 share colour 12, so only the stroke tells them
// apart.
TEST(ChannelCurveTest, SeriesColourAndStrokeOfEachChannel) {
  struct {
    int channel, series, color;
    bool dots;
  } const cases[] = {{1, 2, 12, false}, {2, 3, 13, false}, {4, 5, 9, false}, {5, 6, 12, true},
                     {8, 9, 9, true},   {9, 13, 12, false}, {12, 16, 9, false}, {13, 17, 12, true},
                     {16, 20, 9, true}};
  for (const auto& c : cases) {
    const CurveStyle s = ChannelCurve(c.channel);
    EXPECT_EQ(s.series, c.series) << c.channel;
    EXPECT_EQ(s.color, c.color) << c.channel;
    EXPECT_EQ(s.dots, c.dots) << c.channel;
  }
  EXPECT_EQ(TransferCurve().color, 10);  // the colour of its legend row
  EXPECT_EQ(DriveCurve().color, 14);
}

// The stored count is one past the last stored point, so 5 gives 4. A count beyond the history,
// such as 30000, still stops at 900.
TEST(LastPrintedPointTest, StopsAtTheLastPointThisTestStored) {
  ResponseHistory h;
  EXPECT_EQ(LastPrintedPoint(h), 0);
  h.StoredPointCount = 5;
  EXPECT_EQ(LastPrintedPoint(h), 4);
  h.StoredPointCount = 901;
  EXPECT_EQ(LastPrintedPoint(h), 900);
  h.StoredPointCount = 30000;
  EXPECT_EQ(LastPrintedPoint(h), 900);
}

class DerivedPointTest : public ::testing::Test {
 protected:
  ResponseHistory h;
  RecordingForms forms;
  SineDisplayState view;
};

// Item n belongs to channel n + 1, which is series n + 2. Items 0 and 2 give (0.5 + 1.5) / 2 = 1,
// leaving out channel 2's 9.
TEST_F(DerivedPointTest, AveragesTheCheckedChannels) {
  h.At(3, 2) = 0.5f;  // channel 1
  h.At(3, 3) = 9.0f;  // channel 2, not averaged
  h.At(3, 4) = 1.5f;  // channel 3
  EXPECT_EQ(PointAverage(h, forms, 3), 0.0f);
  forms.SetChecked("mnuViewAveResponse(0)", true);
  forms.SetChecked("mnuViewAveResponse(2)", true);
  EXPECT_FLOAT_EQ(PointAverage(h, forms, 3), 1.0f);
}

// Point 1 gives 4 / (5 x 0.5) = 1.6.
TEST_F(DerivedPointTest, TransferRatioOfTheCheckedSeriesHeldWithinItsLimits) {
  h.At(1, 2) = 4;      // channel 1
  h.At(1, 10) = 0.5f;  // drive
  forms.SetChecked("mnuViewTransferOut(0)", true);
  forms.SetChecked("mnuViewTransferIn(8)", true);  // 5 x the drive
  EXPECT_FLOAT_EQ(PointTransfer(h, forms, view, 1), 1.6f);
  EXPECT_FLOAT_EQ(view.TransferOutputLevel, 4);
  EXPECT_FLOAT_EQ(view.TransferInputLevel, 2.5f);
  EXPECT_FLOAT_EQ(h.At(1, 11), 0.0001f);  // the reference raised in place

  // 4000 / 0.005 is 800000, held at 200; at point 3, 0.00001 / 5 is 0.000002, held at 0.01.
  h.At(2, 2) = 4000;
  h.At(2, 10) = 0.001f;
  EXPECT_FLOAT_EQ(PointTransfer(h, forms, view, 2), 200);
  h.At(3, 2) = 0.00001f;
  h.At(3, 10) = 1;
  EXPECT_FLOAT_EQ(PointTransfer(h, forms, view, 3), 0.01f);
  EXPECT_FLOAT_EQ(PointTransfer(h, forms, view, 4), 1);  // no drive: input 0

  // No Output item checked: the output stored last stands.
  h.At(5, 2) = 3;
  h.At(5, 10) = 0.3f;
  EXPECT_FLOAT_EQ(PointTransfer(h, forms, view, 5), 2);
  forms.SetChecked("mnuViewTransferOut(0)", false);
  h.At(6, 2) = 99;
  h.At(6, 10) = 0.6f;
  // The view still holds output 3 from point 5, so the ratio is 3 / (5 x 0.6) = 1; reading point
  // 6's own 99 would give 33.
  EXPECT_FLOAT_EQ(PointTransfer(h, forms, view, 6), 1);
}

}  // namespace
}  // namespace qor8
