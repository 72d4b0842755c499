#include "shock/engine/timer_ticks.h"

#include <cmath>
#include <functional>

#include "board/board_error.h"
#include "common/step_runner.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {
namespace {

// Runs a tick unless it (or the start-up) is already running; a failure that escapes it is
// shown in a box, with the drive off and the sequence stopped first, and the program goes on.
void Guarded(ShockContext& ctx, const std::function<void()>& body) {
  CatchAsRunTimeError(body, [&](int number, const std::string& text) {
    BoardContext board = ctx.Board();
    ShowLoopFailure(board, number, text);  // the drive guard stops the sequence first
  });
}

void RunTick(ShockContext& ctx, bool& running, const std::function<void()>& tick) {
  if (running || ctx.state.busy.Startup) return;
  running = true;
  Guarded(ctx, tick);
  running = false;
}

}  // namespace

int RepetitionIntervalMs(float seconds) {
  if (std::isnan(seconds)) return 1000;
  const double ms = std::nearbyint(static_cast<double>(seconds) * 1000.0);
  return static_cast<int>(ms < 100.0 ? 100.0 : (ms > 999000.0 ? 999000.0 : ms));
}

void SettlingTick(ShockContext& ctx) {
  RunTick(ctx, ctx.state.busy.SettlingTick, [&] { EqualizeSystem(ctx); });
}

void RepetitionTick(ShockContext& ctx) {
  RunTick(ctx, ctx.state.busy.RepetitionTick, [&] {
    ctx.forms.SetTimerInterval("tmrTimer2", RepetitionIntervalMs(ctx.Params(kParamRepetitionRate)));
    if (ctx.forms.Checked(kRunItems[1])) RunPretestPulse(ctx);
    if (ctx.forms.Checked(kRunItems[2])) RunTestPulse(ctx);
  });
}

void PollTick(ShockContext& ctx) {
  // The timer fires behind a box the poll showed; a start's questions there give way to a stop.
  if (ctx.state.busy.PollTick) return Guarded(ctx, [&] { PollRemoteStopsBehindQuestions(ctx); });
  RunTick(ctx, ctx.state.busy.PollTick, [&] {
    if (ctx.Params(kParamRemoteInputs) == 1.0f) PollRemoteInputs(ctx);
    if (ctx.Params(kParamMailbox) == 1.0f) PollRemoteControlFile(ctx);
    ctx.display().CursorLabelTimeout();
    if (ctx.Params(kParamControlMode) == 2.0f) TransientCaptureTick(ctx);
  });
}

}  // namespace qor8
