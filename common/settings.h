#pragma once
// The settings array and the per-channel calibration factors that every controller keeps.

#include "common/bounded_array.h"

namespace qor8 {

// `Params`: 201 single-precision settings, index 0 to 200 (meanings are per program).
using ParamsArray = BoundedArray<float, 0, 200>;

// `CalibrationFactors`: 64 factors, index 1 to 64 (1-16 sine, 17-32 random, 33-48 shock).
using CalibrationArray = BoundedArray<float, 1, 64>;

}  // namespace qor8
