#pragma once
// Stopping the shock run: the drive word 0 to the card first, then the run menus and buttons.

#include "shock/engine/shock_context.h"

namespace qor8 {

// Outside demo mode the outboard drive register gets 0 (and the words kept for the next card
// set-up too), before anything is shown; then the run stopped (`StopRun`) and, outside demo
// mode, the plot redrawn.
void AbortTest(ShockContext& ctx);

// Every stop of a run before its end passes here (an abort, a failure's box, a set-up change,
// a phase its set-up no longer allows), so the screen shows each alike: a pending settling
// delay cancelled, `imgSine` hidden, the three Test Run items unchecked, the run buttons'
// captions black, `ShockCount` 0, the remote start inputs kept behind a box withdrawn, and the
// status panel rewritten. The card is left to the caller (the drive goes off first) and the
// plot is not drawn.
void StopRun(ShockContext& ctx);

// A run in progress: a phase marked, a settling delay still to end in its equalization, or the
// equalization's passes under way (the E key marks no phase).
bool RunInProgress(const ShockContext& ctx);

// Outside demo mode, with a card open, the drive register gets 0 (and the words kept for the
// next set-up too) with no box of its own: it runs just before a box that stops the operator
// while a pulse may be on the card, and that box reports any failure of its own.
void DriveOffForBox(ShockContext& ctx);

// Before a failure's box (a board error, a pulse time-out, a tick that failed): the drive off
// as `DriveOffForBox` does, the repetition timer stopped, then the run stopped (`StopRun`). The
// timers go on firing while the box is open; with no phase left none fires a pulse, and the
// next one needs the operator's start. Draws no plot.
void StopForFailureBox(ShockContext& ctx);
// `AbortReason` from `AbortCode` (1 to 7; another code keeps the text), `AbortTest`, then the
// reason in a box titled " Qor-8 Error Message".
void AbortWithMessage(ShockContext& ctx);

// After a full-level pulse (Transient Capture returns at once): `AbortCode` 0, then the
// open-loop check on the drive word and the system limits on the response peaks, in every unit
// system; in Automatic mode, while P(8) <= 20, the tolerance band and the low-gain check too
// (Manual: the operator sets the level). Each failing check aborts with its message and the rest
// still run. A failure clears `EqualizedFlag`; a pass after an abort shows the mode again.
void CheckAbortLimits(ShockContext& ctx);
// The reference pulse at `TestLevel` against the system limits, in every unit system: a
// warning box for each limit it passes (displacement, velocity, acceleration); nothing else
// changes. Run wherever a test level is taken.
void WarnOfReferenceBeyondLimits(ShockContext& ctx);
// After a pretest pulse: the open-loop and system-limit checks alone, as above.
void CheckPretestPulseLimits(ShockContext& ctx);

}  // namespace qor8
