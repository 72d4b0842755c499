/*
 * Takes the random controller from launch to rest at the pretest level, and rebuilds the control
 * set-up from the settings in force. `StartProgram` wraps most of its work in separate steps, so
 * one failure does not keep the later ones from running. Their order matters: settings come before
 * the hardware, and the abort before the window is shown. `ReinitializeControl` then resizes,
 * refills and stops the test, and ends by holding the open-loop trip point within its bound.
 */
#include "random/engine/startup.h"

#include <climits>
#include <cstdlib>
#include <exception>
#include <functional>

#include "board/board_error.h"
#include "board/drive_headroom.h"
#include "board/open_boards.h"
#include "board/outboard_ports.h"
#include "common/calibration_file.h"
#include "common/number_format.h"
#include "common/step_runner.h"
#include "random/engine/control_pass.h"
#include "random/engine/default_profile.h"
#include "random/engine/level_servo.h"
#include "random/engine/profile_validation.h"
#include "random/engine/random_settings.h"
#include "random/engine/reference_spectrum.h"
#include "random/engine/remote_control.h"
#include "random/engine/run_control.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/update_tick.h"

namespace qor8 {
namespace {

// Runs one start-up step; a failure that escapes it is shown and the start-up goes on.
void StartupStep(RandomContext& ctx, const std::function<void()>& action) {
  BoardContext board = ctx.Board();
  RunStartupStep(board, action);
}

// The accelerometers' settling time after the start-up: 7 s, or QOR8_SETTLING_MS when set.
int SettlingIntervalMs() {
  constexpr int kSettlingMs = 7000;
  const char* value = std::getenv("QOR8_SETTLING_MS");
  if (value == nullptr || *value == '\0') return kSettlingMs;
  char* end = nullptr;
  const long ms = std::strtol(value, &end, 10);
  // The whole text must be a number: "500" gives 500 ms, while "500ms" and "-1" fall back to 7 s.
  // `strtol` returns LONG_MAX on overflow, which is cut to INT_MAX here.
  return *end == '\0' && ms >= 0 ? static_cast<int>(ms < INT_MAX ? ms : INT_MAX) : kSettlingMs;
}

}  // namespace

void StartProgram(RandomContext& ctx) {
  const FlagWhileRunning mark(ctx.state.run.StartingUp);
  RandomEngineState& s = ctx.state;
  ClearMailboxAtLaunch(ctx);
  StartupStep(ctx, [&] {
    SetDefaultParameters(ctx);
  });
  // Sized from the built-in settings, before the profile is read; `ReinitializeControl` sizes the
  // arrays again for the settings then in force.
  StartupStep(ctx, [&] { ApplySpectralLines(s.spectra, ctx.Params); });
  StartupStep(ctx, [&] { LoadDefaultProfile(ctx); });
  HoldRandomSettingsInRange(ctx.Params);  // the settings in force, the file's or the built-in ones
  StartupStep(ctx, [&] {
    BoardContext board = ctx.Board();
    StartHardware(board);
  });
  StartupStep(ctx, [&] {
    if (s.run.DemoMode != 1.0f) s.run.DemoMode = 0;
    ctx.forms.SyncDemoMenu();
  });
  StartupStep(ctx, [&] { ReadStartsHeldAtLaunch(ctx); });
  StartupStep(ctx, [&] { BuildWindowTable(s.spectra, ctx.Params); });
  StartupStep(ctx, [&] { LoadCalibrationFactors(s.profile.CalibrationFactors, kRandomCalibrationBlock, ctx.dialogs); });
  StartupStep(ctx, [&] { AbortTest(ctx); });
  StartupStep(ctx, [&] { ctx.forms.ShowMainWindow(); });
  StartupStep(ctx, [&] { ReinitializeControl(ctx); });
  StartupStep(ctx, [&] {
    ctx.display().DrawPlotGrid();
    ctx.display().DrawPlotAnnotation();
    ctx.display().DrawReferenceLines();
  });
  StartupStep(ctx, [&] { CheckReferenceLevels(ctx); });  // the default profile, applied and drawn
  // Outside the steps, so the timer starts even after a failed one. While it is enabled,
  // `StartTest` shows the settling notice first.
  ctx.forms.SetTimerInterval("TimerStartup", SettlingIntervalMs());
  ctx.forms.SetTimerEnabled("TimerStartup", true);
}

void ReinitializeControl(RandomContext& ctx) {
  // Its boxes (a card step, a curve file) stand before the control set-up is whole.
  const PauseAndHoldTicks hold(ctx);
  RandomEngineState& s = ctx.state;
  for (int k = 1; k <= 16; ++k) s.spectra.AverageCounts(k) = 0;
  s.levels.MeasuredGrms = 0;
  ClearAverages(ctx);
  ctx.forms.ShowSettingsInMenus();
  if (s.run.DemoMode == 1.0f) ctx.board.EightChannelFlag = 1;
  // Empties every spectral array, so the reference spectrum and the window table have to be built
  // after it.
  ApplySpectralLines(s.spectra, ctx.Params);
  BuildReferenceSpectrum(ctx);
  BoardContext board = ctx.Board();
  RunBoardStep(board, [&] {
    SetCurrentSources(board);
    SetFilterRange(board);
  });
  BuildWindowTable(s.spectra, ctx.Params);
  ComputeReferenceLevels(ctx);
  SelectPretest(ctx);
  StopTest(ctx);
  ReturnTimeHeldForBox(ctx);  // the test is stopped here, not paused
  StartEqualizing(ctx);
  ctx.display().RefreshPlot();
  if (s.run.DemoMode != 1.0f) SumTimeRecord(s.spectra);
  // Eight control passes with the test stopped, the count set by hand from 0 to 7. The count and
  // the averages are cleared afterwards, so that the next test does not start on what these passes
  // added up.
  for (int k = 0; k <= 7; ++k) {
    s.spectra.AverageCounts(1) = static_cast<float>(k);
    RunControlPass(ctx);
  }
  s.spectra.AverageCounts(1) = 0;
  ClearAverages(ctx);
  HoldOpenLoopTripPoint(ctx);
}

// Only ever lowers the trip point, and returns true when it did: with a bound of 12 dB, 15 becomes
// 12 while 10 and 12 stay.
bool HoldOpenLoopTripPoint(RandomContext& ctx) {
  float& trip = ctx.Params(kParamOpenLoopTrip);
  const TripPointBound bound = TripPointBoundOf(TripKind::kOpenLoop, OpeningStartDrive(ctx));
  // Compared in the type the setting is stored in: a value once held equals the bound, so a second
  // call at the same bound shows no box.
  const auto highest = static_cast<float>(bound.highestDb);
  if (!(trip > highest)) return false;
  // Taken before the setting is overwritten, since the box names the old value.
  const std::string was = GeneralText(trip);
  trip = highest;
  ctx.dialogs.MessageBox(TripPointHeldText(TripKind::kOpenLoop, was, bound), " Open-Loop Trip Point", Buttons::Ok,
                         Icon::Warning);
  return true;
}

}  // namespace qor8
