#pragma once
// The simulated shaker: the table follows the amplifier input through the armature
// resonance, and each input position adds the test article's modes in its own mixture.

#include <array>

#include "platform/daqx/daqx_sim.h"

namespace qor8::daqx_sim {

// A second-order section (transposed direct form II).
class Biquad {
 public:
  // H(s) = (b2 s^2 + b1 s + b0) / (s^2 + (w0/Q) s + w0^2), mapped by the bilinear transform
  // prewarped at f0; a section at or above 0.45 x rate becomes a straight wire.
  void Design(double b2, double b1, double b0, double f0, double q, double rate);
  double Step(double x) {
    const double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }
  void Clear() { z1_ = z2_ = 0.0; }

 private:
  double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double z1_ = 0.0, z2_ = 0.0;
};

class ShakerModel {
 public:
  // Sets the sections for a scan rate and the amplifier mode (voltage: the table's velocity
  // follows the drive; current: its acceleration does) and clears their state.
  void Configure(double scanRate, bool voltageMode = false);
  // Advances one scan with the amplifier input in volts.
  void Step(double driveVolts);
  // Acceleration in g at input position 0..7 after the last step.
  double Acceleration(int position) const {
    double a = table_;
    for (int m = 0; m < 3; ++m) a += kModeWeight[position & 7][m] * (modal_[m] - table_);
    return a;
  }

 private:
  Biquad armature_;
  bool voltageMode_ = false;
  double velocityDecay_ = 0.0;  // one-pole corner of the voltage mode, per scan
  double velocity_ = 0.0;       // drive volts through that corner
  double scanRate_ = 0.0;
  std::array<Biquad, 3> modes_;
  std::array<bool, 3> modeActive_{};
  double table_ = 0.0;
  std::array<double, 3> modal_{};
};

}  // namespace qor8::daqx_sim
