/*
 * Handles clicks in the Inputs menu by passing the context's settings and texts to shared prompt
 * and mark helpers. The current-source click also enables a timer and switches the board's
 * sources. The remote switches store values that ShowSettingsInMenus turns back into the same
 * marks.
 */
#include "random/ui/inputs_menu.h"

#include <string>

#include "common/ui/menu_patterns.h"
#include "common/ui/system_commands.h"
#include "random/engine/random_settings.h"

namespace qor8 {

void InputsSensClick(RandomContext& ctx, int index) {
  // Menu indices start at 0 and channels at 1.
  const int channel = index + 1;
  SensitivityCommand(ctx.dialogs, channel, ctx.Params(SensitivityParam(channel)));
}

// Settings are rewritten from the marks, so the marks must mirror the settings before the click.
void InputsCurrentClick(RandomContext& ctx, int index) {
  CurrentSourceMarksCommand(ctx.forms, index, ctx.Params);
  ctx.forms.SetTimerEnabled("TimerStartup", true);
  BoardContext board = ctx.Board();
  SwitchCurrentSourcesCommand(board, ctx.state.run.SourceSwitchEndedTest);
}

void InputsAccelModelClick(RandomContext& ctx) {
  PromptText(ctx.dialogs, "Enter the accelerometer model #", "Accelerometer Model #",
             ctx.state.profile.AccelModel);
}

void InputsAccelSerialClick(RandomContext& ctx) {
  PromptText(ctx.dialogs, "Enter the accelerometer serial #", "Accelerometer Serial #",
             ctx.state.profile.AccelSerial);
}

void InputsRemoteClick(RandomContext& ctx) {
  // Opposite sense to the DLL switch: a true result stores 0 here.
  ctx.Params(kParamHardwareRemote) = InvertMark(ctx.forms, "mnuInputsRemote") ? 0.0f : 1.0f;
}

void InputsDllControlClick(RandomContext& ctx) {
  ctx.Params(kParamSoftwareRemote) = InvertMark(ctx.forms, "mnuInputsDllControl") ? 1.0f : 0.0f;
}

}  // namespace qor8
