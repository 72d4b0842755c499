#pragma once
// Start-up of the shock controller, and the sequence that brings the engine into step after
// every change of the set-up.

#include <vector>

#include "common/profile_record.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

// Defaults, default profile, hardware, demo menu, calibration factors, main window, the run
// stopped, then the set-up applied, with a warning when its reference pulse is 0 everywhere. A
// failure of one step is reported and the start-up goes on with the next.
void StartProgram(ShockContext& ctx);

// After any set-up change: a run in progress stopped (`StopRun`); not equalized; menus from the settings; the reference pulse and drive
// table; current sources; the sample-clock code; drive level computed and sent; the View menu on
// the test profile; the plot refreshed (TestLevel and the expected peak); then the channel gains
// and scales chosen for that peak.
void ApplyProfile(ShockContext& ctx);

// Where every test level is taken (menu, mailbox, profile): the View menu on the test profile,
// the plot refreshed, TestLevel and the expected peak set, the reference warned of against the
// system limits, then the channel gains and scales chosen for that peak.
void ShowTestLevel(ShockContext& ctx);

// A pulse shorter than this (ms) needs the fastest rate, 10.24 kHz: slower, it has too few
// samples for the loop to equalize it.
inline constexpr float kShortPulseMs = 5.0f;

// The least rate code a pulse of `ms` (held within 0.5..100) is sampled at, in half-open bands:
// below 5 ms 10.24 kHz (4), below 20 5.12 (3), below 40 2.56 (2), else 1.28 kHz (1). The duration
// prompts move the rate to it; the Sampling Frequency menu takes no slower rate.
int LeastRateCodeForDuration(float ms);

// A profile read whose rate code is slower than LeastRateCodeForDuration of its own duration: the
// code is raised to it and said in `taken`, as the Sampling Frequency menu would refuse it.
void HoldSampleRateToThePulse(ParamsArray& params, std::vector<SettingNotAsWritten>& taken);

// The rate code from the pulse duration (LeastRateCodeForDuration); `RateMultiplier`,
// `SampleRate` and the Sampling Frequency check marks with it; then `ApplyProfile`.
void SelectSampleRateForDuration(ShockContext& ctx);

}  // namespace qor8
