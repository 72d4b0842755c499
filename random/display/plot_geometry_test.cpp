/*
 * Checks the axis mapping with plain numbers and the drawn background with recording surfaces. The
 * first group builds a geometry through GeometryFor and compares positions, grid lines and the
 * handling of levels without a logarithm, with no screen involved. The PlotBackgroundTest group
 * draws through RandomScreen on a demo state and reads the recorded lines back by colour. There
 * the grid is drawn before the reference lines, because it sets the geometry they are mapped with.
 */
#include "random/display/plot_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "random/display/random_screen.h"
#include "random/display/testing/display_fixture.h"
#include "random/display/testing/display_test_support.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_test_support.h"
#include "common/testing/case_names.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

using testing::LinesOf;

// Starts from a default geometry and 3 decades, so settings outside the tables would leave those
// defaults in place; the decade count is not returned.
PlotGeometry GeometryFor(float range, float top, float bottom) {
  PlotGeometry g;
  std::int16_t decades = 3;
  ComputePlotGeometry(g, decades, range, top, bottom);
  return g;
}

struct MappingCase {
  const char* name;
  float range, top, bottom;
  double f, u;  // frequency and its position
  double v, w;  // line level and its position
};

class PlotMappingTable : public ::testing::TestWithParam<MappingCase> {};

TEST_P(PlotMappingTable, PlacesFrequencyAndLevel) {
  const MappingCase& c = GetParam();
  const PlotMapping m{9000, 5000, GeometryFor(c.range, c.top, c.bottom)};
  // The tolerances allow for scale factors rounded to four or five digits. The ones in twips
  // follow from these: 9000 * 2e-5 is about 0.2 and 5000 * 2e-4 is 1.
  EXPECT_NEAR(m.U(c.f), c.u, 2e-5);
  EXPECT_NEAR(m.Wv(c.v), c.w, 2e-4);
  EXPECT_NEAR(m.X(c.f), 9000 * c.u, 0.2);
  EXPECT_NEAR(m.Y(c.v), 5000 * (1 - c.w), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotMappingTable,
    ::testing::Values(
        // Defaults: 5-2000 Hz, densities 0.001 to 10 over four decades.
        MappingCase{"Default100HzAndDensity0p01", 3, 1, 1, 100, 0.49999, 10, 0.2501},
        MappingCase{"DefaultLeftEdgeAndBottom", 3, 1, 1, 5, 0, 3.16228, 0},
        MappingCase{"DefaultRightEdgeAndTop", 3, 1, 1, 2000, 0.99998, 316.228, 1.0003},
        // Zoomed in to 1-500 Hz with the top at 100 and the bottom at 0.000001: eight decades.
        MappingCase{"Zoomed1HzAndBottomOfEightDecades", 1, 0, 4, 1, 0, 0.1, 0},
        MappingCase{"Zoomed500HzAndDensity1", 1, 0, 4, 500, 0.99999, 100, 0.75020},
        MappingCase{"Widest10HzAndDensity0p1", 4, 2, 0, 10, 0, 31.6228, 0.5}),
    testing::CaseName());

TEST(PlotGeometry, LevelNotAboveZeroLiesOnTheBottomEdge) {
  const PlotMapping m{9000, 5000, GeometryFor(3, 1, 1)};
  EXPECT_EQ(m.Y(0), 5000);
  EXPECT_EQ(m.Y(-1), 5000);
  // NaN is not above 0 either, so it lies on the bottom edge instead of passing into the
  // coordinates.
  EXPECT_EQ(m.Y(std::nan("")), 5000);
}

// A curve's levels mapped together give each level's own y, bit for bit: the live curves
// draw through one and the reference lines through the other.
TEST(PlotGeometry, LevelsMappedTogetherGiveEachLevelsOwnY) {
  const PlotMapping m{9000, 5000, GeometryFor(4, 1, 2)};
  // Mixes ordinary levels with the extremes: nearly zero, huge, zero, negative, NaN and the
  // smallest float.
  const std::vector<float> levels = {0.1f, 3.16f, 1e-9f, 1e30f, 0, -2, std::nanf(""), 7.25f, 1e-45f};
  std::vector<double> ys(levels.size());
  m.Ys(levels, ys);
  for (std::size_t k = 0; k < levels.size(); ++k) {
    const double y = m.Y(levels[k]);
    // Compares bytes, which is stricter than == and would also hold for equal NaN results.
    EXPECT_EQ(std::memcmp(&ys[k], &y, sizeof y), 0) << levels[k];
  }
}

TEST(PlotGeometry, OutOfTableSettingsKeepThePreviousAxes) {
  PlotGeometry g;
  std::int16_t decades = 3;
  ComputePlotGeometry(g, decades, 2, 1, 1);
  // Range 7 has no entry and 0 - 4 + 4 = 0 decades has no scale, so the range and scale of the
  // call before remain while the floor follows the new bottom index 0.
  ComputePlotGeometry(g, decades, 7, 4, 0);  // no such range; top meets bottom: n = 0
  EXPECT_EQ(g.PlotFmin, 2);
  EXPECT_EQ(g.PlotKx, 0.16091f);
  EXPECT_EQ(decades, 4);
  EXPECT_EQ(g.PlotKy, 0.1086f);
  EXPECT_FLOAT_EQ(g.PlotLnFloor, static_cast<float>(std::log(0.01)));  // the floor moves
}

struct GridCase {
  const char* name;
  float range;
  int verticalLines;
};

class GridLineCounts : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridLineCounts, OneLinePerWholeMultipleWithinTheRange) {
  const PlotMapping m{9000, 5000, GeometryFor(GetParam().range, 1, 1)};
  EXPECT_EQ(GridLinesX(m).size(), static_cast<std::size_t>(GetParam().verticalLines));
  // Ten lines for each of four decades; the X range has no influence on them.
  EXPECT_EQ(GridLinesY(m, 4).size(), 40u);
}

