// The status panel: set-up readouts, peaks in the chosen units, drive, the large readouts,
// mode and abort texts, the cursor label's time-out and the window caption.
#include "board/drive_headroom.h"
#include "common/number_format.h"
#include "common/status_texts.h"
#include "common/unit_factors.h"
#include "shock/display/shock_screen.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {

namespace {

constexpr std::uint32_t kCursorMilliseconds = 3000;
constexpr double kMilToMmPeakToPeak = 2 * kMilToMm;  // a displacement peak as mm peak-to-peak
constexpr double kDrivePercent = 100.0 / kFullDriveWord;  // the word of full drive is 100 %

constexpr EditionTitles kShockTitles = {
    "QOR8MOK SHOCK TEST", "QOR8MOK SHOCK CONTROL", "QOR8MOK SHOCK LAB",
    "QOR8MOK SHOCK UNIT", "QOR8MOK SHOCK TEST SYSTEM", "QOR8MOK SHOCK SYSTEM"};

// The ACC. cell: the peak as measured, or, when the input reached its full scale, that the
// response went beyond it (the figure is the input range, no peak).
const std::string& AccCell(double value, const char* pattern, const char* unit, bool overload) {
  return overload ? NumberCaption(" ACC. > ", value, pattern, " OVERLOAD") : NumberCaption(" ACC. = ", value, pattern, unit);
}

// The response cells and the large readout show the last plotted pulse's response, whatever
// view the plot shows since.
void SetUnitLabels(ShockContext& ctx) {
  Forms& f = ctx.forms;
  const float units = ctx.Params(kParamUnits);
  const PeakSet& ref = ctx.state.peaks.Reference;
  const PeakSet& resp = ctx.state.peaks.LastPulse;
  const double drive = ctx.state.pulse.DriveLevel * kDrivePercent;
  if (units == 0) {
    f.SetCaption("lblDref", NumberCaption(" Dref = ", 2 * ref.Displacement, "####.#", " MILS "));
    f.SetCaption("lblVref", NumberCaption(" Vref = ", ref.Velocity, "###.##", " IPS-PK"));
    f.SetCaption("lblAref", NumberCaption(" Gref = ", ref.Accel, "###.##", " G-PK  "));
    f.SetCaption("lblDisp", NumberCaption(" DISP. = ", 2 * resp.Displacement, "###.0", " MILS "));
    f.SetCaption("lblVel", NumberCaption(" VEL. = ", resp.Velocity, "###.00", " IPS-PK"));
    f.SetCaption("lblAccBottom", AccCell(resp.Accel, "###.00", " G-PK  ", resp.Overload));
    f.SetCaption("lblComp", NumberCaption(" DRIVE LEVEL= ", drive, "###.0", " %"));
  } else if (units == 1 || units == 2) {
    const bool metric = units == 1;
    f.SetCaption("lblDref", NumberCaption(" Dref = ", ref.Displacement * kMilToMmPeakToPeak,
                                  metric ? "###.##" : "####.#", " MM    "));
    f.SetCaption("lblVref", NumberCaption(" Vref = ", ref.Velocity * kIpsToCms, "###.##", " CM/S"));
    f.SetCaption("lblAref", metric ? NumberCaption(" Gref = ", ref.Accel * kGToMs2, "####.#", " M/S^2 ")
                                   : NumberCaption(" Gref = ", ref.Accel, "###.##", " G-PK "));
    f.SetCaption("lblDisp", NumberCaption(" DISP. = ", resp.Displacement * kMilToMmPeakToPeak, "###.##", " MM   "));
    f.SetCaption("lblVel", NumberCaption(" VEL. = ", resp.Velocity * kIpsToCms, "###.00", " CM/S"));
    f.SetCaption("lblAccBottom", metric ? AccCell(resp.Accel * kGToMs2, "####.##", " M/S^2 ", resp.Overload)
                                        : AccCell(resp.Accel, "###.00", " G-PK ", resp.Overload));
    f.SetCaption("lblComp", NumberCaption(" DRIVE = ", drive, "###.0", " %"));
  } else {
    return;
  }
  f.SetCaption("LblAcc", resp.Overload       ? " OVER"
                         : units == 1        ? FormatNumber(resp.Accel * kGToMs2, "  ###")
                         : resp.Accel >= 100 ? FormatNumber(resp.Accel, "  ###")
                                             : FormatNumber(resp.Accel, "  ##.0"));
}

// The level the pulses aim at, in the units the amplitude is set in: the mailbox level (in g)
// while it is in force, else the set-up amplitude.
double LevelInForce(const ShockContext& ctx) {
  const ShockRunState& run = ctx.state.run;
  if (run.RemoteLevelFlag != 1) return ctx.Params(kParamAmplitude);
  return ctx.Params(kParamUnits) == 1 ? run.RemoteLevel * kGToMs2 : run.RemoteLevel;
}

std::string_view ModeText(const ShockContext& ctx) {
  const ShockRunState& run = ctx.state.run;
  const float mode = ctx.Params(kParamControlMode);
  std::string_view text = ctx.Params(kParamRepetitionMode) == 1 ? " SINGLE PULSE" : "  REPETITIVE ";
  if (run.DemoMode == 1) text = "  DEMO MODE";
  if (mode == 1) text = "MANUAL MODE";
  if (mode == 2) text = " TRANSIENT ";
  if (run.RemoteLevelFlag == 1) text = "RemoteControl";
  if (run.AbortCode > 0) return JoinedCaption({run.AbortReason, "  "});
  return text;
}

std::string ShockCountText(float count) {
  if (count > 999) return GeneralText(count);
  return FormatNumber(count, count > 99 ? " #" : "   #0");
}

}  // namespace

