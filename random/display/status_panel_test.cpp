/*
 * Checks the captions, positions and visibility that a panel update leaves on the test forms. The
 * fixture sets known levels and each test changes a setting, the run state or the clock, runs
 * `UpdateStatusPanel` and reads the labels back. The clock and the edition captions are also
 * tested directly through their free functions.
 */
#include "random/display/status_panel.h"

#include <gtest/gtest.h>

#include <map>

#include "common/number_format.h"

#include "random/display/random_screen.h"
#include "random/display/testing/display_fixture.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_test_support.h"
#include "common/testing/case_names.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

class StatusPanelTest : public testing::RandomEngineTest {
 protected:
  // Demo mode is cleared because its text would replace the control mode caption in each test. The
  // levels are small round numbers, so that the expected captions can be worked out by hand.
  StatusPanelTest() {
    testing::FillDemoState(ctx, {.linesSetting = 0});
    ctx.state.run.DemoMode = 0;
    auto& l = ctx.state.levels;
    l.ReferenceGrms = 2.5f;
    l.ReferenceVel = 1.25f;
    l.ReferenceDisp = 10;
    l.MeasuredGrms = 2;
    l.MeasuredVel = 1;
    l.MeasuredDisp = 8;
    l.ControlRms = 1.5f;
    // A full path, to show that the caption carries the file name alone.
    ctx.state.profile.ProfileFileName = "/home/operator/profiles/QorFileR.123";
  }
  std::string Caption(const char* label) const { return forms.Caption(label); }
  RandomScreen screen{ctx};
};

TEST_F(StatusPanelTest, CaptionsAfterStartUp) {
  screen.UpdateStatusPanel();
  // The label names are the keys, so a failure reports which label differs.
  const std::map<std::string, std::string> expected = {
      {"lblAbort", " ABORT = 6. DB."},
      {"lblPreTest", " PRETEST = -6. DB."},
      {"lblFilter", " FILTER = NONE   "},
      {"lblLoop", " LOOP # = 8"},
      {"lblTest", " Test = 0:00:10:00"},
      {"lblTime", " 00:00:00"},
      {"lblDate", " 2023-03-15"},
      {"lblDref", " Dref = 10. MILS "},
      {"lblVref", " Vref = 1.25 IPS-PK"},
      {"lblAref", " Gref = 2.5 G-RMS "},
      {"lblDisp", " DISP. = 8.0 MILS "},
      {"lblVel", " VEL. = 1.00 IPS-PK"},
      {"lblAccBottom", " ACC. = 2.00 G-RMS "},
      {"lblComp", " RmsCur = 1.50 Grms"},
      {"LblAcc", "  2.00"},
      {"lblProfile", " QorFileR.123"},
      {"lblControlMode", "   AUTOMATIC"},
      {"Label45", "AVERAGE "},
      {"lblMode", "  MODE "},
      {"LblX8", "1000"},
  };
  for (const auto& [label, caption] : expected) EXPECT_EQ(Caption(label.c_str()), caption) << label;
  // The timing flag is off, so the panel leaves this label as it found it.
  EXPECT_EQ(forms.Caption("lblElapsedTime"), "") << "the clock does not run";
  EXPECT_EQ(forms.Value("Gauge1"), 70);
  // The summands are the column widths of the caption, 85 in all. The edition test at the end cuts
  // its blank columns at 31 and 56 from the same layout.
  EXPECT_EQ(forms.Caption("frmTam").size(), 31u + 10 + 15 + 14 + 15);
  EXPECT_EQ(ctx.state.display.AxisLabelTable(17), " G^2/Hz");
}

// Lists only the labels a case cares about; the others are not checked.
struct UnitsCase {
  const char* name;
  float units;
  std::map<std::string, std::string> captions;
};

class StatusUnits : public StatusPanelTest, public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(StatusUnits, LevelsInTheChosenUnits) {
  ctx.Params(kParamUnits) = GetParam().units;
  // A factor other than 1 shows which labels it reaches. In metric units the reference
  // displacement is 10 * 4 * 0.0254 = 1.016, shown as 1.02, while the measured 8 mils become
  // 0.2032, shown as .2, without the factor.
  ctx.state.levels.LevelFactor = 2;
  screen.UpdateStatusPanel();
  for (const auto& [label, caption] : GetParam().captions) {
    EXPECT_EQ(Caption(label.c_str()), caption) << label;
  }
}

