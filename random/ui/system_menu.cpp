#include "random/ui/system_menu.h"

#include <string>

#include "board/open_boards.h"
#include "common/calibration_file.h"
#include "common/checked.h"
#include "common/ui/menu_patterns.h"
#include "random/engine/random_settings.h"
#include "random/ui/units_conversion.h"
#include "random/engine/update_tick.h"

namespace qor8 {
namespace {

constexpr const char* kAddressTitle = " Tam System Setup";

void AskAddress(RandomContext& ctx, const std::string& prompt, int index) {
  const auto value = AskNumber(ctx.dialogs, prompt + "\r\n", kAddressTitle, ctx.Params(index));
  if (!value) return;
  ctx.Params(index) = CSng(*value);
  BoardContext board = ctx.Board();
  StartHardware(board);
  ctx.forms.SyncDemoMenu();
}

// The limit prompts: one prompt per unit system; Hybrid units ask nothing.
void AskLimit(RandomContext& ctx, int index, const char* title, const char* english,
              const char* metric) {
  const float units = ctx.Params(kParamUnits);
  if (units != 0 && units != 1) return;
  const SettingPrompt prompt{units == 0 ? english : metric, title, NumberBounds::Above(1), {}};
  PromptSetting(ctx.dialogs, prompt, ctx.Params(index));
}

}  // namespace

void SystemInterfaceClick(RandomContext& ctx, int code) {
  CheckOnly(ctx.forms, {"mnuSystemInterfaceDIO", "mnuSystemInterfacePCI", "mnuSystemInterfaceUSB"},
            code == 0 ? "mnuSystemInterfaceDIO"
                      : (code == 1 ? "mnuSystemInterfacePCI" : "mnuSystemInterfaceUSB"));
  ctx.Params(kParamInterface) = static_cast<float>(code);
}

void SystemActiveChannelsClick(RandomContext& ctx, int channels) {
  ctx.Params(kParamActiveChannels) = channels == 4 ? 0.0f : (channels == 8 ? 1.0f : 2.0f);
  ctx.board.EightChannelFlag = channels == 4 ? 0 : 1;
  ctx.board.SlaveBoardFlag = channels == 16 ? 1 : 0;
  ctx.forms.ShowActiveChannelMenus();
}

void SystemAddressMasterClick(RandomContext& ctx) {
  AskAddress(ctx,
             "Enter the board address; board #0 is the default setting for Master operation "
             "(Ch#1-8) and 1 is the setting for Slave operation (Ch#9-16).",
             15);
}

void SystemAddressSlaveClick(RandomContext& ctx) {
  AskAddress(ctx,
             "Enter the board address; board #1 is the default setting for Slave operation "
             "(Ch#9-16) and 1 is the setting for Master operation (Ch#1-8).",
             99);
}

void SystemUpdateClick(RandomContext& ctx) {
  const SettingPrompt prompt{
      "Enter the system update rate; this sets a timer controlling screen updates, etc.\r\n"
      "The default value is 10, which is typically about 1 loop/second\r\n"
      "Lower frequency ranges have a slower response.",
      "Qor-8 Update Rate", NumberBounds::Above(0.1), {}};
  if (PromptSetting(ctx.dialogs, prompt, ctx.Params(kParamUpdateDivisor)) ==
      PromptOutcome::kNotNumeric) {
    return;
  }
  ctx.forms.SetTimerInterval("tmrUpdate", UpdateRateIntervalMs(ctx.Params));
}

void SystemUnitsClick(RandomContext& ctx, int units) {
  CheckOnly(ctx.forms, {"mnuSystemUnitsEnglish", "mnuSystemUnitsMetric", "mnuSystemUnitsHybrid"},
            units == 0 ? "mnuSystemUnitsEnglish"
                       : (units == 1 ? "mnuSystemUnitsMetric" : "mnuSystemUnitsHybrid"));
  const float present = ctx.Params(kParamUnits);
  if (present == static_cast<float>(units)) return;
  ConvertUnits(ctx, static_cast<int>(present), units);
  ctx.Params(kParamUnits) = static_cast<float>(units);
  ctx.display().RefreshPlot();
  ctx.display().DrawPlotAnnotation();
}

void SystemSepsClick(RandomContext& ctx, bool reversed) {
  CheckOnly(ctx.forms, {"mnuSystemSepsEnglish", "mnuSystemSepsReversed"},
            reversed ? "mnuSystemSepsReversed" : "mnuSystemSepsEnglish");
  const float code = reversed ? 1.0f : 0.0f;
  if (ctx.Params(kParamNumericSeparators) != code) {
    ctx.Params(kParamNumericSeparators) = code;
    ctx.state.profile.DecimalSeparator = reversed ? "," : ".";
  }
  if (reversed) {
    ctx.dialogs.MessageBox(
        " Numbers may be displayed differently depending on Windows Regional Settings",
        " Information", Buttons::Ok, Icon::None);
  }
}

void SystemManualStepsClick(RandomContext& ctx) {
  float& step = ctx.Params(kParamManualStep);
  if (step == 0) step = 0.1f;
  PromptSetting(ctx.dialogs,
                {" Enter the Manual Mode Level step size multiplier", " Setup Manual Mode stepsize",
                 NumberBounds::Above(0), {}},
                step);
}

void SystemMaxDClick(RandomContext& ctx) {
  AskLimit(ctx, kParamMaxDisplacement, " Setup Maximum Displacement Limit",
           " Enter the maximum allowable system displacement in Mils-peak-peak.",
           " Enter the maximum allowable system displacement in MM-peak-peak.");
}

void SystemMaxVClick(RandomContext& ctx) {
  AskLimit(ctx, kParamMaxVelocity, " Setup Maximum Velocity Limit",
           " Enter the maximum allowable system velocity in IPS-peak.",
           " Enter the maximum allowable system velocity in CM/Sec-peak.");
}

void SystemMaxAClick(RandomContext& ctx) {
  AskLimit(ctx, kParamMaxAcceleration, " Setup Maximum Acceleration Limit",
           " Enter the maximum allowable system acceleration in G-peak",
           " Enter the maximum allowable system acceleration in M/Sec^2.");
}

void SystemLowGainClick(RandomContext& ctx) {
  float& trip = ctx.Params(kParamLowGainTrip);
  if (trip < 1) trip = 20;
  PromptSetting(ctx.dialogs,
                {" Enter the Low Gain trip point in % of maximum drive for 0.25G minimum output; "
                 "20 is the default setting",
                 " Setup Low Gain Trip Point", NumberBounds::Above(1), {}},
                trip);
}

void SystemOpenLoopClick(RandomContext& ctx) {
  float& trip = ctx.Params(kParamOpenLoopTrip);
  if (trip < 0.1f) trip = 0.5f;
  PromptSetting(ctx.dialogs,
                {" Enter the Open-Loop trip point in Db. greater than 0.1. Open-Loop is defined as "
                 "the minimum compression point.",
                 " Open-Loop Trip Point", NumberBounds::Inside(0.1, 100), {}},
                trip);
}

void SystemCalGainClick(RandomContext& ctx, int index) {
  const int channel = index + 1;
  const SettingPrompt prompt{
      "Enter Channel #" + std::to_string(channel) + " calibration factor between 0.75 and 1.25",
      "Setup Calibration Factors", NumberBounds::Between(0.75, 1.25),
      RefusalBox{"The Number must be between 0.75 and 1.25.", "Out Of Bounds"}};
  PromptSetting(ctx.dialogs, prompt,
                ctx.state.profile.CalibrationFactors(kRandomCalibrationBlock - 1 + channel));
}

void SystemCalUpdateClick(RandomContext& ctx) {
  const Answer answer = ctx.dialogs.MessageBox(
      "This will alter the Tam calibration file; do you want to alter the file?", {},
      Buttons::YesNo, Icon::Critical);
  if (answer == Answer::No) return;
  SaveCalibrationFactors(ctx.state.profile.CalibrationFactors, kRandomCalibrationBlock,
                         ctx.dialogs);
}

}  // namespace qor8
