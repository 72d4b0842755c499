#include "shock/engine/run_sequence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "board/board_error.h"
#include "board/card_use.h"
#include "board/drive_safety.h"
#include "board/outboard_ports.h"
#include "common/end_files.h"
#include "common/number_format.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "shock/engine/pulse_firing.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {
namespace {

constexpr char kProgramLetter = 'C';
constexpr Rgb kRed{255, 0, 0}, kBlack{0, 0, 0};
constexpr const char* kPretestText = " PRE-TEST LEVEL SHOCK PULSE ";
constexpr const char* kFullLevelText = " FULL TEST LEVEL SHOCK PULSE ";
constexpr const char* kEqualizingText = "EQUALIZING SYSTEM- ";
constexpr const char* kTriggerArmedText = " TRIGGER ARMED ";
// The note after the phase text of a pulse held at Max. Drive Level: an Automatic pulse asked for
// the test level's word, so it fell short of the level; a Manual one asked for the manual word only.
constexpr const char* kDriveHeldNote = "- DRIVE HELD AT MAX. DRIVE LEVEL, UNDER TEST LEVEL ";
constexpr const char* kManualDriveHeldNote = "- DRIVE HELD AT MAX. DRIVE LEVEL ";

// Marks the phase: Run item `phase` (0 equalize, 1 pretest, 2 full level; -1 none) checked and
// its button red, the others unchecked and black; `imgSine` shown while a phase runs.
void ShowPhase(ShockContext& ctx, int phase) {
  for (int k = 0; k < 3; ++k) {
    ctx.forms.SetChecked(kRunItems[k], k == phase);
    ctx.forms.SetForeColor(kRunButtons[k], k == phase ? kRed : kBlack);
  }
  ctx.forms.SetVisible("imgSine", phase >= 0);
}

bool Demo(const ShockContext& ctx) { return ctx.state.run.DemoMode == 1.0f; }

// The drive attenuator to 0 (and the words kept for the next set-up), unless in demo mode.
void DriveOff(ShockContext& ctx) {
  if (Demo(ctx)) return;
  BoardContext board = ctx.Board();
  ZeroDrive(board);
}

// The one pulse routine on the stack: a second call returns at once, and so does a call while
// a box or dialog is open (the timers fire inside it): the pulse waits for the box to close.
// Meanwhile nothing measures the word the last pulse left latched, so a pulse held so takes it
// off (the next one sends its own).
class PulseScope {
 public:
  explicit PulseScope(ShockContext& ctx)
      : busy_(ctx.state.busy.Pulse), entered_(!busy_ && !StartHeldByBox(ctx.dialogs)) {
    if (entered_) busy_ = true;
    if (!busy_ && (ctx.board.DacWordA != 0 || ctx.board.DacWordB != 0)) DriveOffForBox(ctx);
  }
  ~PulseScope() {
    if (entered_) busy_ = false;
  }
  PulseScope(const PulseScope&) = delete;
  PulseScope& operator=(const PulseScope&) = delete;
  bool entered() const { return entered_; }

