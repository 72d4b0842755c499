/*
 * Turns the settings, the engine's state and the time of day into captions, label positions and
 * visibility on the main window. `UpdateStatusPanel` runs the whole pass: it advances the test
 * clock only while the test is timed, then hands the context to one helper for each group of
 * labels. Besides writing labels, the pass changes shared state: the test clock, and the density
 * unit text in `AxisLabelTable(17)`. Within `SetModeTexts` the order of writes decides which text
 * wins.
 */
#include "random/display/status_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "common/number_format.h"
#include "common/time_text.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"

namespace qor8 {

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr int kGaugeMax = 70;

// Whole days are split off by `floor` and the rest is shown as a time of day: 3456600 seconds are
// 40 days and 600 seconds, giving " Test = 40:00:10:00". The result is a reference, which
// `TestDurationText` copies into a string of its own.
const std::string& TestDurationCaption(double seconds) {
  const double days = std::floor(seconds / kSecondsPerDay);
  return JoinedCaption({" Test = ", GeneralText(static_cast<float>(days)), ":",
                        FormatTime(ElapsedTimeValue(seconds), "hh:mm:ss")});
}

void SetSettingsRow(RandomContext& ctx) {
  Forms& f = ctx.forms;
  const auto& p = ctx.Params;
  f.SetCaption("lblAbort", NumberCaption(" ABORT = ", p(kParamAbortLimitDb), "##.#", " DB."));
  f.SetCaption("lblPreTest", NumberCaption(" PRETEST = ", PretestDbInForce(ctx), "-##.#", " DB."));
  // Any window value other than 1, 2 or 3 falls through to the last text, so 9 reads the same as
  // 4.
  const float window = p(kParamWindow);
  f.SetCaption("lblFilter", window == 1   ? " FILTER = HAMM."
                            : window == 2 ? " FILTER = HANN."
                            : window == 3 ? " FILTER = NONE   "
                                          : " FILTER = BLACK.");
  f.SetCaption("lblLoop", JoinedCaption({" LOOP # = ", GeneralText(ctx.state.spectra.AverageCounts(1))}));
  f.SetCaption("lblTest", TestDurationCaption(p(kParamTestDuration)));
}

// Places the labels as fractions of the form's width. An unknown range returns early and leaves
// positions, visibility and the `LblX8` caption as they were.
void SetFrequencyLabels(RandomContext& ctx) {
  const float range = ctx.Params(kParamXAxisRange);
  const auto row = FrequencyLabelsFor(range);
  if (!row) return;
  const double w = std::nearbyint(ctx.forms.FormSurface().ScaleWidth());
  for (const FrequencyLabelPlace& place : *row) {
    ctx.forms.SetLeft(place.name, place.left * w);
    // An empty `visible` means hands off, so whatever last showed or hid the label stays in force.
    if (place.visible) ctx.forms.SetVisible(place.name, *place.visible);
  }
  // `LblX8` stands for a different frequency in range 1, where it sits 0.09 of the width right of
  // `LblX7` instead of 0.16 to 0.17. The caption is set on each pass so that it changes back when
  // the range does.
  ctx.forms.SetCaption("LblX8", range == 1 ? "500" : "1000");
}

// Step 9: reference and measured levels in the units chosen; nothing for an unknown unit.
void SetLevels(RandomContext& ctx) {
  const float units = ctx.Params(kParamUnits);
  // Returning here also leaves `AxisLabelTable(17)` and the profile name untouched.
  if (units != 0 && units != 1 && units != 2) return;
  Forms& f = ctx.forms;
  const auto& l = ctx.state.levels;
  // The level factor scales the reference values only, as the measured ones already are what they
  // are. Displacement takes its square: a factor of 2 turns a reference of 10 mils into 40, while
  // velocity goes from 1.25 to 2.5.
  const double lf = l.LevelFactor;
  const bool english = units == 0, metric = units == 1;
  // Units 2 mixes the systems: it takes the metric branch here for displacement and velocity, but
  // the G branch below for acceleration. That is why the two tests differ, one on `english` and
  // the other on `metric`.
  if (english) {
    f.SetCaption("lblDref", NumberCaption(" Dref = ", lf * lf * l.ReferenceDisp, "####.#", " MILS "));
    f.SetCaption("lblVref", NumberCaption(" Vref = ", lf * l.ReferenceVel, "###.##", " IPS-PK"));
    f.SetCaption("lblDisp", NumberCaption(" DISP. = ", l.MeasuredDisp, "###.0", " MILS "));
    f.SetCaption("lblVel", NumberCaption(" VEL. = ", l.MeasuredVel, "###.00", " IPS-PK"));
  } else {
    f.SetCaption("lblDref",
                 NumberCaption(" Dref = ", lf * lf * kMilToMm * l.ReferenceDisp, "###.##", " MM    "));
    f.SetCaption("lblVref", NumberCaption(" Vref = ", lf * kIpsToCms * l.ReferenceVel, "###.##", " CM/S"));
    f.SetCaption("lblDisp", NumberCaption(" DISP. = ", kMilToMm * l.MeasuredDisp, "###.##", " MM   "));
    f.SetCaption("lblVel", NumberCaption(" VEL. = ", kIpsToCms * l.MeasuredVel, "###.00", " CM/S"));
  }
  if (metric) {
    f.SetCaption("lblAref", NumberCaption(" Gref = ", lf * kGToMs2 * l.ReferenceGrms, "####.#", " M/S^2 "));
    f.SetCaption("lblAccBottom",
                 NumberCaption(" ACC. = ", kGToMs2 * l.MeasuredGrms, "####.##", " M/S^2 "));
    f.SetCaption("lblComp", NumberCaption(" RmsCur = ", kGToMs2 * l.ControlRms, "####.00", " M/S^2"));
    f.SetCaption("LblAcc", FormatNumber(kGToMs2 * l.MeasuredGrms, "  ###0.00"));
  } else {
    f.SetCaption("lblAref", NumberCaption(" Gref = ", lf * l.ReferenceGrms, english ? "###.##" : "###.#",
                                  " G-RMS "));
    f.SetCaption("lblAccBottom", NumberCaption(" ACC. = ", l.MeasuredGrms, "###.00", " G-RMS "));
    f.SetCaption("lblComp", NumberCaption(" RmsCur = ", l.ControlRms, "###.00", " Grms"));
    f.SetCaption("LblAcc", FormatNumber(l.MeasuredGrms, "  ##0.00"));
  }
  f.SetCaption("lblProfile", ProfileNameCaption(ctx.state.profile.ProfileFileName, english ? 16 : 20));
  // Units 2 keeps the G text, in line with the cursor read-out, which converts densities for units
  // 1 only.
  ctx.state.display.AxisLabelTable(17) = metric ? "M^2/S^3" : " G^2/Hz";
}

// Steps 10 to 12: control mode, abort and demo texts.
void SetModeTexts(RandomContext& ctx) {
  Forms& f = ctx.forms;
  const float mode = ctx.Params(kParamControlMode);
  const auto& run = ctx.state.run;
  f.SetCaption("lblControlMode", mode == 1 ? "    MANUAL " : "   AUTOMATIC");
  f.SetCaption("Label45", mode == 1 ? "MANUAL  " : mode == 2 ? "AVERAGE " : "EXTREMAL");
  f.SetCaption("lblMode", run.AbortCode > 0 ? "ABORTED" : "  MODE ");
  if (run.AbortCode > 0) f.SetCaption("lblControlMode", "  " + run.AbortText);
  // The test for a zero abort code keeps this text from covering an abort reason.
  if (run.EndedBelowLevel && run.Running != 1 && run.AbortCode == 0) {
    f.SetCaption("lblMode", " ENDED ");
    f.SetCaption("lblControlMode", kEndedBelowLevelText);
  }
  if (run.DemoMode == 1) f.SetCaption("lblControlMode", " DEMO MODE  ");
}

}  // namespace

