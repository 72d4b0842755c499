/*
 * Checks the arithmetic that places points and levels on the plot, the clipping of segments to the
 * surface, and the grid. The mapping tests build a PlotMapping directly and compare plain numbers,
 * while the clipping and grid tests read back the calls a recording surface logged, as text with
 * coordinates and colour. Positions are those of a 7000 x 4455 plot, except on the clipping's 100
 * x 100 surface.
 */
#include "shock/display/plot_mapping.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/run_time_error.h"
#include "common/testing/recording_surface.h"
#include "shock/display/testing/screen_fixture.h"

namespace qor8 {
namespace {

// Doubling the X zoom factor or the rate halves the advance per point, so 50 points at 0.5 and 400
// at rate 4 reach the same x as 100 at 1. Levels divide likewise: 25 x 0.005 / 0.25 is half the
// height.
TEST(ShockPlotMapping, PointsAndLevelsFollowZoomAndUnits) {
  struct Case {
    float xScale, rate, yScale;
    int i;
    double x;
    double value, factor, y;
  } cases[] = {
      {1, 1, 1, 100, 0.783 * 7000, 100, kAccelFactor, 0},           // 100 g at the top
      {0.5f, 1, 0.25f, 50, 0.783 * 7000, -25, kAccelFactor, 4455},  // -25 g at the bottom
      {1, 4, 1, 400, 0.783 * 7000, 0, kAccelFactor, 2227.5},        // zero at mid-height
      {2, 8, 1, 1000, 7000 * 7.83 / 16, 1000, 0.0005, 0},           // displacement factor
  };
  for (const auto& c : cases) {
    const PlotMapping map(7000, 4455, c.xScale, c.rate, c.yScale);
    EXPECT_NEAR(map.X(c.i), c.x, 1e-6);
    EXPECT_NEAR(map.Y(c.value, c.factor), c.y, 1e-6);
  }
}

TEST(ShockPlotMapping, FactorsByUnits) {
  EXPECT_EQ(VelocityFactor(0), 0.005);
  EXPECT_EQ(VelocityFactor(1), 0.00127);
  EXPECT_EQ(VelocityFactor(2), 0.00127);
  EXPECT_EQ(DisplacementFactor(0), 0.0005);
  EXPECT_EQ(DisplacementFactor(1), 0.000127);
  EXPECT_EQ(DisplacementFactor(2), 0.000127);
}

TEST(ShockPlotMapping, ZeroZoomRaisesDivisionByZero) {
  EXPECT_THROW(PlotMapping(7000, 4455, 0, 1, 1), RunTimeError);
  EXPECT_THROW(PlotMapping(7000, 4455, 1, 1, 0), RunTimeError);
}

TEST(ShockPlotMapping, LargeWindowSizeFitsAndOverflowRaises) {
  EXPECT_EQ(RoundedSize(40000.4), 40000);
  EXPECT_THROW(RoundedSize(std::numeric_limits<double>::quiet_NaN()), RunTimeError);
}

// Four segments go in and two calls come out, so the second and third must draw nothing at all.
TEST(ShockPlotMapping, SegmentsAreClippedToTheSurface) {
  RecordingSurface s(100, 100);
  const Rgb c{};
  const double inf = std::numeric_limits<double>::infinity();
  ClippedLine(s, 100, 100, 50, 50, 150, 50, c);    // runs off the right edge
  ClippedLine(s, 100, 100, 150, 10, 250, 10, c);   // wholly off the surface
  ClippedLine(s, 100, 100, 0, 0, inf, 10, c);      // not finite
  ClippedLine(s, 100, 100, 50, -50, 50, 150, c);   // crosses top and bottom
  EXPECT_EQ(s.Calls(), (std::vector<std::string>{"LINE 50 50 100 50 #000000",
                                                 "LINE 50 0 50 100 #000000"}));
}

using testing::ShockScreenTest;

TEST_F(ShockScreenTest, GridHasTenDivisionsWithoutTopAndLeftLines) {
  screen.DrawPlotGrid();
  const auto& calls = plot.Calls();
  // The indexes below rely on this order of groups: calls 0-9, 10-29, 30-39 and 40-88.
  ASSERT_EQ(calls.size(), 10u + 20u + 10u + 49u);
  EXPECT_EQ(calls.front(), "LINE 0 4455 7000 4455 #008080");   // bottom edge
  EXPECT_EQ(calls[9], "LINE 0 445.5 7000 445.5 #008080");      // none at the top
  EXPECT_EQ(calls[30], "LINE 700 0 700 4455 #008080");         // none at x = 0
  EXPECT_EQ(calls[39], "LINE 7000 0 7000 4455 #008080");       // the right edge
  EXPECT_EQ(calls.back(), "LINE 6860 4299.075 6860 4455 #008080");
  EXPECT_EQ(screen.State().PlotWidth, 7000);
}

}  // namespace
}  // namespace qor8
