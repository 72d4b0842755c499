// The four drawing steps on a recorded page of 10000 x 8000 units.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "common/testing/recorded_calls.h"
#include "common/testing/recording_surface.h"
#include "sine/display/plot_geometry.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"
#include "sine/report/plot_frame.h"
#include "sine/report/reference_lines.h"
#include "sine/report/report_text.h"
#include "sine/report/response_curves.h"

namespace qor8::testing {
namespace {

const std::string kBlack = "#000000";

class PageStepsTest : public SineEngineTest {
 protected:
  PageStepsTest() { SetDefaultParameters(ctx); }

  // Points 1 to n stored by this test, from 10 Hz up in steps of 10 %: channel 1 at 1 g,
  // channel 5 at 2 g, channel 9 at 3 g, the drive at 0.01.
  void StoreSweep(int n) {
    ResponseHistory& h = ctx.state.history;
    float f = 10;
    for (int p = 1; p <= n; ++p, f *= 1.1f) {
      h.At(p, 1) = f;
      h.At(p, 2) = 1;
      h.At(p, 6) = 2;
      h.At(p, 13) = 3;
      h.At(p, 10) = 0.01f;
      h.At(p, 11) = 1;
    }
    // The count stands one past the last filled row: StoreSweep(20) sets 21, and the curves stop
    // at point 20. Whatever lies in row 21 must not be drawn.
    h.StoredPointCount = static_cast<std::int16_t>(n + 1);
  }
  int Count(const std::string& call) const { return CountCalls(page, call); }
  int Lines(const std::string& color) const { return static_cast<int>(LinesOf(page, color).size()); }

