#pragma once
// Remote control of the random controller: the four remote inputs on port C and the mailbox
// that another program writes. Both are polled by the update tick.

#include "random/engine/random_context.h"

namespace qor8 {

// Port C of the first card, active low: bit 0 start, 1 abort, 2 restart, 3 pause, each run on
// every tick while its input is held. Only with the PCI card interface, outside demo mode and
// with a card open; a read that fails counts as no input active. While a box or dialog is
// open, start and restart are kept and run at the first poll after it has closed (see
// OutsideCommands); abort and pause act at once.
void PollRemoteInputs(RandomContext& ctx);

// Runs the starts kept behind a box that has closed since, reads and clears the mailbox, runs
// its command (1 start, 2 abort, 3 restart, 4 pause) and its key, then reads and clears it once
// more. While a box or dialog is open a start or restart in the record is kept for the first
// poll after the box has closed; its abort, stop or pause acts at once. Any failure ends the
// poll silently.
void PollRemoteControlFile(RandomContext& ctx);

}  // namespace qor8
