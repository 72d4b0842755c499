// The status panel of the main window: sweep settings, the sweep clock, the displayed
// channel's levels in the chosen units, the big readouts, the axis numbers, mode texts and
// lamps, the compression gauge, the cursor label's time-out and the window caption.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "common/number_format.h"
#include "common/outside_abort.h"
#include "common/status_texts.h"
#include "common/unit_factors.h"
#include "sine/display/plot_geometry.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/sweep.h"

namespace qor8 {

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kFormDesignWidth = 9690;  // `frmJov`'s design width, twips: FW of the axis labels
constexpr int kSweepLimitCount = 5, kSweepType = 3, kSweepRate = 4, kStepMinutes = 7;
constexpr int kReadout = 17;  // 1 Acceleration Only, 2 Controlled Response
constexpr Rgb kLampOn{255, 0, 0};
constexpr Rgb kLampOff{0, 0, 0};
constexpr const char* kBlank = "     ";

constexpr EditionTitles kSineTitles = {
    "Qor-8 SINE VIBRATION CONTROL", "Qor-8 SINE VIBRATION CONTROL", "Qor-8 SINE VIBRATION CONTROL",
    "Qor-8 SINE VIBRATION CONTROL", "Qor-8 SINE VIBRATION CONTROL", "Qor-8 SINE VIBRATION CONTROL"};

// Whole days and a colon after a blank once more than a day has passed, else "".
const std::string& ElapsedDays(double seconds) {
  if (!(seconds > kSecondsPerDay)) return JoinedCaption({});
  return JoinedCaption({" ", GeneralText(static_cast<float>(std::floor(seconds / kSecondsPerDay))), ":"});
}

struct AxisLabelPlace {
  double left;
  bool shown;
};

// `LblX2` to `LblX5` by X zoom step 1 to 3: left as a fraction of FW, and whether shown
// (`LblX2` and `LblX3` are always shown).
constexpr std::array<std::array<AxisLabelPlace, 4>, 3> kFrequencyLabels = {{
    {{{0.41, true}, {0.72, true}, {0.6, false}, {0.6, false}}},
    {{{0.3, true}, {0.51, true}, {0.71, true}, {0.6, false}}},
    {{{0.25, true}, {0.41, true}, {0.56, true}, {0.7, true}}},
}};

void SetFrequencyLabels(Forms& f, float xStep) {
  if (xStep != 1 && xStep != 2 && xStep != 3) return;
  const auto& row = kFrequencyLabels[static_cast<std::size_t>(xStep) - 1];
  static constexpr const char* kNames[] = {"LblX2", "LblX3", "LblX4", "LblX5"};
  for (std::size_t i = 0; i < row.size(); ++i) {
    f.SetLeft(kNames[i], row[i].left * kFormDesignWidth);
    if (i >= 2) f.SetVisible(kNames[i], row[i].shown);
  }
}

// The level-axis numbers `Label29` to `Label32` and `Label34` to `Label36` by Y zoom step 0
// to 3; "." stands for the decimal separator.
using LevelLabelRow = std::array<const char*, 7>;
constexpr const char* kLevelLabelNames[7] = {"Label29", "Label30", "Label31", "Label32",
                                             "Label34", "Label35", "Label36"};
constexpr std::array<LevelLabelRow, 4> kGLevelLabels = {{
    {"  10.", "  1.0", "  0.1", " 0.01", kBlank, kBlank, kBlank},
    {kBlank, kBlank, kBlank, "  0.1", kBlank, kBlank, "  1.0"},
    {kBlank, kBlank, kBlank, "  0.1", " 10.0", "  1.0", kBlank},
    {" 100.", " 10.0", "  1.0", "  0.1", kBlank, kBlank, kBlank},
}};
constexpr std::array<LevelLabelRow, 4> kMetricLevelLabels = {{
    {"  100", "  10.", "  1.0", "  0.1", kBlank, kBlank, kBlank},
    {kBlank, kBlank, kBlank, "  1.0", kBlank, kBlank, "  10."},
    {kBlank, kBlank, kBlank, "  1.0", "  100", "  10.", kBlank},
    {" 1000", " 100.", "  10.", "  1.0", kBlank, kBlank, kBlank},
}};

void SetLevelLabels(Forms& f, float yStep, bool metric, const std::string& separator) {
  if (yStep != 0 && yStep != 1 && yStep != 2 && yStep != 3) return;
  const LevelLabelRow& row = (metric ? kMetricLevelLabels : kGLevelLabels)[static_cast<std::size_t>(yStep)];
  for (std::size_t i = 0; i < row.size(); ++i) {
    const std::string_view text = row[i];
    const auto dot = text.find('.');
    f.SetCaption(kLevelLabelNames[i], dot == std::string_view::npos
                                          ? text
                                          : std::string_view(JoinedCaption({text.substr(0, dot), separator, text.substr(dot + 1)})));
  }
}

// English values and the Hybrid acceleration of the big readout, formatted by size.
std::string BySize(double value) {
  return FormatNumber(value, value > 999.9 ? "   ##0." : (value > 99.9 ? "   ##0.0" : "   ##0.00"));
}

// The D, V and A lamps: the present segment kind's lamp red, the others black.
void SetModeLamps(Forms& f, float kind) {
  if (kind != 1 && kind != 2 && kind != 3) return;
  f.SetBackColor("lblDMode", kind == 1 ? kLampOn : kLampOff);
  f.SetBackColor("lblVMode", kind == 2 ? kLampOn : kLampOff);
  f.SetBackColor("lblAMode", kind == 3 ? kLampOn : kLampOff);
}

}  // namespace

