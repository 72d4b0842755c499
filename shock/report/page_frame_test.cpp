#include "shock/report/page_frame.h"

#include <gtest/gtest.h>

#include <map>

#include "shock/report/testing/report_fixture.h"

namespace qor8::testing {
namespace {

// Lines (or boxes) drawn in a colour, with the width and style in force when drawn.
struct PenCount {
  int lines = 0, boxes = 0;
};

// The frame on a page whose 0.15 W and 0.1 H end in a half: Left and Top go to the even
// neighbour; 16 border, join and plot-box lines and 16 boxes in the frame colour at width 3,
// 89 dotted grid and tick lines at width 1 in the grid colour; black in monochrome.
TEST_F(ShockReportTest, FrameLinesWidthsStylesAndColours) {
  for (const std::int16_t mode : {std::int16_t{2}, std::int16_t{1}}) {
    SCOPED_TRACE(mode);
    ctx.state.run.PrintColorMode = mode;
    printer.page.ForgetCalls();
    printer.page.SetScaleSize(15870, 12245);  // 0.15 W = 2380.5, 0.1 H = 1224.5
    PrintPlotFrame(ctx, screen.State(), printer.page);
    EXPECT_EQ(screen.State().PlotWidth, 15870);
    EXPECT_EQ(screen.State().PlotHeight, 12245);

    const std::string frame = ColorText(PaletteColor(mode == 2 ? 3 : 0));
    const std::string grid = ColorText(PaletteColor(mode == 2 ? 2 : 0));
    std::map<std::string, PenCount> counts;  // "width style colour"
    int width = 1;
    std::string style = "SOLID";
    for (const std::string& c : printer.page.Calls()) {
      if (c.rfind("DRAWWIDTH ", 0) == 0) width = std::stoi(c.substr(10));
      if (c.rfind("DRAWSTYLE ", 0) == 0) style = c.substr(10);
      const std::string key = std::to_string(width) + " " + style + " " + c.substr(c.rfind(' ') + 1);
      if (c.rfind("LINE ", 0) == 0) ++counts[key].lines;
      if (c.rfind("BOX ", 0) == 0) ++counts[key].boxes;
    }
    if (mode == 2) {
      EXPECT_EQ(counts["3 SOLID " + frame].lines, 16);
      EXPECT_EQ(counts["3 SOLID " + frame].boxes, 16);
      EXPECT_EQ(counts["1 DOT " + grid].lines, 89);
    } else {
      EXPECT_EQ(counts["3 SOLID " + frame].lines, 16);
      EXPECT_EQ(counts["1 DOT " + frame].lines, 89);
    }
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(printer.page.DrawWidth(), 1);
    EXPECT_EQ(printer.page.DrawStyle(), PenStyle::Solid);

    const auto lines = PageCalls("LINE ");
    // Plot box from (Left, Top); the first grid line on the top edge; the tenth vertical line
    // on the right edge; the first bottom tick from 0.69 H.
    EXPECT_EQ(Numbers(lines[12]), (std::vector<double>{2380, 1224, Sng(0.9 * 15870), 1224}));
    EXPECT_EQ(Numbers(lines[16]), (std::vector<double>{2380, 1224, Sng(0.9 * 15870), 1224}));
    EXPECT_EQ(Numbers(lines[16 + 10 + 20 + 9])[0], Sng(2380 + 0.75 * 15870));
    EXPECT_EQ(Numbers(lines[16 + 10 + 20 + 10]),
              (std::vector<double>{Sng(2380 + 0.015 * 15870), Sng(0.69 * 12245),
                                   Sng(2380 + 0.015 * 15870), Sng(0.7 * 12245)}));
  }
}

// A page beyond the 16-bit size is error 6 in the report's box; Cancel draws nothing.
TEST_F(ShockReportTest, FrameOfAnOversizedPageIsOverflow) {
  printer.page.SetScaleSize(32768, 12240);
  dialogs.QueueAnswer(Answer::Cancel);
  PrintPlotFrame(ctx, screen.State(), printer.page);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  6 Occured");
  EXPECT_TRUE(PageCalls("LINE").empty());
}

}  // namespace
}  // namespace qor8::testing
