#include "sine/engine/control_loop.h"

#include <cmath>
#include <string>

#include "board/board_error.h"
#include "board/drive_safety.h"
#include "common/step_runner.h"
#include "sine/engine/abort_supervision.h"
#include "sine/engine/amplitude_servo.h"
#include "sine/engine/channel_measurement.h"
#include "sine/engine/drive_words.h"
#include "sine/engine/frequency_step.h"
#include "sine/engine/reference_level.h"
#include "sine/engine/remote_control.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/sweep.h"

namespace qor8 {
namespace {

constexpr float kDefaultPassRate = 10.0f;

// Runs one step of the pass. A failure that escapes it is shown unless a step of this pass or
// of the previous one failed too, so a lasting fault gives one box, not one a pass; a
// driver failure in the board's own box. Either box holds the loop, so the drive guard holds
// the sweep and stops the servo, the minimum drive sent, before it. A template, so no step is
// type-erased.
template <class Action>
void PassStep(SineContext& ctx, bool& failedNow, const Action& action) {
  const bool ran = CatchAsRunTimeError(action, [&](int number, const std::string& text) {
    if (ctx.state.loop.PassFailing || failedNow) return;
    BoardContext board = ctx.Board();
    if (number == kErrBoard) {
      ReportBoardError(board, RunTimeError(kErrBoard));
    } else {
      ShowLoopFailure(board, number, text);
    }
  });
  if (!ran) failedNow = true;
}

void StartPass(SineContext& ctx) {
  SineLoop& loop = ctx.state.loop;
  loop.IntervalMs = PassIntervalMs(ctx.Params);
  loop.PassStartMs = ctx.clock.Milliseconds();
  SineRun& run = ctx.state.run;
  run.PassCounter += 1;
  if (run.PassCounter > 10) run.PassCounter = 1;
  if (run.SweepRunning == 1.0f) run.SweepPassCount += 1;
}


}  // namespace

int PassIntervalMs(const ParamsArray& params) {
  float rate = params(kSinePassRate);
  if (!std::isfinite(rate) || rate <= 0.0f) rate = kDefaultPassRate;
  const double ms = std::nearbyint(1000.0 / rate);
  if (ms < 1.0) return 1;
  if (ms > 65535.0) return 65535;
  return static_cast<int>(ms);
}

bool PassHeld(const SineContext& ctx) { return ctx.state.loop.PassRunning || ctx.state.loop.Held(); }

void RunControlPass(SineContext& ctx) {
  if (PassHeld(ctx)) return;
  const FlagWhileRunning mark(ctx.state.loop.PassRunning);
  SineRun& run = ctx.state.run;
  SineServo& servo = ctx.state.servo;
  bool failed = false;
  auto step = [&](const auto& action) { PassStep(ctx, failed, action); };

  StartPass(ctx);
  MeetMovedSweepLimits(ctx);  // the pass works on a frequency within the limits in force
  step([&] { ComputeReferenceLevel(ctx); });
  if (run.ServoRunning == 1.0f && run.RemoteLevelFlag == 1.0f && TakesMailboxLevel(ctx.Params)) {
    servo.ReferenceLevel = run.RemoteLevel;
  }
  if (run.SweepRunning == 1.0f) step([&] { AdvanceSweep(ctx); });
  if (run.RemoteFrequencyFlag == 1.0f) run.Frequency = run.RemoteFrequency;
  step([&] { FollowFrequencyStep(ctx); });  // whoever moved the frequency since the last word was sent
  step([&] { SetOscillatorFrequency(ctx); });
  step([&] { SetServoSpeed(ctx); });
  // A drive word the card refuses is said every time, not once a run of failures: the box's
  // guard stops the servo first, so the passes after it send the minimum.
  BoardContext board = ctx.Board();
  if (!RunBoardStep(board, [&] { SendDriveLevel(ctx); })) failed = true;
  bool measured = false;
  step([&] { measured = MeasureChannelAmplitudes(ctx); });
  if (measured) {
    MeasurementSucceeded(ctx.state.loop.FailedMeasurements);
    step([&] { UpdateResponsesAndDrive(ctx); });
    if (run.ServoRunning == 1.0f) step([&] { CheckAbortLimits(ctx); });
  } else if (MeasurementFailed(ctx.state.loop.FailedMeasurements) && run.ServoRunning == 1.0f) {
    // Nothing measured moves no drive; failures in a row stop the servo.
    step([&] { StopForFailedMeasurements(ctx); });
  }
  if (RemoteInputsPolled(ctx)) step([&] { PollRemoteInputs(ctx); });
  if (MailboxPolled(ctx)) step([&] { PollRemoteControlFile(ctx); });
  if (ctx.Params(kSineSlaveAddress) == 1.0f) step([&] { ctx.display().UpdateStatusPanel(); });
  if (run.PassCounter == 3.0f) step([&] { ctx.display().UpdateStatusPanel(); });
  if (run.PassCounter == 6.0f && (run.ServoRunning == 1.0f || ctx.Params(kSineControlMode) == 1.0f)) {
    step([&] { ctx.display().DrawResponsePlot(); });
  }
  ctx.state.loop.PassFailing = failed;
}

void PollStopsWhileHeld(SineContext& ctx) {
  SineLoop& loop = ctx.state.loop;
  if (loop.PassRunning) {
    // A pass stands behind a box: a start it took from outside asks its questions there.
    ctx.state.remote.Outside.PollStopsBehindQuestions(
        [&] { PollRemoteStopsWhileHeld(ctx, RemoteInputsPolled(ctx), MailboxPolled(ctx)); });
    return;
  }
  if (!loop.Held()) return;
  // Counts as a pass under way: a box the stop shows holds the next poll as a pass's box does.
  const FlagWhileRunning mark(loop.PassRunning);
  PollRemoteStopsWhileHeld(ctx, RemoteInputsPolled(ctx), MailboxPolled(ctx));
}

void PollStopsBetweenPasses(SineContext& ctx) {
  if (PassHeld(ctx)) return;
  // Counts as a pass under way: a box the stop shows holds the next poll as a pass's box does.
  const FlagWhileRunning mark(ctx.state.loop.PassRunning);
  PollRemoteStops(ctx);
}

int PassWaitMs(const SineContext& ctx) {
  const std::uint32_t elapsed = ctx.clock.Milliseconds() - ctx.state.loop.PassStartMs;
  const int interval = ctx.state.loop.IntervalMs;
  return elapsed >= static_cast<std::uint32_t>(interval) ? 0 : interval - static_cast<int>(elapsed);
}

}  // namespace qor8
