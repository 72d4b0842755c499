/*
 * Checks the sine plot through a screen fixture that records drawing calls, captions and menu
 * marks. A test sets parameters by index, has the screen draw, then compares the display state or
 * the recorded calls with values worked out from the mapping. The order matters: a mapping built
 * from the screen's state has the right scales only after a draw has applied the zoom steps. Later
 * tests cover the pens, the legend, the zoom commands, the cursor read-out and the hooks for
 * report and picture.
 */
#include "sine/display/plot_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/number_format.h"
#include "common/run_time_error.h"
#include "common/testing/case_names.h"
#include "sine/display/testing/screen_fixture.h"

namespace qor8 {
namespace {

constexpr double kW = testing::kPlotW, kH = testing::kPlotH;
// A decade on either axis spans this number times the scale factor, as a fraction of the picture's
// width or height.
constexpr double kLn10 = 2.302585;

using testing::SineScreenTest;
using testing::PrintTo;  // cases print as their names

// The two steps are the input; the scales, the decade count and k are what they must lead to.
struct ZoomCase {
  const char* name;
  float xStep, yStep;
  float xScale, yScale;
  int decades;
  double k;
};

class ZoomGeometry : public SineScreenTest, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomGeometry, MapsFrequencyAndLevelAndDrawsItsGrid) {
  const ZoomCase c = GetParam();
  ctx.Params(kSineXZoom) = c.xStep;
  ctx.Params(kSineYZoom) = c.yStep;
  // Drawing the grid is what moves the new steps into the state, so it has to come before the
  // state is read and the mapping built.
  screen.DrawPlotGrid();
  const auto& s = screen.State();
  EXPECT_EQ(s.PlotXScale, c.xScale);
  EXPECT_EQ(s.PlotYScale, c.yScale);
  EXPECT_EQ(s.PlotDecades, c.decades);

  const SineMapping m = MappingFor(plot, s, c.yStep);
  EXPECT_DOUBLE_EQ(m.X(1), 0);
  EXPECT_NEAR(m.X(10), kW * c.xScale * kLn10, 0.01);
  EXPECT_NEAR(m.Y(1 / c.k), kH, 1e-9);  // the bottom edge is the level 1/k
  EXPECT_NEAR(m.Y(10 / c.k), kH * (1 - c.yScale * kLn10), 0.01);

