#pragma once
// The shock controller's pulse and scan arrays.

#include <cstdint>

#include "common/bounded_array.h"

namespace qor8 {

// A pulse table, elements 0 to 1024.
using PulseArray = BoundedArray<float, 0, 1024>;
using DriveArray = BoundedArray<std::int16_t, 0, 1024>;
// One block of eight channels: channel c of scan j at j x 8 + c - 1.
using ScanBlock = BoundedArray<std::int16_t, 0, 8192>;

inline constexpr int kShockOutputLength = 1120;  // words played from each output buffer

}  // namespace qor8
