#pragma once
// The random controller's settings: one table describing every index of `Params` that
// the program uses (meaning, default, kind and the range it is kept within), and
// `SetDefaultParameters`, which gives `Params` and the engine state their start values.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "common/clock.h"
#include "common/settings.h"
#include "common/unit_factors.h"
#include "random/engine/random_context.h"
#include "random/engine/random_state.h"

namespace qor8 {

// Every index the random controller uses, in ascending order. Indexes not listed stay 0.
std::span<const SettingDescriptor> RandomSettings();

// The descriptor of one index, or nullptr when the program does not use it.
const SettingDescriptor* FindRandomSetting(int index);

// Holds every setting a file gave within the range its menu or prompt accepts (a NaN becomes
// the default; a value the program corrects by itself takes that correction), so a profile
// from elsewhere cannot carry a value the program never accepts.
void HoldRandomSettingsInRange(ParamsArray& params);

// Indexes that the engine, the board layer and the display read by name.
enum RandomParam : int {
  kParamControlMode = 0,
  kParamTestDuration = 1,
  kParamPretestDb = 2,
  kParamWindow = 3,
  kParamClipRatio = 4,
  kParamAbortLimitDb = 5,
  kParamFrequencyRange = 6,
  kParamCorrectionRate = 13,
  kParamFullTestTransitionDb = 14,
  kParamMaxAcceleration = 17,
  kParamMaxDisplacement = 18,
  kParamMaxVelocity = 19,
  kParamHardwareRemote = 20,
  kParamUnits = 22,
  kParamAbortChecks = 23,
  kParamAbortDelay = 24,
  kParamEditionCopy = 28,
  kParamManualStep = 29,
  kParamSoftwareRemote = 30,
  kParamDriveLimit = 31,
  kParamDrivePrecompensation = 32,
  kParamAutoPrint = 33,
  kParamAutoSave = 34,
  kParamSpectralChecks = 35,
  kParamSpectralWarningDelay = 36,
  kParamLowGainTrip = 37,
  kParamOpenLoopTrip = 38,
  kParamXAxisRange = 51,
  kParamYAxisTop = 52,
  kParamPlotBackground = 53,
  kParamYAxisBottom = 54,
  kParamAverageShown = 55,
  kParamTransferOutput = 56,
  kParamTransferInput = 57,
  kParamAutoExport = 60,
  kParamNumericSeparators = 62,
  kParamInterface = 65,
  kParamUpdateDivisor = 66,
  kParamDisplayAveraging = 67,
  kParamLines = 68,
  kParamChannelsShown = 109,
  kParamActiveChannels = 120,
};

// Per-channel indexes; channel outside the range raises 9.
int SensitivityParam(int channel);    // channels 1-16
int CurrentSourceParam(int channel);  // channels 1-16
int ControlChannelParam(int channel); // channels 1-4
int ResponseShownParam(int channel);  // channels 1-8


// Start values of the board state that the defaults set (the board layer owns them).
struct BoardStartValues {
  std::int16_t PortBValue = 5;
  float SlaveBoardFlag = 0;
};

// What `SetDefaultParameters` needs outside the engine state.
class DefaultsPort {
 public:
  virtual ~DefaultsPort() = default;
  // Stores the board-side start values in the board state.
  virtual void SetBoardStartValues(const BoardStartValues& values) = 0;
  // The printer's present orientation, kept to restore at exit.
  virtual std::int16_t PrinterOrientation() = 0;
  // `SetEditionCaption`: the main window's caption by `EditionCode` (codes 1 to 8 only;
  // 9 leaves the caption as it is).
  virtual void SetEditionCaption(std::int16_t editionCode) = 0;
};

// Start-up defaults: module values, `Params` from the table, the default profile, this
// program's calibration block (17 to 32), the first three tones of both tone tables, the
// axis labels and the texts; then `SetEditionCaption`.
void SetDefaultParameters(RandomEngineState& state, ParamsArray& params, const Clock& clock,
                          DefaultsPort& port);

// The same for the program's context: the board start values go to its board state, the
// printer orientation stays as the window recorded it, the caption goes to its window.
void SetDefaultParameters(RandomContext& ctx);

}  // namespace qor8
