#include "random/engine/remote_control.h"

#include <cctype>
#include <optional>
#include <vector>

#include "board/drive_safety.h"
#include "board/outside_stops.h"
#include "board/remote_inputs.h"
#include "common/control_mailbox.h"
#include "common/run_time_error.h"
#include "random/engine/key_commands.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"

namespace qor8 {
namespace {

// The random controller's cleared record: 0 and the empty text. Built once: the poll runs on
// every tick.
const std::vector<MailboxItem>& ClearedRecord() {
  static const std::vector<MailboxItem> kCleared{MailboxItem{false, 0, {}}, MailboxItem{true, 0, ""}};
  return kCleared;
}

// The random controller's mailbox: command and key; written back as 0 and the empty text. After
// the actions (`afterActions`) only a file that holds the program's own text is read and
// cleared: a record written since the first read is left for the next poll. False when the first
// read found the program's own text, which asks for nothing.
bool ReadAndClearRandomMailbox(RandomContext& ctx, bool afterActions = false) {
  RemoteControl& remote = ctx.state.remote;
  remote.RemoteKey.clear();
  const std::vector<MailboxItem>& kCleared = ClearedRecord();
  MailboxRecord record;
  record.Command = remote.RemoteCommandValue;
  ControlMailboxPath(remote.MailboxPath);
  const auto take = [&] {
    remote.RemoteCommandValue = record.Command;
    remote.RemoteKey = record.Key;
  };
  bool others = false;
  try {
    if (afterActions) {
      if (remote.Mailbox.ReadAndClearOwn(remote.MailboxPath, record, 2, kCleared)) take();
      return false;
    }
    others = remote.Mailbox.ReadRecord(remote.MailboxPath, record, 2);
    remote.Mailbox.Clear(remote.MailboxPath, kCleared);
  } catch (const RunTimeError&) {
    take();
    throw;
  }
  if (others) take();
  return others;
}

constexpr OutsideStart<RandomContext> kStarts[] = {{kStartTestBit, StartTest}, {kRestartTestBit, RestartTest}};

// The start an action (1 start, 3 restart) or a key (S, R) asks for; 0 for any other.
unsigned StartOfAction(int action) { return action == 1 ? kStartTestBit : action == 3 ? kRestartTestBit : 0; }
unsigned StartOfKey(int key) {
  const int upper = key >= 0 && key < 256 ? std::toupper(key) : 0;
  return upper == 'S' ? kStartTestBit : upper == 'R' ? kRestartTestBit : 0;
}

// The starts run now or kept behind a box (the kept ones run at this poll once it has closed).
void AdmitStarts(RandomContext& ctx, unsigned starts) {
  qor8::AdmitStarts(ctx.state.remote.Outside, ctx, starts, kStarts);
}

// Abort (2) and pause (4) act at once; a start goes through AdmitStarts.
void RunRemoteAction(RandomContext& ctx, int action) {
  if (const unsigned start = StartOfAction(action); start != 0) return AdmitStarts(ctx, start);
  if (action == 2) AbortTest(ctx);
  if (action == 4) PauseTest(ctx);
}

// `withdrawn`: the record's action started something a stop has withdrawn (OutsideRecord);
// `recordStart`: the start the record's action gave, which its key does not give again.
void RunRemoteKey(RandomContext& ctx, const std::string& key, bool withdrawn, unsigned recordStart) {
  RunOutsideKey<RandomContext>(ctx, key, StartOfKey, AdmitStarts, HandleKeyCommand, withdrawn, recordStart);
}
void RunRemoteKey(RandomContext& ctx, const std::string& key) { RunRemoteKey(ctx, key, false, 0); }

// Behind a start's questions and between two ticks: abort (2) and pause (4), and the keys abort,
// stop and pause, which withdraw a start of the same record.
bool ActionStops(int action) { return action == 2 || action == 4; }
bool KeyStops(int key) { return key == 'A' || key == 'O' || key == 'P'; }
bool KeyWithdraws(int, int action) { return StartOfAction(action) != 0; }
constexpr MailboxStops<RandomContext> kStops{2, ActionStops, KeyStops, KeyWithdraws, RunRemoteAction, RunRemoteKey};

// Port C read by `poll` (PolledRemoteInputs or PolledRemoteStops).
template <class Poll>
std::optional<std::int16_t> ReadPortC(RandomContext& ctx, Poll poll) {
  BoardContext board = ctx.Board();
  return poll(board, ctx.Params(kParamInterface) == 1.0f, ctx.state.run.DemoMode != 0.0f,
              ctx.state.remote.RemoteReadFailing, ctx.state.remote.Presses);
}

// The stops among the remote inputs alone: abort and pause. A start's press is left for the
// tick's poll.
void PollRemoteInputStops(RandomContext& ctx) {
  if (const std::optional<std::int16_t> inputs = ReadPortC(ctx, PolledRemoteStops)) {
    RunRemoteInputStops(ctx, *inputs, AbortTest, PauseTest);
  }
}

}  // namespace

bool RemoteAbortRefusesStart(RandomContext& ctx, bool resumes) {
  return RemoteAbortRefusesStart(ctx, ctx.Params(kParamHardwareRemote) == 0.0f, ctx.Params(kParamInterface) == 1.0f,
                                 ctx.state.run.DemoMode != 0.0f, ctx.state.remote.RemoteReadFailing,
                                 ctx.state.remote.Presses, AbortTest, resumes);
}

void PollRemoteInputs(RandomContext& ctx) {
  const std::optional<std::int16_t> inputs = ReadPortC(ctx, PolledRemoteInputs);
  if (!inputs) return;
  ctx.state.remote.RemoteInputs = *inputs;
  // Start and restart read as held once a press and go through AdmitStarts (kept while a box is
  // open); abort and pause act at every poll while held.
  AdmitStarts(ctx, (*inputs & 1) == 0 ? kStartTestBit : 0);
  if ((*inputs & 2) == 0) AbortTest(ctx);
  if ((*inputs & 4) == 0) AdmitStarts(ctx, kRestartTestBit);
  if ((*inputs & 8) == 0) PauseTest(ctx);
}

void PollRemoteControlFile(RandomContext& ctx) {
  try {
    AdmitStarts(ctx, 0);  // the starts kept behind a box that has closed since
    if (!ReadAndClearRandomMailbox(ctx)) return;
    const OutsideRecord record(ctx.state.remote.Outside);
    const int action = RemoteAction(ctx.state.remote.RemoteCommandValue);
    RunRemoteAction(ctx, action);
    RunRemoteKey(ctx, ctx.state.remote.RemoteKey, record.KeyStartWithdrawn(StartOfAction(action) != 0), StartOfAction(action));
    ReadAndClearRandomMailbox(ctx, true);
  } catch (const RunTimeError&) {
    // The poll ends silently; the next tick tries again.
  }
}

void ReadStartsHeldAtLaunch(RandomContext& ctx) {
  BoardContext board = ctx.Board();
  qor8::ReadStartsHeldAtLaunch(board, ctx.Params(kParamInterface) == 1.0f, ctx.state.run.DemoMode != 0.0f,
                               ctx.state.remote.Presses);
}

void ClearMailboxAtLaunch(RandomContext& ctx) {
  RemoteControl& remote = ctx.state.remote;
  ControlMailboxPath(remote.MailboxPath);
  remote.Mailbox.ClearAtLaunch(remote.MailboxPath, ClearedRecord());
}

void PollRemoteStops(RandomContext& ctx) {
  RemoteControl& remote = ctx.state.remote;
  const bool mailbox = ctx.Params(kParamSoftwareRemote) == 1.0f;
  if (mailbox) ControlMailboxPath(remote.MailboxPath);
  PollOutsideStops(ctx, ctx.Params(kParamHardwareRemote) == 0.0f, PollRemoteInputStops, mailbox, remote.MailboxPath,
                   remote.Mailbox, kStops);
}

void PollRemoteStopsBehindQuestions(RandomContext& ctx) {
  RemoteControl& remote = ctx.state.remote;
  PollOutsideStopsBehindQuestions(ctx, remote.Outside, ctx.Params(kParamHardwareRemote) == 0.0f, PollRemoteInputs,
                                  ctx.Params(kParamSoftwareRemote) == 1.0f, remote.MailboxPath, remote.Mailbox,
                                  kStops);
}

}  // namespace qor8
