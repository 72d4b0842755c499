#include "random/ui/inputs_menu.h"

#include <string>

#include "board/outboard_ports.h"
#include "common/ui/menu_patterns.h"
#include "random/engine/random_settings.h"

namespace qor8 {

void InputsSensClick(RandomContext& ctx, int index) {
  const int channel = index + 1;
  const SettingPrompt prompt{
      "Enter Channel #" + std::to_string(channel) + " Sensitivity in MV/G between 5.0 and 1000.",
      "Setup Inputs", NumberBounds::AtLeast(5.0),
      RefusalBox{"The Number must be 5.0 or greater.", "Out Of Bounds"}};
  PromptSetting(ctx.dialogs, prompt, ctx.Params(SensitivityParam(channel)));
}

void InputsCurrentClick(RandomContext& ctx, int index) {
  InvertMark(ctx.forms, ItemName("mnuInputsCurrent", index));
  for (int channel = 1; channel <= 16; ++channel) {
    const bool on = ctx.forms.Checked(ItemName("mnuInputsCurrent", channel - 1));
    ctx.Params(CurrentSourceParam(channel)) = on ? 2.0f : 1.0f;
  }
  ctx.forms.SetTimerEnabled("TimerStartup", true);
  BoardContext board = ctx.Board();
  SetCurrentSources(board);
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
  ctx.Params(kParamHardwareRemote) = InvertMark(ctx.forms, "mnuInputsRemote") ? 0.0f : 1.0f;
}

void InputsDllControlClick(RandomContext& ctx) {
  ctx.Params(kParamSoftwareRemote) = InvertMark(ctx.forms, "mnuInputsDllControl") ? 1.0f : 0.0f;
}

}  // namespace qor8
