#include "shock/engine/pulse_synthesis.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "shock/engine/shock_settings.h"

namespace qor8 {
namespace {

constexpr double kPi156 = 3.14156;  // the first pre-pulse and the second post-pulse lobe
constexpr double kPi159 = 3.14159;  // the half-sine and the burst

// Clip limits of the pre- and post-pulse lobes; none outside the two compensation modes.
struct ClipLimits {
  bool clip = false;
  double pre = 0, post = 0;
};

ClipLimits LobeLimits(const ParamsArray& params, float ratio) {
  const float mode = params(kParamCompensationMode);
  if (mode == 0.0f) return {true, ratio, ratio};
  if (mode == 1.0f) return {true, params(kParamPreCompensation) * 0.01, params(kParamPostCompensation) * 0.01};
  return {};
}

double Clipped(double r, double limit) {
  if (r > limit) return limit;
  if (r < -limit) return -limit;
  return r;
}

// The bounds of the pulse's parts: whole multiples of N in single precision, the trapezoid's
// and the peaks' fractions in double.
struct Bounds {
  explicit Bounds(float n)
      : n1(n), n4(4.0f * n), n5(5.0f * n), n8(8.0f * n), n9(9.0f * n), n41(4.1 * n), n45(4.5 * n), n49(4.9 * n) {}
  float n1, n4, n5, n8, n9;
  double n41, n45, n49;
};

double MainPulse(int shape, double x, double n, const Bounds& b) {
  const double rise = (x - b.n4) / n, fall = (b.n5 - x) / n;
  switch (shape) {
    case 1: return std::sin((x - b.n4) * kPi159 / n);
    case 2: return rise;
    case 3: return fall;
    case 4: return x < b.n45 ? 2.0 * rise : 2.0 * fall;
    case 5: return x < b.n41 ? 10.0 * rise : (x < b.n49 ? 1.0 : 10.0 * fall);
    case 6: return std::sin((x - b.n4) * 1.57079 / n);
    case 7: return x < b.n45 ? (2.0 * rise) * (2.0 * rise) : (2.0 * fall) * (2.0 * fall);
    default: return std::numeric_limits<double>::quiet_NaN();  // 8 and 9: no main pulse here
  }
}

// One reference element, starting from `r` (the value it holds).
double ReferenceElement(int i, double r, int shape, float n, const Bounds& b, const ClipLimits& limits,
                        const PulseArray& custom) {
  const double x = i;
  if (i >= 1 && x < b.n1) r = std::sin(x * kPi156 / n);
  if (x >= b.n1 && x < b.n4) r = -std::sin((x - n) * 1.0472 / n);
  if (limits.clip) r = Clipped(r, limits.pre);
  if (x >= b.n4 && x < b.n5) {
    const double main = MainPulse(shape, x, n, b);
    if (!std::isnan(main)) r = main;
  }
  if (x >= b.n5 && x < b.n8) r = -std::sin((x - b.n5) * 1.0472 / n);
  if (x >= b.n8 && x < b.n9) r = std::sin((x - b.n8) * kPi156 / n);
  if (limits.clip && x >= b.n5 && x < b.n9) r = Clipped(r, limits.post);
  if (shape == 8) {
    r = (1.0 - std::cos(0.25 * kPi159 * x / n)) * 0.5 * std::sin(2.0 * kPi159 * x / n);
    if (x >= b.n8) r = 0.0;
  }
  if (x >= b.n9) r = 0.0;
  if (shape == 9) r = custom(i);
  return 80.0 * r;
}

void BuildReference(PulseTables& t, int shape, const ClipLimits& limits) {
  const float n = t.PulseSamples;
  const Bounds bounds(n);
  t.ReferencePulse.Fill(0.0f);
  for (int i = 0; i <= 1024; ++i) {
    const auto r = static_cast<float>(ReferenceElement(i, t.ReferencePulse(i), shape, n, bounds, limits, t.CustomWaveshape));
    t.ReferencePulse(i) = std::isfinite(r) ? r : 0.0f;
  }
}

// One computation of the drive table at `scale`; returns the largest |d| (before the offset).
double ComputeDriveTable(PulseTables& t, double scale, bool negative) {
  const double accelWeight = scale * t.LoadFactor, velocityWeight = scale * 1.4;
  const double velocityStep = t.RateMultiplier * 0.25;
  double velocity = 0.0, peak = 0.0;
  for (int i = 0; i <= 1024; ++i) {
    const double r = t.ReferencePulse(i);
    double d = r * accelWeight + velocity * velocityWeight;
    velocity += r / velocityStep;
    if (std::fabs(d) <= 32767.0) d = std::nearbyint(d);  // out of range: this pass is not kept
    if (std::fabs(d) > peak || std::isnan(d)) peak = std::isnan(d) ? 0.0 : std::fabs(d);
    // Only a pass whose every |d| is below 128 is kept; any other value leaves the midpoint (an
    // offset word of a larger d would not fit the table's 16-bit element).
    const double word = std::fabs(d) < 128.0 ? (negative ? d + 128.0 : 128.0 - d) : 128.0;
    t.DriveTable(i) = static_cast<std::int16_t>(word);
  }
  t.CurveVelocityPrev = static_cast<float>(velocity);
  return peak;
}

}  // namespace

float CompensationRatioForShape(float shape) {
  if (shape == 1.0f || shape == 6.0f) return 0.167f;
  if (shape == 5.0f) return 0.2358f;
  if (shape == 7.0f) return 0.085f;
  return 0.131f;
}

void GenerateShockPulse(PulseTables& t, const ParamsArray& params) {
  const float shape = HeldParam(params, kParamShape);
  t.RateMultiplier = RateMultiplierForCode(HeldParam(params, kParamRateCode));
  t.PulseSamples = HeldParam(params, kParamDurationMs) * 1.28f * t.RateMultiplier;
  t.CompensationRatio = CompensationRatioForShape(shape);
  const int wholeShape = shape == std::floor(shape) ? static_cast<int>(shape) : 0;
  BuildReference(t, wholeShape, LobeLimits(params, t.CompensationRatio));
  t.LoadFactor = static_cast<std::int16_t>(std::nearbyint(HeldParam(params, kParamLoad) * 0.5f));
  const bool negative = HeldParam(params, kParamPolarity) == 2.0f;
  double scale = 1.0;
  t.SynthesisPasses = 0;
  for (;;) {
    ++t.SynthesisPasses;
    if (ComputeDriveTable(t, scale, negative) < 128.0) break;
    scale *= 0.9;
  }
}

bool ReferenceHoldsAPulse(const PulseTables& t) {
  for (int i = 0; i <= 1024; ++i) {
    if (t.ReferencePulse(i) != 0.0f) return true;
  }
  return false;
}

}  // namespace qor8