// Lines at 10, 100 and 1000 Hz are drawn twice (last of one decade, first of the next).
INSTANTIATE_TEST_SUITE_P(Ranges, GridLineCounts,
                         ::testing::Values(GridCase{"From1To500", 1, 25},
                                           GridCase{"From2To1000", 2, 30},
                                           GridCase{"From5To2000", 3, 28},
                                           GridCase{"From10To4000", 4, 25}),
                         testing::CaseName());

TEST(PlotGeometry, GridOfOneToFiveHundredHz) {
  const PlotMapping m{1000, 1000, GeometryFor(1, 1, 1)};
  const auto xs = GridLinesX(m);
  std::vector<double> expected;
  // 10 and 100 stand twice, as they end one decade and begin the next.
  for (double g : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100,
                   200, 300, 400, 500}) {
    expected.push_back(std::min(1000.0, m.X(g)));
  }
  ASSERT_EQ(xs.size(), expected.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-9) << i;
}

class PlotBackgroundTest : public testing::RandomEngineTest {
 protected:
  PlotBackgroundTest() { testing::FillDemoState(ctx, {.linesSetting = 0}); }
  RandomScreen screen{ctx};
};

TEST_F(PlotBackgroundTest, RangeCodeZeroIsStoredAsThreeAndTheGridDrawn) {
  ctx.Params(kParamXAxisRange) = 0;
  screen.DrawPlotGrid();
  EXPECT_EQ(ctx.Params(kParamXAxisRange), 3);
  EXPECT_EQ(screen.State().geometry.PlotFmin, 5);
  EXPECT_EQ(screen.State().geometry.PlotFmax, 2000);
  // The decade count comes from the same call: the demo settings give four, which the 40
  // horizontal lines below rely on.
  EXPECT_EQ(ctx.state.display.PlotDecades, 4);
  EXPECT_EQ(LinesOf(forms.plot, "#008080").size(), 40u + 28u);
}

TEST_F(PlotBackgroundTest, ReferenceAndToleranceLinesFollowTheAbortLimitsMark) {
  screen.DrawPlotGrid();
  forms.plot.ForgetCalls();
  screen.DrawReferenceLines();
  // Curves run from the first profile line to LineCount - 1. The start is a single point, so there
  // is one segment for each line, the first rising from the bottom edge.
  const auto lines = ctx.state.spectra.LineCount - ctx.state.spectra.FirstProfileLine;
  EXPECT_EQ(LinesOf(forms.plot, "#FFFFFF").size(), static_cast<std::size_t>(lines));
  // Upper and lower tolerance lines share the colour, hence twice the number.
  EXPECT_EQ(LinesOf(forms.plot, "#FFFF00").size(), 2u * lines);

  forms.SetChecked("mnuViewAbort", false);
  ctx.Params(kParamPlotBackground) = 1;
  forms.plot.ForgetCalls();
  screen.DrawReferenceLines();
  EXPECT_EQ(LinesOf(forms.plot, "#000000").size(), static_cast<std::size_t>(lines));
  EXPECT_TRUE(LinesOf(forms.plot, "#FFFF00").empty());
}

