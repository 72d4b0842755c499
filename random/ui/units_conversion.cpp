/*
 * Rescales the stored random profile, three related settings and both tone tables in place when
 * the unit setting changes. FactorsForChange picks the multipliers and ConvertUnits applies them
 * to whatever is stored, so a change must be converted once only, with the units the values are
 * really in as the starting point.
 */
#include "random/ui/units_conversion.h"

#include "common/unit_factors.h"

namespace qor8 {
namespace {

constexpr int kEnglish = 0, kMetric = 1, kHybrid = 2;

void Scale(ToneTable& table, float factor) {
  for (int k = 0; k < ToneTable::kTones; ++k) table(kToneLevel, k) = ConvertedValue(table(kToneLevel, k), factor);
}

}  // namespace

UnitFactors FactorsForChange(int from, int to) {
  const UnitChangeFactors common = FactorsForUnitChange(from, to);
  // PSD levels follow the acceleration: to Metric from a g-based setting, or back.
  float level = 1;
  // Density goes with the square of acceleration: 9.806 squared is about 96.16, and 0.0104 is
  // about its reciprocal.
  if (common.acceleration > 1) level = 96.16f;
  if (common.acceleration < 1) level = 0.0104f;
  return {level, common.acceleration, common.velocity, common.displacement};
}

void ConvertUnits(RandomContext& ctx, int from, int to) {
  const UnitFactors f = FactorsForChange(from, to);
  auto& levels = ctx.state.profile.BreakpointLevel;
  for (int i = 0; i <= 64; ++i) levels(i) = ConvertedValue(levels(i), f.level);
  ctx.Params(17) = ConvertedValue(ctx.Params(17), f.acceleration);
  ctx.Params(19) = ConvertedValue(ctx.Params(19), f.velocity);
  ctx.Params(18) = ConvertedValue(ctx.Params(18), f.displacement);
  Scale(ctx.state.tones.RorTable, f.level);
  // These levels take the plain acceleration factor, not the squared one used for the densities
  // above.
  Scale(ctx.state.tones.SorTable, f.acceleration);
}

}  // namespace qor8
