#include "sine/engine/remote_control.h"

#include <cmath>
#include <vector>

#include "board/drive_safety.h"
#include "board/remote_inputs.h"
#include "common/control_mailbox.h"
#include "common/run_time_error.h"
#include "sine/engine/frequency_step.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

// Takes the items read into the state: a command that is not a whole number in 0 to 32767
// counts as 0; a level must be above 0, a frequency above 0 Hz (held within the sweep's
// limits); a refused level or frequency keeps its previous value.
void TakeMailboxRecord(SineContext& ctx, const MailboxRecord& record) {
  SineRemote& remote = ctx.state.remote;
  SineRun& run = ctx.state.run;
  const float command = record.Command;
  const bool commandValid = std::isfinite(command) && command >= -0.5f && command <= 32767.0f;
  remote.RemoteCommandValue = commandValid ? command : 0.0f;
  remote.RemoteKey = record.Key;
  if (std::isfinite(record.Level) && record.Level > 0.0f) {
    run.RemoteLevel = record.Level;
    remote.LevelRead = true;
  }
  if (std::isfinite(record.Frequency) && record.Frequency > 0.0f) {
    // Held as the pass holds it, so the record written back reports the frequency in force.
    run.RemoteFrequency = HeldToSweepLimits(ctx.Params, record.Frequency);
    remote.FrequencyRead = true;
  }
}

// Read, validate and replace with the cleared six-line record, unless the file holds it already.
void ReadAndClearSineMailbox(SineContext& ctx) {
  SineRun& run = ctx.state.run;
  ctx.state.remote.RemoteKey.clear();
  MailboxRecord record;
  record.Command = ctx.state.remote.RemoteCommandValue;
  record.Level = run.RemoteLevel;
  record.Frequency = run.RemoteFrequency;
  ReadMailbox(ctx.MailboxPath, record, 4, ctx.MailboxKept);
  TakeMailboxRecord(ctx, record);
  std::vector<MailboxItem>& cleared = ctx.MailboxKept.record;
  cleared.resize(6);
  cleared[0] = MailboxItem{false, 16 * run.RemoteLevelFlag + 32 * run.RemoteFrequencyFlag, {}};
  cleared[1] = MailboxItem{true, 0, ""};
  cleared[2] = MailboxItem{false, run.RemoteLevel, {}};
  cleared[3] = MailboxItem{false, run.RemoteFrequency, {}};
  cleared[4] = MailboxItem{false, std::isfinite(ctx.state.servo.DisplayedLevel) ? ctx.state.servo.DisplayedLevel : 0.0f, {}};
  cleared[5] = MailboxItem{false, run.Frequency, {}};
  ClearMailbox(ctx.MailboxPath, cleared, ctx.MailboxKept);
}

// True when the mailbox asks for Servo On or Sweep Run, by its command or its key.
bool MailboxHoldsStart(const SineContext& ctx) {
  MailboxRecord record;
  try {
    ReadMailbox(ctx.MailboxPath, record, 4);
  } catch (const RunTimeError&) {
    return false;
  }
  const int action = std::isfinite(record.Command) && std::fabs(record.Command) <= 32767.0f ? RemoteAction(record.Command) : 0;
  const char key = record.Key.empty() ? '\0' : static_cast<char>(record.Key[0] & ~0x20);
  return action == 1 || action == 3 || key == 'S' || key == 'R';
}

void RunRemoteAction(SineContext& ctx, int action) {
  switch (action) {
    case 1: ServoOn(ctx); break;
    case 2: AbortTest(ctx); break;
    case 3: SweepRun(ctx); break;
    case 4: SweepHold(ctx); break;
    default: break;
  }
}

}  // namespace

void PollRemoteInputs(SineContext& ctx) {
  if (ctx.state.run.DemoMode == 1.0f || ctx.Params(kSineInterface) != 1.0f || ctx.board.BoardHandle < 0) return;
  SineRemote& remote = ctx.state.remote;
  const std::int16_t before = remote.RemoteInputPort;
  BoardContext board = ctx.Board();
  const std::int16_t inputs = ReadRemoteInputs(board, remote.InputReadFailing);
  // While a box is open the starts wait: Servo On's input keeps its old state, so its fall is
  // seen once the box closes. Abort and hold act at once.
  const bool held = StartHeldByBox(ctx.dialogs);
  remote.RemoteInputPort = held ? static_cast<std::int16_t>((inputs & ~1) | (before & 1)) : inputs;
  // Servo On restarts the drive and asks for names: only when the input falls.
  if (!held && (inputs & 1) == 0 && (before & 1) != 0) ServoOn(ctx);
  if ((inputs & 2) == 0) AbortTest(ctx);
  if (!held && (inputs & 4) == 0) SweepRun(ctx);
  if ((inputs & 8) == 0) SweepHold(ctx);
}

void PollRemoteControlFile(SineContext& ctx) {
  SineRemote& remote = ctx.state.remote;
  SineRun& run = ctx.state.run;
  if (StartHeldByBox(ctx.dialogs) && MailboxHoldsStart(ctx)) return;  // read once the box closes
  try {
    ReadAndClearSineMailbox(ctx);
  } catch (const RunTimeError&) {
    return;  // no mailbox or a malformed one: nothing this pass
  }
  const float command = remote.RemoteCommandValue;
  RunRemoteAction(ctx, RemoteAction(command));
  run.RemoteLevelFlag = RemoteLevelBit(command) && remote.LevelRead ? 1.0f : 0.0f;
  run.RemoteFrequencyFlag = RemoteFrequencyBit(command) && remote.FrequencyRead ? 1.0f : 0.0f;
  if (!remote.RemoteKey.empty()) {
    HandleKeyCommand(ctx, static_cast<std::int16_t>(static_cast<unsigned char>(remote.RemoteKey[0])));
  }
  try {
    ReadAndClearSineMailbox(ctx);
  } catch (const RunTimeError&) {
    // The other program took the file meanwhile; the next pass reads it again.
  }
}

void WriteRemoteStatus(SineContext& ctx) {
  try {
    ReplaceMailbox(ctx.MailboxPath, {MailboxItem{false, ctx.state.remote.RemoteCommandValue, {}}}, ctx.MailboxKept);
  } catch (const RunTimeError&) {
    // The mailbox is optional: the command goes on.
  }
}

}  // namespace qor8
