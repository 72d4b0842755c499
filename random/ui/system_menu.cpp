/*
 * Carries out the operator's choices for the hardware and the system-wide settings of a random
 * test. Many handlers only hand a parameter from ctx.Params, with its prompt, to a shared command.
 * Choices that concern the cards go through the BoardContext from ctx.Board(). Where the cards
 * must be set up anew, the order is fixed: hold the ticks, start the hardware, then sync the demo
 * menu, because the start can end in demo mode. A change of units also converts the profile record
 * and redraws the plot.
 */
#include "random/ui/system_menu.h"

#include <string>

#include "board/card_use.h"
#include "board/open_boards.h"
#include "common/calibration_file.h"
#include "common/checked.h"
#include "common/number_format.h"
#include "common/ui/menu_patterns.h"
#include "common/ui/system_commands.h"
#include "random/engine/default_profile.h"
#include "random/engine/level_servo.h"
#include "random/engine/random_settings.h"
#include "random/engine/update_tick.h"
#include "random/engine/units_conversion.h"

namespace qor8 {
namespace {

constexpr const char* kAddressTitle = " Tam System Setup";

// The index is the parameter slot that holds the address: 15 for the master card, 99 for the
// slave. The present value goes into the prompt, and with no answer the function leaves before the
// cards or the setting are touched.
void AskAddress(RandomContext& ctx, const std::string& prompt, int index) {
  const auto value = AskNumber(ctx.dialogs, prompt + "\r\n", kAddressTitle, ctx.Params(index));
  if (!value) return;
  BoardContext board = ctx.Board();
  // This runs while the parameter still holds the old address. The new one is stored only
  // afterwards, and StartHardware comes last so that the cards are opened with the new address in
  // place.
  BeforeReopeningCards(board);
  // The cards are opened anew on the new address: no tick runs behind a box of theirs.
  const PauseAndHoldTicks hold(ctx);
  ctx.Params(index) = CSng(*value);
  StartHardware(board);
  // The start may have brought demo mode, so the menu mark is set from the outcome and not from
  // what was asked for.
  ctx.forms.SyncDemoMenu();
}

void AskLimit(RandomContext& ctx, int index, const char* title, const char* english,
              const char* metric) {
  // The units setting goes along with both wordings, so the choice between the English and the
  // metric text is left to the command.
  SystemLimitCommand(ctx.dialogs, ctx.Params(kParamUnits), {title, english, metric}, ctx.Params(index));
}

}  // namespace

void SystemInterfaceClick(RandomContext& ctx, int code) {
  BoardContext board = ctx.Board();
  ChooseInterface(board, code);
  InterfaceCommand(ctx.forms, code, ctx.Params(kParamInterface));
}

// To or from 16 channels the cards are let go of and set up again for the new count (a second
// card that does not answer brings demo mode); no tick runs behind a box of that set-up.
void SystemActiveChannelsClick(RandomContext& ctx, int channels) {
  BoardContext board = ctx.Board();
  // A false answer ends the click with the cards left as they are. Only a change that needs a new
  // set-up goes on to the restart below.
  if (!ChooseActiveChannels(board, channels)) return;
  // The hold lasts until the function returns, so it covers both the start and the sync of the
  // menu.
  const PauseAndHoldTicks hold(ctx);
  StartHardware(board);
  ctx.forms.SyncDemoMenu();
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

// Any rate above 0.1 is taken. A rate whose control loop would be longer than kLongestPassMs at the
// frequency range in force runs held to it, and the operator is told so when it is taken.
void SystemUpdateClick(RandomContext& ctx) {
  // Dividing by 1000.0 turns milliseconds into seconds in floating point, so a part of a second is
  // kept: 2500 would read 2.5.
  const std::string longest = FormatNumber(kLongestPassMs / 1000.0, "0.0");
  // The least rate depends on the frequency range in force, so it is worked out at each click and
  // not kept as a constant. It is shown with one to three decimals.
  const std::string least = FormatNumber(LeastUpdateRate(ctx.Params(kParamFrequencyRange)), "0.0##");
  const SettingPrompt prompt{
      "Enter the system update rate; this sets the timer that paces the control loop, its abort checks "
      "and the screen updates (remote stops are read 4 times a second whatever the rate).\r\n"
      "The default value is 10, which is typically about 1 loop/second\r\n"
      "Lower frequency ranges have a slower response; a control loop is never longer than " + longest +
          " s: at this range a rate below " + least + " runs as " + least + ".",
      "Qor-8 Update Rate", NumberBounds::Above(0.1), {}};
  const PromptOutcome outcome = PromptSetting(ctx.dialogs, prompt, ctx.Params(kParamUpdateDivisor));
  // Only an entry that is no number leaves the timer alone. With any other outcome the interval is
  // set again from the setting as it then stands, while the notice below needs a rate that was
  // really stored.
  if (outcome == PromptOutcome::kNotNumeric) return;
  ctx.forms.SetTimerInterval("tmrUpdate", UpdateRateIntervalMs(ctx.Params));
  // The notice quotes the setting as stored and then the held pass, so the operator sees that the
  // figure was kept although the loop does not run at it.
  if (outcome == PromptOutcome::kStored && UpdatePassHeld(ctx.Params)) {
    ctx.dialogs.MessageBox("The update rate " + GeneralText(ctx.Params(kParamUpdateDivisor)) + " is taken; " +
                               HeldUpdatePassText(ctx.Params) + ".",
                           "Qor-8 Update Rate", Buttons::Ok, Icon::None);
  }
}

void SystemUnitsClick(RandomContext& ctx, int units) {
  // The mark is set before the present units are compared, so a click on the units already in
  // force still leaves the menu right. A code other than 0 or 1 marks Hybrid.
  CheckOnly(ctx.forms, {"mnuSystemUnitsEnglish", "mnuSystemUnitsMetric", "mnuSystemUnitsHybrid"},
            units == 0 ? "mnuSystemUnitsEnglish"
                       : (units == 1 ? "mnuSystemUnitsMetric" : "mnuSystemUnitsHybrid"));
  const float present = ctx.Params(kParamUnits);
  if (present == static_cast<float>(units)) return;
  // The conversion needs the old units as well as the new, so it must come before the parameter is
  // overwritten: from English to Metric it gets 0 and 1. The redraw follows the store so that it
  // finds the new units.
  ConvertUnits(RandomProfileRecord(ctx), static_cast<int>(present), units);
  ctx.Params(kParamUnits) = static_cast<float>(units);
  ctx.display().RefreshPlot();
  ctx.display().DrawPlotAnnotation();
}

void SystemSepsClick(RandomContext& ctx, bool reversed) {
  NumericSeparatorsCommand(ctx.forms, ctx.dialogs, reversed, ctx.Params(kParamNumericSeparators),
                           ctx.state.profile.DecimalSeparator, kSeparatorsShowNoComma);
}

void SystemManualStepsClick(RandomContext& ctx) {
  ManualStepsCommand(ctx.dialogs, ctx.Params(kParamManualStep));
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
           " Enter the maximum allowable system acceleration in G-rms",
           " Enter the maximum allowable system acceleration in M/Sec^2 rms.");
}

void SystemLowGainClick(RandomContext& ctx) {
  LowGainTripCommand(ctx.dialogs,
                     " Enter the Low Gain trip point in % of maximum drive for 0.25G minimum "
                     "output; 20 is the default setting",
                     " Setup Low Gain Trip Point", ctx.Params(kParamLowGainTrip));
}

// A start's opening drives move with the profile's level, the pretest level and the servo rate:
// the bound is the one of the set-up in force.
void SystemOpenLoopClick(RandomContext& ctx) {
  OpenLoopTripCommand(ctx.dialogs, ctx.Params(kParamOpenLoopTrip), OpeningStartDrive(ctx));
}

void SystemCalGainClick(RandomContext& ctx, int index) {
  const int channel = index + 1;
  // Channels count from 1 and the block constant is the slot of channel 1. Index 0 gives channel 1
  // and the block's first slot; index 3 gives channel 4 and the slot three further on.
  CalibrationGainCommand(ctx.dialogs, channel,
                         ctx.state.profile.CalibrationFactors(kRandomCalibrationBlock - 1 + channel));
}

// Unlike the click for one channel, which hands over a single factor, this passes the whole factor
// array with the start of the random block.
void SystemCalUpdateClick(RandomContext& ctx) {
  UpdateCalibrationCommand(ctx.dialogs, "Tam", ctx.state.profile.CalibrationFactors,
                           kRandomCalibrationBlock);
}

}  // namespace qor8
