/*
 * Checks the texts, lamps, gauge and label positions that UpdateStatusPanel writes to the main
 * window, and the channel stepping of StepDisplayChannel. The tests set engine state, parameters
 * and the clock through the fixture, call the screen and read the result back from the view. Many
 * run a table of cases on one screen, so captions and lamps carry over from case to case; some
 * expectations rely on that, and others reset a label first to show that it was left alone.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/outside_abort.h"
#include "common/testing/case_names.h"
#include "sine/display/plot_geometry.h"
#include "sine/display/testing/screen_fixture.h"

namespace qor8 {
namespace {

using testing::SineScreenTest;
using testing::PrintTo;
using Captions = std::map<std::string, std::string>;

// Adds a table check of captions to the screen fixture.
class StatusPanelTest : public SineScreenTest {
 protected:
  // Only the listed labels are checked. EXPECT_EQ does not stop the test, so one run reports every
  // label that differs, with the context naming the case.
  void ExpectCaptions(const Captions& captions, const std::string& context = "") {
    for (const auto& [label, text] : captions) EXPECT_EQ(view.Caption(label), text) << label << " " << context;
  }
};

// Pins the panel for the fixture's initial state. The level of 0.1 appears in two forms, since the
// bottom line's pattern has no forced leading zero (.1) while the big readout's has one (0.10).
TEST_F(StatusPanelTest, AfterStartUp) {
  screen.UpdateStatusPanel();
  ExpectCaptions({{"lblLL", " L.LIMIT = 5. Hz."},
                  {"lblUL", " U.LIMIT = 5000. Hz."},
                  {"lblRate", " RATE = 3. OCT/M."},
                  {"lblSweepType", " LOGARITHMIC"},
                  {"lblSweepNumber", " SWEEP# 0 OF 1"},  // the half-sweep count starts at 0.5
                  {"lblServoRate", " RATE = MEDIUM"},
                  {"lblServoSpeed", " DIRECTION = UP"},
                  {"lblComp", " COMP. = 70.0 Db."},
                  {"lblAccBottom", " ACC. = .1 G-PK "},
                  {"lblDisplay", "ACCELERATION "},
                  {"LblAcc", "   0.10"},
                  {"Label33", "G-PEAK"},
                  {"lblFreqBottom", " FREQ. = 5.0 HZ."},
                  {"LblFreq", " 5.0"},
                  {"lblControlMode", "   AUTOMATIC"},
                  {"lblControl", " CONTROL"},
                  {"lblChannel", "CH#1"},
                  {"lblSweep", "  SWEEP- UP "},
                  {"lblTime", "00:00:00"},
                  {"lblDate", "2023-03-15"}});
  // The label is written only while SweepRunning is 1, so it is still empty here.
  EXPECT_EQ(view.Caption("lblElapsedTime"), "");  // the sweep does not run yet
  EXPECT_EQ(view.Value("Gauge1"), 70);
  EXPECT_EQ(view.backColors["lblAMode"], (Rgb{255, 0, 0}));
  EXPECT_EQ(view.backColors["lblDMode"], (Rgb{0, 0, 0}));
  // rfind with position 0 can match only at the start, so this tests a prefix; the next check
  // accepts its text anywhere in the caption.
  EXPECT_EQ(view.Caption("frmJov").rfind("Qor-8 SINE VIBRATION CONTROL", 0), 0u);
  EXPECT_NE(view.Caption("frmJov").find("QOR-8 SHAKER CO"), std::string::npos);
}

// The third row takes the fallback branches: a type other than 1 and 2 shows the rate with its
// step minutes, and servo rate 4 gives an empty text. The direction is 1 or 2 in each row, so
// lblServoSpeed does not fall back to the servo rate text.
TEST_F(StatusPanelTest, SweepTypesAndServoRates) {
  struct Case {
    float type, servoRate, direction;
    const char *rate, *sweepType, *servo, *directionText;
  } cases[] = {
      {1, 1, 1, " RATE = 1.5 OCT/M.", " LOGARITHMIC", " RATE = SLOW  ", " DIRECTION = DN"},
      {2, 3, 2, " RATE = 1.5 HZ/S.", " LINEAR      ", " RATE = FAST  ", " DIRECTION = UP"},
      {3, 4, 2, " RATE = 1.5 HZ/ .5 M", " MIL-167     ", "", " DIRECTION = UP"},
  };
  ctx.Params(4) = 1.5f;
  // Read only for the third sweep type, where it becomes the ".5 M" at the end of the rate.
  ctx.Params(7) = 0.5f;
  for (const Case& c : cases) {
    ctx.Params(3) = c.type;
    ctx.Params(6) = c.servoRate;
    ctx.state.run.SweepDirection = c.direction;
    screen.UpdateStatusPanel();
    ExpectCaptions({{"lblRate", c.rate}, {"lblSweepType", c.sweepType}, {"lblServoRate", c.servo},
                    {"lblServoSpeed", c.directionText}, {"lblSweep", c.direction == 1 ? " SWEEP-DOWN" : "  SWEEP- UP "}});
  }
}

// A continuous sweep's rate beyond what the passes follow (0.05 octave a pass) shows as the rate
// the held sweep runs at; the rate in force stays as typed. A linear sweep is held near its lower
// limit only: the rate shown is the band over the time a half sweep takes.
TEST_F(StatusPanelTest, TheRateShownIsTheRateThatRuns) {
  // At pace 10 the logarithmic limit is 0.05 octave * 10 * 60 = 30 octaves a minute, and at pace
  // 100 it is 300. For the linear sweep from 20 to 2000 Hz at a huge rate, log2(100) = 6.64
  // octaves at 0.5 octave a second take 13.3 s, and 1980 Hz over that time gives 149 Hz/s. From
  // 100 Hz upward a rate of 20 Hz/s is already within the limit, so it shows unchanged. The third
  // sweep type is not held and shows its rate as set.
  struct Case {
    float type, lower, upper, rate, pace;
    const char* shown;
  } cases[] = {
      {1, 5, 5000, 30, 10, " RATE = 30. OCT/M."},   {1, 5, 5000, 1000, 10, " RATE = 30. OCT/M."},
      {1, 5, 5000, 1000, 100, " RATE = 300. OCT/M."}, {2, 5, 2005, 20, 10, " RATE = 19.2 HZ/S."},
      {2, 100, 2100, 20, 10, " RATE = 20. HZ/S."},  {2, 20, 2000, 3e38f, 10, " RATE = 149. HZ/S."},
      {3, 5, 2005, 1000, 10, " RATE = 1000. HZ/ 2. M"},
  };
  for (const Case& c : cases) {
    ctx.Params(3) = c.type;
    ctx.Params(kSineLowerLimit) = c.lower;
    ctx.Params(kSineUpperLimit) = c.upper;
    ctx.Params(4) = c.rate;
    ctx.Params(kSinePassRate) = c.pace;
    screen.UpdateStatusPanel();
    EXPECT_EQ(view.Caption("lblRate"), c.shown) << c.type << " " << c.rate << " at " << c.pace;
    // Exact equality is right here: updating the panel must not write the held rate back into the
    // parameter.
    EXPECT_EQ(ctx.Params(4), c.rate);
  }
}

// Units 0 are English, 1 metric, and 2 mixes metric displacement and velocity with acceleration in
// g. In units 1, 12.345 mils become 0.3136 mm and show as .31, and 5.678 g become about 55.7 m/s²,
// shown whole as 56 on the bottom line and as 55.7 in the big readout.
TEST_F(StatusPanelTest, LevelsInEachUnitSystem) {
  auto& servo = ctx.state.servo;
  servo.Displacement = 12.345f;
  servo.Velocity = 1.234f;
  servo.DisplayedLevel = 5.678f;
  const std::vector<std::pair<float, Captions>> cases = {
      {0, {{"lblDisp", " DISP. = 12.3 MILS "}, {"lblVel", " VEL.  = 1.23 IPS-PK  "},
           {"lblAccBottom", " ACC. = 5.68 G-PK "}, {"LblAcc", "   5.68"}, {"Label33", "G-PEAK"}}},
      {1, {{"lblDisp", " DISP. = .31 MM   "}, {"lblVel", " VEL.  = 3.1 CM/S  "},
           {"lblAccBottom", " ACC. = 56 M/S^2 "}, {"LblAcc", "  55.7"}, {"Label33", " M/S^2"}}},
      {2, {{"lblDisp", " DISP. = .31 MM   "}, {"lblVel", " VEL.  = 3.1 CM/S  "},
           {"lblAccBottom", " ACC. = 5.68 G-PK "}, {"LblAcc", "   5.68"}, {"Label33", "G-PEAK"}}},
  };
  for (const auto& [units, captions] : cases) {
    ctx.Params(kSineUnits) = units;
    screen.UpdateStatusPanel();
    ExpectCaptions(captions, "units " + std::to_string(units));
  }
  // Units the program does not know leave the four unit steps alone.
  view.SetCaption("lblDisp", "kept");
  // SetUnitLabels returns before its first caption for such a value, so the marker text must
  // survive.
  ctx.Params(kSineUnits) = 7;
  screen.UpdateStatusPanel();
  EXPECT_EQ(view.Caption("lblDisp"), "kept");
}

// Setting 1 shows acceleration whatever the segment kind; setting 2 follows the segment. English
// values lose decimals as they grow, while metric ones use a fixed pattern: 1234.4 mils show as
// 1234. but as 31.35 in millimetres.
TEST_F(StatusPanelTest, BigReadoutBySettingAndSegmentKind) {
  auto& servo = ctx.state.servo;
  servo.Displacement = 1234.4f;
  servo.Velocity = 123.4f;
  servo.DisplayedLevel = 5.678f;
  struct Case {
    float readout, kind, units;
    const char *caption, *value;
  } cases[] = {
      {1, 1, 0, "ACCELERATION ", "   5.68"},        // Acceleration Only
      {2, 1, 0, "DISPLACEMENT ", "   1234."},       // sized: above 999.9
      {2, 2, 0, "  VELOCITY   ", "   123.4"},       // sized: above 99.9
      {2, 3, 0, "ACCELERATION ", "   5.68"},
      {2, 4, 0, "ACCELERATION ", "   5.68"},        // a slope segment shows acceleration
      {2, 1, 1, "DISPLACEMENT ", "31.35"},
      {2, 2, 2, "  VELOCITY ", "313.4"},
      {3, 1, 0, "before", "before"},                // no rule applies: both hold
  };
  for (const Case& c : cases) {
    // Resetting both labels in each round tells a caption that was left alone from one written by
    // the previous case.
    view.SetCaption("lblDisplay", "before");
    view.SetCaption("LblAcc", "before");
    ctx.Params(17) = c.readout;
    servo.SegmentKind = c.kind;
    ctx.Params(kSineUnits) = c.units;
    screen.UpdateStatusPanel();
    ExpectCaptions({{"lblDisplay", c.caption}, {"LblAcc", c.value}},
                   std::to_string(c.readout) + "/" + std::to_string(c.kind));
  }
}

// The tables store each number with a dot, which is replaced by the separator in force. A text
// without a dot, such as the metric 100, comes out the same with either separator. Units 2 use the
// g table, because only units 1 select the metric one.
TEST_F(StatusPanelTest, LevelAxisNumbersCarryTheDecimalSeparator) {
  struct Case {
    float yStep, units;
    const char* separator;
    Captions labels;
  } cases[] = {
      {3, 0, ",", {{"Label29", " 100,"}, {"Label30", " 10,0"}, {"Label31", "  1,0"}, {"Label32", "  0,1"},
                   {"Label34", "     "}, {"Label35", "     "}, {"Label36", "     "}}},
      {2, 2, ".", {{"Label29", "     "}, {"Label32", "  0.1"}, {"Label34", " 10.0"}, {"Label35", "  1.0"}}},
      {1, 0, ",", {{"Label31", "     "}, {"Label32", "  0,1"}, {"Label36", "  1,0"}}},
      {0, 0, ".", {{"Label29", "  10."}, {"Label32", " 0.01"}}},
      {3, 1, ",", {{"Label29", " 1000"}, {"Label30", " 100,"}, {"Label32", "  1,0"}}},
      {2, 1, ".", {{"Label34", "  100"}, {"Label35", "  10."}}},
      {1, 1, ".", {{"Label36", "  10."}}},
      {0, 1, ",", {{"Label29", "  100"}, {"Label31", "  1,0"}, {"Label32", "  0,1"}}},
  };
  for (const Case& c : cases) {
    ctx.Params(kSineYZoom) = c.yStep;
    ctx.Params(kSineUnits) = c.units;
    ctx.state.run.DecimalSeparator = c.separator;
    screen.UpdateStatusPanel();
    ExpectCaptions(c.labels, "Y step " + std::to_string(c.yStep) + " units " + std::to_string(c.units));
  }
  ctx.Params(kSineYZoom) = 6;  // only from a file: the numbers stay
  // The last case left a comma in Label32. Changing the separator as well proves that the label is
  // not rewritten at all, since any rewrite would bring the dot back.
  ctx.state.run.DecimalSeparator = ".";
  screen.UpdateStatusPanel();
  EXPECT_EQ(view.Caption("Label32"), "  0,1");
}

// Each position is a fraction of the design width of 9690: 0.25 gives 2422.5 and 0.41 gives
// 3972.9. Labels hidden at a step are still moved, to 0.6 of the width, which is 5814.
TEST_F(StatusPanelTest, FrequencyAxisLabelsArePlacedInDesignTwips) {
  struct Case {
    float xStep;
    double x2, x3, x4, x5;
    bool x4Shown, x5Shown;
  } cases[] = {{3, 2422.5, 3972.9, 5426.4, 6783, true, true},
               {2, 2907, 4941.9, 6879.9, 5814, true, false},
               {1, 3972.9, 6976.8, 5814, 5814, false, false}};
  for (const Case& c : cases) {
    ctx.Params(kSineXZoom) = c.xStep;
    screen.UpdateStatusPanel();
    EXPECT_NEAR(view.Left("LblX2"), c.x2, 1e-6);
    EXPECT_NEAR(view.Left("LblX3"), c.x3, 1e-6);
    EXPECT_NEAR(view.Left("LblX4"), c.x4, 1e-6);
    EXPECT_NEAR(view.Left("LblX5"), c.x5, 1e-6);
    EXPECT_EQ(view.Visible("LblX4"), c.x4Shown);
    EXPECT_EQ(view.Visible("LblX5"), c.x5Shown);
  }
}

// Later writes to the mode cell win: control mode first, then the reason of an outside abort, then
// demo, then remote control. The order of the cases matters too, because segment kind 4 changes no
// lamp and its row expects the acceleration lamp still lit from the row before.
TEST_F(StatusPanelTest, ModeTextsAndLamps) {
  struct Case {
    float mode, demo, remoteLevel, remoteFrequency, abort, kind;
    const char *modeText, *control;
    const char* lit;  // the lamp that is red
  } cases[] = {
      {1, 0, 0, 0, 0, 1, "    MANUAL ", " CONTROL", "lblDMode"},
      {2, 1, 0, 0, 0, 2, " DEMO MODE  ", " CONTROL", "lblVMode"},
      {3, 1, 0, 1, 0, 3, " Remote Control", " CONTROL", "lblAMode"},  // demo and remote: remote
      {2, 0, 1, 0, 4, 4, " Remote Control", " ABORTED", "lblAMode"},  // kind 4 leaves the lamps
      {2, 0, 0, 0, kAbortFromOutside, 3, "  Ctrl+Z (SIGTSTP)", " ABORTED", "lblAMode"},  // no box says why
  };
  for (const Case& c : cases) {
    ctx.Params(kSineControlMode) = c.mode;
    auto& run = ctx.state.run;
    run.DemoMode = c.demo;
    run.RemoteLevelFlag = c.remoteLevel;
    run.RemoteFrequencyFlag = c.remoteFrequency;
    run.AbortCode = c.abort;
    // Set in every case, so the rows with other abort codes also show that the reason stays off
    // the panel there.
    run.AbortReason = "Ctrl+Z (SIGTSTP)";
    ctx.state.servo.SegmentKind = c.kind;
    screen.UpdateStatusPanel();
    ExpectCaptions({{"lblControlMode", c.modeText}, {"lblControl", c.control}});
    for (const char* lamp : {"lblDMode", "lblVMode", "lblAMode"}) {
      EXPECT_EQ(view.backColors[lamp], std::string(lamp) == c.lit ? (Rgb{255, 0, 0}) : (Rgb{0, 0, 0})) << lamp;
    }
  }
}

// The value is floored before its sign is dropped, so 12.7 gives 12 but -2.5 goes down to -3 and
// shows 3.
TEST_F(StatusPanelTest, GaugeShowsTheWholeCompressionWithoutSign) {
  for (const auto& [db, shown] : std::vector<std::pair<float, int>>{{70, 70}, {12.7f, 12}, {-2.5f, 3}}) {
    ctx.state.servo.CompressionDb = db;
    screen.UpdateStatusPanel();
    EXPECT_EQ(view.Value("Gauge1"), shown) << db;
  }
}

// One reading of the sweep clock: the day and second at which the run started, the seconds
// accumulated before that, and the present day and second. label is the whole caption expected,
// days the part kept in ElapsedDaysText.
struct ClockCase {
  const char* name;
  std::int32_t startDay;
  double startTime, accumulated;
  std::int32_t today;
  double now;
  const char* label;
  const char* days;
};

class SweepClock : public StatusPanelTest, public ::testing::WithParamInterface<ClockCase> {};

// Elapsed time is the days between start and today in seconds, plus the difference of the two
// clock readings, plus the accumulated seconds. Across midnight that is 86400 + 10 - 86390 = 20 s.
// The day text needs more than 86400 s, so exactly one day reads 00:00:00 with no day, and one
// second later the text is " 1:". Its own leading blank causes the double blank in the label.
TEST_P(SweepClock, ShowsTheElapsedTimeWithItsDays) {
  const ClockCase c = GetParam();
  auto& run = ctx.state.run;
  run.SweepRunning = 1;
  run.RunStartDate = c.startDay;
  run.RunStartTimer = c.startTime;
  run.AccumulatedSeconds = c.accumulated;
  clock.SetToday(c.today);
  clock.SetSecondsSinceMidnight(c.now);
  screen.UpdateStatusPanel();
  EXPECT_EQ(view.Caption("lblElapsedTime"), c.label);
  EXPECT_EQ(run.ElapsedDaysText, c.days);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, SweepClock,
    ::testing::Values(ClockCase{"AcrossMidnight", 100, 86390, 0, 101, 10, " E.T. = 00:00:20", ""},
                      ClockCase{"ExactlyOneDay", 100, 0, 0, 101, 0, " E.T. = 00:00:00", ""},
                      ClockCase{"OneDayAndASecond", 100, 0, 0, 101, 1, " E.T. =  1:00:00:01", " 1:"},
                      ClockCase{"OneDayTwoHoursThreeSeconds", 100, 0, 0, 101, 7203, " E.T. =  1:02:00:03", " 1:"},
                      // 40 days is far past 32767 minutes: the clock goes on counting.
                      ClockCase{"FortyDays", 100, 500, 40 * 86400.0 + 3723, 100, 500, " E.T. =  40:01:02:03", " 40:"}),
    testing::CaseName());

TEST_F(StatusPanelTest, HeldSweepKeepsTheElapsedLabel) {
  view.SetCaption("lblElapsedTime", " E.T. = 00:01:00");
  ctx.state.run.SweepRunning = 0;
  // Were the label rewritten, these 120 s would make it read 00:02:00.
  ctx.state.run.AccumulatedSeconds = 120;
  screen.UpdateStatusPanel();
  EXPECT_EQ(view.Caption("lblElapsedTime"), " E.T. = 00:01:00");
}

// The limit is exclusive: exactly 3 s after the click the label still shows. In the last case the
// clock has started again at 0, and the reading below the click time hides the label although 2 s
// have passed.
TEST_F(StatusPanelTest, CursorLabelHidesThreeSecondsAfterTheClickAlsoAcrossMidnight) {
  struct Case {
    double clicked, now;
    bool visible;
  } cases[] = {{100, 103, true}, {100, 103.5, false}, {86399, 1, false}};
  for (const Case& c : cases) {
    // Shown again in each round, because the panel update only hides this label and a former case
    // may have done so.
    view.SetVisible("lblCursor", true);
    screen.State().CursorTime = static_cast<float>(c.clicked);
    clock.SetSecondsSinceMidnight(c.now);
    screen.UpdateStatusPanel();
    EXPECT_EQ(view.Visible("lblCursor"), c.visible) << c.clicked << " " << c.now;
  }
}

// The profile cell shows the file's name without its folders, its last 16 characters when longer,
// after a blank that keeps it off the cell's left border.
TEST_F(StatusPanelTest, ProfileCellShowsTheLast16CharactersOfTheFileName) {
  ctx.state.profile.ProfileFileName = "/home/operator/profiles/resonance.sin";
  screen.UpdateStatusPanel();
  EXPECT_EQ(view.Caption("Label17"), " resonance.sin");
  // The last 16 characters are "profile-name.sin"; the leading blank is not counted among them.
  ctx.state.profile.ProfileFileName = "/home/operator/a-very-long-profile-name.sin";
  screen.UpdateStatusPanel();
  EXPECT_EQ(view.Caption("Label17"), " profile-name.sin");
  ctx.state.profile.ProfileFileName = "short.sin";
  screen.UpdateStatusPanel();
  EXPECT_EQ(view.Caption("Label17"), " short.sin");
}

// The slave board counts only together with the eight-channel flag, giving 4, 8 or 16 channels.
// Starting at 1, the steps must pass through each channel once and then return to 1.
TEST_F(StatusPanelTest, DisplayedChannelStepsThroughTheActiveChannels) {
  struct Case {
    std::int16_t eight, slave;
    int channels;
  } cases[] = {{0, 0, 4}, {1, 0, 8}, {1, 1, 16}};
  for (const Case& c : cases) {
    ctx.board.EightChannelFlag = c.eight;
    ctx.board.SlaveBoardFlag = c.slave;
    auto& shown = ctx.state.servo.DisplayChannel;
    shown = 1;
    for (int expected = 2; expected <= c.channels; ++expected) {
      screen.StepDisplayChannel();
      EXPECT_EQ(shown, expected);
    }
    screen.StepDisplayChannel();
    EXPECT_EQ(shown, 1) << c.channels << " channels";
  }
  screen.UpdateStatusPanel();
  EXPECT_EQ(view.Caption("lblChannel"), "CH#1");
}

// Edition 13 has no title row, so the panel gets no caption to set and the window keeps the one it
// has.
TEST_F(StatusPanelTest, CaptionIsLeftForAnEditionOutsideTheRows) {
  view.SetCaption("frmJov", "kept");
  ctx.state.run.EditionCode = 13;
  screen.UpdateStatusPanel();
  EXPECT_EQ(view.Caption("frmJov"), "kept");
}

}  // namespace
}  // namespace qor8
