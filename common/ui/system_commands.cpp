/*
 * Carries out menu choices that change program settings: a choice checks its item or asks for a
 * number, and the result goes into a setting the caller passes by reference. The numeric commands
 * build a prompt with its bounds and refusal texts and hand it to a shared prompt helper, which
 * writes the setting. No state is kept here between calls. Two commands reach further: one saves
 * calibration factors to their file, the other writes the current sources to the cards and reports
 * how that went.
 */
#include "common/ui/system_commands.h"

#include <cmath>
#include <optional>

#include "board/board_error.h"
#include "board/outboard_ports.h"
#include "board/system_limits.h"
#include "common/calibration_file.h"
#include "common/checked.h"
#include "common/number_format.h"

namespace qor8 {

void NumericSeparatorsCommand(Forms& forms, Dialogs& dialogs, bool reversed, float& setting,
                              std::string& DecimalSeparator, const char* reversedNote) {
  // The mark is set even when the setting already matches, so choosing the checked item again
  // leaves it checked.
  CheckOnly(forms, {"mnuSystemSepsEnglish", "mnuSystemSepsReversed"},
            reversed ? "mnuSystemSepsReversed" : "mnuSystemSepsEnglish");
  const float code = reversed ? 1.0f : 0.0f;
  // The separator is written only along with a changed setting, so the two must already agree on
  // entry: with the setting at 1, choosing Reversed leaves the separator as it was.
  if (setting != code) {
    setting = code;
    DecimalSeparator = reversed ? "," : ".";
  }
  if (reversed) dialogs.MessageBox(reversedNote, " Information", Buttons::Ok, Icon::None);
}

void ManualStepsCommand(Dialogs& dialogs, float& step) {
  // The proposal is passed apart from the setting, so a step of 0 shows 0.1 in the box yet stays 0
  // if the operator cancels.
  PromptFromProposal(dialogs,
                     {" Enter the Manual Mode Level step size multiplier", " Setup Manual Mode stepsize",
                      NumberBounds::Above(0), {}},
                     step == 0 ? 0.1f : step, step);
}

void SystemLimitCommand(Dialogs& dialogs, float units, const LimitPrompt& prompt, float& limit) {
  if (units != 0 && units != 1) return;
  PromptSetting(dialogs, {units == 0 ? prompt.english : prompt.metric, prompt.title,
                          NumberBounds::Above(1), {}},
                limit);
}

void LowGainTripCommand(Dialogs& dialogs, const std::string& prompt, const std::string& title,
                        float& trip) {
  // Both ends are exclusive: 1 itself and the upper limit itself are refused.
  SettingPrompt setting{prompt, title, {1, false, kLowGainTripBelowPercent, false}, {}};
  setting.refusalAbove = RefusalBox{"The Low Gain trip point must be below 100 % of maximum drive: the drive never "
                                    "passes its maximum, so the check could not fire.",
                                    "Out Of Bounds"};
  PromptFromProposal(dialogs, setting, trip < 1 ? 20.0f : trip, trip);
}

namespace {

// The refusal of a trip point above `bound`.
RefusalBox RefusalAbove(TripKind trip, const TripPointBound& bound) {
  return {"The " + std::string(TripName(trip)) + " trip point must be " + bound.figure + " Db. or less. " +
              bound.meaning,
          "Out Of Bounds"};
}

}  // namespace

// A null `first` means no upper bound: the prompt then leaves out the figure and its meaning, and
// no refusal box for high answers is set.
void LowGainDbTripCommand(Dialogs& dialogs, float& trip, const FirstDrive* first) {
  std::optional<TripPointBound> bound;
  if (first != nullptr) bound = TripPointBoundOf(TripKind::kLowGain, *first);
  SettingPrompt setting{" Enter the Low-Gain trip point in Db. greater than 1.0" +
                            (bound ? " and at most " + bound->figure : std::string()) +
                            ". Low-Gain is defined as the compression point where at least 0.25 G feedback is "
                            "expected." + (bound ? " " + bound->meaning : std::string()),
                        " Low Gain Trip Point", NumberBounds::Above(1), {}};
  if (bound) {
    setting.bounds.high = bound->highestDb;
    setting.refusalAbove = RefusalAbove(TripKind::kLowGain, *bound);
  }
  PromptFromProposal(dialogs, setting, trip < 1 ? 20.0f : trip, trip);
}

void OpenLoopTripCommand(Dialogs& dialogs, float& trip, const FirstDrive& first) {
  const TripPointBound bound = TripPointBoundOf(TripKind::kOpenLoop, first);
  // The lower end is exclusive and the upper inclusive, matching the prompt's "greater than 0.1
  // and at most".
  SettingPrompt setting{" Enter the Open-Loop trip point in Db. greater than 0.1 and at most " + bound.figure +
                            ". Open-Loop is defined as the minimum compression point. " + bound.meaning,
                        " Open-Loop Trip Point", NumberBounds{0.1, false, bound.highestDb, true}, {}};
  setting.refusalAbove = RefusalAbove(TripKind::kOpenLoop, bound);
  PromptFromProposal(dialogs, setting, trip < 0.1f ? 0.5f : trip, trip);
}

void CalibrationGainCommand(Dialogs& dialogs, int channel, float& factor) {
  PromptSetting(dialogs,
                {"Enter Channel #" + std::to_string(channel) +
                     " calibration factor between 0.75 and 1.25",
                 "Setup Calibration Factors", NumberBounds::Between(0.75, 1.25),
                 RefusalBox{"The Number must be between 0.75 and 1.25.", "Out Of Bounds"}},
                factor);
}

void UpdateCalibrationCommand(Dialogs& dialogs, const std::string& program,
                              const CalibrationArray& factors, int block) {
  const Answer answer = dialogs.MessageBox(
      "This will alter the " + program + " calibration file; do you want to alter the file?", {},
      Buttons::YesNo, Icon::Critical);
  // Only No stops the save; any other answer goes on to write the block.
  if (answer == Answer::No) return;
  SaveCalibrationFactors(factors, block, dialogs);
}

void InterfaceCommand(Forms& forms, int code, float& setting) {
  // Any code other than 0 or 1 checks the USB item, while the code is stored as given: 5 would
  // check USB and store 5.
  CheckOnly(forms, {"mnuSystemInterfaceDIO", "mnuSystemInterfacePCI", "mnuSystemInterfaceUSB"},
            code == 0 ? "mnuSystemInterfaceDIO"
                      : (code == 1 ? "mnuSystemInterfacePCI" : "mnuSystemInterfaceUSB"));
  setting = static_cast<float>(code);
}

PromptOutcome SensitivityCommand(Dialogs& dialogs, int channel, float& sensitivity) {
  const std::string name = "Channel #" + std::to_string(channel) + " Sensitivity";
  const std::string greatest = GeneralText(kGreatestSensitivity);
  // An old value that is infinite or not a number is not printed; the box then says only that it
  // is kept.
  const std::string kept = std::isfinite(sensitivity) ? " stays " + GeneralText(sensitivity) + " MV/G." : " is kept.";
  return PromptSetting(
      dialogs,
      {"Enter " + name + " in MV/G between 5.0 and " + greatest + ".", "Setup Inputs",
       NumberBounds::Between(kLeastSensitivity, kGreatestSensitivity),
       RefusalBox{"The Number must be 5.0 or greater.", "Out Of Bounds"},
       RefusalBox{"The Number must be " + greatest + " or less.", "Out Of Bounds"},
       RefusalBox{name + kept, "Setup Inputs"}},
      sensitivity);
}

void CurrentSourceMarksCommand(Forms& forms, int index, ParamsArray& params) {
  // The mark must be toggled before the loop, which reads the marks back. All 16 settings are
  // rewritten, not just the toggled one, so they match the menu afterwards.
  InvertMark(forms, ItemName("mnuInputsCurrent", index));
  for (int channel = 1; channel <= 16; ++channel) {
    // Items count from 0 and channels from 1: channel 16 reads item 15.
    const bool on = forms.Checked(ItemName("mnuInputsCurrent", channel - 1));
    params(CurrentSourceIndex(channel)) = on ? 2.0f : 1.0f;
  }
}

void SwitchCurrentSourcesCommand(BoardContext& board, bool& endedTest, const std::function<void()>& after) {
  // Cleared first so that a flag left from earlier is not reported as this switch's doing.
  // `endedTest` must be the very variable the program's guard sets, since it is read again after
  // the write and `after`.
  endedTest = false;
  const bool written = RunBoardStep(board, [&] { SetCurrentSources(board); });
  // Runs whether or not the write succeeded, and before either box below. The check is needed
  // because calling an empty std::function throws.
  if (after) after();
  if (!written) board.dialogs.MessageBox(kSourcesNotWrittenText, "Current Sources", Buttons::Ok, Icon::Warning);
  if (!endedTest) return;
  // Reset before the box opens, so the flag is already false while the operator reads it and when
  // the command returns.
  endedTest = false;
  board.dialogs.MessageBox(kSourceSwitchEndedTestText, "Current Sources", Buttons::Ok, Icon::Warning);
}

bool CardAddressCommand(Dialogs& dialogs, bool slave, const std::string& title, float& address) {
  const char* prompt =
      slave ? "Enter the board address; board #1 is the default setting for Slave operation (Ch#9-16) and 1 is the "
              "setting for Master operation (Ch#1-8)."
            : "Enter the board address; board #0 is the default setting for Master operation (Ch#1-8) and 1 is the "
              "setting for Slave operation (Ch#9-16).";
  const auto value = AskNumber(dialogs, prompt, title, address);
  // Without a number the address is untouched, and false tells the caller there is nothing to
  // restart for.
  if (!value) return false;
  address = CSng(*value);
  return true;
}

}  // namespace qor8