 private:
  bool& busy_;
  bool entered_;
};

// Channel 1's response shown: checked, and the profile, drive, channel 2 and spectrum not.
void ShowChannelOneView(Forms& forms) {
  static const ItemNames kResponseItems(kMnuViewResponse, 2);  // named once: this runs every pulse
  forms.SetChecked(kResponseItems[0], true);
  forms.SetChecked(kMnuViewTest, false);
  forms.SetChecked(kMnuViewDrive, false);
  forms.SetChecked(kResponseItems[1], false);
  forms.SetChecked(kMnuViewSRS, false);
}

// The pulse plotted; channel 1's peaks computed here when the refresh ran no channel view. The
// response is kept as the pulse's and the panel, written by the refresh before, shows it.
void PlotPulse(ShockContext& ctx) {
  ShowChannelOneView(ctx.forms);
  ctx.display().RefreshPlot();
  ShockEngineState& s = ctx.state;
  if (!ctx.display().DrewChannelView()) {
    const ChannelTraceInput in{1, ctx.board.ChannelScale(1), s.tables.PulseSamples, s.tables.RateMultiplier,
                               ctx.Params(kParamPlotAveraging), s.pulse.AdcZeroOffset};
    ChannelTrace(s.pulse.ScanData, in, s.curves, s.peaks.Response);
  }
  s.peaks.LastPulse = s.peaks.Response;
  ctx.display().UpdateStatusPanel();
}

bool PhaseMarked(ShockContext& ctx) {
  for (const std::string_view item : kRunItems) {
    if (ctx.forms.Checked(item)) return true;
  }
  return false;
}

// After a pulse: the end of its sequence, or, for a pulse fired outside a phase (a key), the
// drive off, since no phase will end to take it off.
void AfterPulse(ShockContext& ctx, bool sequenceEnds) {
  if (sequenceEnds) {
    FinishTest(ctx);
  } else if (!PhaseMarked(ctx)) {
    DriveOff(ctx);
  }
}

bool SequenceEnds(const ShockContext& ctx) {
  return ctx.Params(kParamRepetitionMode) == 1.0f || ctx.state.run.ShockCount >= ctx.Params(kParamPulseCount);
}

void ResetCountWhenRepetitive(ShockContext& ctx) {
  if (ctx.forms.Checked("mnuShockRepRep")) ctx.state.run.ShockCount = 0;
}

// The sequence ended at its end: marks cleared and the repetition timer stopped; the count of
// the finished sequence stays on the screen.
void EndPhase(ShockContext& ctx) {
  ShowPhase(ctx, -1);
  ctx.forms.SetTimerEnabled("tmrTimer2", false);
}

const char* RefusalReason(const ShockContext& ctx) {
  const float level = ctx.state.pulse.TestLevel;
  if (ctx.Params(kParamInterface) != 1.0f) {
    return "The test cannot run: the computer interface of the set-up is not the Daq1000 PCI card.";
  }
  if (!(level > 0.0f) || !std::isfinite(level)) return "The test cannot run: the test level is 0 g or less.";
  // Nothing to equalize on: the gain would climb on every pulse until the loop opens.
  if (!ReferenceHoldsAPulse(ctx.state.tables)) {
    return "The test cannot run: the reference pulse is 0 everywhere, as the custom waveshape is not loaded (a "
           "profile keeps the Custom shape, not its values). Load it with Shock Setup > Pulse Shape > Custom Shape.";
  }
  return nullptr;
}

// A phase whose set-up no longer allows a run stops: the drive off and the run stopped before
// the box. Returns true when stopped.
bool StoppedMidPhase(ShockContext& ctx) {
  BoardContext board = ctx.Board();
  // A card refusing its writes refuses the port C read too: its box says why, where the read's
  // own failure would refuse the phase unsaid.
  const bool zeroOwed = ZeroOwedRefusesStart(board);
  if (!zeroOwed && RemoteAbortRefusesStart(ctx)) return true;
  const char* reason = zeroOwed ? nullptr : RefusalReason(ctx);
  if (!zeroOwed && !reason) return false;
  DriveOff(ctx);
  ctx.forms.SetTimerEnabled("tmrTimer2", false);
  StopRun(ctx);
  if (reason) ctx.dialogs.MessageBox(reason, {}, Buttons::Ok, Icon::Warning);
  return true;
}

// One end-of-sequence step; a failure gets the standard Retry/Cancel box (Retry repeats it) and
// the end goes on with the next step. True when the step was done.
bool FinishStep(ShockContext& ctx, const std::function<void()>& action) {
  return RunStep(ctx.dialogs, [&](Step& step) { step(action); });
}

// How far the gain in force falls short of the last pulse's demand, as a factor. A pulse fired
// at the word the gain asked for: the demand over the peak measured. Any other word (held at Max.
// Drive Level or full drive, a manual or a kept one) says only what gain the system showed, word /
// (10 x peak): the factor is that gain over the one in force, so the gain moves towards what the
// pulse measured and never winds up behind the limit. A pulse with no drive measured no gain: 1.
double MeasuredShortfall(const ShockContext& ctx) {
  const PulseMeasurement& p = ctx.state.pulse;
  if (p.DriveFromGain) return static_cast<double>(ctx.state.run.PulseLevelFactor) * p.TestLevel / p.MeasuredPeak;
  if (!(p.AnsweredWord > 0.0)) return 1.0;
  return p.AnsweredWord / (10.0 * ctx.Params(kParamSystemGain) * p.MeasuredPeak);
}

// The shortfall the gain follows. A pulse whose input overloaded measured the input range, less
// than the response: its shortfall is the most there can be, so it may lower the gain but never
// raise it (a clipped Manual pulse would teach a gain that over-drives the next Automatic one).
double GainShortfall(const ShockContext& ctx) {
  const double shortfall = MeasuredShortfall(ctx);
  return ctx.state.pulse.InputOverloaded && shortfall > 1.0 ? 1.0 : shortfall;
}

// A pulse whose drive Max. Drive Level held back is said in the phase's status text, once, as
// long as the limit holds; the next pulse that gets its whole drive shows the phase text again.
void ShowWhetherTheDriveWasHeld(ShockContext& ctx, const std::string& phaseText) {
  const bool manual = ctx.Params(kParamControlMode) == 1.0f;
  const std::string held = phaseText + (manual ? kManualDriveHeldNote : kDriveHeldNote);
  const std::string shown = ctx.forms.Caption("lblStatus");
  if (ctx.state.pulse.DriveHeld) {
    if (shown != held) ctx.forms.SetCaption("lblStatus", held);
  } else if (shown == phaseText + kDriveHeldNote || shown == phaseText + kManualDriveHeldNote) {
    ctx.forms.SetCaption("lblStatus", phaseText);
  }
}

// One pulse fired and measured. A pulse that measured nothing stops the sequence with the drive
// off before its box, unless a stop given while its block was awaited ended it: that stop took
// the drive off and shows the program at rest, and nothing more goes to the card.
bool FirePulseOfPhase(ShockContext& ctx) {
  const std::uint32_t stops = ctx.state.remote.Outside.StopCount();
  if (FireShockPulse(ctx)) return true;
  if (ctx.state.remote.Outside.StopCount() == stops) StopForFailureBox(ctx);
  return false;
}

// One equalization pass; returns false when the open-loop test aborted or the pulse measured
// nothing: a pass moves the gain only on a measured pulse, so an equalization never raises the
// drive on nothing (the failure's box has named it; the phase stops with the drive off).
bool EqualizationPass(ShockContext& ctx, int pass, float& ratio) {
  ShockRunState& run = ctx.state.run;
  ctx.forms.SetCaption("lblStatus", std::string(kEqualizingText) + "PASS # " + std::to_string(pass));
  if (!FirePulseOfPhase(ctx)) return false;
  // An equalization pulse is no test shock: the count the panel shows between passes stays 0.
  run.ShockCount = 0;
  const float measured = ctx.state.pulse.MeasuredPeak;
  ratio = static_cast<float>(GainShortfall(ctx));
  if (ratio > 2.0f) ratio = 2.0f;
  float& gain = ctx.Params(kParamSystemGain);
  // The drive can climb no further once Max. Drive Level (or full drive) held the word or the
  // gain stands at its cap: a trip point above that word would never be passed.
  const bool climbEnded = ctx.state.pulse.DriveHeld || gain >= kHighestEqualizationGain;
  const double next = (static_cast<double>(ratio) + 1.0) * gain / 2.0;
  if (std::isfinite(next)) gain = static_cast<float>(std::min(next, kHighestEqualizationGain));
  const float threshold = static_cast<float>(ctx.Params(kParamLowGainTrip) * 25.0);
  if ((ctx.state.pulse.DriveLevel > threshold || climbEnded) && measured < 0.5f) {
    run.AbortCode = 1;
    AbortWithMessage(ctx);
    return false;
  }
  return true;
}

// Between two passes, which one call fires: the stops taken now (TakeStopsNow), so each acts
// before the next pulse. `stops` is the stop count as the passes began: any stop since, whatever
// gave it and wherever it was taken (behind a box a pass showed as well), ends them. True when no
// stop came: the passes go on.
bool NoStopBetweenPasses(ShockContext& ctx, std::uint32_t stops) { return TakeStopsNow(ctx, stops, 0); }

void ShowEqualizationResult(ShockContext& ctx, float ratio) {
  const std::string gain = FormatNumber(55.0 / ctx.Params(kParamSystemGain), "##.##");
  if (ratio >= 0.5f && ratio <= 2.0f) {
    ctx.forms.SetCaption("lblStatus", "EQUALIZATION COMPLETE ,SYSTEM GAIN = " + gain + " G/V-Drive");
    ctx.state.run.EqualizedFlag = 1;
  } else if (ratio < 0.5f) {
    ctx.forms.SetCaption("lblStatus", " SYSTEM NOT EQUALIZED ,SYSTEM GAIN = " + gain + " G/V-Drive" +
                                          " - Try A Higher Equalization Level.");
  }
}

}  // namespace

