#pragma once
// A frequency set by a command rather than by the sweep's own advance or the FREQ spin button
// (a mailbox frequency, Update Profile, a profile opened, a jump to a sweep limit): a drive
// level found at one frequency must not be put onto another far from it.

#include "sine/engine/sine_context.h"

namespace qor8 {

// True when `to` lies more than a twelfth of an octave from `from`, farther than a sweep pass
// goes; a frequency that is no positive number is always far.
bool FarFrequencyStep(float from, float to);

// Compares the frequency in force with the one the drive belongs to (TrackedFrequency). With
// the servo on and the step far, the drive starts again from its minimum and the measurements
// of the old frequency are dropped, so the servo and the abort checks start from the new
// frequency's own. Either way the frequency in force becomes the tracked one.
void FollowFrequencyStep(SineContext& ctx);

// The sweep's advance or the FREQ spin button moved the frequency: a step the servo follows.
inline void TrackFrequency(SineContext& ctx) { ctx.state.drive.TrackedFrequency = ctx.state.run.Frequency; }

}  // namespace qor8
