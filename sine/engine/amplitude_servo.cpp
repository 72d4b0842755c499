#include "sine/engine/amplitude_servo.h"

#include <algorithm>
#include <cmath>

#include "board/drive_headroom.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

constexpr float kVelocityPerG = 61.45f;  // in/s peak per g over the frequency
constexpr float kDisplacementPerVelocity = 318.0f;  // mils pk-pk per in/s over the frequency
constexpr float kMostVelocity = 999.0f, kMostDisplacement = 9999.0f;
constexpr float kDemoShares[8] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f};
// Manual's drive per g of level: the step of the Medium rate while sweeping above 20 Hz, with no
// control value (speed 2 x 18), whatever the rate, the frequency or a hold: in Manual the drive
// follows the level alone.
constexpr float kManualDrivePerG = 0.001f * (1.0f + kServoStepPerSpeed * 36.0f);

void ReadResponses(SineContext& ctx) {
  SineServo& s = ctx.state.servo;
  if (ctx.Params(kSineInterface) == 1.0f) {
    s.AverageLength = kAverageSlots;
    for (int n = 1; n <= kSineChannels; ++n) {
      // Scales are at least 1 once set up; before the set-up a channel reads its counts.
      const float scale = std::max(ctx.board.ChannelScale(n), 1.0f);
      s.ChannelReadings(n).Response =
          static_cast<float>(s.ChannelCounts(n) * ctx.state.profile.CalibrationFactors(n) / scale);
    }
  }
  if (ctx.state.run.DemoMode == 1.0f) {
    for (int n = 1; n <= kSineChannels; ++n) {
      s.ChannelReadings(n).Response = s.ReferenceLevel * kDemoShares[(n - 1) % 8];
    }
    s.DriveLevel = s.ReferenceLevel * 0.0025f;
  }
}

void SmoothResponses(SineContext& ctx) {
  SineServo& s = ctx.state.servo;
  for (int n = 1; n <= kSineChannels; ++n) {
    s.AverageRing((n - 1) * kAverageSlots + s.AverageIndex) = s.ChannelReadings(n).Response;
  }
  s.ReferenceRing(s.AverageIndex) = s.ReferenceLevel;  // the line of this pass's readings
  s.AverageIndex = static_cast<std::int16_t>((s.AverageIndex + 1) % s.AverageLength);
  if (s.ReadingsSinceRestart < kAverageSlots) ++s.ReadingsSinceRestart;
  const bool slow = ctx.state.run.SweepRunning != 1.0f && ctx.state.run.Frequency > 100.0f;
  const float a = slow ? 0.9f : 0.67f, b = slow ? 0.1f : 0.33f;
  for (int n = 1; n <= kSineChannels; ++n) {
    ChannelReading& r = s.ChannelReadings(n);
    r.AverageSum = 0;
    for (int k = 0; k < s.AverageLength; ++k) r.AverageSum += s.AverageRing((n - 1) * kAverageSlots + k);
    r.Smoothed = a * r.PreviousSmoothed + b * (r.AverageSum / s.AverageLength);
    r.AverageSum = 0;
  }
  float line = 0;
  for (int k = 0; k < s.AverageLength; ++k) line += s.ReferenceRing(k);
  // Held at the levels' floor, as they are.
  s.SmoothedReference = std::max(a * s.SmoothedReference + b * (line / s.AverageLength), kLeastSmoothedLevel);
}

void DeriveLevels(SineContext& ctx) {
  SineServo& s = ctx.state.servo;
  const int shown = s.DisplayChannel >= 2 && s.DisplayChannel <= 16 ? s.DisplayChannel : 1;
  s.DisplayedLevel = std::max(s.ChannelReadings(shown).Smoothed, kLeastSmoothedLevel);
  for (int n = 1; n <= kSineChannels; ++n) {
    s.ChannelReadings(n).Smoothed = std::max(s.ChannelReadings(n).Smoothed, kLeastSmoothedLevel);
  }
  const float f = ctx.state.run.Frequency;
  if (f > 0.0f) {  // no frequency, no velocity or displacement to derive
    // The shown level's chain and its line's, each divided by the present frequency at each
    // step; their quotient brings the chain to the present frequency.
    const auto velocityOf = [f](float level) { return std::min(level * kVelocityPerG / f, kMostVelocity); };
    const auto displacementOf = [f](float velocity) { return std::min(kDisplacementPerVelocity * velocity / f, kMostDisplacement); };
    s.VelocityChain = 0.67f * s.VelocityChain + 0.33f * velocityOf(s.DisplayedLevel);
    s.DisplacementChain = 0.8f * s.DisplacementChain + 0.2f * displacementOf(s.VelocityChain);
    s.LineVelocity = 0.67f * s.LineVelocity + 0.33f * velocityOf(s.SmoothedReference);
    s.LineDisplacement = 0.8f * s.LineDisplacement + 0.2f * displacementOf(s.LineVelocity);
    const float velocityNow = velocityOf(s.ReferenceLevel);
    s.Velocity = std::min(AtThePresentFrequency(s, s.VelocityChain, s.LineVelocity, velocityNow), kMostVelocity);
    s.Displacement = std::min(
        AtThePresentFrequency(s, s.DisplacementChain, s.LineDisplacement, displacementOf(velocityNow)), kMostDisplacement);
  }
  // The drive is a fraction of full drive; the demo shows a compression made up from channel 1.
  s.CompressionDb = ctx.state.run.DemoMode == 1.0f
                        ? std::min(50.0f - 10.0f * std::log(s.ChannelReadings(1).Smoothed), kMostCompressionDb)
                        : CompressionDb(s.DriveLevel, 1.0);
}

