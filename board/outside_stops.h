#pragma once
// The stops in a mailbox record, taken at once while a box holds the poll that would take the
// record whole (a start's questions shown from inside the poll, a command's hold of the loop):
// the rest of the record stays in the mailbox for the first poll after the box.

#include <string>

#include "board/drive_safety.h"
#include "common/control_mailbox.h"

namespace qor8 {

// What acts at once in a program's record, and how it is run.
template <class Context>
struct MailboxStops {
  int itemCount;                        // the items of the program's record
  bool (*actionStops)(int action);      // an action that stops (abort, pause, stop, hold)
  bool (*keyStops)(int key);            // a key (in capitals) that stops
  bool (*keyWithdraws)(int key, int action);  // the stop key withdraws the record's start
  void (*runAction)(Context& ctx, int action);
  void (*runKey)(Context& ctx, const std::string& key);
};

// A record whose action or key stops has that run now, and the rest of it (a start the stop
// did not withdraw, another key, the level and frequency) is left in the mailbox; any other
// record stays whole.
template <class Context>
void TakeMailboxStops(Context& ctx, const std::string& path, ControlMailbox& mailbox,
                      const MailboxStops<Context>& stops) {
  PeekedMailbox peeked;
  if (!mailbox.Peek(path, stops.itemCount, peeked)) return;
  const bool actionNow = stops.actionStops(peeked.action), keyNow = stops.keyStops(peeked.key);
  if (!actionNow && !keyNow) return;
  if (actionNow) stops.runAction(ctx, peeked.action);
  if (keyNow) stops.runKey(ctx, peeked.record.Key);
  const bool actionDone = actionNow || (keyNow && stops.keyWithdraws(peeked.key, peeked.action));
  mailbox.LeaveRest(path, peeked, actionDone, keyNow);
}

// The longest a stop from outside (a remote input, a mailbox record) waits before it acts,
// whatever pace a program's loop is set to: its stops are polled at least this often, ms.
inline constexpr int kOutsideStopPollMs = 250;

// Port C through `pollInputs` when `inputs`, and the stops of the mailbox record at `path` when
// `mailbox`.
template <class Context>
void PollOutsideStops(Context& ctx, bool inputs, void (*pollInputs)(Context&), bool mailbox, const std::string& path,
                      ControlMailbox& kept, const MailboxStops<Context>& stops) {
  if (inputs) pollInputs(ctx);
  if (mailbox) TakeMailboxStops(ctx, path, kept, stops);
}

// While a start's questions stand inside the program's own poll (see
// OutsideCommands::PollStopsBehindQuestions): PollOutsideStops, the mailbox's path formed as the
// poll forms it.
template <class Context>
void PollOutsideStopsBehindQuestions(Context& ctx, OutsideCommands& outside, bool inputs,
                                     void (*pollInputs)(Context&), bool mailbox, std::string& path,
                                     ControlMailbox& kept, const MailboxStops<Context>& stops) {
  outside.PollStopsBehindQuestions([&] {
    if (mailbox) ControlMailboxPath(path);
    PollOutsideStops(ctx, inputs, pollInputs, mailbox, path, kept, stops);
  });
}

}  // namespace qor8