// The hybrid case pairs a displacement in MM with accelerations in G, which neither of the other
// two does.
INSTANTIATE_TEST_SUITE_P(
    Units, StatusUnits,
    ::testing::Values(
        UnitsCase{"EnglishWithLevelFactorTwo", 0,
                  {{"lblDref", " Dref = 40. MILS "},
                   {"lblVref", " Vref = 2.5 IPS-PK"},
                   {"lblAref", " Gref = 5. G-RMS "}}},
        UnitsCase{"Metric", 1,
                  {{"lblDref", " Dref = 1.02 MM    "},
                   {"lblVref", " Vref = 6.35 CM/S"},
                   {"lblAref", " Gref = 49. M/S^2 "},
                   {"lblDisp", " DISP. = .2 MM   "},
                   {"lblVel", " VEL. = 2.54 CM/S"},
                   {"lblAccBottom", " ACC. = 19.61 M/S^2 "},
                   {"lblComp", " RmsCur = 14.71 M/S^2"},
                   {"LblAcc", "  19.61"},
                   {"lblProfile", " QorFileR.123"}}},
        UnitsCase{"Hybrid", 2,
                  {{"lblDref", " Dref = 1.02 MM    "},
                   {"lblAref", " Gref = 5. G-RMS "},
                   {"lblAccBottom", " ACC. = 2.00 G-RMS "},
                   {"lblComp", " RmsCur = 1.50 Grms"}}}),
    testing::CaseName());

TEST_F(StatusPanelTest, UnknownUnitsLeaveTheLevelLabels) {
  ctx.Params(kParamUnits) = 3;
  forms.SetCaption("lblDref", "kept");
  screen.UpdateStatusPanel();
  EXPECT_EQ(Caption("lblDref"), "kept");
  // The text from before the update. It differs from the " G^2/Hz" the panel writes, so the check
  // would notice a write for unknown units.
  EXPECT_EQ(ctx.state.display.AxisLabelTable(17), "G^2/Hz.");
}

// The value 9 has no window of its own and must give the same text as 4.
TEST_F(StatusPanelTest, FilterTexts) {
  const std::map<float, std::string> filters = {
      {1, " FILTER = HAMM."}, {2, " FILTER = HANN."}, {3, " FILTER = NONE   "},
      {4, " FILTER = BLACK."}, {9, " FILTER = BLACK."}};
  for (const auto& [window, text] : filters) {
    ctx.Params(kParamWindow) = window;
    screen.UpdateStatusPanel();
    EXPECT_EQ(Caption("lblFilter"), text) << window;
  }
}

// Manual mode is set as well, to show that the abort text replaces it in `lblControlMode` while
// `Label45` still names the mode.
TEST_F(StatusPanelTest, AbortedAndDemoModeTexts) {
  ctx.state.run.AbortCode = 3;
  ctx.state.run.AbortText = "CONTROL LIMIT";
  ctx.Params(kParamControlMode) = 1;
  screen.UpdateStatusPanel();
  EXPECT_EQ(Caption("lblMode"), "ABORTED");
  EXPECT_EQ(Caption("lblControlMode"), "  CONTROL LIMIT");
  EXPECT_EQ(Caption("Label45"), "MANUAL  ");

  // The abort is left in place, so this second update shows which of the two texts wins in each
  // label.
  ctx.state.run.DemoMode = 1;
  screen.UpdateStatusPanel();
  EXPECT_EQ(Caption("lblMode"), "ABORTED");
  EXPECT_EQ(Caption("lblControlMode"), " DEMO MODE  ");
}

// The test starts at 23:59:00, or 86340 seconds, and is read at 60 seconds on the next day. The
// one-day correction of 86400 makes the difference 120 seconds; without it the result would be
// negative.
TEST_F(StatusPanelTest, ElapsedTimeRunsOnAcrossMidnight) {
  auto& c = ctx.state.testClock;
  clock.SetSecondsSinceMidnight(23 * 3600 + 59 * 60);
  c.StartTimer = 23 * 3600 + 59 * 60;
  c.StartDate = clock.Today();
  ctx.state.run.TimingFlag = 1;
  clock.Advance(2 * 60 * 1000);  // 00:01:00 the next day
  screen.UpdateStatusPanel();
  EXPECT_EQ(Caption("lblElapsedTime"), " E.T. = 00:02:00");
  EXPECT_EQ(Caption("LblFreq"), "0:02:00");
  EXPECT_EQ(c.DayCorrection, 86400);
}

// 26 hours are 93600 seconds: one day for the prefix and 7200 seconds for the clock text.
// `LblFreq` has no prefix and shows the 7200 seconds alone.
TEST_F(StatusPanelTest, ElapsedTimeBeyondADayShowsTheDays) {
  auto& c = ctx.state.testClock;
  c.StartTimer = 0;
  c.StartDate = clock.Today();
  ctx.state.run.TimingFlag = 1;
  clock.Advance(26u * 3600 * 1000);
  screen.UpdateStatusPanel();
  EXPECT_EQ(Caption("lblElapsedTime"), " E.T. = 1:02:00:00");
  EXPECT_EQ(Caption("LblFreq"), "2:00:00");

  ctx.state.run.TimingFlag = 0;  // a stopped clock keeps its texts
  // A minute passes with the flag off, so a clock that still advanced would now read 1:02:01:00.
  clock.Advance(60 * 1000);
  screen.UpdateStatusPanel();
  EXPECT_EQ(Caption("lblElapsedTime"), " E.T. = 1:02:00:00");
}

