/*
 * Brings the controller from launch to the state its first pass needs. Later steps build on
 * earlier ones: the built-in defaults come first, the default profile is laid over them, and the
 * start frequency is taken from the limits that result.
 */
#include "sine/engine/startup.h"

#include "board/board_error.h"
#include "board/outboard_ports.h"
#include "common/calibration_file.h"
#include "common/step_runner.h"
#include "sine/engine/default_profile.h"
#include "sine/engine/hardware.h"
#include "sine/engine/loop_hold.h"
#include "sine/engine/remote_control.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

// Runs one start-up step; a failure that escapes it is shown and the start-up goes on.
template <class Action>
void StartupStep(SineContext& ctx, const Action& action) {
  BoardContext board = ctx.Board();
  RunStartupStep(board, action);
}

}  // namespace

void StartProgram(SineContext& ctx) {
  // Keeps passes from running on half-set state; the hold ends when this function returns.
  const LoopHold hold(ctx);
  SineEngineState& s = ctx.state;
  ClearMailboxAtLaunch(ctx);
  StartupStep(ctx, [&] { SetDefaultParameters(ctx); });
  // After the defaults, so a missing or refused file leaves the built-in profile in force.
  StartupStep(ctx, [&] { LoadDefaultProfile(ctx); });
  StartupStep(ctx, [&] { StartHardware(ctx); });
  StartupStep(ctx, [&] {
    if (s.run.DemoMode != 1.0f) s.run.DemoMode = 0;
    ctx.forms.SyncDemoMenu();
  });
  StartupStep(ctx, [&] { ReadStartsHeldAtLaunch(ctx); });
  StartupStep(ctx, [&] { LoadCalibrationFactors(s.profile.CalibrationFactors, kSineCalibrationBlock, ctx.dialogs); });
  // Read only now, since the profile may have moved the limits: one starting at 10 Hz gives 10
  // here, not the default 5.
  s.run.Frequency = ctx.Params(kSineLowerLimit);
  s.profile.ProfileEndFrequency = ctx.Params(kSineUpperLimit);
  StartupStep(ctx, [&] {
    BoardContext board = ctx.Board();
    SetCurrentSources(board);
  });
  StartupStep(ctx, [&] { WriteBoardStartupPort(ctx); });
  StartupStep(ctx, [&] { AbortTest(ctx); });
  StartupStep(ctx, [&] { ctx.forms.ShowSettingsInMenus(); });
  StartupStep(ctx, [&] { ctx.forms.ShowMainWindow(); });
  StartupStep(ctx, [&] {
    ctx.display().DrawPlotGrid();
    ctx.display().DrawReferenceLines();
  });
  ctx.forms.SetTimerEnabled("tmrUpdate", false);
}

}  // namespace qor8
