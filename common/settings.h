#pragma once
// The settings array and the per-channel calibration factors that every controller keeps.

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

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

// The range of every channel sensitivity, mV/g: what its prompt accepts and what a load keeps.
// No accelerometer lies outside it; a channel beyond it would read about 0 g and leave the
// servo driving blind.
inline constexpr float kLeastSensitivity = 5;
inline constexpr float kGreatestSensitivity = 100000;

// What a value beyond one end of a kept range stands for. Most settings hold it at that end;
// some give such a value a meaning of their own, which a load keeps.
enum class BeyondRange : std::uint8_t {
  kHeld,     // held at that end of the range; a code gets its default
  kBecomes,  // becomes `value`: the program's own correction of it (a 0 that means "default")
  kKept,     // kept as it stands: the program reads it as it is (an infinity is still held)
  kListed,   // codes from `value` to that end are listed codes this program cannot run: each
             // loads as that end, the nearest code that can; a value past them is held as kHeld
  kHeldAt,   // held at `value` rather than at the end: the end is no value to run on
};

struct OutsideRange {
  BeyondRange rule = BeyondRange::kHeld;
  float value = 0;  // what `kBecomes` gives; the farthest listed code of `kListed`
};

inline constexpr OutsideRange Becomes(float value) { return {BeyondRange::kBecomes, value}; }
inline constexpr OutsideRange ListedUpTo(float farthest) { return {BeyondRange::kListed, farthest}; }
inline constexpr OutsideRange kKeptAsItStands{BeyondRange::kKept, 0};
inline constexpr OutsideRange HeldAt(float value) { return {BeyondRange::kHeldAt, value}; }

// The range of every system limit (acceleration, velocity, displacement): any positive value.
// Its prompt takes values above 1, but a change of units converts the limits and leaves one set
// just above 1 far below it (1 m/s^2 is 0.102 g, 1 mil 0.0254 mm), and the file that keeps it
// must open as written. 0 and below, which nothing in the programs gives, are held at 1, as
// strict a limit as the prompt takes.
inline constexpr float kLeastSystemLimit = std::numeric_limits<float>::min();
inline constexpr OutsideRange kSystemLimitBelow = HeldAt(1);

struct SettingDescriptor {
  std::int16_t index;     // into `Params`
  const char* meaning;
  float defaultValue;     // the value after `SetDefaultParameters` (0 when not set)
  bool setByDefaults;     // false: the defaults leave the index as it is
  SettingKind kind;
  float low;              // -kUnbounded / kUnbounded where no range is kept
  float high;
  bool common;            // the same meaning in the three controllers
  OutsideRange below{};   // a value under `low`
  OutsideRange above{};   // a value over `high`
};

// A setting as the program may use it: a NaN gives the default; a value beyond a kept range is
// held at the range's end unless the descriptor gives it a meaning of its own. A choice,
// switch, selection or mask holding none of its codes (between them or beyond their range)
// gets its default too: the nearest end is another meaning than the file's (units of 1e30 are
// no Hybrid units, a mask of -1e30 is no "every check off"). A code the table lists but the
// program cannot run (ListedUpTo) is no damage: it loads as the nearest code that can. Settings
// with no range pass unchanged.
float SettingHeldInRange(const SettingDescriptor& d, float value);

// Holds every setting of a program's table in `params` (after a profile was read, whole or cut
// short), so a file from elsewhere cannot carry a value the program never accepts.
void HoldSettingsInRange(std::span<const SettingDescriptor> table, ParamsArray& params);

// The description of index `index` in a program's table; null where the table has none.
const SettingDescriptor* SettingOf(std::span<const SettingDescriptor> table, int index);

// A value as a load takes it, and whether that is the file's value as written. A correction the
// table itself prescribes for a stored value (Becomes, such as a 0 that means "default") and a
// value it keeps as it stands count as written; a row that held no number, a value held at the
// end of its range, a code replaced by the default and a listed code loaded as the nearest one
// that runs do not.
struct LoadedSetting {
  float value;
  bool asWritten;
};

// The value a profile row gives index `index` of a program whose settings `table` describes,
// as it is read: held as SettingHeldInRange holds it, so a row that holds no number (read as
// NaN: text, an empty field, "-", "nan", "inf") gives the setting its default and never a code
// of its own (0 is a live code: every abort check off). An index the table does not describe
// takes a number as it stands and 0 for no number.
LoadedSetting SettingAsLoaded(std::span<const SettingDescriptor> table, int index, float value);

}  // namespace qor8
