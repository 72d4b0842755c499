#include "common/settings.h"

#include <algorithm>
#include <cmath>

namespace qor8 {
namespace {

// Choices, switches, selections and masks hold whole codes only.
bool IsCoded(SettingKind kind) {
  return kind == SettingKind::kChoice || kind == SettingKind::kSwitch || kind == SettingKind::kSelection ||
         kind == SettingKind::kBitMask;
}

// What a coded setting takes when a file holds none of its codes: its default (the nearest end
// would be another meaning: a mask of 0 switches every check off), or the lowest code (off, not
// selected) where the defaults leave the index alone and its default is no code.
float DefaultCode(const SettingDescriptor& d) {
  return d.defaultValue >= d.low && d.defaultValue <= d.high ? d.defaultValue : d.low;
}

LoadedSetting Outside(const SettingDescriptor& d, const OutsideRange& rule, float end, float value) {
  switch (rule.rule) {
    case BeyondRange::kBecomes:
      return {rule.value, true};
    case BeyondRange::kKept:
      if (std::isfinite(value)) return {value, true};
      return {end, false};
    case BeyondRange::kListed:
      if (value == std::trunc(value) && value >= std::min(rule.value, end) && value <= std::max(rule.value, end)) {
        return {end, false};
      }
      break;
    case BeyondRange::kHeldAt:
      return {rule.value, false};
    case BeyondRange::kHeld:
      break;
  }
  return {IsCoded(d.kind) ? DefaultCode(d) : end, false};
}

// The value held, and whether it counts as the value written. A value beyond the range goes by
// the descriptor's rule for that side before anything else, so a correction the program makes
// of every value below a code ("below 1 is 1") takes fractions too.
LoadedSetting HeldInRange(const SettingDescriptor& d, float value) {
  if (std::isnan(value)) return {IsCoded(d.kind) ? DefaultCode(d) : d.defaultValue, false};
  if (value < d.low) return Outside(d, d.below, d.low, value);
  if (value > d.high) return Outside(d, d.above, d.high, value);
  if (IsCoded(d.kind) && value != std::trunc(value)) return {DefaultCode(d), false};
  return {value, true};
}

}  // namespace

float SettingHeldInRange(const SettingDescriptor& d, float value) { return HeldInRange(d, value).value; }

void HoldSettingsInRange(std::span<const SettingDescriptor> table, ParamsArray& params) {
  for (const SettingDescriptor& d : table) params(d.index) = SettingHeldInRange(d, params(d.index));
}

const SettingDescriptor* SettingOf(std::span<const SettingDescriptor> table, int index) {
  for (const SettingDescriptor& d : table) {
    if (d.index == index) return &d;
  }
  return nullptr;
}

LoadedSetting SettingAsLoaded(std::span<const SettingDescriptor> table, int index, float value) {
  if (const SettingDescriptor* d = SettingOf(table, index)) return HeldInRange(*d, value);
  if (std::isnan(value)) return {0.0f, false};
  return {value, true};
}

}  // namespace qor8