void ShockScreen::UpdateStatusPanel() {
  Forms& f = ctx_.forms;
  const ShockRunState& run = ctx_.state.run;
  const auto p = [&](int n) { return ctx_.Params(n); };
  // The pulse's width and polarity as the pulse is made: a stored value out of range is held.
  const auto held = [&](int n) { return HeldParam(ctx_.Params, n); };
  f.SetCaption("lblAbort", NumberCaption(" ABORT = ", p(kParamAbortLimitDb), "##.#", " DB."));
  f.SetCaption("lblPreTest", NumberCaption(" PRETEST = ", p(kParamPretestDb), "-##.#", " DB."));
  f.SetCaption("lblTestLevel", NumberCaption(" LEVEL = ", LevelInForce(ctx_), "##.#",
                                     p(kParamUnits) == 1 ? " M/S^2" : " G-PK"));
  f.SetCaption("lblDuration", NumberCaption(" WIDTH = ", held(kParamDurationMs), "##.#", " Msec."));
  f.SetCaption("lblShockNo", JoinedCaption({" SHOCK # = ", GeneralText(run.ShockCount)}));
  f.SetCaption("lblElapsedTime", held(kParamPolarity) == 2 ? " NEGATIVE POLARITY" : " POSITIVE POLARITY");
  f.SetCaption("lblTime", JoinedCaption({" ", TimeOfDayText(ctx_.clock.SecondsSinceMidnight())}));
  f.SetCaption("lblDate", JoinedCaption({" ", DateText(ctx_.clock.Today())}));
  f.SetCaption("lblProfile", ProfileNameCaption(ctx_.state.profile.ProfileFileName, 20));
  SetUnitLabels(ctx_);
  f.SetCaption("LblFreq", ShockCountText(run.ShockCount));
  f.SetCaption("lblControlMode", ModeText(ctx_));
  f.SetCaption("lblMode", run.AbortCode > 0 ? "ABORTED" : " MODE ");
  CursorLabelTimeout();
  if (p(kParamControlMode) == 2) f.SetCaption("lblStatus", "PRESS START TO ARM TRIGGER");
  if (const auto& caption = windowCaption_.For(kShockTitles, run.EditionCode)) f.SetCaption("frmMok", *caption);
}

void ShockScreen::CursorLabelTimeout() {
  // Monotonic milliseconds: a click just before midnight times out like any other.
  if (state_.CursorShown && ctx_.clock.Milliseconds() - state_.CursorShownAt > kCursorMilliseconds) {
    state_.CursorShown = false;
    ctx_.forms.SetVisible("lblCursor", false);
  }
}

}  // namespace qor8
