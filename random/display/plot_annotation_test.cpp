/*
 * Checks the plot texts by drawing onto recording surfaces and reading back what was printed,
 * where and in which colour. The fixture fills a demo state and draws the grid first, because that
 * sets the decade count the label strip is spaced by. Parameterised cases cover the strip in the
 * three units, a change of units during a test, and the index arithmetic of the decade labels. The
 * remaining tests cover the legend, the run flag and the redraw of the decade labels alone.
 */
#include "random/display/plot_annotation.h"

#include <gtest/gtest.h>

#include "random/display/random_screen.h"
#include "random/display/testing/display_fixture.h"
#include "random/display/testing/display_test_support.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_test_support.h"
#include "common/testing/case_names.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

using testing::PrintedText;
using testing::PrintedTexts;

class PlotAnnotationTest : public testing::RandomEngineTest {
 protected:
  // No response curve is checked, so legend rows appear only where a test switches channels on.
  // The grid is drawn on the plot, which leaves the recording of the main window empty.
  PlotAnnotationTest() {
    testing::FillDemoState(ctx, {.linesSetting = 0, .checkedResponses = 0});
    screen.DrawPlotGrid();
  }
  std::vector<std::string> Texts(const RecordingSurface& s) const {
    std::vector<std::string> texts;
    for (const auto& t : PrintedTexts(s)) texts.push_back(t.text);
    return texts;
  }
  RandomScreen screen{ctx};
  // Label heights are fractions of this: decade label 0 is expected at 6210 * 0.76 = 4719.6.
  const double hm = 6210;  // the recording window's height
};

struct StripCase {
  const char* name;
  float units;
  std::vector<std::string> labels;  // bottom to top
  const char* unit;
};

class LabelStrip : public PlotAnnotationTest, public ::testing::WithParamInterface<StripCase> {};

// The strip prints the decade labels first and the three other texts after them, so those are
// found at n, n + 1 and n + 2, counted from the number of labels.
TEST_P(LabelStrip, DecadeLabelsAndTheUnitFollowTheUnits) {
  ctx.Params(kParamUnits) = GetParam().units;
  screen.DrawPlotAnnotation();
  const auto printed = PrintedTexts(forms.formSurface);
  // Decade labels, "ASD", the unit, the average marker.
  ASSERT_EQ(printed.size(), GetParam().labels.size() + 3);
  for (std::size_t k = 0; k < GetParam().labels.size(); ++k) {
    EXPECT_EQ(printed[k].text, GetParam().labels[k]);
    EXPECT_NEAR(printed[k].y, hm * (0.76 - 0.717 * static_cast<double>(k) / 4), 1e-6);
  }
  const std::size_t n = GetParam().labels.size();
  EXPECT_EQ(printed[n].text, "ASD");
  EXPECT_NEAR(printed[n].y, hm * (0.76 - 2.67 * 0.717 / 4), 1e-6);  // 2/3 above label 2
  EXPECT_EQ(printed[n + 1].text, GetParam().unit);
  EXPECT_EQ(printed[n + 1].color, "#000000");
  // With no average switched on the marker is five blanks, still printed and still in green.
  EXPECT_EQ(printed[n + 2].text, "     ");
  EXPECT_EQ(printed[n + 2].color, "#008000");
  EXPECT_EQ(ctx.state.display.AxisLabelTable(17), GetParam().unit);
  EXPECT_EQ(ctx.state.display.AxisLabelTable(11), "     ");
}

INSTANTIATE_TEST_SUITE_P(
    Units, LabelStrip,
    ::testing::Values(
        StripCase{"English", 0, {"10-3", "10-2", "0.1", "1.0", "10"}, "G^2/Hz."},
        StripCase{"Metric", 1, {"0.1", "1.0", "10", "100", "1000"}, "M^2/S^3"},
        StripCase{"Hybrid", 2, {"10-3", "10-2", "0.1", "1.0", "10"}, "G^2/Hz."}),
    testing::CaseName());

