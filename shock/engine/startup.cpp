#include "shock/engine/startup.h"

#include <functional>
#include <string>

#include "board/board_error.h"
#include "board/channel_gains.h"
#include "board/outboard_ports.h"
#include "common/calibration_file.h"
#include "common/step_runner.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/default_profile.h"
#include "shock/engine/pulse_firing.h"
#include "shock/engine/pulse_synthesis.h"
#include "shock/engine/reference_levels.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_board.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {
namespace {

// Runs one start-up step; a failure that escapes it is shown and the start-up goes on.
void StartupStep(ShockContext& ctx, const std::function<void()>& action) {
  BoardContext board = ctx.Board();
  RunStartupStep(board, action);
}

// Test Profile checked; Ch#1 Response, Drive Waveform, Ch#2 Response and the spectrum not.
void ShowTestProfileView(Forms& forms) {
  forms.SetChecked(kMnuViewTest, true);
  forms.SetChecked(ItemName(kMnuViewResponse, 0), false);
  forms.SetChecked(kMnuViewDrive, false);
  forms.SetChecked(ItemName(kMnuViewResponse, 1), false);
  forms.SetChecked(kMnuViewSRS, false);
}

}  // namespace

void StartProgram(ShockContext& ctx) {
  ctx.state.busy.Startup = true;
  ClearMailboxAtLaunch(ctx);
  StartupStep(ctx, [&] { SetDefaultParameters(ctx); });
  StartupStep(ctx, [&] { LoadDefaultProfile(ctx); });
  StartupStep(ctx, [&] { StartHardware(ctx); });
  StartupStep(ctx, [&] {
    if (ctx.state.run.DemoMode != 1.0f) ctx.state.run.DemoMode = 0;
    ctx.forms.SyncDemoMenu();
  });
  StartupStep(ctx, [&] { ReadStartsHeldAtLaunch(ctx); });
  StartupStep(ctx, [&] { LoadCalibrationFactors(ctx.state.profile.CalibrationFactors, kShockCalibrationBlock, ctx.dialogs); });
  StartupStep(ctx, [&] { ctx.forms.ShowMainWindow(); });
  StartupStep(ctx, [&] { AbortTest(ctx); });
  StartupStep(ctx, [&] { ApplyProfile(ctx); });
  StartupStep(ctx, [&] { WarnOfAnEmptyReference(ctx); });  // the default profile, applied and drawn
  ctx.state.busy.Startup = false;
}

void ApplyProfile(ShockContext& ctx) {
  // A set-up change ends a run in progress (the menus below unmark its phase): stopped as every
  // stop is, so the screen shows it; the drive word 0 is sent below.
  if (RunInProgress(ctx)) StopRun(ctx);
  ctx.state.run.EqualizedFlag = 0;
  ctx.forms.ShowSettingsInMenus();
  GenerateShockPulse(ctx.state.tables, ctx.Params);
  BoardContext board = ctx.Board();
  RunBoardStep(board, [&] { SetCurrentSources(board); });
  SetSampleClockCode(ctx);
  ComputeDriveLevel(ctx);
  SendDriveLevel(ctx);
  ShowTestLevel(ctx);
}

void ShowTestLevel(ShockContext& ctx) {
  ShowTestProfileView(ctx.forms);
  ctx.display().RefreshPlot();
  // The level taken is in force whole and warned of here, whatever the plot drew (a refresh
  // asked for inside another one runs only after it, by then on another view).
  ShockEngineState& s = ctx.state;
  s.pulse.TestLevel = TestLevelFromSettings(ctx.Params, s.run.RemoteLevelFlag, s.run.RemoteLevel);
  ctx.board.ExpectedPeakLevel = ReferenceAccelPeak(s.tables.ReferencePulse, s.pulse.TestLevel);
  WarnOfReferenceBeyondLimits(ctx);
  BoardContext board = ctx.Board();
  SelectChannelGains(board);
  ComputeChannelScales(board);
}

int LeastRateCodeForDuration(float ms) { return ms < kShortPulseMs ? 4 : (ms < 20.0f ? 3 : (ms < 40.0f ? 2 : 1)); }

void HoldSampleRateToThePulse(ParamsArray& params, std::vector<SettingNotAsWritten>& taken) {
  const float least = static_cast<float>(LeastRateCodeForDuration(HeldParam(params, kParamDurationMs)));
  float& code = params(kParamRateCode);
  if (!(code < least)) return;
  const float asRead = code;
  code = least;
  NoteSettingTaken(taken, kParamRateCode, asRead, least);
}

void SelectSampleRateForDuration(ShockContext& ctx) {
  const int code = LeastRateCodeForDuration(HeldParam(ctx.Params, kParamDurationMs));
  ctx.Params(kParamRateCode) = static_cast<float>(code);
  ctx.state.tables.RateMultiplier = RateMultiplierForCode(static_cast<float>(code));
  ctx.board.SampleRate = 1280.0f * ctx.state.tables.RateMultiplier;
  for (int k = 1; k <= 4; ++k) ctx.forms.SetChecked(kSampleRateItems[k - 1], k == code);
  ApplyProfile(ctx);
}

}  // namespace qor8
