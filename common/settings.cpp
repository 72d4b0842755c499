#include "common/settings.h"

#include <cmath>

namespace qor8 {
namespace {

// Choices, switches, selections and masks hold whole codes only.
bool IsCoded(SettingKind kind) {
  return kind == SettingKind::kChoice || kind == SettingKind::kSwitch || kind == SettingKind::kSelection ||
         kind == SettingKind::kBitMask;
}

// Choices and switches name one meaning per code, and the programs compare them exactly.
bool IsChoice(SettingKind kind) { return kind == SettingKind::kChoice || kind == SettingKind::kSwitch; }

float Outside(const SettingDescriptor& d, const OutsideRange& rule, float end, float value) {
  switch (rule.rule) {
    case BeyondRange::kBecomes:
      return rule.value;
    case BeyondRange::kKept:
      return std::isfinite(value) ? value : end;
    case BeyondRange::kHeld:
      break;
  }
  return IsChoice(d.kind) ? d.defaultValue : end;
}

}  // namespace

float SettingHeldInRange(const SettingDescriptor& d, float value) {
  if (std::isnan(value)) return d.defaultValue;
  if (IsCoded(d.kind) && std::isfinite(value) && value != std::trunc(value)) return d.defaultValue;
  if (value < d.low) return Outside(d, d.below, d.low, value);
  if (value > d.high) return Outside(d, d.above, d.high, value);
  return value;
}

void HoldSettingsInRange(std::span<const SettingDescriptor> table, ParamsArray& params) {
  for (const SettingDescriptor& d : table) params(d.index) = SettingHeldInRange(d, params(d.index));
}

}  // namespace qor8
