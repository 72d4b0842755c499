#pragma once
// The Sweep Setup menu: sweep limits, type, rate or time, number of sweeps, the dwell points,
// the resonance search band and the servo rate. Each prompt shows the present value; an answer
// that is not a number changes nothing; an "Out Of Bounds" box refuses, a "CAUTION" box only
// warns. Nothing is redrawn: the next pass and the status panel pick the values up.

#include "sine/engine/sine_context.h"

namespace qor8 {

void SweepLowerLimitClick(SineContext& ctx);
void SweepUpperLimitClick(SineContext& ctx);
// 1 Logarithmic, 2 Linear, 3 Mil-167.
void SweepTypeClick(SineContext& ctx, int type);
void SweepRateClick(SineContext& ctx);
// The sweep time converted into a rate, or the Mil-167 step interval.
void SweepTimeClick(SineContext& ctx);
void SweepCountClick(SineContext& ctx);
void SweepDwellActiveClick(SineContext& ctx);
// Dwell point k + 1 (k = 0 to 9).
void SweepDwellFrequencyClick(SineContext& ctx, int k);
void SweepDwellTimeClick(SineContext& ctx, int k);
void SweepResonanceLowerClick(SineContext& ctx);
void SweepResonanceUpperClick(SineContext& ctx);
void SweepResonanceEnabledClick(SineContext& ctx);
// 1 Slow, 2 Medium, 3 Fast.
void SweepServoRateClick(SineContext& ctx, int rate);

}  // namespace qor8