  SineDisplayState display;
  // The page keeps its calls across prints, so a test that prints again calls ForgetCalls first;
  // otherwise the counts would include the earlier print.
  RecordingSurface page{10000, 8000};
};

TEST_F(PageStepsTest, FrameOfTheDefaultZoomInMonochromeAndColour) {
  PrintPlotFrame(ctx, display, page);
  // 30 level lines are 3 decades of 10 multiples, and 36 frequency lines are 4 decades of 9. The
  // other 16 belong to the borders and the outline, as the colours below confirm.
  EXPECT_EQ(Count("LINE"), 16 + 30 + 36);
  EXPECT_EQ(Lines(kBlack), 16 + 30 + 36);
  EXPECT_EQ(Count("BOX"), 16);
  EXPECT_EQ(page.Calls().front(), "DRAWWIDTH 3");
  EXPECT_EQ(page.Calls()[1], "LINE 100 80 9900 80 #000000");  // outer border
  EXPECT_NE(std::find(page.Calls().begin(), page.Calls().end(), "LINE 1500 800 9000 800 #000000"),
            page.Calls().end());  // plot outline
  EXPECT_NE(std::find(page.Calls().begin(), page.Calls().end(), "BOX 740 6000 2740 6320 #000000"),
            page.Calls().end());
  EXPECT_EQ(page.DrawWidth(), 1);
  EXPECT_EQ(page.DrawStyle(), PenStyle::Solid);

  page.ForgetCalls();
  ctx.state.run.PrintColorMode = 2;
  PrintPlotFrame(ctx, display, page);
  EXPECT_EQ(Lines(ColorText(PaletteColor(3))), 16);
  EXPECT_EQ(Lines(ColorText(PaletteColor(2))), 66);
}

TEST_F(PageStepsTest, FrameFollowsTheZoomAndKeepsTheGridInsideThePlot) {
  ctx.Params(kSineXZoom) = 1;
  ctx.Params(kSineYZoom) = 1;
  ApplyZoomSteps(ctx.Params, display);
  PrintPlotFrame(ctx, display, page);
  // One step of zoom leaves one decade of 10 level lines, and decades 0 and 1 of 9 frequency lines
  // each.
  EXPECT_EQ(Count("LINE"), 16 + 10 + 18);

  // A zoom step from a file: the screen takes its narrowest scale; no line right of the plot.
  page.ForgetCalls();
  // PrintedFrequencyLines clamps 40000 to 3 before rounding it, so no error box comes up. The
  // screen scale does not match that step, which is why lines beyond the plot have to be left out.
  ctx.Params(kSineXZoom) = 40000;
  ApplyZoomSteps(ctx.Params, display);
  PrintPlotFrame(ctx, display, page);
  for (const RecordedLine& l : LinesOf(page)) {
    // Picks the lines that span the plot's height, from 0.1 H = 800 to 0.7 H = 5600; its right
    // edge is 0.9 W = 9000.
    if (l.y1 == 800 && l.y2 == 5600) {
      EXPECT_LE(l.x1, 9000);
    }
  }
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PageStepsTest, APageBeyond16BitsShowsOverflowAndCancelSkipsTheFrame) {
  // A width of 40000 does not fit a signed 16-bit value, whose top is 32767, so the frame fails
  // before its first line.
  page.SetScaleSize(40000, 8000);
  dialogs.QueueAnswer(Answer::Cancel);
  PrintPlotFrame(ctx, display, page);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  6 Occured");
  EXPECT_EQ(Count("LINE"), 0);
}

TEST_F(PageStepsTest, ReferenceAndAbortLinesOfTheDefaultProfile) {
  PrintReferenceLines(ctx, display, page);
  // 5 Hz to about 4960 Hz in steps of 2.1 %: 333 points, 332 segments of each line.
  EXPECT_EQ(Lines(kBlack), 3 * 332);
  const std::vector<RecordedLine> lines = LinesOf(page);
  // With W = 10000, 5 Hz lies near 2811. The cast to float repeats the precision of the recorded
  // coordinate; without it the exact comparison could fail.
  const double x5 = static_cast<float>(10000 * (0.15 + 0.75 * 0.1086f * std::log(5.0)));
  EXPECT_DOUBLE_EQ(lines.front().x1, x5);
  const double fLast = 5 * std::pow(1.021, 332);
  EXPECT_NEAR(fLast, 4960, 5);
  EXPECT_NEAR(lines.back().x2, 10000 * (0.15 + 0.75 * 0.1086f * std::log(fLast)), 0.01);

  page.ForgetCalls();
  ctx.state.run.PrintColorMode = 2;
  PrintReferenceLines(ctx, display, page);
  // In colour the 996 segments split by line: one line of 332 stays black and the other two share
  // palette colour 14.
  EXPECT_EQ(Lines(kBlack), 332);
  EXPECT_EQ(Lines(ColorText(PaletteColor(14))), 2 * 332);

  page.ForgetCalls();
  // The step after 5 Hz is 5 x 1.021 = 5.105, above 5.1. A single point is left, and one point
  // makes no segment.
  ctx.Params(kSineUpperLimit) = 5.1f;  // the first step passes the upper limit
  PrintReferenceLines(ctx, display, page);
  EXPECT_EQ(Count("LINE"), 0);
}

TEST_F(PageStepsTest, ASegmentWithoutLevelStopsTheLinesOnCancel) {
  ctx.state.profile.BreakpointLevel(3) = 0;  // 44.3 to 62.6 Hz
  // Retry runs the failing statement again with the level still 0, so a second box appears and
  // takes the Cancel. That is why two messages are expected.
  dialogs.QueueAnswer(Answer::Retry);
  dialogs.QueueAnswer(Answer::Cancel);
  PrintReferenceLines(ctx, display, page);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  5 Occured");
  // The lines stop at the last step below 44.3 Hz.
  int points = 0;
  // Repeats the 2.1 % steps from 5 Hz: 105 points lie below 44.3 Hz, making 104 segments for each
  // of the three lines, 312 in all. The lines advance together, so they stop at the same
  // frequency.
  for (double f = 5; f < 44.3f; f *= 1.021) ++points;
  EXPECT_EQ(Count("LINE"), 3 * (points - 1));
}

TEST_F(PageStepsTest, CurvesOfTheCheckedChannelsUpToTheLastStoredPoint) {
  StoreSweep(20);
  ctx.state.history.At(21, 1) = 500;  // left from an earlier test
  ctx.state.history.At(21, 2) = 1;
  ctx.state.history.At(4, 1) = 2;     // at 2 Hz: not drawn
  view.SetChecked("mnuViewResponse(0)", true);
  view.SetChecked("mnuViewResponse(4)", true);
  view.SetChecked("mnuViewResponse(8)", true);
  ctx.state.run.PrintColorMode = 2;
  // A foreground colour that no checked curve uses, so the first dot passes the colour check below
  // only if the curve passes its own colour.
  page.SetForeColor(PaletteColor(5));
  page.ForgetCalls();
  PrintResponsePlot(ctx, display, page);
  EXPECT_EQ(page.Calls().front(), "DRAWWIDTH 2");
  EXPECT_EQ(page.Calls().back(), "DRAWWIDTH 1");
  // Channel 1 in lines, channel 5 in dots, channel 9 in lines: 19 points each, a line
  // curve's first one a dot in its colour.
  EXPECT_EQ(Lines(ColorText(PaletteColor(12))), 2 * 18);
  EXPECT_EQ(Count("POINT"), 19 + 2);
  const double x500 = CurvePointX(10000, display.PlotXScale, 500);
  for (const RecordedLine& l : LinesOf(page)) EXPECT_NE(l.x2, x500);  // the earlier test's point
  const std::string start = page.Calls()[1];
  EXPECT_EQ(start.rfind("POINT", 0), 0u);
  EXPECT_NE(start.find(ColorText(PaletteColor(12))), std::string::npos) << start;

  page.ForgetCalls();
  ctx.Params(109) = 1;  // channels 1-8 only
  PrintResponsePlot(ctx, display, page);
  // Channel 9 falls away although its menu item is still checked, which halves the count.
  EXPECT_EQ(Lines(ColorText(PaletteColor(12))), 18);
  ctx.state.run.PrintColorMode = 1;
  page.ForgetCalls();
  PrintResponsePlot(ctx, display, page);
  EXPECT_EQ(Lines(kBlack), 18);
}

// A sweep begun above the first profile frequency: every line curve begins at the first point
// the test measured, none reaches back to the profile's start.
TEST_F(PageStepsTest, LineCurvesBeginAtTheFirstSweptPoint) {
  struct Case {
    const char* curve;
    std::function<void()> choose;
  } const cases[] = {
      {"channel 1", [&] { view.SetChecked("mnuViewResponse(0)", true); }},
      {"channel 9", [&] { view.SetChecked("mnuViewResponse(8)", true); }},
      {"average",
       [&] {
         ctx.Params(55) = 1;
         view.SetChecked("mnuViewAveResponse(0)", true);
       }},
      {"drive", [&] { view.SetChecked("mnuViewDrive", true); }},
      {"transfer",
       [&] {
         ctx.Params(56) = 1;
         view.SetChecked("mnuViewTransferOut(0)", true);
         view.SetChecked("mnuViewTransferIn(9)", true);
       }},
  };
  StoreSweep(10);  // from 10 Hz
  // Puts the profile's start left of the first stored point: 5 Hz lies near x = 2811, 10 Hz near
  // 3375. A curve drawn from the profile's start would fail the checks on x below.
  ctx.state.profile.BreakpointFreq(1) = 5;
  const float firstX = CurvePointX(10000, display.PlotXScale, 10);
  for (const Case& c : cases) {
    for (const char* item : {"mnuViewResponse(0)", "mnuViewResponse(8)", "mnuViewAveResponse(0)",
                             "mnuViewDrive", "mnuViewTransferOut(0)", "mnuViewTransferIn(9)"}) {
      // Checks and Params outlast a case, so all of them are cleared before one curve is chosen; a
      // leftover curve would add 9 more lines to the count.
      view.SetChecked(item, false);
    }
    ctx.Params(55) = ctx.Params(56) = 0;
    c.choose();
    page.ForgetCalls();
    PrintResponsePlot(ctx, display, page);
    const auto lines = LinesOf(page);
    // Ten stored points give 9 segments. The assertion also guards the front() below, which needs
    // a line to exist.
    ASSERT_EQ(lines.size(), 9u) << c.curve;
    EXPECT_FLOAT_EQ(static_cast<float>(lines.front().x1), firstX) << c.curve;
    for (const RecordedLine& l : lines) EXPECT_GE(static_cast<float>(l.x1), firstX) << c.curve;
  }
}

TEST_F(PageStepsTest, DerivedCurvesTakeTheirColours) {
  StoreSweep(10);
  ctx.state.run.PrintColorMode = 2;
  ctx.Params(55) = 1;
  view.SetChecked("mnuViewAveResponse(0)", true);
  view.SetChecked("mnuViewDrive", true);
  ctx.Params(56) = 1;
  view.SetChecked("mnuViewTransferOut(0)", true);
  view.SetChecked("mnuViewTransferIn(9)", true);
  PrintResponsePlot(ctx, display, page);
  // Each derived curve has 9 segments from 10 points, and the average and the transfer curve share
  // colour 10, so only their sum can be checked.
  EXPECT_EQ(Lines(ColorText(PaletteColor(10))), 2 * 9);  // average and transfer
  EXPECT_EQ(Lines(ColorText(PaletteColor(14))), 9);
  EXPECT_FLOAT_EQ(display.TransferRatio, 1);  // channel 1 over the reference, both 1 g
}

TEST_F(PageStepsTest, CancelInTheCurvesEndsThemAtWidth2) {
  StoreSweep(10);
  view.SetChecked("mnuViewResponse(0)", true);
  view.SetChecked("mnuViewResponse(1)", true);
  RecordingSurface wide{40000, 8000};  // beyond 16 bits: the first curve's page size overflows
  dialogs.QueueAnswer(Answer::Cancel);
  PrintResponsePlot(ctx, display, wide);
  // Two curves are checked but only one box appears: Cancel ends the whole run of curves, not just
  // the first. The closing return to width 1 is skipped with them.
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(CountCalls(wide, "LINE"), 0);
  EXPECT_EQ(wide.DrawWidth(), 2);
}

TEST_F(PageStepsTest, TextsAtTheirPlacesAndTheLegendInItsColours) {
  view.SetCaption("lblLL", " L.LIMIT = 5. Hz.");
  view.SetChecked("mnuViewResponse(1)", true);
  ctx.state.run.PrintColorMode = 2;
  // Starts the page in another colour, so the first recorded call shows the text step setting
  // black itself.
  page.SetForeColor(PaletteColor(5));
  page.ForgetCalls();
  PrintReportText(ctx, page);
  EXPECT_EQ(page.Calls().front(), "FORECOLOR #000000");
  const std::vector<PrintedText> texts = PrintedTexts(page);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, " L.LIMIT = 5. Hz.");
  // The place is (750, 6040), just inside the status box whose corner the frame test finds at
  // (740, 6000). Both steps must keep to the same page fractions.
  EXPECT_DOUBLE_EQ(texts[0].x, static_cast<float>(0.075 * 10000));
  EXPECT_DOUBLE_EQ(texts[0].y, static_cast<float>(0.755 * 8000));
  const auto ch2 = std::find_if(texts.begin(), texts.end(), [](const PrintedText& t) { return t.text == "Ch#2---"; });
  // Stops the test if the legend entry is missing, since the next line dereferences the iterator.
  ASSERT_NE(ch2, texts.end());
  EXPECT_EQ(ch2->color, ColorText(PaletteColor(13)));
  EXPECT_EQ(texts.back().color, kBlack);  // the sub-titles
  EXPECT_EQ(page.ForeColor(), PaletteColor(0));
}

}  // namespace
}  // namespace qor8::testing
