#include "random/engine/remote_control.h"

#include <vector>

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

}  // namespace

void PollRemoteInputs(RandomContext& ctx) {
  if (ctx.Params(kParamInterface) != 1.0f) return;
  if (ctx.state.run.DemoMode != 0.0f || ctx.board.BoardHandle < 0) return;
  BoardContext board = ctx.Board();
  const std::int16_t inputs = ReadRemoteInputs(board, ctx.state.remote.RemoteReadFailing);
  ctx.state.remote.RemoteInputs = inputs;
  if ((inputs & 1) == 0) StartTest(ctx);
  if ((inputs & 2) == 0) AbortTest(ctx);
  if ((inputs & 4) == 0) RestartTest(ctx);
  if ((inputs & 8) == 0) PauseTest(ctx);
}

void PollRemoteControlFile(RandomContext& ctx) {
  try {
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
