#pragma once
// Remote control of the random controller: the four remote inputs on port C and the mailbox
// that another program writes. Both are polled by the update tick, their stops between ticks too.

#include "random/engine/random_context.h"

namespace qor8 {

// Port C of the first card, active low: bit 0 start, 1 abort, 2 restart, 3 pause. Start and
// restart run once a press, at the tick that first sees it (qor8::StartPresses); abort and pause
// run on every tick while their input is held. Only with the PCI card interface, outside demo
// mode and with a card open; a read that fails counts as no input active. While a box or dialog is
// open, start and restart are kept and run at the first poll after it has closed (see
// OutsideCommands); abort and pause act at once.
void PollRemoteInputs(RandomContext& ctx);

// Runs the starts kept behind a box that has closed since, reads and clears the mailbox, runs
// its command (1 start, 2 abort, 3 restart, 4 pause) and its key, then reads and clears it once
// more, unless another program wrote it since the first read: that record stays for the next
// poll. While a box or dialog is open a start or restart in the record is kept for the first
// poll after the box has closed; its abort, stop or pause acts at once. Any failure ends the
// poll silently.
void PollRemoteControlFile(RandomContext& ctx);

// A start about to drive while the remote abort input is held aborts instead, as the next poll
// would, and one whose port C read fails stops behind that failure's box: true when refused. One
// that `resumes` the test (Restart) is refused too while the pause input is held.
bool RemoteAbortRefusesStart(RandomContext& ctx, bool resumes = false);

// At the launch, before the first poll: what the mailbox holds was left before this program
// started and asks it for nothing; it is replaced with the program's cleared record (see
// ControlMailbox::ClearAtLaunch).
void ClearMailboxAtLaunch(RandomContext& ctx);

// At the launch, once the cards are set up: the start inputs held on port C now start nothing
// until they have been seen released (see qor8::ReadStartsHeldAtLaunch).
void ReadStartsHeldAtLaunch(RandomContext& ctx);

// Between two ticks, which the Update Rate may set far apart: the stops alone, at once (see
// kOutsideStopPollMs). Port C's abort and pause when the remote inputs are polled (a start's
// press is left for the tick's poll), and a mailbox
// record's abort or pause (command, or key A, O or P) when the mailbox is; the rest of the record
// stays for the tick's poll.
void PollRemoteStops(RandomContext& ctx);

// While the update tick cannot run and a start's questions stand (a start the tick's own poll
// took): the remote inputs and the mailbox, each when the settings poll it, for their stops
// only. A mailbox record's abort or pause (command, or key A, O or P) acts now and withdraws the
// start; the rest of the record stays for the first poll after.
void PollRemoteStopsBehindQuestions(RandomContext& ctx);

}  // namespace qor8
