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

void RunRemoteAction(RandomContext& ctx, int action) {
  switch (action) {
    case 1: StartTest(ctx); break;
    case 2: AbortTest(ctx); break;
    case 3: RestartTest(ctx); break;
    case 4: PauseTest(ctx); break;
    default: break;
  }
}

// While a box or dialog is open, a record that starts the test (action 1 start or 3 restart,
// key S or R) waits in the mailbox, unread and unchanged, until the box closes; an abort, stop
// or pause in it (action 2 or 4, key A, O or P) acts at once all the same. A start while the
// start's own questions are open is that start: it goes through as before (and does nothing).
// True when the record waits.
bool RecordWaitsForBox(RandomContext& ctx) {
  if (!StartHeldByBox(ctx.dialogs)) return false;
  RemoteControl& remote = ctx.state.remote;
  MailboxRecord record;
  record.Command = remote.RemoteCommandValue;
  ControlMailboxPath(remote.MailboxPath);
  ReadMailbox(remote.MailboxPath, record, 2);
  const int action = RemoteAction(record.Command);
  const int key = record.Key.empty() ? 0 : std::toupper(static_cast<unsigned char>(record.Key[0]));
  const bool asking = ctx.state.run.StartAsking;
  const bool starts = action == 3 || key == 'R' || (!asking && (action == 1 || key == 'S'));
  if (!starts) return false;
  if (action == 2 || action == 4) RunRemoteAction(ctx, action);
  if (key == 'A' || key == 'O' || key == 'P') HandleKeyCommand(ctx, static_cast<std::int16_t>(key));
  return true;
}

}  // namespace

void PollRemoteInputs(RandomContext& ctx) {
  if (ctx.Params(kParamInterface) != 1.0f) return;
  if (ctx.state.run.DemoMode != 0.0f || ctx.board.BoardHandle < 0) return;
  BoardContext board = ctx.Board();
  const std::int16_t inputs = ReadRemoteInputs(board, ctx.state.remote.RemoteReadFailing);
  ctx.state.remote.RemoteInputs = inputs;
  // While a box or dialog is open the start and restart inputs wait (an input held on acts once
  // the box has closed); abort and pause act at once.
  const bool held = StartHeldByBox(ctx.dialogs);
  if ((inputs & 1) == 0 && !held) StartTest(ctx);
  if ((inputs & 2) == 0) AbortTest(ctx);
  if ((inputs & 4) == 0 && !held) RestartTest(ctx);
  if ((inputs & 8) == 0) PauseTest(ctx);
}

void PollRemoteControlFile(RandomContext& ctx) {
  try {
    if (RecordWaitsForBox(ctx)) return;
    ReadAndClearRandomMailbox(ctx);
    RunRemoteAction(ctx, RemoteAction(ctx.state.remote.RemoteCommandValue));
    const std::string& key = ctx.state.remote.RemoteKey;
    if (!key.empty()) HandleKeyCommand(ctx, static_cast<std::int16_t>(static_cast<unsigned char>(key[0])));
    ReadAndClearRandomMailbox(ctx);
  } catch (const RunTimeError&) {
    // The poll ends silently; the next tick tries again.
  }
}

}  // namespace qor8
