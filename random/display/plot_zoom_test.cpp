/*
 * Runs the zoom steps and the cursor read-out through `RandomScreen`, with test forms that record
 * drawing calls and a clock the test sets. The fixture draws the plot once, and each test then
 * changes a setting or a cursor position and checks the settings, captions and visibility that
 * follow.
 */
#include "random/display/plot_zoom.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "random/display/random_screen.h"
#include "random/display/testing/display_fixture.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_test_support.h"
#include "common/testing/case_names.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

class PlotZoomTest : public testing::RandomEngineTest {
 protected:
  // `screen` is already built when this body runs, although it is declared further down. The
  // refresh comes after the demo state is filled, so that the cursor tests have axes to read from.
  PlotZoomTest() {
    testing::FillDemoState(ctx, {.linesSetting = 0});
    screen.RefreshPlot();
  }
  RandomScreen screen{ctx};
};

// One step method with the setting it should change, and that setting's value before and after.
struct ZoomCase {
  const char* name;
  void (RandomScreen::*step)();
  int param;
  float from, to;
};

class ZoomSteps : public PlotZoomTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomSteps, MoveOneStepWithinTheLimitsAndRedraw) {
  const ZoomCase& c = GetParam();
  ctx.Params(c.param) = c.from;
  // Forgets the drawing done by the fixture's own refresh, so the checks below see only what the
  // step drew.
  forms.plot.ForgetCalls();
  forms.formSurface.ForgetCalls();
  (screen.*c.step)();
  EXPECT_EQ(ctx.Params(c.param), c.to);
  EXPECT_NE(std::find(forms.plot.Calls().begin(), forms.plot.Calls().end(), "CLEAR"),
            forms.plot.Calls().end());
  EXPECT_FALSE(forms.formSurface.Calls().empty()) << "the decade labels are redrawn";
}

// The cases at a limit have equal `from` and `to`, yet must still redraw. "Up" lowers the index:
// the top goes from 1 to 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, ZoomSteps,
    ::testing::Values(
        ZoomCase{"XInFrom3", &RandomScreen::ZoomXaxisIn, kParamXAxisRange, 3, 2},
        ZoomCase{"XInAtItsLimit", &RandomScreen::ZoomXaxisIn, kParamXAxisRange, 1, 1},
        ZoomCase{"XOutAtItsLimit", &RandomScreen::ZoomXaxisOut, kParamXAxisRange, 4, 4},
        ZoomCase{"XOutFrom2", &RandomScreen::ZoomXaxisOut, kParamXAxisRange, 2, 3},
        ZoomCase{"TopUpFrom1", &RandomScreen::StepYmaxUp, kParamYAxisTop, 1, 0},
        ZoomCase{"TopUpAtItsLimit", &RandomScreen::StepYmaxUp, kParamYAxisTop, 0, 0},
        ZoomCase{"TopDownAtItsLimit", &RandomScreen::StepYmaxDown, kParamYAxisTop, 4, 4},
        ZoomCase{"BottomUpAtItsLimit", &RandomScreen::StepYminUp, kParamYAxisBottom, 0, 0},
        ZoomCase{"BottomDownFrom1", &RandomScreen::StepYminDown, kParamYAxisBottom, 1, 2},
        ZoomCase{"BottomDownAtItsLimit", &RandomScreen::StepYminDown, kParamYAxisBottom, 4, 4}),
    testing::CaseName());

// Four steps are enough to reach index 4 from any start in 0 to 4.
TEST_F(PlotZoomTest, TopStepsDownFourTimesStopAtPointZeroOne) {
  for (int i = 0; i < 4; ++i) screen.StepYmaxDown();
  EXPECT_EQ(ctx.Params(kParamYAxisTop), 4);
  // Top and bottom at 0.01 give no decade count: the previous one stays, the bottom moves.
  EXPECT_EQ(ctx.state.display.PlotDecades, 1);
}

// The metric case traces the whole path: three quarters down a four-decade plot from 0.001 is one
// decade up, 0.01, and times 96.2 that reads .962.
struct CursorCase {
  const char* name;
  float units;
  double x, y;  // fractions of the inner width and the full height
  const char* caption;
};

class CursorReadout : public PlotZoomTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorReadout, ShowsFrequencyAndDensityAtThePress) {
  const CursorCase& c = GetParam();
  ctx.Params(kParamUnits) = c.units;
  clock.SetSecondsSinceMidnight(3600.5);
  // Hidden first, so the visibility check proves that the press showed it.
  forms.SetVisible("lblCursor", false);
  ctx.state.display.CursorX = static_cast<float>(c.x * forms.plot.ScaleWidth());
  ctx.state.display.CursorY = static_cast<float>(c.y * forms.plot.Height());
  screen.ShowPlotCursor();
  EXPECT_EQ(forms.Caption("lblCursor"), c.caption);
  EXPECT_TRUE(forms.Visible("lblCursor"));
  EXPECT_EQ(ctx.state.display.CursorTime, 3600.5f);
}

// Defaults: 5-2000 Hz, densities 0.001 to 10 over four decades.
INSTANTIATE_TEST_SUITE_P(
    Presses, CursorReadout,
    ::testing::Values(
        CursorCase{"EnglishMiddle", 0, 0.49999, 0.7499, "  Freq. = 100. Hz. , ASD = .01"},
        CursorCase{"HybridBottomLeftCorner", 2, 0, 1, "  Freq. = 5. Hz. , ASD = .001"},
        CursorCase{"MetricMiddle", 1, 0.49999, 0.7499, "  Freq. = 100. Hz. , ASD = .962"}),
    testing::CaseName());

// A units value of 5 yields no caption, but the label is still made visible with the text it had.
TEST_F(PlotZoomTest, UnknownUnitsShowThePreviousCaptionAgain) {
  forms.SetCaption("lblCursor", "before");
  forms.SetVisible("lblCursor", false);
  ctx.Params(kParamUnits) = 5;
  screen.ShowPlotCursor();
  EXPECT_EQ(forms.Caption("lblCursor"), "before");
  EXPECT_TRUE(forms.Visible("lblCursor"));
}

TEST(CursorReading, NoReadingBeforeTheAxesAreSet) {
  EXPECT_FALSE(ReadCursor(PlotGeometry{}, 9000, 5000, 100, 100).has_value());
}

}  // namespace
}  // namespace qor8
