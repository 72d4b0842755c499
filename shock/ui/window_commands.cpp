/*
 * Changes the manual level by a ratio and builds the ProgramExit for a shutdown.
 */
#include "shock/ui/window_commands.h"

#include <cmath>

#include "common/checked.h"
#include "shock/engine/run_abort.h"

namespace qor8 {

void StepManualLevel(ShockContext& ctx, bool up) {
  float& step = ctx.Params(29);
  // Negating the whole test also catches NaN, and infinity is replaced too.
  if (!(std::isfinite(step) && step > 0)) step = 0.1f;
  float& level = ctx.state.run.ManualLevel;
  const double factor = 1.0 + step;
  level = CSng(up ? level * factor : level / factor);
}

ProgramExit MokProgramExit(ShockContext& ctx, std::function<void()> restorePrinter) {
  ProgramExit exit;
  exit.question = "Exit Mok Program?";
  exit.masterPortB = 12;
  exit.slavePortB = 11;
  // The lambda refers to ctx, which must outlive the returned exit.
  exit.abortTest = [&ctx] { AbortTest(ctx); };
  exit.restorePrinter = std::move(restorePrinter);
  return exit;
}

}  // namespace qor8