TEST_F(PlotBackgroundTest, ReferenceStartsOnTheBottomEdgeAndIsFlooredAtPointOne) {
  screen.DrawPlotGrid();
  auto& s = ctx.state.spectra;
  // A level of 0 would lie on the bottom edge; the floor lifts it to 0.1 before it is mapped.
  s.ReferenceSpectrum(s.FirstProfileLine) = 0;
  forms.SetChecked("mnuViewAbort", false);
  forms.plot.ForgetCalls();
  screen.DrawReferenceLines();
  const PlotMapping m = OuterMapping(forms.plot, screen.State().geometry);
  ASSERT_EQ(forms.plot.Calls().front().rfind("POINT ", 0), 0u);
  const auto lines = LinesOf(forms.plot);
  // The start takes its x from the breakpoint at 10 Hz, not from the first line's own frequency.
  EXPECT_NEAR(lines.front().x1, m.X(10), 1e-3);  // from the first breakpoint on the bottom edge
  EXPECT_EQ(lines.front().y1, 5000);
  EXPECT_NEAR(lines.front().y2, m.Y(0.1), 1e-3);
}

TEST_F(PlotBackgroundTest, BreakpointAtZeroHertzStartsTheCurvesAtLineOne) {
  ctx.state.profile.BreakpointFreq(1) = 0;
  ctx.state.spectra.FirstProfileLine = 0;
  screen.DrawPlotGrid();
  forms.plot.ForgetCalls();
  screen.DrawReferenceLines();
  const PlotMapping m = OuterMapping(forms.plot, screen.State().geometry);
  const double line1 = m.X(ctx.state.spectra.LineSpacing * ctx.state.spectra.RangeMultiplier);
  const auto lines = LinesOf(forms.plot, "#FFFFFF");
  ASSERT_FALSE(lines.empty());
  EXPECT_NEAR(lines.front().x1, line1, 1e-3);
  // Start and first point share the same x, which makes the first segment vertical.
  EXPECT_NEAR(lines.front().x2, line1, 1e-3);
  // Looks at the tolerance lines too, since they pass through the same mapping.
  for (const auto& l : LinesOf(forms.plot)) EXPECT_TRUE(std::isfinite(l.x1 + l.x2 + l.y1 + l.y2));
}

// The reference lines are drawn again from the points of the last pass while nothing they
// depend on changed: after each change they are drawn as a display that never drew them.
TEST_F(PlotBackgroundTest, RedrawnReferenceLinesFollowEachChangeOfLevelsAndAxes) {
  struct Change {
    const char* what;
    void (*apply)(RandomContext&);
  };
  // The changes add up, because the state is not reset between them. Each touches a different
  // input of the kept points: levels, tolerances, scale, range and number of lines.
  const Change changes[] = {
      {"a reference level", [](RandomContext& c) { c.state.spectra.ReferenceSpectrum(c.state.spectra.LineCount / 2) *= 4; }},
      {"a tolerance", [](RandomContext& c) { c.state.spectra.AbortTolerance(c.state.spectra.LineCount / 3) += 3; }},
      {"the level axis", [](RandomContext& c) { c.Params(kParamYAxisTop) = 0; }},
      {"the frequency axis", [](RandomContext& c) { c.Params(kParamXAxisRange) = 1; }},
      {"the last line", [](RandomContext& c) { c.state.spectra.LineCount -= 20; }},
  };
  auto drawn = [&](RandomScreen& display) {
    // Changed axis settings reach the geometry only through the grid drawing, so it comes first;
    // its calls are then dropped from the comparison.
    display.DrawPlotGrid();
    forms.plot.ForgetCalls();
    display.DrawReferenceLines();
    return forms.plot.Calls();
  };
  for (const Change& change : changes) {
    // Fills the kept points before the change, so that the next drawing has something outdated to
    // reject.
    drawn(screen);
    change.apply(ctx);
    // A new screen has no kept points and must compute them, which makes its calls the reference.
    RandomScreen fresh{ctx};
    EXPECT_EQ(drawn(screen), drawn(fresh)) << "after changing " << change.what;
  }
}

TEST_F(PlotBackgroundTest, RefreshWhileRunningKeepsTheWindowLabels) {
  ctx.state.run.Running = 1;
  screen.RefreshPlot();
  // The strip has not been drawn in this test, so the annotation does not clear the window either.
  EXPECT_EQ(testing::CountCalls(forms.formSurface, "CLEAR"), 0);
  EXPECT_EQ(forms.plot.Calls().front(), "CLEAR");

  ctx.state.run.Running = 0;
  screen.RefreshPlot();
  // At rest the single clear comes from RefreshPlot itself; the annotation clears only during a
  // test.
  EXPECT_EQ(testing::CountCalls(forms.formSurface, "CLEAR"), 1);
}

}  // namespace
}  // namespace qor8
