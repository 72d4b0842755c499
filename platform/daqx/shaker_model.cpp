/*
 * Turns amplifier volts into table acceleration and the motion of three modes, one scan per call.
 * Configure designs the filters for a scan rate and has to precede Step, which computes table_
 * first because the modes are driven by it. Acceleration in the header then mixes the stored
 * results.
 */
#include "platform/daqx/shaker_model.h"

#include <cmath>
#include <numbers>

#include "platform/daqx/daqx_sim.h"

namespace qor8::daqx_sim {

void Biquad::Design(double b2, double b1, double b0, double f0, double q, double rate) {
  Clear();
  if (!(rate > 0.0) || f0 >= 0.45 * rate) {
    b0_ = 1.0; b1_ = b2_ = a1_ = a2_ = 0.0;
    return;
  }
  const double w0 = 2.0 * std::numbers::pi * f0;
  // Prewarping puts the resonance exactly at f0: for 100 Hz at 1000 scans/s, k is about 1934
  // instead of the plain 2 * rate = 2000.
  const double k = w0 / std::tan(std::numbers::pi * f0 / rate);
  const double a1s = w0 / q, a0s = w0 * w0;
  const double norm = k * k + a1s * k + a0s;
  b0_ = (b2 * k * k + b1 * k + b0) / norm;
  b1_ = 2.0 * (b0 - b2 * k * k) / norm;
  b2_ = (b2 * k * k - b1 * k + b0) / norm;
  a1_ = 2.0 * (a0s - k * k) / norm;
  a2_ = (k * k - a1s * k + a0s) / norm;
}

void ShakerModel::Configure(double scanRate, bool voltageMode) {
  voltageMode_ = voltageMode && scanRate > 0.0;
  scanRate_ = scanRate;
  velocity_ = 0.0;
  velocityDecay_ = voltageMode_ ? std::exp(-2.0 * std::numbers::pi * kVoltageCornerHz / scanRate) : 0.0;
  const double wa = 2.0 * std::numbers::pi * kArmatureHz;
  // With b0 = wa * wa the section has unit gain at 0 Hz, so kTableGPerVolt is the low-frequency
  // gain.
  armature_.Design(0.0, 0.0, wa * wa, kArmatureHz, kArmatureQ, scanRate);
  for (int m = 0; m < 3; ++m) {
    const double w0 = 2.0 * std::numbers::pi * kModeHz[m];
    // Base-excited single mode: absolute acceleration over table acceleration.
    modes_[m].Design(0.0, w0 / kModeQ[m], w0 * w0, kModeHz[m], kModeQ[m], scanRate);
    modeActive_[m] = kModeHz[m] < 0.45 * scanRate;
  }
  table_ = 0.0;
  modal_.fill(0.0);
}

void ShakerModel::Step(double driveVolts) {
  if (voltageMode_) {
    // The drive is held for one scan, so the corner's exact step response applies.
    const double next = velocityDecay_ * velocity_ + (1.0 - velocityDecay_) * driveVolts;
    // From rest with a decay of 0.9, 1 V moves the velocity by 0.1, then 0.09: a held drive fades
    // to no acceleration.
    const double rate = (next - velocity_) * scanRate_ / (2.0 * std::numbers::pi * kVoltageCornerHz);
    table_ = -kVoltageModeG * rate;
    velocity_ = next;
  } else {
    table_ = armature_.Step(driveVolts * kTableGPerVolt);
  }
  // An inactive mode copies the table, so its term in Acceleration is zero.
  for (int m = 0; m < 3; ++m) modal_[m] = modeActive_[m] ? modes_[m].Step(table_) : table_;
}

}  // namespace qor8::daqx_sim