// Calls the clock function on a bare `TestClock`, without a context or forms. Forty days and an
// hour are 3459600 seconds, which a float still holds exactly, so the remainder comes out as
// 01:00:00.
TEST(StatusPanelClock, LongTestsNeverOverflow) {
  TestClock c;
  c.StartTimer = 0;
  c.StartDate = 45000;
  AdvanceTestClock(c, 3600, 45000 + 40);  // 40 days: beyond 32767 minutes
  EXPECT_EQ(c.DayPrefix, "40:");
  EXPECT_EQ(FormatTime(c.ElapsedTimeValue, "hh:mm:ss"), "01:00:00");
  EXPECT_EQ(TestDurationText(40.0 * 86400 + 600), " Test = 40:00:10:00");
  EXPECT_EQ(TestDurationText(600), " Test = 0:00:10:00");
}

// The expected left edges are fractions of the form's width, as in the table the panel uses.
struct FrequencyCase {
  const char* name;
  float range;
  std::map<std::string, double> lefts;
  std::map<std::string, bool> visible;
  const char* x8;
};

class FrequencyLabels : public StatusPanelTest,
                        public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(FrequencyLabels, PlacedAndShownByTheRange) {
  ctx.Params(kParamXAxisRange) = GetParam().range;
  screen.UpdateStatusPanel();
  // The panel multiplies by the width rounded to a whole number and this test by the width as it
  // is, so the tight tolerance below relies on the test form having a whole width.
  const double w = forms.formSurface.ScaleWidth();
  for (const auto& [label, left] : GetParam().lefts) {
    EXPECT_NEAR(forms.Left(label), left * w, 1e-6) << label;
  }
  for (const auto& [label, shown] : GetParam().visible) EXPECT_EQ(forms.Visible(label), shown) << label;
  EXPECT_EQ(Caption("LblX8"), GetParam().x8);
}

// `LblX9` in the first case is hidden and yet has an expected place, 0.29, since hidden labels are
// moved too. Labels whose visibility the panel leaves alone appear only among the left edges.
INSTANTIATE_TEST_SUITE_P(
    Ranges, FrequencyLabels,
    ::testing::Values(
        FrequencyCase{"From1To500", 1, {{"Label14", 0.1}, {"LblX8", 0.735}, {"LblX9", 0.29}},
                      {{"Label14", true}, {"LblX9", false}, {"LblX10", false}}, "500"},
        FrequencyCase{"From5To2000", 3, {{"LblX3", 0.1}, {"lblX5", 0.245}, {"LblX9", 0.73}},
                      {{"Label14", false}, {"LblX2", false}, {"LblX3", true}, {"LblX10", false}},
                      "1000"},
        FrequencyCase{"From10To4000", 4, {{"LblX4", 0.095}, {"LblX10", 0.73}},
                      {{"LblX3", false}, {"LblX8", true}, {"LblX10", true}}, "1000"}),
    testing::CaseName());

TEST_F(StatusPanelTest, CursorLabelHidesThreeSecondsAfterTheClickAlsoOverMidnight) {
  forms.SetVisible("lblCursor", true);
  ctx.state.display.CursorTime = 100;
  clock.SetSecondsSinceMidnight(103);
  screen.UpdateStatusPanel();
  EXPECT_TRUE(forms.Visible("lblCursor"));
  clock.SetSecondsSinceMidnight(103.5);
  screen.UpdateStatusPanel();
  EXPECT_FALSE(forms.Visible("lblCursor"));

  forms.SetVisible("lblCursor", true);
  ctx.state.display.CursorTime = 86399;
  clock.SetSecondsSinceMidnight(1);  // two seconds later, past midnight
  screen.UpdateStatusPanel();
  EXPECT_FALSE(forms.Visible("lblCursor"));
}

// Codes 9 and 10 form one pair and must give the same row. Two of its columns, ten characters from
// 31 and fourteen from 56, are blank but keep their width, so the length stays 85. Codes 0 and 13
// lie just outside the pairs.
TEST(StatusPanelCaption, EditionPairsChooseNeutralRowsOfTheFixedLayout) {
  const auto nine = EditionCaption(9);
  ASSERT_TRUE(nine.has_value());
  EXPECT_EQ(*nine, EditionCaption(10));
  EXPECT_EQ(nine->substr(31, 10), std::string(10, ' '));
  EXPECT_EQ(nine->substr(56, 14), std::string(14, ' '));
  EXPECT_EQ(nine->size(), 85u);
  EXPECT_FALSE(EditionCaption(0).has_value());
  EXPECT_FALSE(EditionCaption(13).has_value());
}

}  // namespace
}  // namespace qor8
