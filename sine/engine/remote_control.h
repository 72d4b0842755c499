#pragma once
// Remote control of the sine controller: the four active-low inputs on port C of the first
// card and the remote-control mailbox, both polled once a pass, and the run-state code every
// run command leaves in the mailbox.

#include "sine/engine/sine_context.h"

namespace qor8 {

// Port C of the first card (only with the PCI card open, never in demo mode), active low: bit 0
// Servo On and bit 2 Sweep Run run once a press, at the pass that first sees it
// (qor8::StartPresses); bit 1 Abort and bit 3 Sweep Hold on every pass they stay low. While a box
// or dialog is open or a command holds the loop, Servo On and Sweep Run are kept and run at the
// first poll after (see OutsideCommands); abort and hold act at once. A failed read is no input;
// the first failure of a run is shown.
void PollRemoteInputs(SineContext& ctx);

// Runs the starts kept behind a box that has closed since, reads and clears the mailbox
// (command, key, level, frequency; only finite values above 0 are taken, the level held to the
// servo's range and the system acceleration limit, the frequency to the sweep's limits; a
// refused item keeps its value), runs its command and key, sets the level and frequency flags
// (no level flag in Manual control, see TakesMailboxLevel) and clears it once more. While a box
// or dialog is open a Servo On or Sweep Run in the record is kept for the first poll after it
// has closed; the rest acts at once. The second clear leaves a record another program wrote
// since the first read (anything but this program's own text) for the next poll. A missing or
// malformed mailbox ends the poll silently, nothing carried out.
void PollRemoteControlFile(SineContext& ctx);

// A start about to drive while the remote abort input is held aborts instead, as the next poll
// would, and one whose port C read fails stops behind that failure's box: true when refused. One
// that `resumes` the test (Sweep Run) is refused too while the sweep-hold input is held.
bool RemoteAbortRefusesStart(SineContext& ctx, bool resumes = false);

// At the launch, before the first poll and the first run-state code: what the mailbox holds was left before this program
// started and asks it for nothing; it is replaced with the program's cleared record (see
// ControlMailbox::ClearAtLaunch).
void ClearMailboxAtLaunch(SineContext& ctx);

// At the launch, once the cards are set up: the start inputs held on port C now start nothing
// until they have been seen released (see qor8::ReadStartsHeldAtLaunch).
void ReadStartsHeldAtLaunch(SineContext& ctx);

// The settings poll the remote inputs (Params(20) = 2), the mailbox (Params(30) = 1).
bool RemoteInputsPolled(const SineContext& ctx);
bool MailboxPolled(const SineContext& ctx);

// True when a mailbox level may stand as the reference: not in Manual control, whose reference
// is the operator's drive setting, moved only by the LEVEL buttons one manual step at a time.
bool TakesMailboxLevel(const ParamsArray& params);

// While a command holds the loop, or a start's questions stand inside a pass (no pass runs): the
// stops from outside act at once, the rest waits for the passes. With `inputs`, port C is polled
// as PollRemoteInputs polls it, its starts kept; with `mailbox`, a record that asks for what acts
// at once (an abort or a sweep hold, as its command or its key A, H or O) has only that run: what
// else it asks (a start not withdrawn by it, another key, the level and frequency) stays in the
// mailbox for the first pass after the hold, as does any other record whole.
void PollRemoteStopsWhileHeld(SineContext& ctx, bool inputs, bool mailbox);

// Between two passes, which the Update Rate may set far apart: the stops alone, at once (see
// kOutsideStopPollMs). Port C's abort and sweep hold when the remote inputs are polled (a start's
// press is left for the pass's poll), a mailbox
// record's stops as PollRemoteStopsWhileHeld takes them when the mailbox is; the rest waits for
// the pass.
void PollRemoteStops(SineContext& ctx);

// Replaces the mailbox with RemoteCommandValue alone; never creates it, fails silently. While the
// mailbox is polled, only over the program's own text: a record another program wrote is left
// for the poll, which acts on it.
void WriteRemoteStatus(SineContext& ctx);

}  // namespace qor8
