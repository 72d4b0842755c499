#pragma once
// The sine controller's settings: one table describing every index of `Params` that the
// program uses (meaning, default, kind and the range it is kept within), and
// `SetDefaultParameters`, which gives `Params`, the profile and the engine state their start
// values.

#include <span>

#include "common/settings.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

// Every index the sine controller uses, in ascending order. Indexes not listed stay 0.
std::span<const SettingDescriptor> SineSettings();

// The descriptor of one index, or nullptr when the program does not use it.
const SettingDescriptor* FindSineSetting(int index);

// Holds every setting a profile gave within the range its menu or prompt accepts, keeping the
// values the program corrects by itself (see HoldSettingsInRange), the sweep limits as
// HoldSweepLimits does.
void HoldSineSettingsInRange(ParamsArray& params);

// Whether `lower` and `upper` are sweep limits their prompts accept, with a band between them.
bool SweepLimitsAccepted(float lower, float upper);

// Holds each sweep limit within what its prompt accepts; limits with the lower not below the
// upper both take their start values.
void HoldSweepLimits(ParamsArray& params);

// Indexes the engine reads by name.
enum SineParam : int {
  kSineControlMode = 0,    // 1 Manual, 2 Average, 3 Extremal
  kSineLowerLimit = 1,     // Hz
  kSineUpperLimit = 2,     // Hz
  kSineServoRate = 6,      // 1 Slow, 2 Medium, 3 Fast
  kSineAbortDb = 8,
  kSineUpdateRate = 16,    // assumed passes per second
  kSineMaxDisplacement = 18,
  kSineMaxVelocity = 19,
  kSineHardwareRemote = 20,  // 2 on
  kSineMaxAcceleration = 21,
  kSineUnits = 22,         // 0 English, 1 Metric, 2 Hybrid
  kSineEditionCopy = 28,
  kSineSoftwareRemote = 30,  // 1 on
  kSineXZoomStep = 51,
  kSineAverageMask = 55,   // average-response curve: 0 off, else the checked items
  kSineTransferOutput = 56,  // transfer-function curve: 0 off
  kSineInterface = 65,     // 1 Daq1000 PCI card
  kSinePassRate = 66,      // passes per second of the loop
  kSineDetector = 68,      // 0 mean (from the mean square), 1 peak
  kSineResonanceLow = 88,
  kSineResonanceHigh = 89,
  kSineResonanceOn = 90,
  kSineSlaveAddress = 99,  // 1: the status panel every pass
  kSineChannelGroup = 109,  // 0 all, 1 channels 1-8, 2 channels 9-16
  kSineActiveChannels = 120,
};

// Control channel 1-4's selection index (2 selected).
inline int SineControlChannelParam(int channel) { return 42 + channel; }

// Start-up defaults, in order: run state, `Params` from the table, the default profile,
// the abort column, this program's calibration block, the frequency, the texts, the
// printer orientation (portrait: the program uses no printer), the loop rate and the board
// start values.
void SetDefaultParameters(SineContext& ctx);

}  // namespace qor8