std::string TestDurationText(double seconds) { return TestDurationCaption(seconds); }

// Works from the day number as well as the time of day, so the count carries on past midnight. A
// test begun at 86340 and read at 60 the next day has a correction of 86400 and has run 60 + 86400
// - 86340 = 120 seconds.
void AdvanceTestClock(TestClock& c, double now, std::int32_t today) {
  c.DayCorrection = static_cast<float>((today - c.StartDate) * kSecondsPerDay);
  c.ElapsedSeconds = static_cast<float>(TestSecondsAt(c, now, today));
  // The prefix and the clock value are derived from the stored float, so they agree with
  // `ElapsedSeconds` as others read it.
  const double elapsed = c.ElapsedSeconds;
  // The prefix appears only beyond a full day: 26 hours give "1:" and leave 02:00:00 for the clock
  // text.
  c.DayPrefix = elapsed > kSecondsPerDay
                    ? GeneralText(static_cast<float>(std::floor(elapsed / kSecondsPerDay))) + ":"
                    : "";
  c.ElapsedTimeValue = static_cast<float>(ElapsedTimeValue(elapsed));
}

// Codes are compared exactly, so a value between two codes gives no row. `hide` and `shown` set
// the visibility, while `kept` leaves it alone; it is used for `LblX4` to `LblX7`, which no range
// switches on or off.
std::optional<FrequencyLabelRow> FrequencyLabelsFor(float range) {
  constexpr double kHiddenAt = 0.29;
  // Hidden labels are moved as well, all to the same place; `hide` fills in the name.
  const auto hidden = FrequencyLabelPlace{"", kHiddenAt, false};
  auto shown = [](const char* name, double left) { return FrequencyLabelPlace{name, left, true}; };
  auto kept = [](const char* name, double left) {
    return FrequencyLabelPlace{name, left, std::nullopt};
  };
  auto hide = [&](const char* name) {
    auto p = hidden;
    p.name = name;
    return p;
  };
  if (range == 4) {
    return FrequencyLabelRow{hide("Label14"), hide("LblX2"), hide("LblX3"), kept("LblX4", 0.095),
                             kept("lblX5", 0.17), kept("LblX6", 0.34), kept("LblX7", 0.415),
                             shown("LblX8", 0.585), shown("LblX9", 0.66), shown("LblX10", 0.73)};
  }
  if (range == 3) {
    return FrequencyLabelRow{hide("Label14"), hide("LblX2"), shown("LblX3", 0.1),
                             kept("LblX4", 0.17), kept("lblX5", 0.245), kept("LblX6", 0.415),
                             kept("LblX7", 0.49), shown("LblX8", 0.66), shown("LblX9", 0.73),
                             hide("LblX10")};
  }
  if (range == 2) {
    return FrequencyLabelRow{hide("Label14"), shown("LblX2", 0.1), shown("LblX3", 0.195),
                             kept("LblX4", 0.265), kept("lblX5", 0.335), kept("LblX6", 0.5),
                             kept("LblX7", 0.57), shown("LblX8", 0.73), hide("LblX9"),
                             hide("LblX10")};
  }
  if (range == 1) {
    return FrequencyLabelRow{shown("Label14", 0.1), shown("LblX2", 0.17), shown("LblX3", 0.265),
                             kept("LblX4", 0.335), kept("lblX5", 0.405), kept("LblX6", 0.57),
                             kept("LblX7", 0.645), shown("LblX8", 0.735), hide("LblX9"),
                             hide("LblX10")};
  }
  return std::nullopt;
}

