#include "shock/engine/remote_commands.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "board/drive_safety.h"
#include "board/outside_stops.h"
#include "board/remote_inputs.h"
#include "common/control_mailbox.h"
#include "common/run_time_error.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"

namespace qor8 {
namespace {

bool LevelUsable(float level) { return std::isfinite(level) && level >= 0.5f && level <= kHighestMailboxLevel; }

// The shock controller's cleared record, 16 x `flag`, "" and the level in force, built in the
// space kept for it.
const std::vector<MailboxItem>& ClearedRecord(ShockContext& ctx, float flag) {
  std::vector<MailboxItem>& cleared = ctx.state.remote.MailboxCleared;
  cleared.resize(3);
  cleared[0] = MailboxItem{false, 16 * flag, {}};
  cleared[1] = MailboxItem{true, 0, ""};
  cleared[2] = MailboxItem{false, ctx.state.run.RemoteLevel, {}};
  return cleared;
}

// Reads the mailbox's three items and rewrites it with 16 x `flag`, "" and the level kept. The
// key is cleared first; a level out of range is not taken. Returns the level read; none when the
// first read found the program's own text, which asks for nothing. After the actions
// (`afterActions`) only a file that holds the program's own text is read and cleared: a record
// written since the first read is left for the next poll.
std::optional<float> ReadAndClearShockMailbox(ShockContext& ctx, float flag, bool afterActions = false) {
  ShockRemote& remote = ctx.state.remote;
  ShockRunState& run = ctx.state.run;
  remote.RemoteKey.clear();
  MailboxRecord record;
  record.Command = remote.RemoteCommandValue;
  record.Level = run.RemoteLevel;
  // The level written back is the one in force before this read; the second read of a poll
  // writes the one taken.
  const std::vector<MailboxItem>& cleared = ClearedRecord(ctx, flag);
  ControlMailboxPath(remote.MailboxPath);
  if (afterActions) {
    if (!remote.Mailbox.ReadAndClearOwn(remote.MailboxPath, record, 3, cleared)) return record.Level;
  } else {
    const bool others = remote.Mailbox.ReadRecord(remote.MailboxPath, record, 3);
    remote.Mailbox.Clear(remote.MailboxPath, cleared);
    if (!others) return std::nullopt;
  }
  remote.RemoteCommandValue = record.Command;
  remote.RemoteKey = record.Key;
  return record.Level;
}

constexpr OutsideStart<ShockContext> kStarts[] = {
    {kEqualizationBit, StartEqualization}, {kFullLevelBit, StartFullLevelTest}, {kPretestBit, StartPretest},
    {kEqualizeKeyBit, EqualizeSystem},     {kPretestPulseBit, RunPretestPulse},
};

// The starts run now or kept behind a box (the kept ones run at this poll once it has closed).
// While the equalization's passes run (one run at a time) they are kept as behind a box, and run
// at the first poll after the passes: a stop meanwhile, or the passes' own abort, withdraws them.
void AdmitStarts(ShockContext& ctx, unsigned starts) {
  if (ctx.state.busy.Equalizing) {
    ctx.state.remote.Outside.Keep(starts);
    return;
  }
  qor8::AdmitStarts(ctx.state.remote.Outside, ctx, starts, kStarts);
}

// The start an action (1 equalize, 3 start, 4 pretest) or a key (E, P, S) asks for; 0 for any other.
unsigned StartOfAction(int action) {
  return action == 1 ? kEqualizationBit : action == 3 ? kFullLevelBit : action == 4 ? kPretestBit : 0;
}
unsigned StartOfKey(int key) {
  switch (key >= 0 && key < 256 ? std::toupper(key) : 0) {
    case 'E': return kEqualizeKeyBit;
    case 'P': return kPretestPulseBit;
    case 'S': return kFullLevelBit;
    default: return 0;
  }
}

// The abort (2) acts at once; a start goes through AdmitStarts.
void RunRemoteAction(ShockContext& ctx, int action) {
  if (const unsigned start = StartOfAction(action); start != 0) return AdmitStarts(ctx, start);
  if (action == 2) AbortTest(ctx);
}

// `withdrawn`: the record's action started something a stop has withdrawn (OutsideRecord);
// `recordStart`: the start the record's action gave, which its key does not give again.
void RunRemoteKey(ShockContext& ctx, const std::string& key, bool withdrawn, unsigned recordStart) {
  RunOutsideKey<ShockContext>(ctx, key, StartOfKey, AdmitStarts, HandleKeyCommand, withdrawn, recordStart);
}
void RunRemoteKey(ShockContext& ctx, const std::string& key) { RunRemoteKey(ctx, key, false, 0); }

// Behind a start's questions: the abort (2) and the key A, which withdraws a start of the same
// record.
bool ActionStops(int action) { return action == 2; }
bool KeyStops(int key) { return key == 'A'; }
bool KeyWithdraws(int, int action) { return StartOfAction(action) != 0; }
constexpr MailboxStops<ShockContext> kStops{3, ActionStops, KeyStops, KeyWithdraws, RunRemoteAction, RunRemoteKey};

// The flag and level of this poll; a level that changes the test level is shown as a new
// set-up amplitude is (profile drawn, gains and scales chosen again).
void TakeRemoteLevel(ShockContext& ctx, bool levelBit, float level) {
  ShockRunState& run = ctx.state.run;
  if (levelBit && !LevelUsable(level)) return;
  const float oldFlag = run.RemoteLevelFlag, oldLevel = run.RemoteLevel;
  run.RemoteLevelFlag = levelBit ? 1.0f : 0.0f;
  if (LevelUsable(level)) run.RemoteLevel = level;
  const bool changed = run.RemoteLevelFlag != oldFlag || (levelBit && run.RemoteLevel != oldLevel);
  if (!changed) return;
  // A level beyond the system's limits is warned of before it is used (no pulse fires behind a
  // box); a stop that comes behind the warnings withdraws it (StopRun puts the old one back).
  ShockRemote& remote = ctx.state.remote;
  remote.LevelBehindBoxes = RemoteLevelBefore{oldFlag, oldLevel};
  bool withdrawn = false;
  try {
    const StartQuestions warnings(remote.Outside, kRemoteLevelBit);
    ShowTestLevel(ctx);
    withdrawn = warnings.Withdrawn();
  } catch (...) {
    remote.LevelBehindBoxes.reset();
    throw;
  }
  remote.LevelBehindBoxes.reset();
  if (withdrawn) ShowTestLevel(ctx);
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

bool RemoteAbortRefusesStart(ShockContext& ctx) {
  ShockRemote& remote = ctx.state.remote;
  return RemoteAbortRefusesStart(ctx, ctx.Params(kParamRemoteInputs) == 1.0f, ctx.Params(kParamInterface) == 1.0f,
                                 ctx.state.run.DemoMode == 1.0f, remote.RemoteReadFailing, remote.Presses, AbortTest);
}

void PollRemoteInputs(ShockContext& ctx) {
  BoardContext board = ctx.Board();
  ShockRemote& remote = ctx.state.remote;
  const std::optional<std::int16_t> read = PolledRemoteInputs(board, ctx.Params(kParamInterface) == 1.0f,
                                                              ctx.state.run.DemoMode == 1.0f, remote.RemoteReadFailing,
                                                              remote.Presses);
  if (!read) return;
  const int inputs = *read;
  // A start input reads as held once a press and goes through AdmitStarts (kept while a box is
  // open); the abort acts at every poll while held.
  AdmitStarts(ctx, (inputs & 1) == 0 ? kEqualizationBit : 0);
  if ((inputs & 2) == 0) AbortTest(ctx);
  if ((inputs & 4) == 0) AdmitStarts(ctx, kFullLevelBit);
  if ((inputs & 8) == 0) AdmitStarts(ctx, kPretestBit);
}

void PollRemoteControlFile(ShockContext& ctx) {
  ShockRemote& remote = ctx.state.remote;
  ShockRunState& run = ctx.state.run;
  try {
    AdmitStarts(ctx, 0);  // the starts kept behind a box that has closed since
    const std::optional<float> level = ReadAndClearShockMailbox(ctx, run.RemoteLevelFlag);
    if (!level) return;
    const float command = remote.RemoteCommandValue;
    const bool levelBit = RemoteLevelBit(command);
    TakeRemoteLevel(ctx, levelBit, *level);
    const OutsideRecord record(remote.Outside);
    const int action = RemoteAction(command);
    RunRemoteAction(ctx, action);
    const std::string key = remote.RemoteKey;
    RunRemoteKey(ctx, key, record.KeyStartWithdrawn(StartOfAction(action) != 0), StartOfAction(action));
    ReadAndClearShockMailbox(ctx, run.RemoteLevelFlag, true);
  } catch (const RunTimeError&) {
    // No mailbox, or one that cannot be read or written: the next tick tries again.
  }
}

void ReadStartsHeldAtLaunch(ShockContext& ctx) {
  BoardContext board = ctx.Board();
  ShockRemote& remote = ctx.state.remote;
  qor8::ReadStartsHeldAtLaunch(board, ctx.Params(kParamInterface) == 1.0f, ctx.state.run.DemoMode == 1.0f,
                               remote.Presses);
}

void ClearMailboxAtLaunch(ShockContext& ctx) {
  ShockRemote& remote = ctx.state.remote;
  ControlMailboxPath(remote.MailboxPath);
  remote.Mailbox.ClearAtLaunch(remote.MailboxPath, ClearedRecord(ctx, ctx.state.run.RemoteLevelFlag));
}

void PollRemoteStopsBehindQuestions(ShockContext& ctx) {
  ShockRemote& remote = ctx.state.remote;
  PollOutsideStopsBehindQuestions(ctx, remote.Outside, ctx.Params(kParamRemoteInputs) == 1.0f, PollRemoteInputs,
                                  ctx.Params(kParamMailbox) == 1.0f, remote.MailboxPath, remote.Mailbox, kStops);
}

void TakeMailboxStopsNow(ShockContext& ctx) {
  if (ctx.Params(kParamMailbox) != 1.0f) return;
  ShockRemote& remote = ctx.state.remote;
  try {
    ControlMailboxPath(remote.MailboxPath);
    TakeMailboxStops(ctx, remote.MailboxPath, remote.Mailbox, kStops);
  } catch (const RunTimeError&) {
    // No mailbox, or one that cannot be read: the next poll tries again.
  }
}

bool TakeStopsNow(ShockContext& ctx, std::uint32_t stops, int waitMs) {
  const OutsideCommands& outside = ctx.state.remote.Outside;
  if (outside.StopCount() != stops) return false;
  ctx.forms.TakePendingStops(waitMs);
  if (outside.StopCount() != stops) return false;
  TakeMailboxStopsNow(ctx);
  if (outside.StopCount() != stops) return false;
  return !RemoteAbortRefusesStart(ctx);
}

void TransientCaptureTick(ShockContext&) {}

}  // namespace qor8
