#pragma once
// The settings array and the per-channel calibration factors that every controller keeps.

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/bounded_array.h"

namespace qor8 {

// `Params`: 201 single-precision settings, index 0 to 200 (meanings are per program).
using ParamsArray = BoundedArray<float, 0, 200>;

// `CalibrationFactors`: 64 factors, index 1 to 64 (1-16 sine, 17-32 random, 33-48 shock).
using CalibrationArray = BoundedArray<float, 1, 64>;

// How a program describes one index of its settings array: meaning, default, kind and the
// range the menus and prompts keep it within.
enum class SettingKind : std::uint8_t {
  kChoice,     // one of the whole values low to high
  kSwitch,     // 1.0 on, 0.0 off
  kSelection,  // 2 selected, 1 not
  kBitMask,    // bits, 0 to high
  kValue,      // a number; low and high where the setting is kept within a range
  kStored,     // stored with the profile, never acted on
};

inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();

struct SettingDescriptor {
  std::int16_t index;     // into `Params`
  const char* meaning;
  float defaultValue;     // the value after `SetDefaultParameters` (0 when not set)
  bool setByDefaults;     // false: the defaults leave the index as it is
  SettingKind kind;
  float low;              // -kUnbounded / kUnbounded where no range is kept
  float high;
  bool common;            // the same meaning in the three controllers
};

// A setting as the program may use it: a NaN gives the default, a value beyond a kept range
// is held at the range's end. Settings with no range pass unchanged.
inline float SettingHeldInRange(const SettingDescriptor& d, float value) {
  if (std::isnan(value)) return d.defaultValue;
  if (value < d.low) return d.low;
  if (value > d.high) return d.high;
  return value;
}

}  // namespace qor8
