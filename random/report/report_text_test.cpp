#include "random/report/report_text.h"

#include <gtest/gtest.h>

#include "common/testing/case_names.h"
#include "common/testing/golden.h"
#include "common/testing/recorded_calls.h"
#include "random/display/random_screen.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_test_support.h"
#include "random/report/testing/report_test_state.h"

namespace qor8::testing {
namespace {

class ReportTextTest : public RandomEngineTest {
 protected:
  ReportTextTest() { MakeDemoReportState(ctx, view, forms); }

  // The y fraction of the printed text, or -1 when it was not printed.
  double YOf(const std::string& text) const {
    for (const std::string& call : page.Calls()) {
      double x, y;
      const std::size_t colorAt = call.find('#');
      if (std::sscanf(call.c_str(), "PRINT %lf %lf", &x, &y) == 2 && colorAt != std::string::npos &&
          call.substr(colorAt + 8) == text) {
        return y / 10000;
      }
    }
    return -1;
  }

  RandomDisplayState view;
  RecordingSurface page{10000, 10000};
};

TEST_F(ReportTextTest, DemoTextsMatchGolden) {
  ctx.state.display.AxisLabelTable(16) = " Ave.-- ";
  RecordingSurface letter(15840, 12240);
  PrintReportText(ctx, letter);
  ExpectGolden("report_text.txt", letter.CallsText());
  EXPECT_EQ(letter.FontSize(), 10);
  EXPECT_EQ(letter.ForeColor(), PaletteColor(2));
  EXPECT_EQ(ReportFooter(9).size(), 79u);
}

// Four decades: labels at 0.69 down to 0.09; the key, title, unit and marker between.
TEST_F(ReportTextTest, AxisTextPositionsForFourDecades) {
  const std::string labels[] = {"Ch#1", "Ch#2", "Ch#3", "Ch#4", "ASD", " Ave.-- ", "G^2/Hz."};
  for (int n = 11; n <= 14; ++n) ctx.state.display.AxisLabelTable(n) = labels[n - 11];
  ctx.state.display.AxisLabelTable(16) = " Ave.-- ";
  PrintReportText(ctx, page);
  const struct {
    const char* text;
    double y;
  } expected[] = {{"10-3", 0.69}, {"10-2", 0.54}, {"0.1", 0.39}, {"1.0", 0.24}, {"10", 0.09},
                  {"Ch#1", 0.1395}, {"Ch#2", 0.1905}, {"Ch#3", 0.5895}, {"Ch#4", 0.6405},
                  {"ASD", 0.2895}, {"G^2/Hz.", 0.3405}, {" Ave.-- ", 0.465}};
  for (const auto& e : expected) EXPECT_NEAR(YOf(e.text), e.y, 1e-4) << e.text;
}

struct DecadeLabelCase {
  const char* name;
  float units, top, bottom;         // `Params`(22), (52), (54)
  std::vector<std::string> labels;  // bottom to top, as the screen's strip shows them
};
using testing::PrintTo;  // cases print as their names

class PrintedDecadeLabels : public ReportTextTest,
                            public ::testing::WithParamInterface<DecadeLabelCase> {
 protected:
  // The texts at x 0.11 on the heights of the decades (0.69 - 0.6 i / D), bottom to top.
  std::vector<std::string> PageLabels() const {
    const int d = ctx.state.display.PlotDecades;
    std::vector<std::string> labels;
    for (const auto& t : testing::PrintedTexts(page)) {
      const double decade = (0.69 - t.y / 10000) * d / 0.6;
      if (std::abs(t.x - 1100) < 1e-6 && std::abs(decade - std::round(decade)) < 1e-6) {
        labels.push_back(t.text);
      }
    }
    return labels;
  }
};

// The page repeats the labels of the screen's strip in every unit system: the curves stand at
// the same height on both, so a plateau reads the same number on paper as on the screen.
TEST_P(PrintedDecadeLabels, RepeatTheScreensStrip) {
  const DecadeLabelCase& c = GetParam();
  ctx.Params(kParamUnits) = c.units;
  ctx.Params(kParamYAxisTop) = c.top;
  ctx.Params(kParamYAxisBottom) = c.bottom;
  RandomScreen screen(ctx);
  screen.DrawPlotGrid();
  screen.DrawPlotAnnotation();
  const auto strip = testing::PrintedTexts(forms.formSurface);
  ASSERT_GE(strip.size(), c.labels.size());
  for (std::size_t k = 0; k < c.labels.size(); ++k) EXPECT_EQ(strip[k].text, c.labels[k]) << k;

  PrintReportText(ctx, page);
  EXPECT_EQ(PageLabels(), c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    UnitsAndDecades, PrintedDecadeLabels,
    ::testing::Values(
        DecadeLabelCase{"English", 0, 1, 1, {"10-3", "10-2", "0.1", "1.0", "10"}},
        DecadeLabelCase{"Metric", 1, 1, 1, {"0.1", "1.0", "10", "100", "1000"}},
        DecadeLabelCase{"Hybrid", 2, 1, 1, {"10-3", "10-2", "0.1", "1.0", "10"}},
        // The top beyond the table's labels: the screen shows blanks there, so does the page.
        DecadeLabelCase{"MetricTopAbove1000", 1, 0, 1, {"0.1", "1.0", "10", "100", "1000", "     "}},
        DecadeLabelCase{"MetricSevenDecades", 1, 1, 4,
                        {"10-4", "10-3", "10-2", "0.1", "1.0", "10", "100", "1000"}},
        DecadeLabelCase{"EnglishOneDecade", 0, 3, 0, {"10-2", "0.1"}}),
    testing::CaseName());

// On a letter page, every text left of the plot box (the decade labels, the key, "ASD", the
// unit, the average marker) ends before the box's left edge in every unit system (texts
// measured by the recording page's fixed-width rule).
TEST_F(ReportTextTest, AxisTextsEndBeforeThePlotBox) {
  RecordingSurface letter(15840, 12240);
  for (const float units : {0.0f, 1.0f, 2.0f}) {
    ctx.Params(kParamUnits) = units;
    RandomScreen(ctx).DrawPlotAnnotation();  // the unit and marker texts of these units
    ctx.state.display.AxisLabelTable(16) = " Ave.-- ";
    letter.ForgetCalls();
    PrintReportText(ctx, letter);
    int left = 0;
    for (const auto& t : testing::PrintedTexts(letter)) {
      if (t.x >= 0.15 * 15840 || t.y < 0.08 * 12240 || t.y > 0.7 * 12240) continue;
      ++left;
      const std::string ink = t.text.substr(0, t.text.find_last_not_of(' ') + 1);
      EXPECT_LE(t.x + letter.TextWidth(ink), 0.15 * 15840) << units << ": " << t.text;
    }
    EXPECT_EQ(left, 5 + 3 + 4) << units;  // five labels, title, unit, marker, four key entries
  }
}

TEST_F(ReportTextTest, LegendRowsKeepTheirPlacesAndFollowTheGroup) {
  forms.SetChecked("mnuViewResponse(0)", false);
  forms.SetChecked("mnuViewResponse(9)", true);
  ctx.Params(109) = 2;
  PrintReportText(ctx, page);
  EXPECT_EQ(YOf("Ch#2 ---"), -1);
  EXPECT_NEAR(YOf("Ch#10 ---"), 0.39, 1e-6);
  page.ForgetCalls();
  ctx.Params(109) = 3;
  PrintReportText(ctx, page);
  EXPECT_EQ(YOf("Ch#10 ---"), -1);
}

TEST_F(ReportTextTest, MonochromeTextsAreBlackAndSmallRangesOmitTheKey) {
  ctx.state.display.PrintColorMode = 1;
  ctx.Params(52) = 3;  // one decade
  ctx.state.display.PlotDecades = 1;
  ctx.state.display.AxisLabelTable(11) = "Ch#1";
  PrintReportText(ctx, page);
  for (const std::string& call : page.Calls()) {
    if (call.rfind("PRINT", 0) == 0) {
      EXPECT_NE(call.find("#000000"), std::string::npos) << call;
    }
  }
  EXPECT_EQ(YOf("Ch#1"), -1);
  EXPECT_NEAR(YOf("     "), 0.99, 1e-6);  // the marker at the foot of the page
}

TEST_F(ReportTextTest, EmptyModelStillPrintsItsCaption) {
  ctx.state.profile.AccelModel.clear();
  PrintReportText(ctx, page);
  EXPECT_NEAR(YOf(" ACC.MODEL# "), 0.755, 1e-6);
}

}  // namespace
}  // namespace qor8::testing
