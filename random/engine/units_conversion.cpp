/*
 * Rescales a stored profile in place when the units change: one set of factors is derived from the
 * old and new units, then each kind of value is converted with its own.
 */
#include "random/engine/units_conversion.h"

#include "common/unit_factors.h"
#include "random/engine/random_state.h"

namespace qor8 {
namespace {

constexpr int kEnglish = 0, kMetric = 1, kHybrid = 2;

// Writes through a reference into the table, touching only the level cell of each tone.
void Scale(ToneCells& table, float factor) {
  for (int tone = 0; tone < ToneTable::kTones; ++tone) {
    float& level = table(ToneCell(kToneLevel, tone));
    level = ConvertedValue(level, factor);
  }
}

}  // namespace

UnitFactors FactorsForChange(int from, int to) {
  const UnitChangeFactors common = FactorsForUnitChange(from, to);
  // PSD levels follow the acceleration: to Metric from a g-based setting, or back.
  float level = 1;
  // An acceleration factor of exactly 1 leaves PSD levels unscaled; the two constants are rounded
  // reciprocals (96.16 x 0.0104 = 1.00006).
  if (common.acceleration > 1) level = 96.16f;
  if (common.acceleration < 1) level = 0.0104f;
  return {level, common.acceleration, common.velocity, common.displacement};
}

// Nothing records that a conversion was done, so a repeated call scales the values again. Column 2
// and both tables are dereferenced unchecked and must exist.
void ConvertUnits(const ProfileRecordView& profile, int from, int to) {
  const UnitFactors f = FactorsForChange(from, to);
  ProfileValues& levels = *profile.columns[2];  // BreakpointLevel
  for (int i = 0; i <= 64; ++i) levels(i) = ConvertedValue(levels(i), f.level);
  profile.Params(17) = ConvertedValue(profile.Params(17), f.acceleration);
  profile.Params(19) = ConvertedValue(profile.Params(19), f.velocity);
  profile.Params(18) = ConvertedValue(profile.Params(18), f.displacement);
  Scale(*profile.RorTable, f.level);
  Scale(*profile.SorTable, f.acceleration);
}

}  // namespace qor8
