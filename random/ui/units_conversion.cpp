#include "random/ui/units_conversion.h"

namespace qor8 {
namespace {

constexpr int kEnglish = 0, kMetric = 1, kHybrid = 2;

void Scale(ToneTable& table, float factor) {
  for (int k = 0; k < ToneTable::kTones; ++k) table(kToneLevel, k) *= factor;
}

}  // namespace

UnitFactors FactorsForChange(int from, int to) {
  if (to == kMetric && from == kEnglish) return {96.16f, 9.807f, 2.54f, 0.0254f};
  if (to == kMetric && from == kHybrid) return {96.16f, 9.807f, 1, 1};
  if (to == kEnglish && from == kMetric) return {0.0104f, 0.102f, 0.3937f, 39.37f};
  if (to == kEnglish && from == kHybrid) return {1, 1, 0.3937f, 39.37f};
  if (to == kHybrid && from == kEnglish) return {1, 1, 2.54f, 0.0254f};
  if (to == kHybrid && from == kMetric) return {0.0104f, 0.102f, 1, 1};
  return {};
}

void ConvertUnits(RandomContext& ctx, int from, int to) {
  const UnitFactors f = FactorsForChange(from, to);
  auto& levels = ctx.state.profile.BreakpointLevel;
  for (int i = 0; i <= 64; ++i) levels(i) *= f.level;
  ctx.Params(17) *= f.acceleration;
  ctx.Params(19) *= f.velocity;
  ctx.Params(18) *= f.displacement;
  Scale(ctx.state.tones.RorTable, f.level);
  Scale(ctx.state.tones.SorTable, f.acceleration);
}

}  // namespace qor8