  // Ten level lines a decade, nine frequency lines for each decade 0 to the X step.
  EXPECT_EQ(CountCalls("LINE", "#008080"), 10 * c.decades + 9 * (static_cast<int>(c.xStep) + 1));
}

// Y step 0 is the one case with k 100. X1Y0 expects 30 level lines and 18 frequency lines, 48 in
// all; X3Y3 expects 30 and 36.
INSTANTIATE_TEST_SUITE_P(EachZoomStep, ZoomGeometry,
                         ::testing::Values(ZoomCase{"X1Y0", 1, 0, 0.217f, 0.1315f, 3, 100},
                                           ZoomCase{"X2Y1", 2, 1, 0.145f, 0.333f, 1, 10},
                                           ZoomCase{"X3Y2", 3, 2, 0.1086f, 0.189f, 2, 10},
                                           ZoomCase{"X3Y3", 3, 3, 0.1086f, 0.1315f, 3, 10}),
                         testing::CaseName());

TEST_F(SineScreenTest, ZoomStepsOutsideTheirRangeFollowTheLiteralRules) {
  // This first draw leaves 0.333 and one decade in the state, which the out-of-range step 7 must
  // then keep.
  ctx.Params(kSineYZoom) = 1;
  screen.DrawPlotGrid();
  ctx.Params(kSineXZoom) = 0;
  ctx.Params(kSineYZoom) = 7;
  screen.DrawPlotGrid();
  EXPECT_EQ(ctx.Params(kSineXZoom), 3);  // 0 is drawn and stored as 3
  EXPECT_EQ(screen.State().PlotXScale, 0.1086f);
  EXPECT_EQ(screen.State().PlotYScale, 0.333f);  // kept from the step before
  EXPECT_EQ(screen.State().PlotDecades, 1);
  ctx.Params(kSineXZoom) = 5;
  screen.DrawPlotGrid();
  EXPECT_EQ(screen.State().PlotXScale, 0.217f);
  // Drops the lines of the earlier draws, so that the count below is that of one draw. Its 10
  // level lines come from the single decade still kept.
  plot.ForgetCalls();
  ctx.Params(kSineXZoom) = 1e9f;  // frequency lines stop at the fourth decade
  screen.DrawPlotGrid();
  EXPECT_EQ(CountCalls("LINE"), 10 + 9 * 4);
}

TEST_F(SineScreenTest, CursorOnAPictureOfNoSizeKeepsThePreviousCaption) {
  view.SetCaption("lblCursor", "before");
  // The inverse mapping divides by the width and height, so a picture of no size has no readable
  // position.
  plot.SetSize(0, 0);
  screen.ShowPlotCursor();
  EXPECT_EQ(view.Caption("lblCursor"), "before");
  EXPECT_TRUE(view.Visible("lblCursor"));
}

TEST_F(SineScreenTest, CoordinatesStayFiniteForLevelsAndFrequenciesAtOrBelowZero) {
  const SineMapping m = MappingFor(plot, screen.State(), 3);
  // 0, -1 and NaN all fail the test for a positive value and take the fixed far-off logarithm;
  // 1e-300 is positive and has a finite one, about -691.
  for (double v : {0.0, -1.0, std::nan(""), 1e-300}) {
    EXPECT_TRUE(std::isfinite(m.Y(v))) << v;
    EXPECT_TRUE(std::isfinite(m.X(v))) << v;
  }
  EXPECT_GT(m.Y(0), kH);  // below the picture, clipped there
}

TEST_F(SineScreenTest, GridResetsTheLivePensOfChannels1To4AverageAndDrive) {
  ctx.state.run.Frequency = 100;
  // Channel 5 and the transfer pen get odd values, so that a reset reaching too far would show.
  screen.State().Pens.PenY(5) = 123;
  screen.State().Pens.PenTransferY = 45;
  screen.DrawPlotGrid();
  const auto& pens = screen.State().Pens;
  // ln 100 times 0.1086 is 0.500, so the pen stands at half the width.
  EXPECT_NEAR(pens.PenX, kW * 0.1086 * std::log(100.0), 0.01);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(pens.PenY(k), kH);
  EXPECT_EQ(pens.PenAverageY, kH);
  EXPECT_EQ(pens.PenDriveY, kH);
  EXPECT_EQ(pens.PenY(5), 123);
  EXPECT_EQ(pens.PenTransferY, 45);
}

TEST_F(SineScreenTest, AbortMovesThePensAtTheWidestScaleWhateverTheZoom) {
  // At X step 1 the grid's own scale is 0.217, which would put 200 Hz at 1.15 widths, beyond the
  // right edge. The expected 0.1086 puts it at 0.575.
  ctx.Params(kSineXZoom) = 1;
  screen.DrawPlotGrid();
  ctx.state.run.Frequency = 200;
  auto& pens = screen.State().Pens;
  // Unlike the grid, this move must leave the drive pen alone; the 7 proves it.
  pens.PenDriveY = 7;
  screen.MovePensToFrequency();
  EXPECT_NEAR(pens.PenX, kW * 0.1086 * std::log(200.0), 0.01);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(pens.PenY(k), kH);
  EXPECT_EQ(pens.PenAverageY, kH);
  EXPECT_EQ(pens.PenDriveY, 7);
}

struct LegendCase {
  const char* name;
  float group;
  int checkedChannel;  // 0: none checked
  int positions;       // legend rows moved to
  int texts;           // legend rows printed
};

class Legend : public SineScreenTest, public ::testing::WithParamInterface<LegendCase> {};

TEST_P(Legend, PrintsTheCheckedChannelsOfTheShownGroup) {
  const LegendCase c = GetParam();
  ctx.Params(109) = c.group;
  // Menu items count from 0 and channels from 1, so item 11 is channel 12. A checkedChannel of 0
  // matches no item.
  for (int i = 0; i < 16; ++i) view.SetChecked(ItemName("mnuViewResponse", i), i + 1 == c.checkedChannel);
  screen.DrawPlotGrid();
  // A row is moved to for each channel of the shown group, checked or not: 16 for group 0, 8 for
  // group 1 or 2.
  EXPECT_EQ(CountCalls("POINT"), c.positions);
  int printed = 0;
  // The comparison adds 1 for each call that holds the channel text.
  for (const auto& call : plot.Calls()) printed += call.find(" Ch#") != std::string::npos;
  EXPECT_EQ(printed, c.texts);
  EXPECT_EQ(view.Caption("Label41"), "     ");
  EXPECT_EQ(view.Caption("Label44"), "     ");
}

INSTANTIATE_TEST_SUITE_P(ByGroupAndMark, Legend,
                         ::testing::Values(LegendCase{"Group0NoneChecked", 0, 0, 16, 0},
                                           LegendCase{"Group0Channel12Checked", 0, 12, 16, 1},
                                           LegendCase{"Group1Channel3Checked", 1, 3, 8, 1},
                                           LegendCase{"Group1Channel12CheckedNotShown", 1, 12, 8, 0},
                                           LegendCase{"Group2Channel12Checked", 2, 12, 8, 1},
                                           LegendCase{"Group2Channel3CheckedNotShown", 2, 3, 8, 0}),
                         testing::CaseName());

TEST_F(SineScreenTest, OtherCurveLabelsFollowAverageDriveAndTransferSettings) {
  struct Case {
    float average;
    bool drive;
    float transfer;
    const char *ave, *drv, *trans;
  };
  // The second case turns each setting the other way, so a label must also go back to blanks after
  // it was shown.
  for (const Case& c : {Case{3, true, 0, "Ave.-- ", "Drive-", "     "}, Case{0, false, 2, "     ", "     ", "Trans-"}}) {
    ctx.Params(55) = c.average;
    view.SetChecked("mnuViewDrive", c.drive);
    ctx.Params(56) = c.transfer;
    screen.DrawPlotGrid();
    EXPECT_EQ(view.Caption("Label45"), c.ave);
    EXPECT_EQ(view.Caption("Label46"), c.drv);
    EXPECT_EQ(view.Caption("Label47"), c.trans);
  }
}

TEST_F(SineScreenTest, ZoomCommandsHoldTheirBoundsAndStillRedraw) {
  struct Step {
    void (SineScreen::*command)();
    int param;
    float from, to;
  };
  // X stays within 1 to 3 and Y within 0 to 3. The steps at a bound have equal from and to; X 3 to
  // 2 and Y 1 to 0 are real moves.
  const Step steps[] = {{&SineScreen::ZoomXaxisOut, kSineXZoom, 3, 3}, {&SineScreen::ZoomXaxisIn, kSineXZoom, 1, 1},
                        {&SineScreen::ZoomXaxisIn, kSineXZoom, 3, 2},  {&SineScreen::ZoomYaxisOut, kSineYZoom, 3, 3},
                        {&SineScreen::ZoomYaxisIn, kSineYZoom, 0, 0},  {&SineScreen::ZoomYaxisIn, kSineYZoom, 1, 0}};
  for (const Step& s : steps) {
    ctx.Params(s.param) = s.from;
    // Without this, front() would be the first call of an earlier command, and a command that drew
    // nothing would pass.
    plot.ForgetCalls();
    (screen.*s.command)();
    EXPECT_EQ(ctx.Params(s.param), s.to);
    // Ends the test on an empty list, on which front() would be undefined.
    ASSERT_FALSE(plot.Calls().empty());
    EXPECT_EQ(plot.Calls().front(), "CLEAR");
  }
}

// The whole drawing of one redraw of the default profile, abort limits and four channels shown.
TEST_F(SineScreenTest, RefreshPlotDrawsTheRecordedPicture) {
  ctx.state.profile.SubTitle1 = "Sub-title one";
  ctx.state.profile.SubTitle2 = "Sub-title two";
  view.SetChecked("mnuViewAbort", true);
  for (int i = 0; i < 4; ++i) view.SetChecked(ItemName("mnuViewResponse", i), true);
  screen.RefreshPlot();
  ExpectGoldenDrawing("refresh_plot.txt");
}

// The case gives g, while shown is in the caption's units; the two differ in the Metric cases.
struct CursorCase {
  float xStep, yStep, units;
  double f, g;  // a point drawn at this frequency and level in g
  double shown;  // the level read back in the units shown
  const char* label;  // the caption text before the level
  const char* name;
};

class Cursor : public SineScreenTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(Cursor, ReadsBackWhatWasDrawnThere) {
  const CursorCase c = GetParam();
  ctx.Params(kSineXZoom) = c.xStep;
  ctx.Params(kSineYZoom) = c.yStep;
  ctx.Params(kSineUnits) = c.units;
  screen.RefreshPlot();
  // Built after RefreshPlot, so the point is placed with the scales that the cursor will use to
  // read it back.
  const SineMapping m = MappingFor(plot, screen.State(), c.yStep);
  // The cursor is held as float, so the read-back is compared as a formatted caption rather than
  // as exact numbers.
  screen.State().CursorX = static_cast<float>(m.X(c.f));
  screen.State().CursorY = static_cast<float>(m.Y(c.g));
  screen.ShowPlotCursor();
  EXPECT_EQ(view.Caption("lblCursor"), "  Freq. = " + FormatNumber(c.f, "####.#") + " Hz. " + c.label +
                                           FormatNumber(c.shown, "###.##"));
  EXPECT_TRUE(view.Visible("lblCursor"));
  EXPECT_EQ(screen.State().CursorTime, static_cast<float>(clock.SecondsSinceMidnight()));
}

// The Metric cases show g times 9.62: 5.5 reads 52.91 and 3.5 reads 33.67. Y step 0 changes the
// label from Acc to G. Hybrid shows the level unchanged, as English does.
INSTANTIATE_TEST_SUITE_P(
    EachZoomStepAndUnitSystem, Cursor,
    ::testing::Values(CursorCase{1, 1, 0, 47.3, 1.25, 1.25, ", Acc = ", "X1Y1English"},
                      CursorCase{2, 2, 1, 347.3, 5.5, 52.91, ", Acc = ", "X2Y2Metric"},
                      CursorCase{3, 3, 2, 2500, 12.5, 12.5, ", Acc = ", "X3Y3Hybrid"},
                      CursorCase{3, 0, 0, 812.5, 3.25, 3.25, ", G = ", "X3Y0English"},
                      CursorCase{3, 0, 1, 812.5, 3.5, 33.67, ", G = ", "X3Y0Metric"},
                      // The left edge reads 1 Hz, the bottom edge 0.1 (0.962 Metric; a tenth at step 0).
                      CursorCase{3, 3, 0, 1, 0.1, 0.1, ", Acc = ", "X3Y3EnglishCorner"},
                      CursorCase{3, 3, 1, 1, 0.1, 0.962, ", Acc = ", "X3Y3MetricCorner"},
                      CursorCase{3, 0, 1, 1, 0.01, 0.0962, ", G = ", "X3Y0MetricCorner"}),
    testing::CaseName());

TEST_F(SineScreenTest, CursorWithUnknownUnitsShowsThePreviousCaption) {
  view.SetCaption("lblCursor", "before");
  // The cases above use units 0 to 2; for 5 the old caption stays, yet the label is still made
  // visible.
  ctx.Params(kSineUnits) = 5;
  screen.ShowPlotCursor();
  EXPECT_EQ(view.Caption("lblCursor"), "before");
  EXPECT_TRUE(view.Visible("lblCursor"));
}

TEST_F(SineScreenTest, ReportAndPictureGoThroughTheHooksTheWindowGives) {
  screen.PrintReport();  // no report action yet: nothing happens
  // The two hooks differ when unset: saving a picture throws, while printing a report returns
  // quietly. Both checks must run before the hooks are set.
  EXPECT_THROW(screen.SavePlotPicture("plot.bmp"), RunTimeError);
  int reports = 0;
  std::string saved;
  // Both lambdas write to locals by reference, so the counter and the path can be checked after
  // the calls.
  screen.SetReportAction([&] { ++reports; });
  screen.SetPictureSaver([&](const std::string& path) { saved = path; });
  screen.PrintReport();
  screen.SavePlotPicture("plot.bmp");
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(saved, "plot.bmp");
}

}  // namespace
}  // namespace qor8