void SineScreen::SetUnitLabels() {
  Forms& f = ctx_.forms;
  const float units = ctx_.Params(kSineUnits);
  if (units != 0 && units != 1 && units != 2) return;
  const SineServo& s = ctx_.state.servo;
  const bool english = units == 0, metric = units == 1;
  if (english) {
    f.SetCaption("lblDisp", NumberCaption(" DISP. = ", s.Displacement, "###.0", " MILS "));
    f.SetCaption("lblVel", NumberCaption(" VEL.  = ", s.Velocity, "###.0#", " IPS-PK  "));
  } else {
    f.SetCaption("lblDisp", NumberCaption(" DISP. = ", s.Displacement * kMilToMm, "###.##", " MM   "));
    f.SetCaption("lblVel", NumberCaption(" VEL.  = ", s.Velocity * kIpsToCms, "###.0", " CM/S  "));
  }
  f.SetCaption("lblAccBottom", metric ? NumberCaption(" ACC. = ", s.DisplayedLevel * kGToMs2, "####", " M/S^2 ")
                                      : NumberCaption(" ACC. = ", s.DisplayedLevel, "###.0#", " G-PK "));

  // The big readout: acceleration unless Controlled Response shows displacement in a
  // displacement segment or velocity in a velocity segment (a slope segment shows acceleration).
  const float readout = ctx_.Params(kReadout);
  std::optional<Readout> shown;
  if (readout == 1 || s.SegmentKind == 3) {
    shown = Readout::Acceleration;
  } else if (readout == 2) {
    shown = s.SegmentKind == 1 ? Readout::Displacement
                               : (s.SegmentKind == 2 ? Readout::Velocity : Readout::Acceleration);
  }
  if (shown) ShowBigLevel(*shown, units);
  f.SetCaption("Label33", metric ? " M/S^2" : "G-PEAK");
  SetLevelLabels(f, ctx_.Params(kSineYZoom), metric, ctx_.state.run.DecimalSeparator);
}

void SineScreen::ShowBigLevel(Readout shown, float units) {
  Forms& f = ctx_.forms;
  const SineServo& s = ctx_.state.servo;
  const bool english = units == 0, metric = units == 1;
  switch (shown) {
    case Readout::Displacement:
      f.SetCaption("lblDisplay", "DISPLACEMENT ");
      f.SetCaption("LblAcc", english ? BySize(s.Displacement) : FormatNumber(s.Displacement * kMilToMm, "###.##"));
      break;
    case Readout::Velocity:
      f.SetCaption("lblDisplay", english ? "  VELOCITY   " : "  VELOCITY ");
      f.SetCaption("LblAcc", english ? BySize(s.Velocity) : FormatNumber(s.Velocity * kIpsToCms, "###.0"));
      break;
    case Readout::Acceleration:
      f.SetCaption("lblDisplay", "ACCELERATION ");
      f.SetCaption("LblAcc", metric ? FormatNumber(s.DisplayedLevel * kGToMs2, "  ###0.0") : BySize(s.DisplayedLevel));
      break;
  }
}

