#include "random/engine/remote_control.h"

#include <cctype>
#include <vector>

#include "board/drive_safety.h"
#include "board/remote_inputs.h"
#include "common/control_mailbox.h"
#include "common/run_time_error.h"
#include "random/engine/key_commands.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"

namespace qor8 {
namespace {

// The random controller's mailbox: command and key; written back as 0 and the empty text.
void ReadAndClearRandomMailbox(RandomContext& ctx) {
  RemoteControl& remote = ctx.state.remote;
  remote.RemoteKey.clear();
  // Built once: the poll runs on every tick.
  static const std::vector<MailboxItem> kCleared{MailboxItem{false, 0, {}}, MailboxItem{true, 0, ""}};
  MailboxRecord record;
  record.Command = remote.RemoteCommandValue;
  ControlMailboxPath(remote.MailboxPath);
  try {
    ReadAndClearMailbox(remote.MailboxPath, record, 2, kCleared, remote.MailboxKept);
  } catch (const RunTimeError&) {
    remote.RemoteCommandValue = record.Command;
    remote.RemoteKey = record.Key;
    throw;
  }
  remote.RemoteCommandValue = record.Command;
  remote.RemoteKey = record.Key;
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

void RunRemoteKey(RandomContext& ctx, const std::string& key) {
  RunOutsideKey<RandomContext>(ctx, key, StartOfKey, AdmitStarts, HandleKeyCommand);
}

}  // namespace

void PollRemoteInputs(RandomContext& ctx) {
  if (ctx.Params(kParamInterface) != 1.0f) return;
  if (ctx.state.run.DemoMode != 0.0f || ctx.board.BoardHandle < 0) return;
  BoardContext board = ctx.Board();
  const std::int16_t inputs = ReadRemoteInputs(board, ctx.state.remote.RemoteReadFailing);
  ctx.state.remote.RemoteInputs = inputs;
  // Start and restart go through AdmitStarts (kept while a box is open); abort and pause act at
  // once.
  AdmitStarts(ctx, (inputs & 1) == 0 ? kStartTestBit : 0);
  if ((inputs & 2) == 0) AbortTest(ctx);
  if ((inputs & 4) == 0) AdmitStarts(ctx, kRestartTestBit);
  if ((inputs & 8) == 0) PauseTest(ctx);
}

void PollRemoteControlFile(RandomContext& ctx) {
  try {
    AdmitStarts(ctx, 0);  // the starts kept behind a box that has closed since
    ReadAndClearRandomMailbox(ctx);
    RunRemoteAction(ctx, RemoteAction(ctx.state.remote.RemoteCommandValue));
    RunRemoteKey(ctx, ctx.state.remote.RemoteKey);
    ReadAndClearRandomMailbox(ctx);
  } catch (const RunTimeError&) {
    // The poll ends silently; the next tick tries again.
  }
}

}  // namespace qor8
