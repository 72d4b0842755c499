/*
 * Rescales four parameters in place with one set of factors, so a second call for the same change
 * would convert them again.
 */
#include "shock/ui/units.h"

#include "common/unit_factors.h"

namespace qor8 {

void ConvertShockUnits(ParamsArray& params, int from, int to) {
  const UnitChangeFactors f = FactorsForUnitChange(from, to);
  params(2) = ConvertedValue(params(2), f.acceleration);
  params(21) = ConvertedValue(params(21), f.acceleration);
  params(20) = ConvertedValue(params(20), f.velocity);
  params(19) = ConvertedValue(params(19), f.displacement);
}

}  // namespace qor8
