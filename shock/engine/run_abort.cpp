#include "shock/engine/run_abort.h"

#include "board/board_error.h"
#include "board/drive_safety.h"
#include "board/outboard_ports.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/run_sequence.h"

namespace qor8 {

void StopRun(ShockContext& ctx) {
  ctx.state.remote.Outside.Stopped();
  // A mailbox level still behind its warnings is withdrawn: the one before it stands again.
  if (std::optional<RemoteLevelBefore>& before = ctx.state.remote.LevelBehindBoxes) {
    ctx.state.run.RemoteLevelFlag = before->flag;
    ctx.state.run.RemoteLevel = before->level;
    before.reset();
  }
  ctx.forms.SetTimerEnabled("tmrTimer1", false);
  ctx.forms.SetVisible("imgSine", false);
  for (const std::string_view item : kRunItems) ctx.forms.SetChecked(item, false);
  for (const std::string_view button : kRunButtons) ctx.forms.SetForeColor(button, Rgb{0, 0, 0});
  ctx.state.run.ShockCount = 0;
  // No phase goes on: the status line no longer says one does.
  if (StatusSaysAPhaseRuns(ctx.forms.Caption("lblStatus"))) ctx.forms.SetCaption("lblStatus", "");
  ctx.display().UpdateStatusPanel();
}

bool RunInProgress(const ShockContext& ctx) {
  for (const std::string_view item : kRunItems) {
    if (ctx.forms.Checked(item)) return true;
  }
  return ctx.forms.TimerEnabled("tmrTimer1") || ctx.state.busy.Equalizing;
}

void AbortTest(ShockContext& ctx) {
  const bool demo = ctx.state.run.DemoMode == 1.0f;
  if (!demo) {
    BoardContext board = ctx.Board();
    ZeroDrive(board);
  }
  StopRun(ctx);
  if (!demo) ctx.display().RefreshPlot();
}

void DriveOffForBox(ShockContext& ctx) {
  if (ctx.state.run.DemoMode == 1.0f || DrivingCard(ctx.board) < 0) return;
  BoardContext board = ctx.Board();
  ZeroDrive(board);
}

void StopForFailureBox(ShockContext& ctx) {
  DriveOffForBox(ctx);
  ctx.forms.SetTimerEnabled("tmrTimer2", false);
  StopRun(ctx);
}

void ShockDriveGuard::BeforeBoardErrorBox() { StopForFailureBox(ctx_); }

void ShockDriveGuard::BeforeCurrentSourceSwitch() {
  if (!RunInProgress(ctx_)) return;
  AbortTest(ctx_);
  ctx_.state.run.SourceSwitchEndedTest = true;
}

void ShockDriveGuard::EndTestForCardChange() { AbortTest(ctx_); }

std::uint32_t ShockDriveGuard::StopCount() const { return ctx_.state.remote.Outside.StopCount(); }

std::uint32_t ShockDriveGuard::Milliseconds() const { return ctx_.clock.Milliseconds(); }

// The pulse's word is on the card already when its block is awaited: what the events do meanwhile
// is done outside the pulse, so a word they write is 0 and a set-up they make plays nothing.
void ShockDriveGuard::LetStopsIn(int waitMs) {
  bool& measured = ctx_.state.busy.MeasuredPulse;
  bool& awaited = ctx_.state.busy.BlockAwaited;
  const bool inPulse = measured, outer = awaited;
  measured = false;
  awaited = true;
  TakeStopsNow(ctx_, StopCount(), waitMs);
  measured = inPulse;
  awaited = outer;
}

}  // namespace qor8
