#pragma once
// The change of units of the System menu: the stored levels and limits converted from the
// units in force into the new ones (0 English, 1 Metric, 2 Hybrid).

#include "common/profile_record.h"

namespace qor8 {

// Multipliers of one change of units.
struct UnitFactors {
  float level = 1;         // PSD levels: g^2/Hz <-> (m/s^2)^2/Hz
  float acceleration = 1;  // g <-> m/s^2
  float velocity = 1;      // in/s <-> cm/s
  float displacement = 1;  // mils <-> mm
};

UnitFactors FactorsForChange(int from, int to);

// Converts the profile's levels (rows 0 to 64), the limits P(17), P(19) and P(18), the band
// levels of the random-on-random table (as PSD levels) and the tone levels of the sine-on-random
// table (as accelerations); frequencies keep their values. The System menu converts the profile
// in force; a load converts what a file cut short leaves of it.
void ConvertUnits(const ProfileRecordView& profile, int from, int to);

}  // namespace qor8