void SineScreen::UpdateStatusPanel() {
  Forms& f = ctx_.forms;
  const auto p = [&](int n) { return ctx_.Params(n); };
  SineRun& run = ctx_.state.run;
  const SineServo& servo = ctx_.state.servo;

  f.SetCaption("lblLL", NumberCaption(" L.LIMIT = ", p(kSineLowerLimit), "####.#", " Hz."));
  f.SetCaption("lblUL", NumberCaption(" U.LIMIT = ", p(kSineUpperLimit), "####.#", " Hz."));
  const float type = p(kSweepType);
  // A continuous sweep's rate as it runs, held where the passes cannot follow the rate in force.
  const float running = RunningSweepRate(ctx_.Params);
  f.SetCaption("lblRate", type == 1   ? NumberCaption(" RATE = ", running, "##.##", " OCT/M.")
                          : type == 2 ? NumberCaption(" RATE = ", running, "###.#", " HZ/S.")
                                      : JoinedCaption({" RATE = ", FormatNumber(p(kSweepRate), "###.#"), " HZ/ ",
                                                FormatNumber(p(kStepMinutes), "##.##"), " M"}));
  f.SetCaption("lblSweepType", type == 1 ? " LOGARITHMIC" : (type == 2 ? " LINEAR      " : " MIL-167     "));
  f.SetCaption("lblSweepNumber", JoinedCaption({" SWEEP# ", GeneralText(std::floor(run.HalfSweepCount)), " OF ",
                                          GeneralText(p(kSweepLimitCount))}));

  // The engine's sweep clock, read on every call; the label shows it only while the sweep runs.
  const double elapsed = SweepElapsedSeconds(ctx_);
  run.ElapsedDaysText = ElapsedDays(elapsed);
  if (run.SweepRunning == 1.0f) {
    f.SetCaption("lblElapsedTime",
                 JoinedCaption({" E.T. = ", run.ElapsedDaysText, FormatTime(ElapsedTimeValue(elapsed), "hh:mm:ss")}));
  }
  const double now = ctx_.clock.SecondsSinceMidnight();
  f.SetCaption("lblTime", TimeOfDayText(now));
  f.SetCaption("lblDate", DateText(ctx_.clock.Today()));
  f.SetCaption("Label17", ProfileNameCaption(ctx_.state.profile.ProfileFileName, 16));

  const float rate = p(kSineServoRate);
  const char* rateText = rate == 1 ? " RATE = SLOW  " : rate == 2 ? " RATE = MEDIUM" : rate == 3 ? " RATE = FAST  " : "";
  f.SetCaption("lblServoRate", rateText);
  f.SetCaption("lblServoSpeed", run.SweepDirection == 1   ? " DIRECTION = DN"
                                : run.SweepDirection == 2 ? " DIRECTION = UP"
                                                          : rateText);
  f.SetCaption("lblComp", NumberCaption(" COMP. = ", servo.CompressionDb, "##.0", " Db."));

  SetFrequencyLabels(f, p(kSineXZoom));
  SetUnitLabels();
  f.SetCaption("lblFreqBottom", NumberCaption(" FREQ. = ", run.Frequency, "####.0", " HZ."));

  f.SetCaption("lblControlMode", p(kSineControlMode) == 1 ? "    MANUAL " : "   AUTOMATIC");
  f.SetCaption("lblControl", run.AbortCode > 0 ? " ABORTED" : " CONTROL");
  // An abort from outside has no box to say why: the mode cell says it.
  if (run.AbortCode == kAbortFromOutside) f.SetCaption("lblControlMode", "  " + run.AbortReason);
  if (run.DemoMode == 1.0f) f.SetCaption("lblControlMode", " DEMO MODE  ");
  if (run.RemoteLevelFlag == 1.0f || run.RemoteFrequencyFlag == 1.0f) f.SetCaption("lblControlMode", " Remote Control");
  f.SetCaption("LblFreq", FormatNumber(run.Frequency, " ###0.0"));

  const double gauge = std::fabs(std::floor(servo.CompressionDb));
  f.SetValue("Gauge1", std::isfinite(gauge) ? static_cast<int>(std::min(gauge, 1e9)) : 0);
  SetModeLamps(f, servo.SegmentKind);
  f.SetCaption("lblChannel", JoinedCaption({"CH#", GeneralText(servo.DisplayChannel)}));
  f.SetCaption("lblSweep", run.SweepDirection == 1 ? " SWEEP-DOWN" : "  SWEEP- UP ");
  if (CursorTimedOut(now, state_.CursorTime)) f.SetVisible("lblCursor", false);
  if (const auto& caption = windowCaption_.For(kSineTitles, run.EditionCode)) f.SetCaption("frmJov", *caption);
}

void SineScreen::StepDisplayChannel() {
  const BoardState& b = ctx_.board;
  const int channels = b.EightChannelFlag == 0 ? 4 : (b.SlaveBoardFlag == 0 ? 8 : 16);
  std::int16_t& shown = ctx_.state.servo.DisplayChannel;
  shown = shown >= channels || shown < 1 ? 1 : static_cast<std::int16_t>(shown + 1);
}

}  // namespace qor8
