#pragma once
// Start-up of the random controller and the re-initialisation that follows every change of
// the profile or of a setting the reference, the lines, the window or the drive depend on.

#include "random/engine/random_context.h"

namespace qor8 {

// Defaults, default profile, hardware, calibration factors, main window, re-initialisation,
// the empty plot, then the accelerometer-settling timer. A failure of one step is reported
// and the start-up goes on with the next. The settling lasts 7 s; the environment variable
// QOR8_SETTLING_MS overrides it (tests that need the settling under way, or over, whatever
// time the start-up took).
void StartProgram(RandomContext& ctx);

// Rebuilds everything derived from the settings, stops any running test (pretest, equalizing)
// and synthesises a whole output buffer in eight control passes. The test clock is kept. The
// update ticks are held throughout (PauseAndHoldTicks).
void ReinitializeControl(RandomContext& ctx);

// Holds the open-loop trip point at the greatest a start's opening loops pass with the set-up in
// force (HighestTripPointDb of OpeningStartLevel) and says so in a box when it was greater: a
// profile loaded or edited, the pretest level or the servo rate changed. True when it was held.
bool HoldOpenLoopTripPoint(RandomContext& ctx);

}  // namespace qor8
