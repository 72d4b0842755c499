/*
 * Plain arithmetic on the arguments that keeps no state, so equal inputs give every caller the
 * same levels.
 */
#include "shock/engine/reference_levels.h"

#include <cmath>

#include "shock/engine/shock_settings.h"

namespace qor8 {

float TestLevelFromSettings(const ParamsArray& params, float remoteLevelFlag, float remoteLevel) {
  if (remoteLevelFlag == 1.0f) return remoteLevel;
  const float amplitude = params(kParamAmplitude);
  return params(kParamUnits) == 1.0f ? amplitude * 0.102f : amplitude;
}

float ReferenceAccelPeak(const PulseArray& referencePulse, float testLevel) {
  float peak = 0.0f;
  // Sample 0 is skipped; fabs lets a sample of -80 at 15 g give 15.
  for (int i = 1; i <= 1023; ++i) {
    const float a = std::fabs(testLevel * 0.0125f * referencePulse(i));
    if (a > peak) peak = a;
  }
  return peak;
}

}  // namespace qor8
