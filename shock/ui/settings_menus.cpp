/*
 * Handles clicks on the settings menus: a handler typically asks for or flips a value, stores it
 * in Params, the run state or the profile, and brings up to date what depends on it. Shared
 * commands do the prompting and marking, while the code here supplies the parameter, texts and
 * bounds. The follow-up differs by setting: gains after a sensitivity, a hardware start after a
 * card address, ApplyProfile after units, load or demo mode, a redraw after a view change. Where
 * there is such a follow-up the new value goes in first, because both work on the same context.
 */
#include "shock/ui/settings_menus.h"

#include <string>

#include "board/card_use.h"
#include "board/drive_headroom.h"
#include "board/channel_gains.h"
#include "board/outboard_ports.h"
#include "common/calibration_file.h"
#include "common/checked.h"
#include "common/number_format.h"
#include "common/surface.h"
#include "common/ui/menu_patterns.h"
#include "common/ui/system_commands.h"
#include "shock/engine/pulse_firing.h"
#include "shock/engine/shock_board.h"
#include "shock/engine/shock_ports.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/ui/units.h"

namespace qor8 {
namespace {

constexpr const char* kOutOfBounds = " Out Of Bounds";

// Both steps work on one board context, with the gains selected before the scales are computed.
void SelectGainsAndScales(ShockContext& ctx) {
  BoardContext board = ctx.Board();
  SelectChannelGains(board);
  ComputeChannelScales(board);
}

// The Test Setup prompts: title "Test Setup Parameters", refused with the range message.
void TestPrompt(ShockContext& ctx, int index, const char* prompt, double low, double high,
                const char* message) {
  // The setting is passed by reference, so an accepted answer lands directly in Params. The bounds
  // appear again as words in the message, and nothing ties the two together: change low or high
  // and the text must change too.
  PromptSetting(ctx.dialogs,
                {prompt, "Test Setup Parameters", NumberBounds::Between(low, high),
                 RefusalBox{message, kOutOfBounds}},
                ctx.Params(index));
}

void AskLimit(ShockContext& ctx, int index, const char* title, const char* english,
              const char* metric) {
  SystemLimitCommand(ctx.dialogs, ctx.Params(kParamUnits), {title, english, metric}, ctx.Params(index));
}

void Toggle(ShockContext& ctx, const char* item, int index) {
  // InvertMark flips the item and returns its new state, so the mark decides the setting: newly
  // checked stores 1, cleared stores 0. Should mark and setting differ beforehand, the setting
  // ends up following the mark.
  ctx.Params(index) = InvertMark(ctx.forms, item) ? 1.0f : 0.0f;
}

}  // namespace

// ---- Inputs ------------------------------------------------------------------------------

void InputsSensClick(ShockContext& ctx, int index) {
  const int channel = index + 1;
  // Every outcome except a non-numeric answer selects the gains again, not just a stored value.
  if (SensitivityCommand(ctx.dialogs, channel, ctx.Params(SensitivityIndex(channel))) !=
      PromptOutcome::kNotNumeric) {
    SelectGainsAndScales(ctx);
  }
}

void InputsCurrentClick(ShockContext& ctx, int index) {
  CurrentSourceMarksCommand(ctx.forms, index, ctx.Params);
  BoardContext board = ctx.Board();
  // The callback lets the shared board code send the drive level at its own point in the switch
  // without knowing the shock engine. It captures ctx by reference, so it must not be kept beyond
  // this call.
  SwitchCurrentSourcesCommand(board, ctx.state.run.SourceSwitchEndedTest, [&] { SendDriveLevel(ctx); });
}

void InputsTriggerLevelClick(ShockContext& ctx) {
  float& level = ctx.state.run.TriggerLevel;
  if (PromptSetting(ctx.dialogs,
                    {"Channel #1 Trigger Sensitivity in G", "Setup Inputs",
                     NumberBounds::AtLeast(0.25),
                     RefusalBox{" The Number must be 0.25 or greater.", kOutOfBounds}},
                    level) == PromptOutcome::kStored) {
    // The prompt edits the level in the run state; the profile's setting is copied from it only
    // after a stored answer. An answer of 0.2 is below the bound of 0.25 and leaves the setting as
    // it was.
    ctx.Params(kParamTriggerLevel) = level;
  }
}

void InputsAccelModelClick(ShockContext& ctx) {
  const auto answer = ctx.dialogs.InputBox("Enter the accelerometer model #", "Accelerometer Model #");
  // An empty answer is treated like a cancelled box and keeps the old model, so the field cannot
  // be blanked from this menu.
  if (answer && !answer->empty()) ctx.state.profile.AccelModel = *answer;
}

void InputsAccelSerialClick(ShockContext& ctx) {
  const auto answer = ctx.dialogs.InputBox("Enter the accelerometer serial #", "Accelerometer Serial #");
  if (answer && !answer->empty()) ctx.state.profile.AccelSerial = *answer;
}

void InputsRemoteClick(ShockContext& ctx) { Toggle(ctx, "mnuInputsRemote", kParamRemoteInputs); }

void InputsDllControlClick(ShockContext& ctx) { Toggle(ctx, "mnuInputsDllControl", kParamMailbox); }

// ---- System ------------------------------------------------------------------------------

void SystemInterfaceClick(ShockContext& ctx, int code) {
  BoardContext board = ctx.Board();
  ChooseInterface(board, code);
  InterfaceCommand(ctx.forms, code, ctx.Params(kParamInterface));
}

void SystemActiveChannelsClick(ShockContext& ctx, int channels) {
  BoardContext board = ctx.Board();
  ChooseActiveChannels(board, channels);
  // Sixteen channels is the count that brings in the slave board, so the hardware is started again
  // for it. Choosing 4 or 8 ends with ChooseActiveChannels.
  if (channels == 16) StartHardware(ctx);
}

void SystemAddressClick(ShockContext& ctx, bool slave) {
  // Index 99 is the slave card's address and 15 the master's. If the command returns false, the
  // cards are left alone and nothing is restarted.
  if (!CardAddressCommand(ctx.dialogs, slave, " Mok System Setup", ctx.Params(slave ? 99 : 15))) return;
  BoardContext board = ctx.Board();
  // Has to run before StartHardware, which brings the cards up again with the new address.
  BeforeReopeningCards(board);
  StartHardware(ctx);
  // The start-up can fall back to demo mode when a card is missing, so the menu mark is settled
  // only after it.
  ctx.forms.SyncDemoMenu();
}

void SystemUnitsClick(ShockContext& ctx, int units) {
  // The marks are set ahead of the early return, so clicking the units already in force still
  // leaves one item checked.
  CheckOnly(ctx.forms, {"mnuSystemUnitsEnglish", "mnuSystemUnitsMetric", "mnuSystemUnitsHybrid"},
            units == 0 ? "mnuSystemUnitsEnglish"
                       : (units == 1 ? "mnuSystemUnitsMetric" : "mnuSystemUnitsHybrid"));
  const float present = ctx.Params(kParamUnits);
  if (present == static_cast<float>(units)) return;
  // The conversion needs both the old and the new units, so it must come before the setting is
  // overwritten. Going from English to Metric passes 0 and 1; the profile is applied only once
  // values and units agree again.
  ConvertShockUnits(ctx.Params, static_cast<int>(present), units);
  ctx.Params(kParamUnits) = static_cast<float>(units);
  ApplyProfile(ctx);
}

void SystemSepsClick(ShockContext& ctx, bool reversed) {
  NumericSeparatorsCommand(ctx.forms, ctx.dialogs, reversed, ctx.Params(62),
                           ctx.state.run.DecimalSeparator, kSeparatorsShowNoComma);
}

void SystemManualStepsClick(ShockContext& ctx) { ManualStepsCommand(ctx.dialogs, ctx.Params(29)); }

void SystemMaxDClick(ShockContext& ctx) {
  AskLimit(ctx, kParamMaxDisplacement, " Setup Maximum Displacement Limit",
           " Enter the maximum allowable system displacement in mils-peak-peak.",
           " Enter the maximum allowable system displacement in MM-peak-peak.");
}

void SystemMaxVClick(ShockContext& ctx) {
  AskLimit(ctx, kParamMaxVelocity, " Setup Maximum Velocity Limit",
           " Enter the maximum allowable system velocity in IPS-peak.",
           " Enter the maximum allowable system velocity in CM/Sec-peak.");
}

void SystemMaxAClick(ShockContext& ctx) {
  AskLimit(ctx, kParamMaxAcceleration, " Setup Maximum Acceleration Limit",
           " Enter the maximum allowable system acceleration in G-peak.",
           " Enter the maximum allowable system acceleration in M/Sec^2.");
}

// The low-gain trip point sets the drive word (25 per unit) past which an equalization pulse
// must give 0.5 g: a greater one asks more of a larger drive, so no first drive bounds it.
void SystemLowGainClick(ShockContext& ctx) {
  LowGainDbTripCommand(ctx.dialogs, ctx.Params(kParamLowGainTrip), nullptr);
}

// A pulse's word follows the test level and the gain the rig showed (in Manual the manual level),
// so a start's first pulse may go out at any word from the least, 1. The panel shows a pulse's
// drive in % of full drive, which the operator reads as its compression.
void SystemOpenLoopClick(ShockContext& ctx) {
  static constexpr FirstDrive kLeastPulse{
      1, kFullDriveWord, "a pulse's least drive", "every pulse",
      "the compression of the test's pulses (20 x log(100 / the DRIVE % of the panel) Db.: 10 % is 20 Db., 1 % is "
      "40 Db.)"};
  OpenLoopTripCommand(ctx.dialogs, ctx.Params(kParamOpenLoopTrip), kLeastPulse);
}

void SystemCalGainClick(ShockContext& ctx, int index) {
  const int channel = index + 1;
  // The block index belongs to channel 1, hence the - 1: with a block starting at 33, channel 1
  // uses entry 33 and channel 16 entry 48.
  CalibrationGainCommand(ctx.dialogs, channel,
                         ctx.state.profile.CalibrationFactors(kShockCalibrationBlock - 1 + channel));
}

void SystemCalUpdateClick(ShockContext& ctx) {
  UpdateCalibrationCommand(ctx.dialogs, "Mok", ctx.state.profile.CalibrationFactors,
                           kShockCalibrationBlock);
}

// ---- Test Setup --------------------------------------------------------------------------

namespace {

// Expresses a drive word as a percentage of the full word with one decimal, so half of
// kFullDriveWord reads as fifty percent.
std::string DrivePercentText(double word) { return FormatNumber(word * 100.0 / kFullDriveWord, "##0.0"); }

}  // namespace

void SayManualLevel(ShockContext& ctx) {
  ctx.dialogs.MessageBox("Manual fires its pulses at " + DrivePercentText(ManualDriveWord(ctx)) +
                             " % of full drive: the manual level as the spin button last set it. A full-level "
                             "pulse of this test asks " +
                             DrivePercentText(FullLevelDriveWord(ctx)) + " % at the system gain in force.",
                         " Manual", Buttons::Ok, Icon::Information);
}

void TestControlModeClick(ShockContext& ctx, int mode) {
  CheckOnly(ctx.forms, {"mnuTestControlAuto", "mnuTestControlManual", "mnuTestControlTransient"},
            mode == 0 ? "mnuTestControlAuto"
                      : (mode == 1 ? "mnuTestControlManual" : "mnuTestControlTransient"));
  // The spin button is hidden only in Automatic; Manual and Transient both show it.
  ctx.forms.SetVisible("SpnLevel", mode != 0);
  ctx.Params(kParamControlMode) = static_cast<float>(mode);
  ctx.display().UpdateStatusPanel();
  // The box comes last, when the mode is stored and the status panel updated, so both are already
  // in step while the operator reads it.
  if (mode == 1) SayManualLevel(ctx);
}

void TestLoadClick(ShockContext& ctx, int load) {
  CheckOnly(ctx.forms, {"mnuTestComp1", "mnuTestComp2", "mnuTestComp3", "mnuTestComp4", "mnuTestComp5"},
            "mnuTestComp" + std::to_string(load + 1));
  ctx.Params(kParamLoad) = static_cast<float>(load);
  ApplyProfile(ctx);
}

void TestEqualClick(ShockContext& ctx) {
  TestPrompt(ctx, kParamEqualizationLevel, "Equalization Level", 0.5, 10,
             " The Number must be between .5 and 10.");
}

void TestPretestClick(ShockContext& ctx) {
  TestPrompt(ctx, kParamPretestDb, "Enter the PreTest Level in -Db.", 0.5, 20,
             " The Number must be between .5 and 20.");
}

void TestAbortLimitsClick(ShockContext& ctx) {
  TestPrompt(ctx, kParamAbortLimitDb, "Enter the Abort Level in -Db.", 1, 20,
             " The Number must be between 1 and 20.");
}

void TestNumberClick(ShockContext& ctx) {
  TestPrompt(ctx, kParamPulseCount, "Enter the total # of Shock Pulses.", 1, 9999,
             " The Number must be between 1 and 9999.");
}

void TestRepRateClick(ShockContext& ctx) {
  TestPrompt(ctx, kParamRepetitionRate, "Enter the Repetition Rate in seconds/pulse", 0.1, 999,
             " The Number must be between .1 and 999.");
}

void TestDriveClick(ShockContext& ctx) {
  TestPrompt(ctx, kParamMaxDriveVolts, "Enter the Maximum Drive Level in volts from 0.05 to 10.0.",
             0.05, 10, " The Number must be between .05 and 10.");
}

void TestTitleClick(ShockContext& ctx) {
  // The label's caption is where the title is kept. A copy is edited, and the caption is written
  // only when PromptText reports success.
  std::string title = ctx.forms.Caption("lblTestTitle");
  if (PromptText(ctx.dialogs, "Enter a new Test title", "Test Title", title)) {
    ctx.forms.SetCaption("lblTestTitle", title);
  }
}

void TestSubTitleClick(ShockContext& ctx, int which) {
  // A reference, so the prompt writes straight into the profile. Any value other than 1 selects
  // SubTitle2.
  std::string& target = which == 1 ? ctx.state.profile.SubTitle1 : ctx.state.profile.SubTitle2;
  const char* prompt = which == 1 ? "Enter a new Test SubTitle1, below the test title"
                                  : "Enter a new Test SubTitle2, below SubTitle1";
  if (PromptText(ctx.dialogs, prompt, "Test Title", target, 65)) ctx.display().RefreshPlot();
}

// The indices 33, 34 and 60 here and below are the ones ShowSettingsInMenus compares with 1, so
// both places must change together.
void TestAutoPrintClick(ShockContext& ctx) { Toggle(ctx, "mnuTestAutoPrint", 33); }
void TestAutoSaveClick(ShockContext& ctx) { Toggle(ctx, "mnuTestAutoSave", 34); }
void TestAutoExportClick(ShockContext& ctx) { Toggle(ctx, "mnuTestAutoExport", 60); }

void TestDemoClick(ShockContext& ctx) {
  const bool demo = InvertMark(ctx.forms, kMnuTestDemo);
  BoardContext board = ctx.Board();
  ChooseDemoMode(board, demo);
  // Demo mode needs no cards, so entering it skips the hardware start and only applies the
  // profile.
  if (demo) {
    ApplyProfile(ctx);
    return;
  }
  // A master handle of -1 means no card is open. Cards that are open but not yet set up need the
  // start-up as well; otherwise it is skipped.
  if (ctx.board.MasterHandle == -1 || !ctx.board.CardsSetUp) StartHardware(ctx);
  // The start-up may have returned to demo mode, so the mark is brought in line before the profile
  // is applied.
  ctx.forms.SyncDemoMenu();
  ApplyProfile(ctx);
}

// ---- View --------------------------------------------------------------------------------

void ViewWholePlotClick(ShockContext& ctx, WholePlotView view) {
  // The order must match WholePlotView, whose value is the index: kDrive is 1 and picks
  // kMnuViewDrive.
  const std::string_view items[] = {kMnuViewTest, kMnuViewDrive, kMnuViewSRS};
  const std::string_view chosen = items[static_cast<int>(view)];
  // Only switching a view on clears competing marks. Switching it off leaves the others as they
  // are, so all three whole-plot views can be off.
  if (InvertMark(ctx.forms, chosen)) {
    for (const auto item : items) {
      if (item != chosen) ctx.forms.SetChecked(item, false);
    }
    for (int k = 1; k < 8; ++k) ctx.forms.SetChecked(ItemName(kMnuViewResponse, k), false);
  }
  ctx.display().RefreshPlot();
}

void ViewResponseClick(ShockContext& ctx, int index) {
  // The counterpart of ViewWholePlotClick: a response switched on clears the three whole-plot
  // marks but no other response, so several responses can be checked together.
  if (InvertMark(ctx.forms, ItemName(kMnuViewResponse, index))) {
    for (const auto item : {kMnuViewTest, kMnuViewDrive, kMnuViewSRS}) ctx.forms.SetChecked(item, false);
  }
  ctx.display().RefreshPlot();
}

void ViewTraceClick(ShockContext& ctx, int param) {
  const char* item = param == 26 ? "mnuViewAcc" : (param == 25 ? "mnuViewVel" : "mnuViewDisp");
  // Traces are stored as 2 shown and 1 hidden, not as the 1 and 0 that Toggle writes, so Toggle
  // cannot be used here.
  ctx.Params(param) = InvertMark(ctx.forms, item) ? 2.0f : 1.0f;
  ctx.display().RefreshPlot();
}

void ViewAbortClick(ShockContext& ctx) {
  // No setting is written by this handler; the mark is all that changes before the redraw.
  InvertMark(ctx.forms, "mnuViewAbort");
  ctx.display().RefreshPlot();
}

void ViewChannelsClick(ShockContext& ctx, int group) {
  CheckOnly(ctx.forms, {"mnuViewChannelsAll", "mnuViewChannelsLower", "mnuViewChannelsUpper"},
            group == 0 ? "mnuViewChannelsAll"
                       : (group == 1 ? "mnuViewChannelsLower" : "mnuViewChannelsUpper"));
  // Stored before the redraw, so the plot is refreshed with the new group in place.
  ctx.Params(kParamChannelGroup) = static_cast<float>(group);
  ctx.display().RefreshPlot();
}

void ViewPlotColorClick(ShockContext& ctx, bool white) {
  // The background and its setting both change before RefreshPlot, so the redraw does not run with
  // the old colour in place.
  ctx.forms.SetBackColor("picPlot", PaletteColor(white ? 15 : 0));
  ctx.Params(kParamPlotBackground) = white ? 1.0f : 0.0f;
  ctx.display().RefreshPlot();
  CheckOnly(ctx.forms, {"mnuViewPlotColorBlack", "mnuViewPlotColorWhite"},
            white ? "mnuViewPlotColorWhite" : "mnuViewPlotColorBlack");
}

}  // namespace qor8
