/*
 * Turns the profile's breakpoint table into the servo's demanded acceleration at the current
 * frequency. ComputeReferenceLevel has ProfileLevelAt find the row, SegmentAcceleration checks
 * that row and KindAcceleration applies its formula. An empty result passes back up and leaves the
 * previous ReferenceLevel standing.
 */
#include "sine/engine/reference_level.h"

#include <cmath>

#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

// `units` as stored: 0 English, 1 Metric; any other value (Hybrid, or what a file left there)
// converts neither way.
double KindAcceleration(int kind, double f, double level, double slopeDb, double startHz, float units) {
  const bool metric = units == 1.0f;
  const bool english = units == 0.0f;
  switch (kind) {
    case 1: return f * f * level / (english ? 19560.0 : 496.0);
    case 2: return f * level / (english ? 61.45 : 156.0);
    case 3: return metric ? level / 9.807 : level;
    case 4: {
      // Written as a negation so that a NaN ratio is caught too; SegmentAcceleration turns the NAN
      // into no value.
      if (!(f / startHz > 0.0)) return NAN;
      // At 6 dB from 10 Hz, level 1 gives about 1.9956 at 20 Hz.
      const double g = level * std::pow(10.0, slopeDb * 0.07215 * std::log(f / startHz));
      return metric ? 0.102 * g : g;  // Metric slope levels are in m/s^2, as the plot draws them
    }
    default: return NAN;
  }
}

}  // namespace

std::optional<float> SegmentAcceleration(const SineProfile& p, int row, float frequency, float units) {
  if (p.BreakpointFreq(row) == 0.0f || p.BreakpointLevel(row) == 0.0f) return std::nullopt;
  // Compared as floats before the cast, so a kind of 2.5 or NaN is rejected, not truncated.
  const float kind = p.BreakpointKind(row);
  if (kind != 1.0f && kind != 2.0f && kind != 3.0f && kind != 4.0f) return std::nullopt;
  const double g = KindAcceleration(static_cast<int>(kind), frequency, p.BreakpointLevel(row),
                                    p.BreakpointLevel(row + 100), p.BreakpointFreq(row), units);
  // The bound lies just under the largest float, so the narrowing below cannot overflow.
  if (!std::isfinite(g) || std::fabs(g) > 3.0e38) return std::nullopt;
  return static_cast<float>(g);
}

std::optional<float> ProfileLevelAt(const SineProfile& p, float f, float upper, float units, float& segmentKind) {
  std::optional<float> level;
  auto use = [&](int row) {
    segmentKind = p.BreakpointKind(row);
    level = SegmentAcceleration(p, row, f, units);
    return level.has_value();
  };
  for (int i = 1; i <= 99; ++i) {
    // A shared breakpoint belongs to the segment starting there; use(i) comes last so that only a
    // matching row sets segmentKind.
    if (p.BreakpointFreq(i) <= f && f < p.BreakpointFreq(i + 1) && use(i)) return level;
    if (p.BreakpointFreq(i) >= upper && f >= upper && use(i)) return level;
    if (p.BreakpointFreq(i) >= upper) return std::nullopt;
  }
  return std::nullopt;
}

void ComputeReferenceLevel(SineContext& ctx) {
  if (ctx.Params(kSineControlMode) == 1.0f) return;
  SineServo& servo = ctx.state.servo;
  const std::optional<float> level = ProfileLevelAt(ctx.state.profile, ctx.state.run.Frequency, ctx.Params(kSineUpperLimit),
                                                    ctx.Params(kSineUnits), servo.SegmentKind);
  if (!level) return;
  // With LevelFactor 0.5, a profile level of 10 gives 5.
  servo.ReferenceLevel = ctx.state.run.ServoRunning == 1.0f ? servo.LevelFactor * *level : 0.01f;
}

}  // namespace qor8
