#include "random/engine/update_tick.h"

#include <cmath>
#include <exception>
#include <string>

#include "board/block_transfer.h"
#include "board/board_error.h"
#include "board/outboard_ports.h"
#include "common/number_format.h"
#include "common/step_runner.h"
#include "random/engine/abort_supervision.h"
#include "random/engine/control_pass.h"
#include "random/engine/level_servo.h"
#include "random/engine/profile_validation.h"
#include "random/engine/random_settings.h"
#include "random/engine/remote_control.h"
#include "random/engine/run_control.h"

namespace qor8 {
namespace {

constexpr int kDesignIntervalMs = 800;
constexpr float kDefaultUpdateDivisor = 10;

// The interval the rule gives, rounded (halves to even), before it is kept in range.
double RuleIntervalMs(const ParamsArray& params, double numerator, float divisor) {
  return std::nearbyint(numerator / (std::pow(2.0, params(kParamFrequencyRange)) * divisor));
}

int IntervalMs(const ParamsArray& params, double numerator, float divisor) {
  const double ms = RuleIntervalMs(params, numerator, divisor);
  if (std::isnan(ms)) return kDesignIntervalMs;
  if (ms < 1.0) return 1;
  if (ms > kLongestPassMs) return kLongestPassMs;
  return static_cast<int>(ms);
}

constexpr double kTickNumerator = 24000.0;

// Runs one step of the tick. A failure that escapes it is shown unless a step of the
// previous tick failed too, so a lasting fault gives one box, not one a tick; a running test is
// paused with its drive off before the box. A template, so the tick wraps no step in a
// type-erased function.
template <class Action>
void TickStep(RandomContext& ctx, bool& failedNow, const Action& action) {
  auto report = [&](int number, const std::string& text) {
    if (!ctx.state.run.TickFailing && !failedNow) {
      BoardContext board = ctx.Board();
      ShowLoopFailure(board, number, text);  // the drive guard pauses the test first
    }
    failedNow = true;
  };
  CatchAsRunTimeError(action, report);
}

// The attenuator words to the card. With no test running the card gets level 0: the servo takes
// the level off only once it has run with two averages, and a Stop or Pause soon after a switch
// to full level (which clears them) would otherwise leave the last level on the shaker. A level
// the card refuses shows the board's box every time, the test paused before it, so the next
// ticks send 0 (the drive-0 step says and sends again a zero the card refuses).
void SendDrive(RandomContext& ctx) {
  if (ctx.state.run.Running != 1.0f && ctx.Params(kParamInterface) == 1.0f) ctx.state.levels.DriveLevel = 0;
  BoardContext board = ctx.Board();
  RunBoardStep(board, [&] { SendDriveLevel(board, ctx.state.levels.DriveLevel, ctx.state.levels.SorDriveRatio); });
}

// The tick cannot run: a box of its own or of the stop poll is open, the start-up is under way, or
// a command holds it.
bool TickHeld(const RunState& run) {
  return run.TickRunning || run.StopPollRunning || run.StartingUp || run.TickHolds > 0;
}

// The stops from outside between two ticks: the remote inputs and the mailbox record, for their
// stops alone. A box of a stop holds the tick as its own box does.
void PollStopsBetweenTicks(RandomContext& ctx) {
  const FlagWhileRunning mark(ctx.state.run.StopPollRunning);
  bool failed = false;
  TickStep(ctx, failed, [&] { PollRemoteStops(ctx); });
}

// True while the block the pass of a running test reads has not come in yet on the card (its
// time at the scan rate since the last read, up to seconds on a long block), within that time and
// kBlockWaitMarginMs: a card that has not said so by then is read all the same, the read taking
// what the card delivers.
bool BlockStillComing(RandomContext& ctx) {
  RunState& run = ctx.state.run;
  const bool reads = run.Running == 1.0f && run.DemoMode == 0.0f && ctx.Params(kParamInterface) == 1.0f;
  if (!reads) {
    run.BlockAwaitedSinceMs.reset();
    return false;
  }
  const BoardState& b = ctx.board;
  const std::uint32_t now = ctx.clock.Milliseconds();
  if (!run.BlockAwaitedSinceMs) run.BlockAwaitedSinceMs = now;
  const double limitMs = BlockTimeMs(b.ScanCount, b.SampleRate, 1.0) + kBlockWaitMarginMs;
  BoardContext board = ctx.Board();
  if (now - *run.BlockAwaitedSinceMs <= limitMs && BlockAwaited(board, b.MasterHandle)) return true;
  run.BlockAwaitedSinceMs.reset();
  return false;
}

// The update divisor in force: 0 or below counts as the default.
float UpdateDivisor(const ParamsArray& params) {
  return params(kParamUpdateDivisor) > 0.0f ? params(kParamUpdateDivisor) : kDefaultUpdateDivisor;
}

}  // namespace

int TickIntervalMs(const ParamsArray& params) { return IntervalMs(params, kTickNumerator, UpdateDivisor(params)); }

int DefaultTickIntervalMs(const ParamsArray& params) { return IntervalMs(params, kTickNumerator, kDefaultUpdateDivisor); }

double LeastUpdateRate(float range) { return kTickNumerator / (std::pow(2.0, range) * kLongestPassMs); }

int UpdateRateIntervalMs(const ParamsArray& params) { return IntervalMs(params, 64000.0, UpdateDivisor(params)); }

bool UpdatePassHeld(const ParamsArray& params) {
  return RuleIntervalMs(params, kTickNumerator, UpdateDivisor(params)) > kLongestPassMs;
}

std::string HeldUpdatePassText(const ParamsArray& params) {
  return "its control loop is held to " + FormatNumber(kLongestPassMs / 1000.0, "0.0") +
         " s at this frequency range, as at a rate of " +
         FormatNumber(LeastUpdateRate(params(kParamFrequencyRange)), "0.0##");
}

void NoteUpdatePassHeld(ParamsArray& params, std::vector<SettingNotAsWritten>& taken) {
  if (!UpdatePassHeld(params)) return;
  const float rate = params(kParamUpdateDivisor);
  NoteSettingTaken(taken, kParamUpdateDivisor, rate, rate, HeldUpdatePassText(params));
}

PauseAndHoldTicks::PauseAndHoldTicks(RandomContext& ctx) : ctx_(ctx) {
  // Counted once the drive is off, so a hold that failed to take it off holds nothing.
  if (ctx.state.run.TickHolds == 0 && ctx.state.run.Running == 1.0f) HoldDriveForBox(ctx);
  ++ctx.state.run.TickHolds;
}

void OnUpdateTimer(RandomContext& ctx) {
  if (TickHeld(ctx.state.run)) {
    // The timer fires behind a box; a start's questions there still give way to a stop.
    bool failed = false;
    TickStep(ctx, failed, [&] { PollRemoteStopsBehindQuestions(ctx); });
    return;
  }
  if (ctx.Params(kParamUpdateDivisor) == 0.0f) ctx.Params(kParamUpdateDivisor) = 10;
  if (BlockStillComing(ctx)) {
    // The tick waits for its block here, between firings a piece apart, and not inside the read:
    // every stop acts at once meanwhile (keys, buttons, the signals, the stops from outside taken
    // at each look) and a box opened meanwhile has the ticks behind it as ever.
    ctx.forms.SetTimerInterval("tmrUpdate", kBlockWaitPieceMs);
    PollStopsBetweenTicks(ctx);
    return;
  }
  ctx.forms.SetTimerInterval("tmrUpdate", TickIntervalMs(ctx.Params));
  ControlTick(ctx);
}

void OnStopPollTimer(RandomContext& ctx) {
  if (TickHeld(ctx.state.run)) {
    bool failed = false;
    TickStep(ctx, failed, [&] { PollRemoteStopsBehindQuestions(ctx); });
    return;
  }
  PollStopsBetweenTicks(ctx);
}

void ControlTick(RandomContext& ctx) {
  const FlagWhileRunning mark(ctx.state.run.TickRunning);
  RandomEngineState& s = ctx.state;
  const RunState& run = s.run;
  bool failed = false;
  auto step = [&](const auto& action) { TickStep(ctx, failed, action); };
  // A measurement the servo and the checks act on: Manual measures each block afresh (its
  // averages never pass 1), the other modes once two blocks are averaged, or the first block
  // after a clear when the block before it went unjudged too: commands that clear the averages
  // at every tick (the test level, Clear Averages, PRE-, FULL) would otherwise hold the servo and
  // every check off for as long as they come.
  auto measured = [&] {
    const float count = s.spectra.AverageCounts(1);
    return ctx.Params(kParamControlMode) == 1.0f || count > 1 || (count == 1 && run.BlockUnjudged);
  };

  const bool passRuns = run.Running == 1.0f;
  if (passRuns) step([&] { RunControlPass(ctx); });
  const bool blockRead = passRuns && !run.BlockReadFailed;
  // A failed block read measured nothing: the servo would act on the last block's levels. The
  // block the servo acted on counts as judged, also when its switch to the full level cleared the
  // averages before the checks.
  bool judged = !run.BlockReadFailed && measured();
  if (judged) step([&] { ControlDriveLevel(ctx); });
  if (run.DemoMode == 0.0f) step([&] { SendDrive(ctx); });
  step([&] { UpdateDerivedLevels(ctx); });
  if (run.Running == 1.0f) {
    step([&] { ctx.display().DrawResponsePlot(); });
    if (run.Running == 1.0f && measured()) {
      judged = true;
      step([&] { CheckAbortLimits(ctx); });
    }
  }
  // After a stop in this tick the mark stays as the stop left it: a start waits for two averages.
  if (blockRead && run.Running == 1.0f) s.run.BlockUnjudged = !judged;
  if (ctx.Params(kParamHardwareRemote) == 0.0f) step([&] { PollRemoteInputs(ctx); });
  if (ctx.Params(kParamSoftwareRemote) == 1.0f) step([&] { PollRemoteControlFile(ctx); });
  step([&] { ctx.display().UpdateStatusPanel(); });
  if (run.Running == 1.0f && s.testClock.ElapsedSeconds > ctx.Params(kParamTestDuration)) {
    step([&] { FinishTest(ctx); });
  }
  if (run.Running == 1.0f && ctx.Params(kParamSpectralChecks) > 0.0f) step([&] { CheckSpectralLimits(ctx); });
  s.run.TickFailing = failed;
}

}  // namespace qor8
