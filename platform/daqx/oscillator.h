#pragma once
// The outboard oscillator of the simulated rig: a sine of the 16-bit register's frequency,
// attenuated by the 24-bit register's high word, and each input position's steady-state
// analog response to it.

#include <array>
#include <cstdint>

namespace qor8::daqx_sim {

struct OutboardRegisters;

struct Oscillator {
  bool voltageAmplifier = false;
  double phase = 0.0;  // radians, runs on through frequency changes
  // Response per input position at `word`: table acceleration in g per amplifier volt, as
  // real and imaginary parts against the oscillator's sine.
  std::int32_t word = -1;
  double scanRate = 0.0;
  std::array<double, 8> re{}, im{};
  std::array<double, 8> g{};  // acceleration in g at each position for the present scan
};

// Restarts the oscillator's phase for an input armed with the amplifier in that mode.
void ResetOscillator(Oscillator& osc, bool voltageAmplifier);

// Advances one scan at `scanRate` with the registers of the card that drives the shaker.
void StepOscillator(Oscillator& osc, const OutboardRegisters& reg, double scanRate);

// Acceleration in g that the oscillator adds at input position 0..7 for the present scan.
inline double OscillatorAcceleration(const Oscillator& osc, int position) { return osc.g[position & 7]; }

}  // namespace qor8::daqx_sim
