/*
 * Evaluates the rig's steady-state frequency response directly instead of filtering the sine scan
 * by scan. StepOscillator takes frequency and level from the registers, has UpdateResponse rebuild
 * the per-position complex factors when the word or scan rate has changed, then advances the phase
 * and combines the two into osc.g. ResetOscillator has to run when the amplifier mode changes,
 * because that check does not look at the mode.
 */
#include "platform/daqx/oscillator.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "platform/daqx/daqx_sim.h"
#include "platform/daqx/sim_card.h"

namespace qor8::daqx_sim {
namespace {

using Complex = std::complex<double>;

// Table acceleration per amplifier volt at `hz`: through the armature resonance (current mode)
// or as the rate of change of a velocity that follows the drive below a corner (voltage mode).
Complex TableResponse(double hz, bool voltageAmplifier) {
  const Complex jw(0.0, 2.0 * std::numbers::pi * hz);
  if (voltageAmplifier) {
    const double wc = 2.0 * std::numbers::pi * kVoltageCornerHz;
    return -kVoltageModeG * (jw / wc) / (1.0 + jw / wc);
  }
  const double wa = 2.0 * std::numbers::pi * kArmatureHz;
  return kTableGPerVolt * wa * wa / (jw * jw + jw * (wa / kArmatureQ) + wa * wa);
}

// Absolute over table acceleration of a base-excited mode.
Complex ModeResponse(int m, double hz) {
  const Complex jw(0.0, 2.0 * std::numbers::pi * hz);
  const double w0 = 2.0 * std::numbers::pi * kModeHz[m];
  const Complex damping = jw * (w0 / kModeQ[m]);
  // At w0 the real terms of the denominator cancel and leave 1 - jQ: a Q of 10 gives about 10
  // times the table.
  return (damping + w0 * w0) / (jw * jw + damping + w0 * w0);
}

void UpdateResponse(Oscillator& osc, std::int32_t word, double scanRate) {
  osc.word = word;
  osc.scanRate = scanRate;
  const double hz = word * kOscillatorHzPerCount;
  const Complex table = TableResponse(hz, osc.voltageAmplifier);
  for (int p = 0; p < 8; ++p) {
    Complex a = table;
    for (int m = 0; m < 3; ++m) {
      // Subtracting 1 leaves only what the mode adds to the table, matching modal_ - table_ in
      // ShakerModel::Acceleration.
      if (kModeHz[m] < 0.45 * scanRate) a += kModeWeight[p][m] * table * (ModeResponse(m, hz) - 1.0);
    }
    osc.re[p] = a.real();
    osc.im[p] = a.imag();
  }
}

}  // namespace

void ResetOscillator(Oscillator& osc, bool voltageAmplifier) {
  // Sets word back to -1, which no 16-bit register value equals, so the next sounding scan
  // rebuilds the response.
  osc = Oscillator{};
  osc.voltageAmplifier = voltageAmplifier;
}

void StepOscillator(Oscillator& osc, const OutboardRegisters& reg, double scanRate) {
  const double volts = kOscillatorFullVolts * reg.word24High / kFullDriveWord;
  // Phase is kept while silent, so the tone resumes where it stopped.
  if (reg.word16 == 0 || volts == 0.0 || !(scanRate > 0.0)) {
    osc.g.fill(0.0);
    return;
  }
  if (reg.word16 != osc.word || scanRate != osc.scanRate) UpdateResponse(osc, reg.word16, scanRate);
  osc.phase = std::fmod(osc.phase + 2.0 * std::numbers::pi * reg.word16 * kOscillatorHzPerCount / scanRate,
                        2.0 * std::numbers::pi);
  const double s = std::sin(osc.phase), c = std::cos(osc.phase);
  // Imaginary part of (re + j im) * e^(j phase).
  for (int p = 0; p < 8; ++p) osc.g[p] = volts * (osc.re[p] * s + osc.im[p] * c);
}

}  // namespace qor8::daqx_sim
