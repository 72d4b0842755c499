#pragma once
// The drive-level servo and the levels derived from the measurement.

#include "random/engine/random_context.h"

namespace qor8 {

// Sets `DriveLevel`: starting value, manual level, or a proportional correction towards the
// demanded control RMS; switches to the full level once the pretest has settled.
void ControlDriveLevel(RandomContext& ctx);

// The display channel's G rms, the velocity and displacement scaled from the reference,
// and the drive headroom for the gauge.
void UpdateDerivedLevels(RandomContext& ctx);

}  // namespace qor8