bool StatusSaysAPhaseRuns(std::string_view status) {
  return status.starts_with(kPretestText) || status.starts_with(kFullLevelText) ||
         status.starts_with(kEqualizingText) || status == kTriggerArmedText;
}

bool RunRefused(ShockContext& ctx) {
  if (ctx.state.busy.Equalizing) return true;
  BoardContext board = ctx.Board();
  if (ZeroOwedRefusesStart(board)) return true;
  const char* reason = RefusalReason(ctx);
  if (reason) ctx.dialogs.MessageBox(reason, {}, Buttons::Ok, Icon::Warning);
  return reason != nullptr;
}

namespace {

// A start declined at its questions: no phase is marked, and the status line is as before the
// start unless that told of a phase, which no longer runs.
void ShowDeclinedStart(ShockContext& ctx, const std::string& statusBefore) {
  ShowPhase(ctx, -1);
  ctx.forms.SetCaption("lblStatus", StatusSaysAPhaseRuns(statusBefore) ? std::string{} : statusBefore);
}

}  // namespace

void WarnOfAnEmptyReference(ShockContext& ctx) {
  if (ReferenceHoldsAPulse(ctx.state.tables)) return;
  ctx.dialogs.MessageBox(
      "The pulse shape is Custom, but its waveshape is not loaded (a profile keeps the Custom shape, not its "
      "values): the reference pulse is 0 everywhere, so no test can run until it is loaded with Shock Setup > "
      "Pulse Shape > Custom Shape.",
      {}, Buttons::Ok, Icon::Warning);
}

