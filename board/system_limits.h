#pragma once
// The shaker's system limits and the low-gain rule, one rule for the three controllers, beside
// the open-loop rule of drive_headroom.h. Readings come in English units (g, in/s, mils
// peak-to-peak) and are compared with each limit in the units it was typed in, in every unit
// system: English as they are, Metric in m/s², cm/s and mm, Hybrid in g, cm/s and mm.

#include "common/unit_factors.h"

namespace qor8 {

struct SystemReadings {
  double accel = 0;             // g
  double velocity = 0;          // in/s
  double displacementPkPk = 0;  // mils peak-to-peak
};

struct SystemLimitValues {
  float accel = 0, velocity = 0, displacement = 0;
};

// Which limits the readings passed: each reading, put into the limit's units and rounded to a
// Single, strictly above its limit.
struct PassedLimits {
  bool accel = false, displacement = false, velocity = false;
};

inline PassedLimits PassedSystemLimits(float units, const SystemReadings& r, const SystemLimitValues& limit) {
  const LimitUnitFactors f = SystemLimitFactors(units);
  return PassedLimits{static_cast<float>(r.accel * f.accel) > limit.accel,
                      static_cast<float>(r.displacementPkPk * f.disp) > limit.displacement,
                      static_cast<float>(r.velocity * f.vel) > limit.velocity};
}

// The least response a drive beyond the low-gain trip point must give, g.
inline constexpr float kLowGainResponse = 0.25f;

// A low-gain trip point given in % of full drive lies below this: the drive never passes full
// drive, so a trip point of 100 % or more could never trip.
inline constexpr float kLowGainTripBelowPercent = 100.0f;

// Low gain: a drive beyond the trip point gave less than kLowGainResponse. `response` must be
// what that very drive produced: a response measured (or averaged) under an earlier, smaller
// drive says nothing of the present one.
inline bool LowGainTripped(bool driveBeyondTripPoint, float responseOfThatDrive) {
  return driveBeyondTripPoint && responseOfThatDrive < kLowGainResponse;
}

}  // namespace qor8