TEST_F(PlotAnnotationTest, LegendRowsStayFixedAndFollowTheChannelGroup) {
  ctx.board.SlaveBoardFlag = 1;
  // Menu items count from 0, so items 0, 2 and 9 are channels 1, 3 and 10.
  for (int k : {0, 2, 9}) forms.SetChecked("mnuViewResponse(" + std::to_string(k) + ")", true);
  ctx.Params(kParamChannelsShown) = 0;
  // Drops the calls recorded so far, so that the counts below cover a single drawing.
  forms.plot.ForgetCalls();
  screen.DrawPlotAnnotation();
  auto printed = PrintedTexts(forms.plot);
  ASSERT_EQ(printed.size(), 5u);  // three legend rows and the two sub-titles
  EXPECT_EQ(printed[0].text, "Ch#1 ---");
  EXPECT_EQ(printed[0].color, "#FF0000");
  EXPECT_EQ(printed[1].text, "Ch#3 ---");
  EXPECT_EQ(printed[1].color, "#800000");
  // A row keeps its own height when channels before it are off: channel 3 stays at 0.13 * 5000 =
  // 650 although channel 2 prints nothing.
  EXPECT_NEAR(printed[1].y, 0.13 * 5000, 1e-6);
  EXPECT_EQ(printed[2].text, "Ch#10 ---");
  EXPECT_NEAR(printed[2].y, 0.41 * 5000, 1e-6);
  EXPECT_EQ(printed[3].text, "SUB-TITLE ONE");
  EXPECT_EQ(printed[3].color, "#FFFFFF");

  ctx.Params(kParamChannelsShown) = 2;
  forms.plot.ForgetCalls();
  screen.DrawPlotAnnotation();
  printed = PrintedTexts(forms.plot);
  // Group 2 covers channels 9 to 16, which leaves channel 10 and the two sub-titles; channels 1
  // and 3 are still checked but not shown.
  ASSERT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[0].text, "Ch#10 ---");
  EXPECT_NEAR(printed[0].y, 0.41 * 5000, 1e-6);
}

TEST_F(PlotAnnotationTest, WhileRunningOnlyThePlotTextsAreDrawn) {
  ctx.state.run.Running = 1;
  forms.SetChecked("mnuViewAveResponse(1)", true);
  screen.DrawPlotAnnotation();
  EXPECT_TRUE(forms.formSurface.Calls().empty());
  // "Ave." is the text from the demo state. Finding it unchanged shows that the early return comes
  // before the table is written.
  EXPECT_EQ(ctx.state.display.AxisLabelTable(16), "Ave.") << "the marker waits for a stop";

  ctx.state.run.Running = 0;
  screen.DrawPlotAnnotation();
  EXPECT_EQ(ctx.state.display.AxisLabelTable(16), " Ave.-- ");
  // The marker is the last text of the strip, hence back().
  EXPECT_EQ(Texts(forms.formSurface).back(), " Ave.-- ");
}

struct RunningUnitsCase {
  const char* name;
  float from, to;
  std::vector<std::string> strip;  // what is printed on the window after the change; none: kept
};

class UnitsChangedWhileRunning : public PlotAnnotationTest,
                                 public ::testing::WithParamInterface<RunningUnitsCase> {};

// The strip drawn at rest stays through a test until the units change what it shows: then it
// is drawn again whole on a cleared window, so no part of the old unit text stays beside it.
TEST_P(UnitsChangedWhileRunning, StripFollowsTheUnitsInForce) {
  const RunningUnitsCase& c = GetParam();
  ctx.Params(kParamUnits) = c.from;
  // Drawn at rest, which records the units the strip was drawn in; without that record a running
  // test would leave the strip alone whatever the units.
  screen.DrawPlotAnnotation();
  ctx.state.run.Running = 1;
  forms.formSurface.ForgetCalls();
  ctx.Params(kParamUnits) = c.to;
  screen.DrawPlotAnnotation();
  EXPECT_EQ(Texts(forms.formSurface), c.strip);
  if (c.strip.empty()) return;
  EXPECT_EQ(forms.formSurface.Calls().front(), "CLEAR");
  // Entry 6 of the expected texts is the unit, after five decade labels and "ASD".
  EXPECT_EQ(ctx.state.display.AxisLabelTable(17), c.strip[6]);

  forms.formSurface.ForgetCalls();  // the next tick in the same units leaves it
  screen.DrawPlotAnnotation();
  EXPECT_TRUE(forms.formSurface.Calls().empty());
}

