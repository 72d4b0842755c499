#include "sine/report/reference_lines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/testing/error_number.h"
#include "sine/display/plot_geometry.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

constexpr std::int16_t kW = 10000, kH = 8000;

class PrintedReferenceTest : public testing::SineEngineTest {
 protected:
  PrintedReferenceTest() { SetDefaultParameters(ctx); }

  ReferenceVertex At(double f, const ReferenceVertex& previous = {}) {
    return PrintedReferenceVertex(ctx, view_, kW, kH, f, previous);
  }
  double X(double f) const { return kW * (0.15 + 0.75 * 0.1086f * std::log(f)); }
  double Y(double k, double level) const { return kH * (0.7 - 0.6 * 0.1315f * std::log(k * level)); }

  SineDisplayState view_;
};

TEST_F(PrintedReferenceTest, PlacesTheProfileLevelWithBandsOfTheAbortLimit) {
  // 5 Hz lies in the first segment: 500 mils pk-pk, 500 x 25 / 19560 g.
  const double level = static_cast<float>(500.0 * 25 / 19560);
  const ReferenceVertex v = At(5);
  EXPECT_NEAR(v.x, X(5), 1e-6);
  EXPECT_NEAR(v.y, Y(10, level), 1e-3);
  const double d = kH * 6 / (3 * 33.33 + 10);
  EXPECT_NEAR(v.du, d, 1e-9);
  EXPECT_NEAR(v.dl, d, 1e-9);

  ctx.Params(kSineYZoom) = 0;  // 0.01 g on the bottom edge, the three-decade band
  const ReferenceVertex v0 = At(5);
  EXPECT_NEAR(v0.y, Y(100, level), 1e-3);
  EXPECT_NEAR(v0.du, d, 1e-9);

  ctx.Params(kSineYZoom) = 1;
  ctx.Params(kSineAbortDb) = 3;
  EXPECT_NEAR(At(5).du, kH * 3 / (33.33 + 10), 1e-9);
}

TEST_F(PrintedReferenceTest, HoldsTheLinesInsideThePlotArea) {
  // 20 g at 5000 Hz on the Y step 1 scale (0.1 to 1 g) lies above the top edge.
  ctx.Params(kSineYZoom) = 1;
  view_.PlotYScale = 0.333f;
  const ReferenceVertex top = At(4000);
  EXPECT_DOUBLE_EQ(top.y, 0.1 * kH);
  EXPECT_EQ(top.du, 0);
  EXPECT_GT(top.dl, 0);
  EXPECT_DOUBLE_EQ(At(1e6).x, 0.9 * kW);

  // Near the bottom edge the lower band lies on the reference.
  ctx.state.profile.BreakpointLevel(5) = 0.11f;
  ctx.state.profile.BreakpointLevel(4) = 0.11f;
  EXPECT_EQ(At(100).dl, 0);
}

TEST_F(PrintedReferenceTest, AZoomStepOutsideTheRangeKeepsThePreviousPoint) {
  ctx.Params(kSineYZoom) = 7;
  const ReferenceVertex previous{1, 2345, 12, 34};
  const ReferenceVertex v = At(100, previous);
  EXPECT_NEAR(v.x, X(100), 1e-6);
  EXPECT_EQ(v.y, 2345);
  EXPECT_EQ(v.du, 12);
  EXPECT_EQ(v.dl, 34);
  EXPECT_DOUBLE_EQ(At(100).y, 0.1 * kH);  // first point: y 0, held at the top edge
}

TEST_F(PrintedReferenceTest, FindsSegmentsBeyondRow32) {
  // A 40-point profile of 1 g segments, but 4 g from row 35 on.
  auto& p = ctx.state.profile;
  for (int row = 1; row <= 40; ++row) {
    p.BreakpointFreq(row) = static_cast<float>(5 * row);
    p.BreakpointKind(row) = 3;
    p.BreakpointLevel(row) = row >= 35 ? 4.0f : 1.0f;
  }
  EXPECT_NEAR(At(50).y, Y(10, 1), 1e-3);
  EXPECT_NEAR(At(180).y, Y(10, 4), 1e-3);
  // Beyond the last breakpoint no segment holds the frequency: 0.1 g.
  EXPECT_NEAR(At(300).y, Y(10, 0.1f), 1e-3);
}

TEST_F(PrintedReferenceTest, ASegmentWithoutALevelRaisesInvalidCall) {
  ctx.state.profile.BreakpointLevel(2) = 0;
  EXPECT_EQ(ErrorNumberOf([&] { At(30); }), kErrInvalidCall);
  EXPECT_EQ(ErrorNumberOf([&] { At(0); }), kErrInvalidCall);  // a lower limit of 0 Hz
}

}  // namespace
}  // namespace qor8
