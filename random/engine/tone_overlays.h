#pragma once
// Random-on-random bands and sine-on-random tones laid over the reference, with their sweeps.

#include "random/engine/random_context.h"

namespace qor8 {

// The random-on-random step: with the Run flag restores the lines the bands covered and moves
// each band along its sweep, then writes every band of the active list into the reference,
// the drive spectrum and the tolerance; restarts the sweep time. Called by
// BuildReferenceSpectrum while "Random-On-Random" is checked.
void ApplyRandomOnRandom(RandomContext& ctx);

// The sine-on-random step: as above for the tones, which also get their line (field 10),
// amplitude (field 11) and drive amplitude in counts (field 12), and a tolerance of +/-5 %.
void ApplySineOnRandom(RandomContext& ctx);

// Moves band or tone k of `table` by one sweep step of `minutes` (only at full level and
// while sweeps are left), turning at either limit.
void AdvanceSweep(ToneTable& table, int k, float minutes, float fullTestFlag);

// Minutes from `sweepStart` to `now` (both seconds since midnight); across midnight a day is
// added, so the elapsed time is never negative.
float SweepMinutesSince(double now, double sweepStart);

// The D.O.F. trigger: true when the pass count And the D.O.F. value, both rounded to whole
// numbers, equals the D.O.F. value (a D.O.F. with a fraction never triggers).
bool SweepStepDue(float passCount, float dof);

// The sweep triggers of the control pass (at full level while equalizing): true when the
// bands, respectively the tones, are due for a step: D.O.F. trigger, Control Mode item
// checked and Run flag set. The caller then runs BuildReferenceSpectrum and ClearAverages.
bool RorSweepDue(RandomContext& ctx);
bool SorSweepDue(RandomContext& ctx);

// Puts every band and tone back at the start of its sweep (field 13 := field 1, field 14 :=
// field 6, field 15 := 0, k = 1 to 10 of both tables), as an abort does.
void ResetSweepPositions(ToneTables& tones);

// Number of entries of the active list: bands or tones 1 up to, not including, the first
// whose lower limit (field 1) is 0.
int ActiveToneCount(const ToneTable& table);

}  // namespace qor8
