/*
 * Carries out the operator's run commands. The small ones write straight into the run and servo
 * state or the parameters. Demo Routine and the program's end go through several steps whose order
 * matters: a test is aborted before demo mode is switched on, and the shutdown runs before the
 * card is closed. The exit question and the shutdown are both built from the same ProgramExit
 * record.
 */
#include "sine/ui/run_controls.h"

#include <algorithm>

#include "board/board_error.h"
#include "board/card_use.h"
#include "board/outboard_ports.h"
#include "common/checked.h"
#include "common/ui/error_report.h"
#include "sine/engine/hardware.h"
#include "sine/engine/loop_hold.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

constexpr int kManualStep = 29;
constexpr std::int16_t kClosingPortB = 11;

}  // namespace

void ServoOffButton(SineContext& ctx) {
  // A running sweep is put on hold before the servo goes off.
  if (ctx.state.run.SweepRunning == 1.0f) SweepHold(ctx);
  ServoOff(ctx);
}

void StepFrequency(SineContext& ctx, bool up) {
  float& f = ctx.state.run.Frequency;
  // Chosen from the frequency before the move: 9.5 goes up to 9.6, while 10 goes up to 11.
  const float step = f < 10.0f ? 0.1f : 1.0f;
  if (up) {
    f += step;
    return;
  }
  if (f - step >= kLowestManualFrequency) {
    f -= step;
  } else if (f > kLowestManualFrequency) {
    // A step that would pass the lowest frequency lands on it. A frequency already at or below it
    // is left unchanged.
    f = kLowestManualFrequency;
  }
  ctx.display().UpdateStatusPanel();
}

void StepLevel(SineContext& ctx, bool up) {
  float& step = ctx.Params(kManualStep);
  // step refers to the parameter itself, so the 0.1 that replaces a zero is stored.
  if (step == 0) step = 0.1f;
  SineServo& servo = ctx.state.servo;
  if (ctx.Params(kSineControlMode) == 1.0f) {
    // In this mode the step is added or subtracted, and the level stops at 0.
    servo.ReferenceLevel = up ? servo.ReferenceLevel + step : std::max(0.0f, servo.ReferenceLevel - step);
    return;
  }
  // Otherwise the step is a proportion: 0.1 multiplies by 1.1 going up and divides by 1.1 going
  // down, so the two cancel apart from rounding.
  const double factor = 1.0 + step;
  servo.LevelFactor = CSng(up ? servo.LevelFactor * factor : CheckedDivide(servo.LevelFactor, factor));
}

void SpinDirection(SineContext& ctx, bool up) { ctx.state.run.SweepDirection = up ? 2.0f : 1.0f; }

void RunDirection(SineContext& ctx, bool up) {
  // Both marks are written, so that exactly one of the pair is checked.
  ctx.forms.SetChecked(kMnuRunDirDown, !up);
  ctx.forms.SetChecked(kMnuRunDirUp, up);
  SpinDirection(ctx, up);
}

void RunToLimit(SineContext& ctx, bool upper) {
  ctx.state.run.Frequency = ctx.Params(upper ? kSineUpperLimit : kSineLowerLimit);
}

void DemoRoutine(SineContext& ctx) {
  // The state after the click, taken before the mark is changed.
  const bool nowChecked = !ctx.forms.Checked(kMnuRunDemo);
  ctx.forms.SetChecked(kMnuRunDemo, nowChecked);
  BoardContext board = ctx.Board();
  if (nowChecked) {
    RunHandler(ctx.dialogs, [&] { AbortTest(ctx); });
    RunHandler(ctx.dialogs, [&] { ChooseDemoMode(board, true); });
    if (ctx.Params(kSineInterface) == 1.0f) RestOpenCards(board);
    ctx.forms.ShowSettingsInMenus();
    return;
  }
  // A demo test does not go on onto the cards: it ends before they are taken up.
  RunHandler(ctx.dialogs, [&] { ChooseDemoMode(board, false); });
  // No pass runs behind a box of the cards' set-up before the whole set-up is done.
  const LoopHold hold(ctx);
  // The hardware first: the cards opened and set up again (or demo mode back without a card).
  RunHandler(ctx.dialogs, [&] { StartHardware(ctx); });
  RunBoardStep(board, [&] { SetCurrentSources(board); });
  RunBoardStep(board, [&] { WriteBoardStartupPort(ctx); });
  // Starting the hardware can bring demo mode back, so the mark cleared at the top may have to
  // return.
  ShowDemoModeInForce(ctx);
}

void ShowDemoModeInForce(SineContext& ctx) {
  if (ctx.state.run.DemoMode == 1.0f) {
    ctx.forms.SetChecked(kMnuRunDemo, true);
  } else {
    ctx.forms.SyncDemoMenu();
  }
}

ProgramExit JovProgramExit(SineContext& ctx, std::function<void()> restorePrinter) {
  ProgramExit exit;
  exit.question = "Exit Jov Program?";
  exit.masterPortB = kClosingPortB;
  exit.slavePortB = kClosingPortB;
  // Holds ctx by reference, so the record must not outlive it.
  exit.abortTest = [&ctx] { AbortTest(ctx); };
  exit.restorePrinter = std::move(restorePrinter);
  exit.zeroDriveRegister = true;
  exit.restInDemoWhileOpen = true;  // Demo Routine leaves the cards open
  return exit;
}

bool AskJovExit(SineContext& ctx, const std::function<void()>& restorePrinter) {
  // The printer is restored before the question is shown. The record then gets nullptr, so it does
  // not carry the same step again.
  if (restorePrinter) RunHandler(ctx.dialogs, restorePrinter);
  return ConfirmExit(ctx.dialogs, JovProgramExit(ctx, nullptr));
}

void ShutDownJov(SineContext& ctx, const std::function<void()>& restorePrinter, bool closeBoard) {
  BoardContext board = ctx.Board();
  ShutDownProgram(board, ctx.dialogs, JovProgramExit(ctx, restorePrinter));
  // The card is closed only on request, with a master handle that is not negative and the
  // interface setting at 1.
  if (!closeBoard || ctx.board.MasterHandle < 0 || ctx.Params(kSineInterface) != 1.0f) return;
  // CloseBoard is given no handle of its own, so the master is made the current board first.
  ctx.board.BoardHandle = ctx.board.MasterHandle;
  RunHandler(ctx.dialogs, [&] { CloseBoard(ctx); });
}

}  // namespace qor8
