#pragma once
// The change of units of the System menu: the pulse amplitude and the three system limits
// converted from the units in force into the new ones (0 English, 1 Metric, 2 Hybrid).

#include "common/settings.h"

namespace qor8 {

// P(2) and P(21) as accelerations, P(20) as a velocity, P(19) as a displacement; the rounded
// factors of a change back (0.102, 0.3937, 39.37) do not restore a value exactly. The same units
// or a code outside 0..2 convert nothing.
void ConvertShockUnits(ParamsArray& params, int from, int to);

}  // namespace qor8
