#pragma once
// Commands from outside the buttons and menus: one-letter keys, the four remote inputs on the
// first card's port C and the remote-control mailbox.

#include <cstdint>

#include "shock/engine/shock_context.h"

namespace qor8 {

// X/x and Y/y zoom in and out; the others in either case: A abort, E equalize at once, J redraw,
// P one pretest pulse, S start the full-level test, T the manual trigger flag.
void HandleKeyCommand(ShockContext& ctx, std::int16_t keyCode);
// The keys whose command steps a value (the plot's zoom): held down, they step on at every
// repeat of the keyboard; every other key, the starts and pulses above all, acts once a press.
inline constexpr const char* kShockSteppingKeys = "XxYy";

// Port C read once (not in demo mode, without an open card or another interface); active low:
// bit 0 equalize, 2 start and 3 pretest act once a press, at the poll that first sees it
// (qor8::StartPresses), bit 1 abort at every poll while it is low. While a box or dialog is open
// a start input's press is kept and acts at the first poll after the box has closed (see
// OutsideCommands); an abort acts at once and withdraws the starts kept.
void PollRemoteInputs(ShockContext& ctx);

// The mailbox read and rewritten (16 x the level flag, "", the level), its action (1 equalize,
// 2 abort, 3 start, 4 pretest) and its key carried out, then read and rewritten once more. Bit 4
// puts the mailbox level (finite, 0.5 g to kHighestMailboxLevel) in force as the test level.
// The starts kept behind a box that has closed since run first. While a box or dialog is open a
// start in the record (action 1, 3 or 4, key E, P or S) is kept for the first poll after it has
// closed; the rest of the record, its abort among it, acts at once. A level that brings the
// system-limit warnings is withdrawn by a stop that comes behind them. The second rewrite leaves
// a record another program wrote since the first read for the next poll. Any failure ends the
// poll silently.
void PollRemoteControlFile(ShockContext& ctx);

// A pulse about to fire, read at this program's remote inputs (the rule in board/remote_inputs):
// true when refused.
bool RemoteAbortRefusesStart(ShockContext& ctx);

// At the launch, before the first poll: what the mailbox holds was left before this program
// started and asks it for nothing; it is replaced with the program's cleared record (see
// ControlMailbox::ClearAtLaunch).
void ClearMailboxAtLaunch(ShockContext& ctx);

// At the launch, once the cards are set up: the start inputs held on port C now start nothing
// until they have been seen released (see qor8::ReadStartsHeldAtLaunch).
void ReadStartsHeldAtLaunch(ShockContext& ctx);

// While the poll tick cannot run and a start's questions (or a mailbox level's warnings) stand:
// the remote inputs and the mailbox, each when the settings poll it, for their stops only. A
// mailbox record's abort (command 2 or key A) acts now; the rest of the record stays for the
// first poll after.
void PollRemoteStopsBehindQuestions(ShockContext& ctx);

// Between two pulses that one call fires (the equalization's passes), when the mailbox is polled:
// a record's abort (command 2 or key A) acts now; the rest of the record stays for the next poll.
void TakeMailboxStopsNow(ShockContext& ctx);

// The stops taken now, each step only while no stop has acted since `stops` (a stop count): the
// events pending run, waiting up to `waitMs` for them (the operator's stops, the timers' polls, a
// signal, and a box opened there with the stops taken behind it), then the stops from outside
// are read as a poll would read them (a mailbox record's abort, the abort input, which refuses
// the next pulse). True when no stop has acted.
bool TakeStopsNow(ShockContext& ctx, std::uint32_t stops, int waitMs);

// Called on every poll tick in Transient Capture mode; a trigger has nothing to do yet.
void TransientCaptureTick(ShockContext& ctx);

}  // namespace qor8
