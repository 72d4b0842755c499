#include "shock/report/report_text.h"

#include <gtest/gtest.h>

#include <charconv>

#include "common/testing/golden.h"
#include "common/testing/recorded_calls.h"
#include "shock/engine/shock_settings.h"
#include "shock/report/testing/report_fixture.h"

namespace qor8::testing {
namespace {

std::string Shortest(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

class ReportTextTest : public ShockReportTest {
 protected:
  void Print() {
    printer.page.ForgetCalls();
    PrintReportText(ctx, screen.State(), printer.page);
  }
  // The PRINT call of a text, or "" when it was not printed.
  std::string Printed(const std::string& text) const {
    for (const auto& c : PageCalls("PRINT ")) {
      if (c.ends_with(" " + text)) return c;
    }
    return {};
  }
  bool Has(const std::string& call) const {
    const auto& calls = printer.page.Calls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }
  // "PRINT x y #colour" of a text at page fractions.
  std::string At(double x, double y, int color, const std::string& text) const {
    const PageSize p = ReadPageSize(printer.page);
    return "PRINT " + Shortest(p.X(x)) + " " + Shortest(p.Y(y)) + " " +
           ColorText(PaletteColor(color)) + " " + text;
  }
};

// The English page of the pulse-like state, text by text.
TEST_F(ReportTextTest, EnglishPageMatchesGolden) {
  Print();
  ExpectGolden("texts_english.txt", printer.page.CallsText());
  EXPECT_EQ(printer.page.FontSize(), 10);
  EXPECT_EQ(screen.State().PlotWidth, 15840);
  EXPECT_EQ(ShockReportHeader(9).size(), 79u);
  EXPECT_EQ(Printed(ShockReportHeader(9)), At(0.12, 0.039, 0, ShockReportHeader(9)));
}

// The quantity titles and the two lowest level numbers by view and units: the numbers take the
// colour the title before them left (magenta in the time views, red in the spectrum view).
TEST_F(ReportTextTest, TitlesAndLowestNumbersByViewAndUnits) {
  const struct {
    float units;
    bool spectrum;
    const char* unit;
    const char* lastTitle;
    int titleColor;
    const char* numbers[2];
  } cases[] = {
      {0, false, "MSEC", "DISPLACEMENT- MILSp-p (X.05)", 5, {"-20", "-25"}},
      {1, false, "MSEC", "DISPLACEMENT- MMp-p (X5)", 5, {"-200", "-250"}},
      {2, false, "MSEC", "DISPLACEMENT- MMp-p (X.5)", 5, {"-20", "-25"}},
      {1, true, " HZ.", " SHOCK RESPONSE SPECTRUM ", 4, {" 5", " 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.units << " " << c.spectrum);
    ctx.Params(kParamUnits) = c.units;
    forms.SetChecked(kMnuViewSRS, c.spectrum);
    Print();
    EXPECT_EQ(Printed(c.unit), At(0.5, 0.71, 0, c.unit));
    EXPECT_EQ(Printed(c.lastTitle), At(0.23, c.spectrum ? 0.12 : 0.24, c.titleColor, c.lastTitle));
    EXPECT_TRUE(Has(At(0.1, 0.63, c.titleColor, c.numbers[0])));
    EXPECT_TRUE(Has(At(0.1, 0.69, c.titleColor, c.numbers[1])));
    EXPECT_EQ(Printed(ctx.state.plot.PlotTitle).empty(), c.spectrum);
    EXPECT_EQ(Printed(" 0"), At(0.13, 0.71, 0, " 0"));  // the origin in every view
  }
}

// Legend rows keep their places: with the upper group only rows 9 to 16 can print, from 0.36 H;
// a row's colour is set even when it does not print; monochrome prints every text black.
TEST_F(ReportTextTest, LegendByChannelGroupAndMonochrome) {
  CheckOnly({"mnuViewResponse(0)", "mnuViewResponse(8)", "mnuViewResponse(10)"});
  ctx.Params(kParamChannelGroup) = 2;
  Print();
  EXPECT_EQ(Printed("Ch#1---"), "");
  EXPECT_EQ(Printed("Ch#9---"), At(0.155, 0.36, 12, "Ch#9---"));
  EXPECT_EQ(Printed("Ch#11---"), At(0.155, 0.42, 4, "Ch#11---"));
  const auto& calls = printer.page.Calls();
  const auto row11 = std::find(calls.begin(), calls.end(), Printed("Ch#11---"));
  EXPECT_EQ(*(row11 - 2), "FORECOLOR " + ColorText(PaletteColor(13)));  // row 10's colour

  ctx.Params(kParamChannelGroup) = 3;
  Print();
  EXPECT_EQ(Printed("Ch#9---"), "");

  ctx.state.run.PrintColorMode = 1;
  ctx.Params(kParamChannelGroup) = 0;
  Print();
  for (const auto& c : PageCalls("PRINT ")) {
    EXPECT_NE(c.find(ColorText(PaletteColor(0))), std::string::npos) << c;
  }
}

// With every channel's legend row printed, no text of the page stands over another, in any
// view or unit system (texts measured by the recording page's fixed-width rule).
TEST_F(ReportTextTest, NoTextPrintsOverAnother) {
  std::vector<std::string> all;
  for (int k = 0; k < 16; ++k) all.push_back(ItemName("mnuViewResponse", k));
  for (const auto& item : all) forms.SetChecked(item, true);
  const struct {
    float units;
    bool spectrum;
  } cases[] = {{0, false}, {1, false}, {2, false}, {0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.units << " " << c.spectrum);
    ctx.Params(kParamUnits) = c.units;
    forms.SetChecked(kMnuViewSRS, c.spectrum);
    Print();
    struct Ink {
      double left, right, top, bottom;
      std::string text;
    };
    std::vector<Ink> inks;
    for (const auto& t : PrintedTexts(printer.page)) {
      const auto first = t.text.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      const auto last = t.text.find_last_not_of(' ');
      const auto& page = printer.page;
      inks.push_back({t.x + page.TextWidth(t.text.substr(0, first)),
                      t.x + page.TextWidth(t.text.substr(0, last + 1)), t.y, t.y + page.TextHeight(t.text),
                      t.text});
    }
    for (std::size_t i = 0; i < inks.size(); ++i) {
      for (std::size_t j = i + 1; j < inks.size(); ++j) {
        const Ink& a = inks[i];
        const Ink& b = inks[j];
        const bool over = a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        EXPECT_FALSE(over) << "\"" << a.text << "\" and \"" << b.text << "\"";
      }
    }
  }
}

// A Cancel after a failed status text leaves the rest unprinted and returns normally.
TEST_F(ReportTextTest, CancelEndsTheTexts) {
  printer.page.SetScaleSize(15840, 40000);
  dialogs.QueueAnswer(Answer::Cancel);
  Print();
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].title, "Error #  6 Occured");
  EXPECT_TRUE(PageCalls("PRINT").empty());
}

}  // namespace
}  // namespace qor8::testing
