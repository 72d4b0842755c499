/*
 * Runs the page frame against a surface that records its drawing calls as text, then checks that
 * text. One test compares the whole call list with a golden file; the others count lines and boxes
 * by colour for several axis ranges, for the black print modes and for a page too large to
 * measure. The recording keeps growing, so a test that prints repeatedly clears it before each
 * print.
 */
#include "random/report/page_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "random/display/plot_geometry.h"
#include "random/engine/testing/random_test_support.h"
#include "random/report/testing/report_test_state.h"
#include "common/testing/golden.h"

namespace qor8::testing {
namespace {

class PageFrameTest : public RandomEngineTest {
 protected:
  PageFrameTest() { MakeDemoReportState(ctx, view, forms); }

  int CountCalls(const std::string& prefix, const std::string& suffix = {}) const {
    // Counts the calls that begin with the prefix and, if one is given, end with the suffix. The
    // size test comes first because a call shorter than the suffix would make the start position
    // wrap round.
    return static_cast<int>(std::count_if(
        page.Calls().begin(), page.Calls().end(), [&](const std::string& call) {
          return call.rfind(prefix, 0) == 0 &&
                 (suffix.empty() || (call.size() >= suffix.size() &&
                                     call.compare(call.size() - suffix.size(), suffix.size(),
                                                  suffix) == 0));
        }));
  }

  RandomDisplayState view;
  RecordingSurface page{15840, 12240};
};

TEST_F(PageFrameTest, DemoFrameMatchesGolden) {
  PrintPlotFrame(ctx, view, page);
  ExpectGolden("page_frame.txt", page.CallsText());
  EXPECT_EQ(page.DrawWidth(), 1);
  EXPECT_EQ(page.DrawStyle(), PenStyle::Solid);
}

// Grid lines in green: ten per decade across, whole multiples of the decades within the X
// range down (none at the top of the range).
TEST_F(PageFrameTest, GridLineCountsPerRange) {
  struct Case {
    float range, top, bottom;
    int vertical, horizontal;
  };
  // The expected counts follow the grid loops. In the first case the four passes give 1, 10, 10
  // and 3 vertical lines, 24 in all; horizontal lines are ten per decade.
  const Case cases[] = {
      {4, 1, 1, 24, 40},  // 10-90, 100-900 (10 and 100 twice), 1000-3000
      {3, 1, 1, 27, 40},  // 5-10, 10-100, 100-1000 (10 and 100 twice), none at 2000
      {2, 0, 0, 28, 40},  // 2-10, 10-100, 100-900
      {1, 0, 4, 24, 80},  // 1-10, 10-100, 100-400; eight decades
      {4, 4, 1, 24, 10},  // one decade
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    // Updates both inputs of the grid, the decade count and the axis geometry; changing just one
    // would mix two ranges.
    ComputePlotGeometry(view.geometry, ctx.state.display.PlotDecades, c.range, c.top, c.bottom);
    page.ForgetCalls();
    PrintPlotFrame(ctx, view, page);
    const std::string green = ColorText(PaletteColor(2));
    int vertical = 0, horizontal = 0;
    for (const std::string& call : page.Calls()) {
      double x1, y1, x2, y2;
      char color[16];
      // Other calls fail to fill all five fields and are skipped, as are lines of another colour
      // such as the borders.
      if (std::sscanf(call.c_str(), "LINE %lf %lf %lf %lf %15s", &x1, &y1, &x2, &y2, color) != 5 ||
          color != green) {
        continue;
      }
      if (x1 == x2) ++vertical;
      if (y1 == y2) {
        ++horizontal;
        EXPECT_GE(y1, 0.1 * 12240 - 0.5);
        EXPECT_LE(y1, 0.7 * 12240 + 0.5);
      }
    }
    EXPECT_EQ(vertical, c.vertical);
    EXPECT_EQ(horizontal, c.horizontal);
  }
}

TEST_F(PageFrameTest, MonochromeAndUnchosenModesDrawEveryLineBlack) {
  for (std::int16_t mode : {0, 1}) {
    ctx.state.display.PrintColorMode = mode;
    page.ForgetCalls();
    PrintPlotFrame(ctx, view, page);
    // Equal counts mean that no line has a colour other than black.
    EXPECT_EQ(CountCalls("LINE"), CountCalls("LINE", "#000000"));
    EXPECT_EQ(CountCalls("BOX", "#000000"), 16);
  }
}

TEST_F(PageFrameTest, PageBeyondSixteenBitsShowsOverflowAndCancelDrawsNothing) {
  // 40000 is above 32767, the largest 16-bit value, so reading the page size fails before anything
  // is drawn. A single message shows that the step was not tried again.
  page.SetScaleSize(40000, 12240);
  PrintPlotFrame(ctx, view, page);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  6 Occured");
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::RetryCancel);
  EXPECT_EQ(dialogs.messages[0].icon, Icon::Warning);
  EXPECT_EQ(CountCalls("LINE") + CountCalls("BOX"), 0);
}

}  // namespace
}  // namespace qor8::testing
