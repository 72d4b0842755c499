#pragma once
// Unit factors shared by the controllers' limit checks, panels and System menus: English
// readings (g, mils, in/s) in metric units (m/s², mm, cm/s), the factors that put English
// readings into the units the system limits are set in, and the multipliers of a change of
// units (0 English, 1 Metric, 2 Hybrid).

namespace qor8 {

constexpr double kGToMs2 = 9.807;
constexpr double kMilToMm = 0.0254;
constexpr double kIpsToCms = 2.54;
// The way back, as the change of units rounds it.
constexpr double kMs2ToG = 0.102;
constexpr double kMmToMil = 39.37;
constexpr double kCmsToIps = 0.3937;

// The factors that put English readings into the units the system limits are set in: Metric (1)
// all three metric, Hybrid (2) g kept with velocity and displacement metric, English (0) and
// any other setting 1.
struct LimitUnitFactors {
  double accel = 1, disp = 1, vel = 1;
};
LimitUnitFactors SystemLimitFactors(float units);

// Multipliers of the stored values for one change of units (Hybrid: accelerations as English,
// velocities and displacements as Metric); 1 for the same units or an unknown code.
struct UnitChangeFactors {
  float acceleration = 1;  // g <-> m/s^2
  float velocity = 1;      // in/s <-> cm/s
  float displacement = 1;  // mils <-> mm
};
UnitChangeFactors FactorsForUnitChange(int from, int to);

// `value` times a factor of a change of units, held within the single range: a limit or level
// set at the greatest value its prompt takes stays the greatest, never an infinity that no file
// can hold.
float ConvertedValue(float value, float factor);

}  // namespace qor8