void StartEqualization(ShockContext& ctx) {
  if (RunRefused(ctx)) return;
  ShockRunState& run = ctx.state.run;
  const std::string statusBefore = ctx.forms.Caption("lblStatus");
  ShowPhase(ctx, 0);
  const float delay = ctx.Params(kParamSettlingDelay);
  if (delay == 1.0f) ctx.forms.SetCaption("lblStatus", std::string(kEqualizingText) + "PLEASE WAIT ");
  if (delay == 2.0f) ctx.forms.SetCaption("lblStatus", std::string(kEqualizingText) + "ACCELEROMETER SETTLING DELAY");
  ctx.forms.SetTimerInterval("tmrTimer1", delay == 1.0f ? 2000 : 5000);
  ctx.forms.SetTimerEnabled("tmrTimer1", false);  // a delay still pending starts again
  const bool askReport = ctx.forms.Checked("mnuTestAutoSave"), askExport = ctx.forms.Checked("mnuTestAutoExport");
  StartQuestions questions(ctx.state.remote.Outside, kEqualizationBit);
  // The questions stop the operator: the words a phase left latched go first.
  if (askReport || askExport) DriveOff(ctx);
  // The settling delay runs only once the questions are answered (its end fires the pulses). A
  // stop that came behind them (an abort from the mailbox or port C) has shown the program at
  // rest; a declined name question declines the equalization, which leaves it at rest too.
  if (!questions.AskNames(ctx.dialogs, kProgramLetter, askReport, askExport,
                          {run.ReportFileName, run.ReportFileChoice, run.ExportFileName, run.ExportFileChoice})) {
    if (!questions.Withdrawn()) ShowDeclinedStart(ctx, statusBefore);
    return;
  }
  ctx.forms.SetTimerEnabled("tmrTimer1", true);
}

void EqualizeSystem(ShockContext& ctx) {
  PulseScope scope(ctx);
  if (!scope.entered()) return;
  ctx.forms.SetTimerEnabled("tmrTimer1", false);
  if (StoppedMidPhase(ctx)) return;
  // The phase shown while the passes run, whatever started them (a key starts them at once): a
  // stop given behind a box they wait for is then taken as a running test's stop.
  ShowPhase(ctx, 0);
  ShockEngineState& s = ctx.state;
  const std::uint32_t stopsBefore = s.remote.Outside.StopCount();
  s.run.EqualizedFlag = 0;
  s.tables.CurveVelocityPrev = 1;
  s.curves.CurveVelocityPrev = 1;
  s.run.AbortCode = 0;
  const float level = ctx.Params(kParamEqualizationLevel);
  ctx.Params(kParamSystemGain) = 1;
  s.pulse.MeasuredPeak = 0.5f;
  float ratio = 0;
  {
    const FlagWhileRunning passes(s.busy.Equalizing);
    for (int pass = 1; pass <= 20; ++pass) {
      if (pass > 1 && !NoStopBetweenPasses(ctx, stopsBefore)) return;
      // Every pass asks for the equalization level the passes began with, whatever test level is
      // taken between them (its factor is relative to the test level in force).
      s.run.PulseLevelFactor = level / s.pulse.TestLevel;
      if (!EqualizationPass(ctx, pass, ratio)) return;
    }
  }
  DriveOff(ctx);
  ShowEqualizationResult(ctx, ratio);
  s.run.ShockCount = 0;
  ctx.display().UpdateStatusPanel();
  ShowPhase(ctx, -1);
}