// The control value of Average (mean) or Extremal (largest) control; false when Average
// control has no channel to average.
bool ComputeControlValue(SineContext& ctx) {
  SineServo& s = ctx.state.servo;
  const float mode = ctx.Params(kSineControlMode);
  float level = 0, smoothed = 0;
  int count = 0;
  for (int k = 1; k <= 4; ++k) {
    if (ctx.Params(SineControlChannelParam(k)) != 2.0f) continue;
    const ChannelReading& r = s.ChannelReadings(k);
    ++count;
    if (mode == 3.0f) {
      level = std::max(level, r.Response);
      smoothed = std::max(smoothed, r.Smoothed);
    } else {
      level += r.Response;
      smoothed += r.Smoothed;
    }
  }
  const bool average = mode == 2.0f;
  s.ControlLevel = average && count > 0 ? level / count : (mode == 3.0f ? level : 0.0f);
  s.SmoothedControlLevel = average && count > 0 ? smoothed / count : (mode == 3.0f ? smoothed : 0.0f);
  return !(average && count == 0);
}

void CorrectDrive(SineContext& ctx, bool correct) {
  SineServo& s = ctx.state.servo;
  s.ControlError = std::clamp((s.ReferenceLevel - s.ControlLevel) / s.ReferenceLevel, -1.0f, 1.0f);
  if (correct) {
    float speed = s.ServoSpeed;
    const float err = std::fabs(s.ControlError);
    if (s.ControlLevel / s.ReferenceLevel < 0.1f) speed *= kFarBelowSpeedFactor;
    if (err < 0.06f) speed *= 0.66f;
    if (err < 0.03f) speed *= 0.33f;
    if (err < 0.01f) speed *= 0.1f;
    s.ServoSpeed = speed;
    if (ctx.Params(kSineControlMode) == 1.0f) {
      s.DriveLevel = kManualDrivePerG * s.ReferenceLevel;
    } else {
      s.DriveLevel = s.DriveLevel * (1.0f + kServoStepPerSpeed * s.ServoSpeed * s.ControlError);
    }
  }
  if (ctx.state.run.DemoMode == 1.0f) s.DriveLevel = 0.001f * s.ReferenceLevel;
  s.DriveLevel = std::clamp(s.DriveLevel, 0.0001f, 1.0f);
}

}  // namespace

void SetServoSpeed(SineContext& ctx) {
  SineServo& s = ctx.state.servo;
  if (s.ReferenceLevel <= kLeastReferenceLevel) s.ReferenceLevel = kLeastReferenceLevel;
  const float rate = ctx.Params(kSineServoRate);
  s.ServoSpeed = rate == 1.0f ? 10.0f : (rate == 2.0f ? 18.0f : kFastestServoSpeed);
  const float f = ctx.state.run.Frequency;
  if (f < 20.0f) s.ServoSpeed *= 0.04f * f + 0.2f;
  if (ctx.state.run.SweepRunning != 1.0f) s.ServoSpeed *= 0.33f;
}

void UpdateResponsesAndDrive(SineContext& ctx) {
  SineServo& s = ctx.state.servo;
  for (int n = 1; n <= kSineChannels; ++n) s.ChannelReadings(n).PreviousSmoothed = s.ChannelReadings(n).Smoothed;
  ReadResponses(ctx);
  SmoothResponses(ctx);
  DeriveLevels(ctx);
  if (ctx.state.run.ServoRunning != 1.0f) return;
  CorrectDrive(ctx, ComputeControlValue(ctx));
}

}  // namespace qor8
