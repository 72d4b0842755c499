#include "sine/engine/remote_control.h"

#include <cmath>
#include <optional>
#include <vector>

#include "board/drive_safety.h"
#include "board/outside_stops.h"
#include "board/remote_inputs.h"
#include "common/control_mailbox.h"
#include "common/run_time_error.h"
#include "common/unit_factors.h"
#include "sine/engine/amplitude_servo.h"
#include "sine/engine/frequency_step.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"

namespace qor8 {
namespace {

// The mailbox level held to what the servo can be asked for: at most the system acceleration
// limit (in g: Metric keeps it in m/s^2; units the abort checks do not know set none) and
// kHighestMailboxLevel, and at least its least reference, which the servo keeps under any
// limit below it.
float HeldRemoteLevel(const SineContext& ctx, float level) {
  float highest = kHighestMailboxLevel;
  const float units = ctx.Params(kSineUnits), limit = ctx.Params(kSineMaxAcceleration);
  if (units == 0.0f || units == 1.0f || units == 2.0f) {
    highest = std::fmin(highest, units == 1.0f ? static_cast<float>(limit / kGToMs2) : limit);
  }
  return std::clamp(level, kLeastReferenceLevel, std::fmax(highest, kLeastReferenceLevel));
}

// Takes the items read into the state: a command that is not a whole number in 0 to 32767
// counts as 0; a level must be above 0 g (held by HeldRemoteLevel), a frequency above 0 Hz
// (held within the sweep's limits); a refused level or frequency keeps its previous value.
// The record written back reports the level and frequency in force.
void TakeMailboxRecord(SineContext& ctx, const MailboxRecord& record) {
  SineRemote& remote = ctx.state.remote;
  SineRun& run = ctx.state.run;
  const float command = record.Command;
  const bool commandValid = std::isfinite(command) && command >= -0.5f && command <= 32767.0f;
  remote.RemoteCommandValue = commandValid ? command : 0.0f;
  remote.RemoteKey = record.Key;
  if (std::isfinite(record.Level) && record.Level > 0.0f) {
    run.RemoteLevel = HeldRemoteLevel(ctx, record.Level);
    remote.LevelRead = true;
  }
  if (std::isfinite(record.Frequency) && record.Frequency > 0.0f) {
    // Held as the pass holds it, so the record written back reports the frequency in force.
    run.RemoteFrequency = HeldToSweepLimits(ctx.Params, record.Frequency);
    remote.FrequencyRead = true;
  }
}

// The sine controller's cleared six-line record as the state stands, built in the space kept
// for it.
const std::vector<MailboxItem>& ClearedRecord(SineContext& ctx) {
  const SineRun& run = ctx.state.run;
  std::vector<MailboxItem>& cleared = ctx.MailboxCleared;
  cleared.resize(6);
  cleared[0] = MailboxItem{false, 16 * run.RemoteLevelFlag + 32 * run.RemoteFrequencyFlag, {}};
  cleared[1] = MailboxItem{true, 0, ""};
  cleared[2] = MailboxItem{false, run.RemoteLevel, {}};
  cleared[3] = MailboxItem{false, run.RemoteFrequency, {}};
  cleared[4] = MailboxItem{false, std::isfinite(ctx.state.servo.DisplayedLevel) ? ctx.state.servo.DisplayedLevel : 0.0f, {}};
  cleared[5] = MailboxItem{false, run.Frequency, {}};
  return cleared;
}

// Read, validate and replace with the cleared six-line record, unless the file holds it already.
// The program's own text (its cleared record, a run-state code a run command wrote) is no record:
// nothing of it is taken, and the result is false. After the actions (`afterActions`) only a file
// that holds the program's own text is read and cleared: a record written since the first read is
// left for the next poll.
bool ReadAndClearSineMailbox(SineContext& ctx, bool afterActions = false) {
  SineRun& run = ctx.state.run;
  ctx.state.remote.RemoteKey.clear();
  MailboxRecord record;
  record.Command = ctx.state.remote.RemoteCommandValue;
  record.Level = run.RemoteLevel;
  record.Frequency = run.RemoteFrequency;
  if (afterActions) {
    ctx.Mailbox.ReadAndClearOwn(ctx.MailboxPath, record, 4, ClearedRecord(ctx));
    return false;
  }
  const bool others = ctx.Mailbox.ReadRecord(ctx.MailboxPath, record, 4);
  if (others) TakeMailboxRecord(ctx, record);  // first: the record written back reports it
  ctx.Mailbox.Clear(ctx.MailboxPath, ClearedRecord(ctx));
  return others;
}

constexpr OutsideStart<SineContext> kStarts[] = {{kServoOnBit, ServoOn}, {kSweepRunBit, SweepRun}};

// The starts run now or kept behind a box or a command's hold of the loop (the kept ones run at
// the first poll after both have ended).
void AdmitStarts(SineContext& ctx, unsigned starts) {
  if (ctx.state.loop.Held()) return ctx.state.remote.Outside.Keep(starts);
  qor8::AdmitStarts(ctx.state.remote.Outside, ctx, starts, kStarts);
}

int UpperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// The start an action (1 servo on, 3 sweep run) or a key (S, R) asks for; 0 for any other.
unsigned StartOfAction(int action) { return action == 1 ? kServoOnBit : action == 3 ? kSweepRunBit : 0; }
unsigned StartOfKey(int key) {
  const int upper = UpperKey(key);
  return upper == 'S' ? kServoOnBit : upper == 'R' ? kSweepRunBit : 0;
}

// Abort (2) and sweep hold (4) act at once; a start goes through AdmitStarts.
void RunRemoteAction(SineContext& ctx, int action) {
  if (const unsigned start = StartOfAction(action); start != 0) return AdmitStarts(ctx, start);
  if (action == 2) AbortTest(ctx);
  if (action == 4) SweepHold(ctx);
}

// `withdrawn`: the record's action started something a stop has withdrawn (OutsideRecord);
// `recordStart`: the start the record's action gave, which its key does not give again.
void RunRemoteKey(SineContext& ctx, const std::string& key, bool withdrawn, unsigned recordStart) {
  RunOutsideKey<SineContext>(ctx, key, StartOfKey, AdmitStarts, HandleKeyCommand, withdrawn, recordStart);
}
void RunRemoteKey(SineContext& ctx, const std::string& key) { RunRemoteKey(ctx, key, false, 0); }

// What acts at once behind a box or a hold: an abort or a sweep hold, as a command or a key
// (A, H, O).
bool ActsAtOnceAction(int action) { return action == 2 || action == 4; }
bool ActsAtOnceKey(int key) { return key == 'A' || key == 'H' || key == 'O'; }

// True when the record's key withdraws the start its command asks for, as the poll runs the
// key after the command: abort and servo off withdraw both starts, a sweep hold Sweep Run.
bool KeyWithdrawsStart(int key, int action) {
  const unsigned withdrawn = key == 'H' ? kSweepRunBit : key == 'A' || key == 'O' ? kServoOnBit | kSweepRunBit : 0;
  return (StartOfAction(action) & withdrawn) != 0;
}

constexpr MailboxStops<SineContext> kStops{4, ActsAtOnceAction, ActsAtOnceKey, KeyWithdrawsStart, RunRemoteAction,
                                           RunRemoteKey};

// Port C read by `poll` (PolledRemoteInputs or PolledRemoteStops).
template <class Poll>
std::optional<std::int16_t> ReadPortC(SineContext& ctx, Poll poll) {
  BoardContext board = ctx.Board();
  return poll(board, ctx.Params(kSineInterface) == 1.0f, ctx.state.run.DemoMode == 1.0f,
              ctx.state.remote.InputReadFailing, ctx.state.remote.Presses);
}

// The stops among the remote inputs alone: abort and sweep hold. A start's press is left for the
// pass's poll.
void PollRemoteInputStops(SineContext& ctx) {
  if (const std::optional<std::int16_t> inputs = ReadPortC(ctx, PolledRemoteStops)) {
    RunRemoteInputStops(ctx, *inputs, AbortTest, SweepHold);
  }
}

}  // namespace

bool RemoteAbortRefusesStart(SineContext& ctx, bool resumes) {
  return RemoteAbortRefusesStart(ctx, RemoteInputsPolled(ctx), ctx.Params(kSineInterface) == 1.0f,
                                 ctx.state.run.DemoMode == 1.0f, ctx.state.remote.InputReadFailing,
                                 ctx.state.remote.Presses, AbortTest, resumes);
}

void PollRemoteInputs(SineContext& ctx) {
  const std::optional<std::int16_t> read = ReadPortC(ctx, PolledRemoteInputs);
  if (!read) return;
  const std::int16_t inputs = *read;
  // The starts read as held once a press and go through AdmitStarts (kept while a box is open);
  // abort and hold act at every pass while held.
  AdmitStarts(ctx, (inputs & 1) == 0 ? kServoOnBit : 0);
  if ((inputs & 2) == 0) AbortTest(ctx);
  if ((inputs & 4) == 0) AdmitStarts(ctx, kSweepRunBit);
  if ((inputs & 8) == 0) SweepHold(ctx);
}

void PollRemoteStopsWhileHeld(SineContext& ctx, bool inputs, bool mailbox) {
  PollOutsideStops(ctx, inputs, PollRemoteInputs, mailbox, ctx.MailboxPath, ctx.Mailbox, kStops);
}

void PollRemoteStops(SineContext& ctx) {
  PollOutsideStops(ctx, RemoteInputsPolled(ctx), PollRemoteInputStops, MailboxPolled(ctx), ctx.MailboxPath,
                   ctx.Mailbox, kStops);
}

void PollRemoteControlFile(SineContext& ctx) {
  SineRemote& remote = ctx.state.remote;
  SineRun& run = ctx.state.run;
  AdmitStarts(ctx, 0);  // the starts kept behind a box that has closed since
  try {
    if (!ReadAndClearSineMailbox(ctx)) return;  // the program's own text: no command
  } catch (const RunTimeError&) {
    return;  // no mailbox or a malformed one: nothing this pass
  }
  const float command = remote.RemoteCommandValue;
  const OutsideRecord record(remote.Outside);
  const int action = RemoteAction(command);
  RunRemoteAction(ctx, action);
  run.RemoteLevelFlag = RemoteLevelBit(command) && remote.LevelRead && TakesMailboxLevel(ctx.Params) ? 1.0f : 0.0f;
  run.RemoteFrequencyFlag = RemoteFrequencyBit(command) && remote.FrequencyRead ? 1.0f : 0.0f;
  RunRemoteKey(ctx, remote.RemoteKey, record.KeyStartWithdrawn(StartOfAction(action) != 0), StartOfAction(action));
  try {
    ReadAndClearSineMailbox(ctx, true);
  } catch (const RunTimeError&) {
    // The other program took the file meanwhile; the next pass reads it again.
  }
}

bool RemoteInputsPolled(const SineContext& ctx) { return ctx.Params(kSineHardwareRemote) == 2.0f; }
bool MailboxPolled(const SineContext& ctx) { return ctx.Params(kSineSoftwareRemote) == 1.0f; }

bool TakesMailboxLevel(const ParamsArray& params) { return params(kSineControlMode) != 1.0f; }

void ReadStartsHeldAtLaunch(SineContext& ctx) {
  BoardContext board = ctx.Board();
  qor8::ReadStartsHeldAtLaunch(board, ctx.Params(kSineInterface) == 1.0f, ctx.state.run.DemoMode == 1.0f,
                               ctx.state.remote.Presses);
}

void ClearMailboxAtLaunch(SineContext& ctx) {
  ctx.Mailbox.ClearAtLaunch(ctx.MailboxPath, ClearedRecord(ctx));
}

void WriteRemoteStatus(SineContext& ctx) {
  const std::vector<MailboxItem> code{MailboxItem{false, ctx.state.remote.RemoteCommandValue, {}}};
  try {
    // With the mailbox polled, a record another program wrote is left for the poll to act on;
    // without, no record is acted on and the code is there for the other program to read.
    if (MailboxPolled(ctx)) {
      MailboxRecord unread;
      ctx.Mailbox.ReadAndClearOwn(ctx.MailboxPath, unread, 4, code);
    } else {
      ctx.Mailbox.WriteOwn(ctx.MailboxPath, code);
    }
  } catch (const RunTimeError&) {
    // The mailbox is optional: the command goes on.
  }
}

}  // namespace qor8
