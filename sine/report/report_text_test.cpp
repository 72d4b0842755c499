#include "sine/report/report_text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class ReportTextsTest : public testing::SineEngineTest {
 protected:
  ReportTextsTest() { SetDefaultParameters(ctx); }

  // The last text placed at (fx, fy), "<unprinted>" when it prints nothing, or "<none>".
  std::string At(double fx, double fy) {
    std::string found = "<none>";
    for (const PageText& t : ReportTexts(ctx)) {
      if (t.fx == fx && t.fy == fy) found = t.printed ? t.text : "<unprinted>";
    }
    return found;
  }
  // The colour of the last legend row at height fy.
  int ColorAt(double fy) {
    int color = -2;
    for (const PageText& t : ReportTexts(ctx)) {
      if (t.fx == 0.155 && t.fy == fy) color = t.color;
    }
    return color;
  }
};

TEST_F(ReportTextsTest, CopiesCaptionsAndJoinsSettingsAtTheirPlaces) {
  view.SetCaption("lblLL", " L.LIMIT = 5. Hz.");
  view.SetCaption("lblTime", "12:00:00");
  view.SetCaption("Label17", "QorFileS.000");
  view.SetCaption("Label33", "G-PEAK");
  view.SetCaption("Label36", "10");
  view.SetCaption("lblTestTitle", "SINE TEST");
  ctx.Params(10) = 2.5f;
  ctx.state.profile.AccelModel = "";
  ctx.state.profile.AccelSerial = "A123";
  ctx.state.profile.SubTitle1 = "first";
  struct {
    double fx, fy;
    const char* text;
  } const cases[] = {
      {0.075, 0.755, " L.LIMIT = 5. Hz."},
      {0.2973, 0.855, "12:00:00"},
      {0.518, 0.855, " LIMITS = 6 DB."},
      {0.518, 0.905, "QorFileS.000"},
      {0.74, 0.755, " CH#1 = 10. MV/G"},
      {0.74, 0.805, " CH#2 = 2.5 MV/G"},
      {0.74, 0.855, " ACC. MODEL# "},
      {0.74, 0.905, " ACC. SERIAL# A123"},
      {0.05, 0.4, "G-PEAK"},
      {0.075, 0.2324, "10"},
      {0.147, 0.71, "1 "},
      {0.329, 0.71, "10 "},
      {0.866, 0.71, "10000 Hz."},
      {0.2, 0.07, "SINE TEST"},
      {0.12, 0.039, "Qor-8 SINE VIBRATION CONTROL        QOR-8 SYSTEMS        SPRINGFIELD"},
      {0.25, 0.09, "first"},
      {0.25, 0.12, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.fx, c.fy), c.text) << c.fx << " " << c.fy;
  // Status block, level labels, frequency labels, title, header, 16 + 3 legend rows, sub-titles.
  EXPECT_EQ(ReportTexts(ctx).size(), 16u + 8u + 5u + 1u + 1u + 19u + 2u);
}

TEST_F(ReportTextsTest, FrequencyLabelsFollowTheXZoomStep) {
  ctx.Params(51) = 1;
  EXPECT_EQ(At(0.512, 0.71), "10 ");
  EXPECT_EQ(At(0.878, 0.71), "100 ");
  ctx.Params(51) = 2;
  EXPECT_EQ(At(0.872, 0.71), "1000");
  ctx.Params(51) = 5;
  EXPECT_EQ(At(0.147, 0.71), "1 ");
  EXPECT_EQ(At(0.512, 0.71), "<none>");
  EXPECT_EQ(At(0.329, 0.71), "<none>");
}

TEST_F(ReportTextsTest, HeaderOnlyForItsEditionCodes) {
  EXPECT_FALSE(ReportHeader(10).empty());
  EXPECT_TRUE(ReportHeader(8).empty());
  ctx.state.run.EditionCode = 3;
  EXPECT_EQ(At(0.12, 0.039), "<none>");
}

TEST_F(ReportTextsTest, LegendRowsByChannelGroupCheckMarksAndColourMode) {
  view.SetChecked("mnuViewResponse(1)", true);
  view.SetChecked("mnuViewResponse(9)", true);
  view.SetChecked("mnuViewDrive", true);
  ctx.Params(55) = 1;
  EXPECT_EQ(At(0.155, 0.12), "<unprinted>");  // an unchecked channel keeps its row
  EXPECT_EQ(At(0.155, 0.15), "Ch#2---");
  EXPECT_EQ(At(0.155, 0.42), "<unprinted>");  // no transfer function chosen
  EXPECT_EQ(ColorAt(0.15), 0);                // monochrome

  ctx.state.run.PrintColorMode = 2;
  EXPECT_EQ(ColorAt(0.15), 13);
  EXPECT_EQ(ColorAt(0.63), 14);

  ctx.Params(109) = 1;  // channels 1-8
  EXPECT_EQ(At(0.155, 0.27), "<unprinted>");
  ctx.Params(109) = 2;  // channels 9-16: no row of 1-8
  EXPECT_EQ(At(0.155, 0.15), "<none>");
  ctx.Params(109) = 5;
  EXPECT_EQ(At(0.155, 0.12), "<none>");
}

// Every series checked: the average, drive and transfer rows follow the last channel row the
// group can print, and no legend row prints over another.
TEST_F(ReportTextsTest, DerivedLegendRowsFollowTheChannelRows) {
  for (int k = 0; k < 16; ++k) view.SetChecked(ItemName("mnuViewResponse", k), true);
  view.SetChecked("mnuViewDrive", true);
  ctx.Params(55) = 1;
  ctx.Params(56) = 1;
  const struct {
    float group;
    double average;  // the height of "Ave.---"; "Drive---" and "Trans---" 0.03 and 0.06 lower
  } cases[] = {{0, 0.60}, {1, 0.36}, {2, 0.60}, {5, 0.36}};
  for (const auto& c : cases) {
    ctx.Params(109) = c.group;
    EXPECT_EQ(At(0.155, c.average), "Ave.---") << c.group;
    EXPECT_EQ(At(0.155, c.average + 0.03), "Drive---") << c.group;
    EXPECT_EQ(At(0.155, c.average + 0.06), "Trans---") << c.group;
    std::map<double, std::string> rows;
    for (const PageText& t : ReportTexts(ctx)) {
      if (t.fx != 0.155 || !t.printed) continue;
      const auto [row, fresh] = rows.emplace(t.fy, t.text);
      EXPECT_TRUE(fresh) << c.group << ": " << t.text << " over " << row->second;
    }
  }
}

}  // namespace
}  // namespace qor8
