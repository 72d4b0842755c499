/*
 * Rescales a profile in place: one set of factors for the change of units serves the level rows,
 * chosen by each row's kind, and then the three system limits in Params.
 */
#include "sine/engine/units_conversion.h"

#include "common/unit_factors.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/sine_state.h"

namespace qor8 {

void ConvertSineUnits(const ProfileRecordView& profile, int from, int to) {
  const UnitChangeFactors f = FactorsForUnitChange(from, to);
  const ProfileValues& kinds = *profile.columns[1];  // BreakpointKind
  ProfileValues& levels = *profile.columns[2];       // BreakpointLevel
  for (int row = 0; row <= kSineLevelRows; ++row) {
    const float kind = kinds(row);
    // A reference, so the result lands in the profile itself. The kind is not written, so at most
    // one of the three tests below holds for a row.
    float& level = levels(row);
    if (kind == 1.0f) level = ConvertedValue(level, f.displacement);
    if (kind == 2.0f) level = ConvertedValue(level, f.velocity);
    if (kind == 3.0f) level = ConvertedValue(level, f.acceleration);
  }
  profile.Params(kSineMaxDisplacement) = ConvertedValue(profile.Params(kSineMaxDisplacement), f.displacement);
  profile.Params(kSineMaxVelocity) = ConvertedValue(profile.Params(kSineMaxVelocity), f.velocity);
  profile.Params(kSineMaxAcceleration) = ConvertedValue(profile.Params(kSineMaxAcceleration), f.acceleration);
}

}  // namespace qor8
