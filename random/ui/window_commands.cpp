/*
 * Steps the test level and runs the exit sequence, which is described once as a ProgramExit that
 * then serves both the question and the shutdown.
 */
#include "random/ui/window_commands.h"

#include "common/checked.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"

namespace qor8 {

void StepLevel(RandomContext& ctx, bool up) {
  float& step = ctx.Params(kParamManualStep);
  if (step == 0) step = 0.1f;
  LevelsAndServo& levels = ctx.state.levels;
  float& target = ctx.Params(kParamControlMode) == 1 ? levels.ManualLevel : levels.LevelFactor;
  const double factor = 1.0 + step;
  // Dividing by the same factor lets a step down undo a step up: with a step of 0.1, 1 becomes 1.1
  // and then 1 again, bar rounding.
  target = CSng(up ? target * factor : CheckedDivide(target, factor));
  ClearAverages(ctx);
}

ProgramExit TamProgramExit(RandomContext& ctx, std::function<void()> restorePrinter) {
  ProgramExit exit;
  exit.question = "Exit Tam Program?";
  exit.masterPortB = 11;
  exit.slavePortB = 11;
  // The capture is by reference, so the returned ProgramExit must not outlive ctx.
  exit.abortTest = [&ctx] { AbortTest(ctx); };
  exit.restorePrinter = std::move(restorePrinter);
  return exit;
}

bool TamExitCommand(RandomContext& ctx, const std::function<void()>& restorePrinter) {
  const ProgramExit exit = TamProgramExit(ctx, restorePrinter);
  if (!ConfirmExit(ctx.dialogs, exit)) return false;
  BoardContext board = ctx.Board();
  ShutDownProgram(board, ctx.dialogs, exit);
  return true;
}

}  // namespace qor8
