#pragma once
// Response processing and the amplitude servo: counts to g, moving average and smoothing,
// the derived levels, the control value and the correction of the drive fraction.

#include "sine/engine/sine_context.h"

namespace qor8 {

// The least reference level in g the servo runs at.
inline constexpr float kLeastReferenceLevel = 0.02f;
// The floor of every smoothed level and of their line, g.
inline constexpr float kLeastSmoothedLevel = 0.01f;

// The servo's step: the drive times 1 + kServoStepPerSpeed x speed x error, the error within
// +/-1. The speed is the rate's (at most kFastestServoSpeed, the Fast rate while sweeping at
// 20 Hz or more), doubled while the control level is below a tenth of the reference.
inline constexpr float kServoStepPerSpeed = 0.033f;
inline constexpr float kFastestServoSpeed = 25.0f;
inline constexpr float kFarBelowSpeedFactor = 2.0f;
// The largest factor one step raises the drive by: the fastest speed doubled, the whole error,
// as when nothing answers the drive.
inline constexpr float kLargestServoStep = 1.0f + kServoStepPerSpeed * (kFastestServoSpeed * kFarBelowSpeedFactor);

// Puts a floor of kLeastReferenceLevel under the reference and sets the pass's base correction speed from
// the servo rate, the frequency and the sweep state.
void SetServoSpeed(SineContext& ctx);

// The channel responses of this pass (from the counts, or simulated in demo mode), their
// moving average and smoothing, the displayed level, velocity, displacement and compression,
// and, while the servo runs, the control value and the new `DriveLevel`.
void UpdateResponsesAndDrive(SineContext& ctx);

// True unless the drive started again at a far frequency step and the moving average still
// holds slots from before (dropped to 0): the responses are then no measurement yet.
inline bool ResponsesMeasured(const SineServo& s) { return s.ReadingsSinceRestart >= s.AverageLength; }

// A smoothed value over the same smoothing of its line, times the line at the present frequency:
// the value of the present moment, the one the absolute limits judge. Until the average holds
// readings of the present drive alone, the floors weigh in both and the smoothed value stands.
inline float AtThePresentFrequency(const SineServo& s, float smoothed, float line, float lineNow) {
  return ResponsesMeasured(s) && line > 0.0f ? smoothed * lineNow / line : smoothed;
}

// The smoothed control level at the present frequency (its line is SmoothedReference).
inline float PresentControlLevel(const SineServo& s) {
  return AtThePresentFrequency(s, s.SmoothedControlLevel, s.SmoothedReference, s.ReferenceLevel);
}

}  // namespace qor8
