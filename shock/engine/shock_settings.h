#pragma once
// The shock controller's settings: one table describing every index of `Params` that the
// program uses (meaning, default, kind and the range it is kept within), and
// `SetDefaultParameters`, which gives `Params` and the engine state their start values.

#include <span>

#include "common/settings.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

// Every index the shock controller uses, in ascending order.
std::span<const SettingDescriptor> ShockSettings();

// The descriptor of one index, or nullptr when the program does not use it.
const SettingDescriptor* FindShockSetting(int index);

// Holds every setting a profile gave within the range its menu or prompt accepts, keeping the
// values the program corrects or reads by itself (see HoldSettingsInRange).
void HoldShockSettingsInRange(ParamsArray& params);

// Indexes the engine reads by name.
enum ShockParam : int {
  kParamControlMode = 0,     // 0 Automatic, 1 Manual, 2 Transient Capture
  kParamShape = 1,           // 1 Half-Sine ... 8 Sine Burst, 9 custom
  kParamAmplitude = 2,       // g peak (Metric: m/s^2)
  kParamDurationMs = 3,
  kParamPolarity = 4,        // 1 Positive, 2 Negative
  kParamRepetitionMode = 5,
  kParamRepetitionRate = 6,  // seconds per pulse
  kParamPulseCount = 7,
  kParamAbortLimitDb = 8,
  kParamRateCode = 13,       // 1 to 4: 1.28 to 10.24 kHz
  kParamSettlingDelay = 14,  // 1 short (2000 ms), else long (5000 ms)
  kParamPretestDb = 16,
  kParamEqualizationLevel = 17,  // g
  kParamMaxDisplacement = 19,    // peak-to-peak, mils or mm
  kParamMaxVelocity = 20,        // in/s or cm/s
  kParamMaxAcceleration = 21,    // g or m/s^2
  kParamUnits = 22,
  kParamRemoteInputs = 23,       // 1: remote inputs polled
  kParamMailbox = 30,            // 1: mailbox polled
  kParamMaxDriveVolts = 27,
  kParamEditionCopy = 28,
  kParamSystemGain = 31,
  kParamCompensationMode = 32,  // 0 Automatic, 1 Manual
  kParamPreCompensation = 35,   // percent
  kParamPostCompensation = 36,  // percent
  kParamLowGainTrip = 37,
  kParamOpenLoopTrip = 38,
  kParamXScaleStart = 51,
  kParamYScaleStart = 52,
  kParamLoad = 54,           // 0 Minimum ... 4 Maximum Load
  kParamTriggerLevel = 59,
  kParamInterface = 65,      // 1: Daq1000 PCI card
  kParamPlotBackground = 53,  // 0 black, 1 white
  kParamPlotAveraging = 67,  // 1: four-sample mean
  kParamChannelGroup = 109,  // 0 all, 1 channels 1-8, 2 channels 9-16
  kParamActiveChannels = 120,  // 0 = 4, 1 = 8, 2 = 16
};

// A setting as the engine uses it: held within its kept range (a NaN gives its default); the
// stored value stays as set or loaded.
float HeldParam(const ParamsArray& params, int index);

// `RateMultiplier` of a rate code held within 1..4 (NaN: 3): 2^(code - 1); the scan rate is
// 1280 times it.
float RateMultiplierForCode(float code);

// Start-up defaults: `Params` from the table, the run state, this program's calibration block
// (33 to 48), the texts and the printer's orientation; then `SetEditionCaption`.
void SetDefaultParameters(ShockContext& ctx);

}  // namespace qor8
