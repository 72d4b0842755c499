#pragma once
// The one rule for the frequency each pass sends to the oscillator, whoever set it (the sweep's
// advance, a sweep limit moved, a command, the mailbox, the FREQ spin button): the frequency
// stays within the sweep limits, and a drive level found at one frequency is not put onto
// another far from it.

#include "common/settings.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

// True when `to` lies more than half an octave from `from`; a frequency that is no positive
// finite number is always far. Half an octave is above every per-pass step of an ordinary
// sweep (a linear sweep at 3 Hz/s makes 1.3 at 1 Hz and ten passes a second) and keeps the
// change of demand across a displacement segment (acceleration with the square of the
// frequency) within 6 dB.
bool FarFrequencyStep(float from, float to);

// `f` held within the sweep limits: below the lower limit (or no number) it is the lower, then
// above the upper it is the upper, as the sweep clamps.
float HeldToSweepLimits(const ParamsArray& params, float f);

// Run by the pass just before the oscillator word is written. Holds the frequency in force
// within the sweep limits, then compares it with the one the drive was found at
// (TrackedFrequency, the last one sent): when the step is far, the drive starts again from its
// minimum and the old frequency's measurements are dropped, so the servo and the abort checks
// start from the new frequency's own, also when the servo comes on later. A far step that comes
// while the servo runs and the one before has not been measured yet (a sweep whose every pass
// steps far, a rate the passes cannot follow) stops the test as under-test: the drive would
// never be built. The frequency in force then becomes the tracked one.
void FollowFrequencyStep(SineContext& ctx);

}  // namespace qor8
