#pragma once
// Unit factors shared by the controllers' limit checks and panels: English readings (g, mils,
// in/s) in metric units (m/s², mm, cm/s), and the factors that put English readings into the
// units the system limits are set in.

#include <optional>

namespace qor8 {

constexpr double kGToMs2 = 9.807;
constexpr double kMilToMm = 0.0254;
constexpr double kIpsToCms = 2.54;

// 1 for English (units 0), the metric factors for Metric (1); none for Hybrid and any other
// setting, which have no system limits.
struct LimitUnitFactors {
  double accel = 1, disp = 1, vel = 1;
};
std::optional<LimitUnitFactors> SystemLimitFactors(float units);

}  // namespace qor8
