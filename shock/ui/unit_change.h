#pragma once
// Multipliers of one change of units (0 English, 1 Metric, 2 Hybrid). Stands in until the
// shared unit factors are in common/.

namespace qor8 {

struct UnitChange {
  float acceleration = 1;  // g <-> m/s^2
  float velocity = 1;      // in/s <-> cm/s
  float displacement = 1;  // mils <-> mm
};

inline UnitChange UnitChangeFactors(int from, int to) {
  constexpr int kEnglish = 0, kMetric = 1, kHybrid = 2;
  if (to == kMetric && from == kEnglish) return {9.807f, 2.54f, 0.0254f};
  if (to == kMetric && from == kHybrid) return {9.807f, 1, 1};
  if (to == kEnglish && from == kMetric) return {0.102f, 0.3937f, 39.37f};
  if (to == kEnglish && from == kHybrid) return {1, 0.3937f, 39.37f};
  if (to == kHybrid && from == kEnglish) return {1, 2.54f, 0.0254f};
  if (to == kHybrid && from == kMetric) return {0.102f, 1, 1};
  return {};
}

}  // namespace qor8