namespace {

// Shared by `EditionCaption` and the panel's own window caption, so both draw on the same titles.
constexpr EditionTitles kRandomTitles = {
    "QOR8TAM RANDOM VIBRATION TEST", "QOR8TAM RANDOM VIBRATION CTRL",
    "QOR8TAM RANDOM VIBRATION LAB",  "QOR8TAM RANDOM VIBRATION UNIT",
    "QOR8TAM RANDOM VIBRATION SYSTEM", "QOR8TAM RANDOM TEST SYSTEM"};

}  // namespace

std::optional<std::string> EditionCaption(int editionCode) { return EditionCaptionRow(kRandomTitles, editionCode); }

void UpdateStatusPanel(RandomContext& ctx) {
  auto& state = ctx.state;
  Forms& f = ctx.forms;
  SetSettingsRow(ctx);

  // Read once, so the test clock, the time label and the cursor's time-out all use the same
  // instant.
  const double now = ctx.clock.SecondsSinceMidnight();
  const bool timing = state.run.TimingFlag == 1;
  // A stopped clock keeps the time the test reached: the export of a finished or paused test
  // writes it, and a Restart counts on from it.
  if (timing) AdvanceTestClock(state.testClock, now, ctx.clock.Today());
  // A reference, so it shows the values `AdvanceTestClock` has just written.
  const auto& clock = state.testClock;
  // With the timing flag off, the label keeps the last text written.
  if (timing) {
    f.SetCaption("lblElapsedTime",
                 JoinedCaption({" E.T. = ", clock.DayPrefix, FormatTime(clock.ElapsedTimeValue, "hh:mm:ss")}));
  }
  f.SetCaption("lblTime", JoinedCaption({" ", TimeOfDayText(now)}));
  f.SetCaption("lblDate", JoinedCaption({" ", DateText(ctx.clock.Today())}));

  SetFrequencyLabels(ctx);
  SetLevels(ctx);
  SetModeTexts(ctx);
  // Despite its name this label shows elapsed time. It carries no day prefix, so after 26 hours it
  // reads 2:00:00.
  if (timing) f.SetCaption("LblFreq", FormatTime(clock.ElapsedTimeValue, "h:mm:ss"));
  // `clamp` passes a NaN through unchanged, because every comparison with it is false. It is
  // replaced by 0 on the next line, since converting a NaN to `int` is undefined.
  const double gauge = std::clamp<double>(state.levels.GaugeDb, 0, kGaugeMax);
  f.SetValue("Gauge1", static_cast<int>(std::nearbyint(std::isnan(gauge) ? 0 : gauge)));
  if (CursorTimedOut(now, state.display.CursorTime)) {
    f.SetVisible("lblCursor", false);
  }
  // One object for the whole process: it outlives the call and is shared by every context that
  // updates a panel.
  static KeptEditionCaption windowCaption;
  if (const auto& caption = windowCaption.For(kRandomTitles, state.display.EditionCode)) f.SetCaption("frmTam", *caption);
}

}  // namespace qor8