void StartPretest(ShockContext& ctx) {
  if (RunRefused(ctx)) return;
  ShowPhase(ctx, 1);
  ctx.forms.SetCaption("lblStatus", kPretestText);
  ctx.forms.SetTimerInterval("tmrTimer2", 200);
  ctx.forms.SetTimerEnabled("tmrTimer2", true);
  ResetCountWhenRepetitive(ctx);
}

void StartFullLevelTest(ShockContext& ctx) {
  const float mode = ctx.Params(kParamControlMode);
  if (mode != 0.0f && mode != 1.0f && mode != 2.0f) return;
  if (RunRefused(ctx)) return;
  const bool transient = mode == 2.0f;
  ShowPhase(ctx, 2);
  ctx.forms.SetCaption("lblStatus", transient ? kTriggerArmedText : kFullLevelText);
  ctx.forms.SetTimerInterval("tmrTimer2", 200);
  ctx.forms.SetTimerEnabled("tmrTimer2", true);
  ctx.forms.SetTimerInterval("tmrTimer3", transient ? 10 : 250);
  ResetCountWhenRepetitive(ctx);
  if (transient) ctx.state.run.ManualTriggerFlag = 0;
}

void RunPretestPulse(ShockContext& ctx) {
  PulseScope scope(ctx);
  if (!scope.entered()) return;
  if (StoppedMidPhase(ctx)) return;
  ShockRunState& run = ctx.state.run;
  if (run.EqualizedFlag == 0.0f) {
    StartEqualization(ctx);
    return;
  }
  run.PulseLevelFactor = static_cast<float>(1.0 / std::exp(0.115 * ctx.Params(kParamPretestDb)));
  if (!FirePulseOfPhase(ctx)) return;
  PlotPulse(ctx);
  ShowWhetherTheDriveWasHeld(ctx, kPretestText);
  CheckPretestPulseLimits(ctx);
  AfterPulse(ctx, SequenceEnds(ctx));
}

void RunTestPulse(ShockContext& ctx) {
  PulseScope scope(ctx);
  if (!scope.entered()) return;
  ShockRunState& run = ctx.state.run;
  run.ReportPictureShown = 0;
  if (StoppedMidPhase(ctx)) return;
  const float mode = ctx.Params(kParamControlMode);
  if (mode == 0.0f && run.EqualizedFlag == 0.0f) {
    StartEqualization(ctx);
    return;
  }
  run.PulseLevelFactor = 1;
  // A pulse that was not measured gives no verdict and no servo step: the sequence ends (its
  // box has named the failure) and the next pulse needs the operator's start.
  if (!FirePulseOfPhase(ctx)) return;
  PlotPulse(ctx);
  if (mode != 2.0f) ShowWhetherTheDriveWasHeld(ctx, kFullLevelText);
  CheckAbortLimits(ctx);
  ServoSystemGain(ctx);
  AfterPulse(ctx, SequenceEnds(ctx) || mode == 2.0f);
}

void ServoSystemGain(ShockContext& ctx) {
  float& gain = ctx.Params(kParamSystemGain);
  const double next = gain * (1.0 + 0.33 * GainShortfall(ctx)) / 1.33;
  if (std::isfinite(next)) gain = static_cast<float>(next);
}

void FinishTest(ShockContext& ctx) {
  EndPhase(ctx);
  DriveOff(ctx);
  if (ctx.forms.Checked("mnuTestAutoPrint")) FinishStep(ctx, [&] { ctx.report().PrintReport(); });
  ShockRunState& run = ctx.state.run;
  WriteTickedEndFiles(
      ctx.forms, ctx.dialogs, kProgramLetter,
      {run.ReportFileName, run.ReportFileChoice, run.ExportFileName, run.ExportFileChoice},
      [&] { ctx.forms.SavePlotPicture(run.ReportFileName); }, [&] { ctx.report().ExportTestData(); });
  if (ctx.Params(kParamControlMode) == 2.0f) {
    ctx.state.run.ManualTriggerFlag = 0;
    ctx.forms.SetCaption("lblStatus", " TRIGGERED ");
  }
}

}  // namespace qor8
