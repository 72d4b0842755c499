#include "common/unit_factors.h"

namespace qor8 {

std::optional<LimitUnitFactors> SystemLimitFactors(float units) {
  if (units == 0.0f) return LimitUnitFactors{};
  if (units == 1.0f) return LimitUnitFactors{kGToMs2, kMilToMm, kIpsToCms};
  return std::nullopt;
}

}  // namespace qor8
