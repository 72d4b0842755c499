#pragma once
// The System and Inputs menu commands that the controllers share, each over the setting it
// writes and with the program's own texts where they differ: numeric separators, the manual
// step, the system limits, the trip points, the calibration factors, the computer interface,
// the channel sensitivities and the current sources. Plain C++ over the Dialogs and Forms ports.

#include <functional>
#include <string>

#include "board/board_context.h"
#include "board/trip_point_bound.h"
#include "common/dialogs.h"
#include "common/forms.h"
#include "common/settings.h"
#include "common/ui/menu_patterns.h"

namespace qor8 {

// What Reversed changes in a program, said in its box: in Qor8Tam and Qor8Mok nothing shown, in
// Qor8Jov the numbers of the plot's level axis (beside the plot, and the printed report copies
// them). Files keep the point whatever the setting.
inline constexpr const char* kSeparatorsShowNoComma =
    " Numbers are shown with a decimal point whatever this setting; profiles, reports and data files always "
    "keep the point.";
inline constexpr const char* kSeparatorsShowCommaOnLevelAxis =
    " The numbers of the plot's level axis show their decimals with a comma, on the screen and on the printed "
    "report; every other number, and every profile, data file and saved report picture, keeps the decimal point.";

// Checks its own item; the setting and `DecimalSeparator` follow when they differ; Reversed
// then shows `reversedNote`, what the program does with it.
void NumericSeparatorsCommand(Forms& forms, Dialogs& dialogs, bool reversed, float& setting,
                              std::string& DecimalSeparator, const char* reversedNote);

// The prompt proposes 0.1 for a step of 0; a number above 0 is stored, nothing else changes it.
void ManualStepsCommand(Dialogs& dialogs, float& step);

// The prompts of a system limit in English and Metric units; Hybrid units ask nothing. A number
// above 1 is stored.
struct LimitPrompt {
  const char* title;
  const char* english;
  const char* metric;
};
void SystemLimitCommand(Dialogs& dialogs, float units, const LimitPrompt& prompt, float& limit);

// The prompt proposes 20 for a trip point below 1; a number above 1 and below 100 is stored, nothing
// else changes it (Qor8Tam's, in % of full drive: a greater one asks a larger drive before it trips,
// and one of 100 or more is refused in words, as no drive passes it).
void LowGainTripCommand(Dialogs& dialogs, const std::string& prompt, const std::string& title,
                        float& trip);
// The low-gain trip point in dB of compression (Qor8Mok, Qor8Jov): the prompt proposes 20 for one
// below 1; a number above 1 is stored, and with `first`, at most HighestTripPointDb of that drive.
// The prompt names that bound and what it is; a greater one is refused with a box that says so.
void LowGainDbTripCommand(Dialogs& dialogs, float& trip, const FirstDrive* first);
// The prompt proposes 0.5 for a trip point below 0.1; a number above 0.1 and at most
// HighestTripPointDb of the program's opening drive is stored. The prompt names that bound, what
// it is and why it is no setting to run at; a greater one trips on that drive: a box says so and
// nothing else changes the setting.
void OpenLoopTripCommand(Dialogs& dialogs, float& trip, const FirstDrive& first);

// The calibration factor of channel 1-16, 0.75 to 1.25.
void CalibrationGainCommand(Dialogs& dialogs, int channel, float& factor);
// "This will alter the <program> calibration file; ..." then, unless No, the program's block
// of the file written.
void UpdateCalibrationCommand(Dialogs& dialogs, const std::string& program,
                              const CalibrationArray& factors, int block);

// The card-address prompt of the Master (false) or Slave (true) item with the program's title;
// a numeric answer is stored without a bound. True when stored: the program then starts its
// hardware again.
bool CardAddressCommand(Dialogs& dialogs, bool slave, const std::string& title, float& address);

// Checks the item of `code` (0 DIO-24, 1 PCI, 2 USB) and stores the code.
void InterfaceCommand(Forms& forms, int code, float& setting);

// The sensitivity of channel 1-16 in mV/g, kLeastSensitivity to kGreatestSensitivity, the range
// the prompt names; an answer below, above or with no number in it is refused with its own box
// and the old value kept (an empty answer and Cancel say nothing).
PromptOutcome SensitivityCommand(Dialogs& dialogs, int channel, float& sensitivity);

// Toggles `mnuInputsCurrent(index)`, then every channel's current-source setting from its mark
// (2 on, 1 off).
void CurrentSourceMarksCommand(Forms& forms, int index, ParamsArray& params);

// The box that tells the operator why a current-source switch ended the test.
inline constexpr const char* kSourceSwitchEndedTestText =
    "The test was ended because an input's current source was switched: the input measures nothing until its "
    "accelerometer has settled.";

// The box after a current-source write that failed part way (its failure's box shown first).
inline constexpr const char* kSourcesNotWrittenText =
    "The current sources could not be written to the card: its inputs may not be powered as the Inputs menu "
    "shows. They are written again before the shaker is next driven.";

// Inputs > Current Sources once the marks are set: the current sources written to the cards
// (SetCurrentSources, a failure shown in the board's error box), then `after`, whatever the
// program does after them. When they were not written whole, a box says the menu is not what
// the cards hold. A switch there ends a test under way through the program's guard, which sets
// `endedTest`; once all that is done, the test's drive at 0 and the switch made or failed, one
// box says why the test ended.
void SwitchCurrentSourcesCommand(BoardContext& board, bool& endedTest, const std::function<void()>& after = {});

}  // namespace qor8
