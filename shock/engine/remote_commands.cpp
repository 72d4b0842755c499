#include "shock/engine/remote_commands.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "board/drive_safety.h"
#include "board/remote_inputs.h"
#include "common/control_mailbox.h"
#include "common/run_time_error.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"

namespace qor8 {
namespace {

bool LevelUsable(float level) { return std::isfinite(level) && level >= 0.5f && level <= 200.0f; }

// Reads the mailbox's three items and rewrites it with 16 x `flag`, "" and the level kept. The
// key is cleared first; a level out of range is not taken. Returns the command read.
float ReadAndClearShockMailbox(ShockContext& ctx, float flag) {
  ShockRemote& remote = ctx.state.remote;
  ShockRunState& run = ctx.state.run;
  remote.RemoteKey.clear();
  MailboxRecord record;
  record.Command = remote.RemoteCommandValue;
  record.Level = run.RemoteLevel;
  // The level written back is the one in force before this read; the second read of a poll
  // writes the one taken.
  std::vector<MailboxItem>& cleared = remote.MailboxKept.record;
  cleared.resize(3);
  cleared[0] = MailboxItem{false, 16 * flag, {}};
  cleared[1] = MailboxItem{true, 0, ""};
  cleared[2] = MailboxItem{false, run.RemoteLevel, {}};
  ControlMailboxPath(remote.MailboxPath);
  ReadAndClearMailbox(remote.MailboxPath, record, 3, cleared, remote.MailboxKept);
  remote.RemoteCommandValue = record.Command;
  remote.RemoteKey = record.Key;
  return record.Level;
}

// While a box or dialog is open, a record that starts something (action 1, 3 or 4, key E, P or
// S) waits in the mailbox, unread and unchanged, until the box closes; an abort in it (action 2,
// key A) acts at once all the same. True when the record waits.
bool RecordWaitsForBox(ShockContext& ctx) {
  if (!StartHeldByBox(ctx.dialogs)) return false;
  MailboxRecord record;
  record.Command = ctx.state.remote.RemoteCommandValue;
  ReadMailbox(ControlMailboxPath(), record, 2);
  const int action = RemoteAction(record.Command);
  const int key = record.Key.empty() ? 0 : std::toupper(static_cast<unsigned char>(record.Key[0]));
  const bool starts = action == 1 || action == 3 || action == 4 || key == 'E' || key == 'P' || key == 'S';
  if (!starts) return false;
  if (action == 2 || key == 'A') AbortTest(ctx);
  return true;
}

void RunRemoteAction(ShockContext& ctx, int action) {
  switch (action) {
    case 1: StartEqualization(ctx); break;
    case 2: AbortTest(ctx); break;
    case 3: StartFullLevelTest(ctx); break;
    case 4: StartPretest(ctx); break;
    default: break;
  }
}

// The flag and level of this poll; a level that changes the test level is shown as a new
// set-up amplitude is (profile drawn, gains and scales chosen again).
void TakeRemoteLevel(ShockContext& ctx, bool levelBit, float level) {
  ShockRunState& run = ctx.state.run;
  if (levelBit && !LevelUsable(level)) return;
  const float oldFlag = run.RemoteLevelFlag, oldLevel = run.RemoteLevel;
  run.RemoteLevelFlag = levelBit ? 1.0f : 0.0f;
  if (LevelUsable(level)) run.RemoteLevel = level;
  const bool changed = run.RemoteLevelFlag != oldFlag || (levelBit && run.RemoteLevel != oldLevel);
  if (changed) ShowTestLevel(ctx);
}

}  // namespace

void HandleKeyCommand(ShockContext& ctx, std::int16_t keyCode) {
  const int key = keyCode;
  ShockDisplay& display = ctx.display();
  if (key == 'X') return display.ZoomXaxisIn();
  if (key == 'x') return display.ZoomXaxisOut();
  if (key == 'Y') return display.ZoomYaxisIn();
  if (key == 'y') return display.ZoomYaxisOut();
  switch (key >= 0 && key < 256 ? std::toupper(key) : 0) {
    case 'A': AbortTest(ctx); break;
    case 'E': EqualizeSystem(ctx); break;
    case 'J': display.RefreshPlot(); break;
    case 'P': RunPretestPulse(ctx); break;
    case 'S': StartFullLevelTest(ctx); break;
    case 'T': ctx.state.run.ManualTriggerFlag = 1; break;
    default: break;
  }
}

void PollRemoteInputs(ShockContext& ctx) {
  if (ctx.state.run.DemoMode == 1.0f || ctx.Params(kParamInterface) != 1.0f) return;
  if (ctx.board.BoardHandle < 0) return;
  BoardContext board = ctx.Board();
  ShockRemote& remote = ctx.state.remote;
  const int now = ReadRemoteInputs(board, remote.RemoteReadFailing);
  const int before = remote.RemoteInputs;
  remote.RemoteInputs = static_cast<std::int16_t>(now);
  // A start pressed while a box or dialog is open is kept, not acted on behind it: it acts at
  // the first poll after the box has closed. The abort acts at once (and withdraws them).
  const bool held = StartHeldByBox(ctx.dialogs);
  const auto start = [&](int bit, void (*action)(ShockContext&)) {
    std::int16_t& waiting = remote.WaitingInputs;
    const bool pressed = (now & bit) == 0 && (before & bit) != 0;
    if (!pressed && (waiting & bit) == 0) return;
    if (held) {
      waiting |= bit;
      return;
    }
    waiting &= ~bit;
    action(ctx);
  };
  start(1, StartEqualization);
  if ((now & 2) == 0) AbortTest(ctx);
  start(4, StartFullLevelTest);
  start(8, StartPretest);
}

void PollRemoteControlFile(ShockContext& ctx) {
  ShockRemote& remote = ctx.state.remote;
  ShockRunState& run = ctx.state.run;
  try {
    if (RecordWaitsForBox(ctx)) return;
    const float level = ReadAndClearShockMailbox(ctx, run.RemoteLevelFlag);
    const float command = remote.RemoteCommandValue;
    const bool levelBit = RemoteLevelBit(command);
    TakeRemoteLevel(ctx, levelBit, level);
    RunRemoteAction(ctx, RemoteAction(command));
    const std::string key = remote.RemoteKey;
    if (!key.empty()) HandleKeyCommand(ctx, static_cast<std::int16_t>(static_cast<unsigned char>(key[0])));
    ReadAndClearShockMailbox(ctx, run.RemoteLevelFlag);
  } catch (const RunTimeError&) {
    // No mailbox, or one that cannot be read or written: the next tick tries again.
  }
}

void TransientCaptureTick(ShockContext&) {}

}  // namespace qor8
