/*
 * Turns clicks on settings items into entries of ctx.Params, the run state or the profile, and
 * keeps the menu marks in step. Toggled items flip their mark first and take the setting from the
 * new mark; items that offer a choice check one mark and store its code. Prompted items hand the
 * stored value to a shared command that asks for a new one. Changes the cards depend on, such as
 * the channel count, a card address or a sensitivity, go on to StartHardware, while a new control
 * mode ends in ServoOff.
 */
#include "sine/ui/settings_menus.h"

#include <array>
#include <string>

#include "board/card_use.h"
#include "board/drive_headroom.h"
#include "board/channel_gains.h"
#include "board/outboard_ports.h"
#include "common/calibration_file.h"
#include "common/checked.h"
#include "common/ui/system_commands.h"
#include "sine/engine/hardware.h"
#include "common/ui/menu_patterns.h"
#include "sine/engine/default_profile.h"
#include "sine/engine/drive_words.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/units_conversion.h"
#include "sine/ui/file_commands.h"
#include "sine/ui/run_controls.h"

namespace qor8 {
namespace {

// Rows of ctx.Params, so a changed number here moves the setting to another row.
constexpr int kDisplayMode = 17, kOpenLoopTrip = 38, kAverageViews = 55;
constexpr int kViewChannels = 109, kPlotColor = 53, kTransferOut = 56, kTransferIn = 57;
constexpr std::size_t kTitleLength = 65;

}  // namespace

// The sixteen views lie in three separate runs of rows: 0 to 3 in 47 to 50, 4 to 7 in 80 to 83, 8
// to 15 in 121 to 128. View 5 gives 80 + 1 = 81. The argument is not checked, so a k above 15
// yields a row beyond the views.
int ResponseViewParam(int k) {
  if (k < 4) return 47 + k;
  if (k < 8) return 80 + (k - 4);
  return 121 + (k - 8);
}

void InputsRemoteClick(SineContext& ctx) {
  ctx.Params(kSineHardwareRemote) = InvertMark(ctx.forms, "mnuInputsRemote") ? 2.0f : 1.0f;
}

void SystemInterfacePciClick(SineContext& ctx) {
  BoardContext board = ctx.Board();
  ChooseInterface(board, 1);
  InterfaceCommand(ctx.forms, 1, ctx.Params(kSineInterface));
}

// The bound is exclusive: an answer of 1 leaves the rate as it was, 1.5 is stored.
void SystemUpdateRateClick(SineContext& ctx) {
  PromptSetting(ctx.dialogs,
                {"Enter the system update rate in samples/second.\r\nThe default value is 50 for faster computers",
                 "Qor-8 Update Rate", NumberBounds::Above(1), std::nullopt},
                ctx.Params(kSineUpdateRate));
}

namespace {

// No trip point may trip on a Servo On's opening passes, or every Servo On would abort.
constexpr FirstDrive kServoOnOpening{kServoOnOpeningDrive, 1.0,
                                        "the drive of a Servo On's second pass, at its largest (as when nothing "
                                        "answers it)",
                                        "every Servo On", kRunsAtCompCell};

}  // namespace

// The opening drive caps the answer: 57.56 is taken, 57.57 refused, because a greater trip point
// would trip on the second pass after Servo On when nothing answers the drive.
void SystemOpenLoopClick(SineContext& ctx) {
  OpenLoopTripCommand(ctx.dialogs, ctx.Params(kOpenLoopTrip), kServoOnOpening);
}

void TestControlModeClick(SineContext& ctx, int mode) {
  static constexpr std::array<std::string_view, 3> kItems{"mnuTestControlManual", "mnuTestControlAverage",
                                                          "mnuTestControlExtremal"};
  // Modes count from 1 and the items from 0. A mode outside 1 to 3 makes at() throw before a mark
  // or setting has changed.
  CheckOnly(ctx.forms, {kItems[0], kItems[1], kItems[2]}, kItems.at(static_cast<std::size_t>(mode - 1)));
  ctx.Params(kSineControlMode) = static_cast<float>(mode);
  // In Manual mode this is the level that StepLevel moves, so it starts at 1; the other two modes
  // start from 0.01. The servo is stopped afterwards even when the mode picked was already in
  // force.
  ctx.state.servo.ReferenceLevel = mode == 1 ? 1.0f : 0.01f;
  ServoOff(ctx);
}

void TestControlCh1Click(SineContext& ctx) {
  ctx.Params(SineControlChannelParam(1)) = InvertMark(ctx.forms, "mnuTestControlCh1") ? 2.0f : 1.0f;
}

void TestAbortLimitsClick(SineContext& ctx) {
  float& limit = ctx.Params(kSineAbortDb);
  const auto value = AskNumber(ctx.dialogs,
                               " Enter a uniform Abort Limit for the entire profile In Db. A test aborts OVER-TEST "
                               "when its level stands further than that above the reference, or UNDER-TEST (more "
                               "than 30 s after a Servo On or Sweep Run) further below it. A level reads at least "
                               "0.01 G, so UNDER-TEST fires only where the reference exceeds 0.01 G by more than "
                               "the limit (about 1 G at 40 Db, 10 G at 60 Db); at 0 or less the least deviation "
                               "aborts. A channel that measures nothing still aborts LOW GAIN or OPEN LOOP as the "
                               "drive rises. Use Modify Profile to enter individual abort segments.",
                               " Test Abort Limits", limit);
  // The answer is compared in the precision it is stored in. An unchanged limit must stop here,
  // because the loop below overwrites individual segment limits: with 3 in force and row 5 at 6,
  // answering 3 keeps the 6, while answering 4 turns it into 4.
  if (!value || CSng(*value) == limit) return;
  limit = CSng(*value);
  // The end is inclusive: rows 0 to 64 are filled and row 65 keeps its value.
  for (int row = 0; row <= kSineLevelRows; ++row) ctx.state.profile.BreakpointAbortDb(row) = limit;
  ctx.display().RefreshPlot();
}

void ViewResponseClick(SineContext& ctx, int k) {
  InvertMark(ctx.forms, ItemName("mnuViewResponse", k));
  // The marks are the source for all sixteen rows, so a row that had drifted from its mark is put
  // right by a click on another view.
  for (int item = 0; item < kSineChannels; ++item) {
    ctx.Params(ResponseViewParam(item)) = ctx.forms.Checked(ItemName("mnuViewResponse", item)) ? 2.0f : 1.0f;
  }
  ctx.display().RefreshPlot();
}

void ViewAverageClick(SineContext& ctx, int k) {
  // Counts checks and is not lowered by unchecking: check, uncheck, check adds 2.
  if (InvertMark(ctx.forms, ItemName("mnuViewAveResponse", k))) ctx.Params(kAverageViews) += 1;
  ctx.display().RefreshPlot();
}

void ViewDriveClick(SineContext& ctx) {
  InvertMark(ctx.forms, "mnuViewDrive");
  ctx.display().RefreshPlot();
}

void ViewDisplayModeClick(SineContext& ctx, int mode) {
  ctx.Params(kDisplayMode) = static_cast<float>(mode);
  CheckOnly(ctx.forms, {"mnuViewDisplayAcc", "mnuViewDisplayControl"},
            mode == 1 ? "mnuViewDisplayAcc" : "mnuViewDisplayControl");
}

void SystemUnitsClick(SineContext& ctx, int units) {
  static constexpr std::array<std::string_view, 3> kItems{"mnuSystemUnitsEnglish", "mnuSystemUnitsMetric",
                                                          "mnuSystemUnitsHybrid"};
  // The marks are set before the early return, so picking the units already in force still leaves
  // exactly that item checked.
  CheckOnly(ctx.forms, {kItems[0], kItems[1], kItems[2]}, kItems.at(static_cast<std::size_t>(units)));
  float& present = ctx.Params(kSineUnits);
  // Converting again would scale levels already converted: 500 mils become 12.7 mm once, and must
  // stay 12.7 on a second click.
  if (present == static_cast<float>(units)) return;
  // A stored code other than 0, 1 or 2 gives no known units to convert from, so the levels stay
  // and only the code is replaced.
  if (present == 0.0f || present == 1.0f || present == 2.0f) {
    ConvertSineUnits(SineProfileRecord(ctx), static_cast<int>(present), units);
  }
  // This writes the setting through the reference, so it has to follow the conversion, which needs
  // the old code.
  present = static_cast<float>(units);
  ctx.display().RefreshPlot();
}

void ToggleSettingClick(SineContext& ctx, std::string_view item, int index, float on, float off) {
  ctx.Params(index) = InvertMark(ctx.forms, item) ? on : off;
}

// The test under way ends. Between 4 and 8 channels the card stays set up, and Servo On arms
// its input again. To or from 16 the cards are let go of (drive register 0, outputs stopped)
// and set up again for the new count (a second card that does not answer brings demo mode).
void SystemActiveChannelsClick(SineContext& ctx, int channels) {
  BoardContext board = ctx.Board();
  // False ends the command with no restart of the cards.
  if (!ChooseActiveChannels(board, channels)) return;
  StartHardware(ctx);
  // Has to follow StartHardware, which may have changed the mode the mark shows.
  ShowDemoModeInForce(ctx);
}

void ViewChannelsClick(SineContext& ctx, int group) {
  static constexpr std::array<std::string_view, 3> kItems{"mnuViewChannelsAll", "mnuViewChannelsLower",
                                                          "mnuViewChannelsUpper"};
  CheckOnly(ctx.forms, {kItems[0], kItems[1], kItems[2]}, kItems.at(static_cast<std::size_t>(group)));
  ctx.Params(kViewChannels) = static_cast<float>(group);
  ctx.display().RefreshPlot();
}

void ViewPlotColorClick(SineContext& ctx, int color) {
  // Background and setting are in place before the redraw is asked for.
  ctx.forms.SetBackColor("picPlot", color == 0 ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
  ctx.Params(kPlotColor) = static_cast<float>(color);
  ctx.display().RefreshPlot();
  CheckOnly(ctx.forms, {"mnuViewPlotColorBlack", "mnuViewPlotColorWhite"},
            color == 0 ? "mnuViewPlotColorBlack" : "mnuViewPlotColorWhite");
}

void ViewTransferClick(SineContext& ctx, bool output, int k) {
  const char* array = output ? "mnuViewTransferOut" : "mnuViewTransferIn";
  const bool now = InvertMark(ctx.forms, ItemName(array, k));
  for (int item = 0; item < 10; ++item) {
    if (item != k) ctx.forms.SetChecked(ItemName(array, item), false);
  }
  // Item 3 stores 4. Unchecking it leaves the 4 in place, so the setting alone does not tell
  // whether an item is checked.
  if (now) ctx.Params(output ? kTransferOut : kTransferIn) = static_cast<float>(k + 1);
  ctx.display().RefreshPlot();
}

void TestTitleClick(SineContext& ctx) {
  std::string title = PresentTestTitle(ctx);
  // The prompt works on a local copy, and the title changes only through SetTestTitle after an
  // accepted answer.
  if (PromptText(ctx.dialogs, "Enter a new Test title", "Test Title", title, kTitleLength)) SetTestTitle(ctx, title);
}

void TestSubTitleClick(SineContext& ctx, int which) {
  SineProfile& p = ctx.state.profile;
  PromptText(ctx.dialogs,
             which == 1 ? "Enter a new Test SubTitle1, below the test title" : "Enter a new Test SubTitle2, below SubTitle1",
             "Test Title", which == 1 ? p.SubTitle1 : p.SubTitle2, kTitleLength);
}

void SystemAddressClick(SineContext& ctx, bool slave) {
  // Without an accepted address the cards are left as they are. Otherwise BeforeReopeningCards
  // must run ahead of StartHardware, and the demo item is synchronised last because the start can
  // end in demo mode.
  if (!CardAddressCommand(ctx.dialogs, slave, " Jov System Setup", ctx.Params(slave ? kSineSlaveAddress : 15))) return;
  BoardContext board = ctx.Board();
  BeforeReopeningCards(board);
  StartHardware(ctx);
  ctx.forms.SyncDemoMenu();
}

void SystemSeparatorsClick(SineContext& ctx, bool reversed) {
  NumericSeparatorsCommand(ctx.forms, ctx.dialogs, reversed, ctx.Params(62), ctx.state.run.DecimalSeparator,
                           kSeparatorsShowCommaOnLevelAxis);
}

// The step that StepLevel uses: 0.1 takes a level of 1 to 1.1 on one press up.
void SystemManualStepsClick(SineContext& ctx) { ManualStepsCommand(ctx.dialogs, ctx.Params(29)); }

void SystemLimitClick(SineContext& ctx, int index) {
  static constexpr LimitPrompt kDisplacement{" Setup Maximum Displacement Limit",
                                             " Enter the maximum allowable system displacement in mils-peak-peak.",
                                             " Enter the maximum allowable system displacement in MM-peak-peak."};
  static constexpr LimitPrompt kVelocity{" Setup Maximum Velocity Limit",
                                         " Enter the maximum allowable system velocity in IPS-peak.",
                                         " Enter the maximum allowable system velocity in CM/Sec-peak."};
  static constexpr LimitPrompt kAcceleration{" Setup Maximum Acceleration Limit",
                                             " Enter the maximum allowable system acceleration in G-peak.",
                                             " Enter the maximum allowable system acceleration in M/Sec^2."};
  // An index other than displacement or velocity gets the acceleration prompt, while the answer
  // still goes to the row of that index.
  const LimitPrompt& prompt =
      index == kSineMaxDisplacement ? kDisplacement : (index == kSineMaxVelocity ? kVelocity : kAcceleration);
  SystemLimitCommand(ctx.dialogs, ctx.Params(kSineUnits), prompt, ctx.Params(index));
}

void SystemLowGainClick(SineContext& ctx) { LowGainDbTripCommand(ctx.dialogs, ctx.Params(37), &kServoOnOpening); }

void SystemCalGainClick(SineContext& ctx, int k) {
  // k counts from 0, the channels from 1: k = 2 is channel 3 and changes factor 3.
  CalibrationGainCommand(ctx.dialogs, k + 1, ctx.state.profile.CalibrationFactors(kSineCalibrationBlock + k));
}

void SystemCalUpdateClick(SineContext& ctx) {
  UpdateCalibrationCommand(ctx.dialogs, "Jov", ctx.state.profile.CalibrationFactors, kSineCalibrationBlock);
}

void InputsSensClick(SineContext& ctx, int k) {
  // The restart makes the board take the gains again; without it a new sensitivity would stand in
  // Params only. An entry that is no number skips it.
  if (SensitivityCommand(ctx.dialogs, k + 1, ctx.Params(SensitivityIndex(k + 1))) == PromptOutcome::kNotNumeric) return;
  StartHardware(ctx);
}

void InputsCurrentClick(SineContext& ctx, int k) {
  // The settings are taken from the marks before the sources are switched. The servo stop is
  // passed along as a callback for the switching command to call.
  CurrentSourceMarksCommand(ctx.forms, k, ctx.Params);
  BoardContext board = ctx.Board();
  SwitchCurrentSourcesCommand(board, ctx.state.run.SourceSwitchEndedTest, [&] { ServoOff(ctx); });
}

}  // namespace qor8