// English and hybrid print the same labels and unit, so the change from 0 to 2 expects an empty
// list: nothing is drawn.
INSTANTIATE_TEST_SUITE_P(
    Units, UnitsChangedWhileRunning,
    ::testing::Values(
        RunningUnitsCase{"MetricToEnglish", 1, 0,
                         {"10-3", "10-2", "0.1", "1.0", "10", "ASD", "G^2/Hz.", "     "}},
        RunningUnitsCase{"EnglishToMetric", 0, 1,
                         {"0.1", "1.0", "10", "100", "1000", "ASD", "M^2/S^3", "     "}},
        RunningUnitsCase{"HybridToMetric", 2, 1,
                         {"0.1", "1.0", "10", "100", "1000", "ASD", "M^2/S^3", "     "}},
        RunningUnitsCase{"EnglishToHybridShowsTheSame", 0, 2, {}}),
    testing::CaseName());

TEST_F(PlotAnnotationTest, YAxisLabelsRedrawOnlyTheDecadesOnAFreshStrip) {
  screen.DrawYAxisLabels();
  // The fore colour, font size and bold calls come first, so the fill is the fourth call. Its
  // edges follow from the window: 0.05 and 0.1 of the width are 474 and 948, and 0.8 of the height
  // 6210 is 4968.
  EXPECT_EQ(forms.formSurface.Calls()[3].rfind("BOXF 474 ", 0), 0u);
  EXPECT_NE(forms.formSurface.Calls()[3].find(" 948 4968 #F0F0F0"), std::string::npos);
  EXPECT_EQ(Texts(forms.formSurface),
            (std::vector<std::string>{"10-3", "10-2", "0.1", "1.0", "10"}));
  EXPECT_EQ(forms.formSurface.FontSize(), 12);
  EXPECT_TRUE(forms.formSurface.FontBold());
}

struct IndexCase {
  const char* name;
  int k;
  float bottom, units;
  int index;  // -1: none
};

class DecadeLabelIndexes : public ::testing::TestWithParam<IndexCase> {};

TEST_P(DecadeLabelIndexes, StayInsideTheTable) {
  const auto index = DecadeLabelIndex(GetParam().k, GetParam().bottom, GetParam().units);
  EXPECT_EQ(index.value_or(-1), GetParam().index);
}

// Worked from base - bottom + k, with base 7 for metric and 5 otherwise: 7 - 4 + 8 = 11 is still
// in the table, while 5 + 9 + 8 = 22 lies above its last index 20 and 5 - 6 + 0 = -1 below its
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecadeLabelIndexes,
    ::testing::Values(IndexCase{"DefaultBottomEnglish", 0, 1, 0, 4},
                      IndexCase{"DefaultTopMetric", 4, 1, 1, 10},
                      IndexCase{"MetricTopAt100ReadsBlankEntry11", 8, 4, 1, 11},
                      IndexCase{"BottomIndexTooLowFromAProfile", 8, -9, 0, -1},
                      IndexCase{"BottomIndexTooHighFromAProfile", 0, 6, 0, -1},
                      IndexCase{"BottomIndexNotWhole", 0, 1.5f, 0, -1}),
    testing::CaseName());

TEST_F(PlotAnnotationTest, BottomIndexOutOfRangePrintsNoLabelInsteadOfFailing) {
  // For k = 0 to 4 the index runs from -35 to -31, so no label has an entry. The decade count
  // stays at 4, because this call does not compute the geometry again.
  ctx.Params(kParamYAxisBottom) = 40;
  ASSERT_NO_THROW(screen.DrawYAxisLabels());
  EXPECT_TRUE(PrintedTexts(forms.formSurface).empty());
}

}  // namespace
}  // namespace qor8
