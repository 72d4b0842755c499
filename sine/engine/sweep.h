#pragma once
// Sweep and dwell generation: one step of `Frequency` a pass while the sweep runs, by the
// logarithmic, linear or MIL-167 staircase law, with reversal at the limits, the half-sweep
// count, the end of the test and up to ten dwell points.

#include "sine/engine/sine_context.h"

namespace qor8 {

// Called by the loop while the sweep runs. Constant work, no allocation.
void AdvanceSweep(SineContext& ctx);

// The staircase: one step of Params(4) Hz every Params(7) minutes (time of day; a step
// interval running past midnight counts on from 86400 s).
void StepMil167Sweep(SineContext& ctx);

// Run by every pass before the sweep's step, and by Servo On before a test begins: a limit
// moved past the frequency since the last pass (typed, or moved by a profile check) brings the
// frequency onto it, and each limit reached counts once. The limit the sweep was heading for is
// reached there and counts as an arrival (the staircase counts it here: its own steps no longer
// can); the one behind it counts nothing and the half sweep goes on from it, unless the test has
// counted no limit yet: then it is where the test starts. With no test in progress, a change of
// the limits, the sweep type or the number of sweeps, or a frequency put onto a limit other than
// by the sweep, makes the next test a new one (count 0.5, no limit marked).
void MeetMovedSweepLimits(SineContext& ctx);

// The count of a new test: 0.5, with no limit marked by anything before it (a typed limit, a
// dwell the last test ended in) and no stretch swept undriven.
void StartSweepCountAfresh(SineRun& run);

// A command brings the sweep to `f` (held within the limits) and the sweep, and the response
// history's record, go on from there. Brought to the lower limit, a continuous sweep starts
// its present cycle again, so the next pass does not count the jump as the arrival that ends a
// half sweep.
void BringSweepTo(SineContext& ctx, float f);

// The most octaves a continuous sweep moves in one pass; a larger step is held to it.
inline constexpr double kMostOctavesPerPass = 0.05;

// The rate a continuous sweep runs at, in its own unit, with its step held to kMostOctavesPerPass
// at the loop's pace (Params(66)): the rate in force where the hold never slows it; a
// logarithmic sweep's held rate; for a linear sweep, whose hold binds below the frequency where
// the rate's step is that large, the span over the mean time of a half sweep up and down. The
// staircase's step as it stands. Said by the status panel (and so the page); the rate in force
// stays as typed.
float RunningSweepRate(const ParamsArray& params);

// The loop rate the continuous laws divide by: LoopsPerSecond, or 10 when it is not a
// positive finite number.
float SweepLoopRate(float loopsPerSecond);

}  // namespace qor8
