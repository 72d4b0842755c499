#pragma once
// The limits of a drive-spectrum line, shared by the reference, the equalization and the
// equalization-curve files.

#include <algorithm>
#include <cmath>

#include "common/settings.h"

namespace qor8 {

// The highest value a drive line may ever take, whatever the drive limit setting.
inline constexpr float kDriveCeiling = 900.0f;

// Upper limit of a drive line: 50 x sqrt(P(31)); a P(31) below 0.1 (or not a number) counts as
// the default 5, so a bad profile value never gives a zero or NaN limit.
inline float DriveLimit(const ParamsArray& params) {
  const float setting = params(31) >= 0.1f ? params(31) : 5.0f;
  return static_cast<float>(50.0 * std::sqrt(static_cast<double>(setting)));
}

// The ceiling of the equalization: the drive limit, never above kDriveCeiling.
inline float EqualizationCeiling(const ParamsArray& params) {
  return std::min(DriveLimit(params), kDriveCeiling);
}

}  // namespace qor8
