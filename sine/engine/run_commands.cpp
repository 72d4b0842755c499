#include "sine/engine/run_commands.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "board/acquisition.h"
#include "board/board_error.h"
#include "board/card_use.h"
#include "board/channel_gains.h"
#include "board/daq_calls.h"
#include "common/end_files.h"
#include "common/step_runner.h"
#include "sine/engine/drive_words.h"
#include "sine/engine/export_data.h"
#include "sine/engine/remote_control.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/sweep.h"

namespace qor8 {
namespace {

constexpr Rgb kActive{255, 0, 0};
constexpr Rgb kInactive{0, 0, 0};
constexpr double kSecondsPerDay = 86400.0;
constexpr const char* kNothingMeasuredText =
    "The inputs could not be read: the servo is off and the drive at its minimum.";
constexpr const char* kUndrivenEndText =
    "The test ended as an abort: part of its sweep ran with the servo off. No report was printed or saved "
    "and no data were exported.";

void MarkPair(SineContext& ctx, const char* menuOn, const char* menuOff, const char* buttonOn, const char* buttonOff) {
  ctx.forms.SetChecked(menuOn, true);
  ctx.forms.SetChecked(menuOff, false);
  ctx.forms.SetForeColor(buttonOn, kActive);
  ctx.forms.SetForeColor(buttonOff, kInactive);
}

double NowAbsolute(const SineContext& ctx) {
  return ctx.clock.Today() * kSecondsPerDay + ctx.clock.SecondsSinceMidnight();
}

void SendCommandCode(SineContext& ctx, float code) {
  ctx.state.remote.RemoteCommandValue = code;
  WriteRemoteStatus(ctx);
}

// Stops and disarms the input of the first card and arms it again; only a card the start-up
// opened is touched. Failures are shown in the board's box and the servo comes on regardless.
void RearmCard(SineContext& ctx) {
  BoardState& b = ctx.board;
  const std::int32_t card = b.MasterHandle;
  if (ctx.state.run.DemoMode == 1.0f || ctx.Params(kSineInterface) != 1.0f || card < 0) return;
  BoardContext board = ctx.Board();
  RunBoardStep(board, [&] { DaqAdcTransferStopChecked(b, card); });
  RunBoardStep(board, [&] { DaqAdcDisarmChecked(b, card); });
  RunBoardStep(board, [&] { RearmAcquisition(board, card); });
}

// The readings, their average, the levels the checks read and the under-test grace start anew
// with a drive that starts again: what was measured before belongs to the drive it replaced.
// The shown level is left to the next pass.
void RestartReadings(SineContext& ctx) {
  SineServo& servo = ctx.state.servo;
  for (int n = 1; n <= kSineChannels; ++n) servo.ChannelReadings(n) = ChannelReading{};
  for (int i = 0; i < kSineChannels * kAverageSlots; ++i) servo.AverageRing(i) = 0;
  servo.AverageIndex = 0;
  servo.ReadingsSinceRestart = 0;
  for (int i = 0; i < kAverageSlots; ++i) servo.ReferenceRing(i) = 0;
  const SineServo start;
  servo.SmoothedReference = start.SmoothedReference;
  servo.Velocity = servo.VelocityChain = servo.LineVelocity = start.Velocity;
  servo.Displacement = servo.DisplacementChain = servo.LineDisplacement = start.Displacement;
  servo.ControlLevel = servo.SmoothedControlLevel = servo.ControlError = 0;
  ctx.state.run.GraceStartTime = NowAbsolute(ctx);
}

void ClearHistory(SineContext& ctx) {
  ResponseHistory& h = ctx.state.history;
  h.LastStoredFrequency = ctx.Params(kSineLowerLimit);
  for (int series = 0; series <= 10; ++series) {
    for (int point = 0; point <= kHistoryLastPoint; ++point) h.At(point, series) = 0;
  }
}

// One step of the end of a test with its own Retry/Cancel box.
void FinishStep(SineContext& ctx, const std::function<void()>& action) {
  RunStep(ctx.dialogs, [&](Step& step) { step(action); });
}

}  // namespace

float SweepElapsedSeconds(SineContext& ctx) {
  SineRun& run = ctx.state.run;
  double elapsed = run.AccumulatedSeconds;
  if (run.SweepRunning == 1.0f) {
    run.DaySeconds = (ctx.clock.Today() - run.RunStartDate) * kSecondsPerDay;
    const double segment = ctx.clock.SecondsSinceMidnight() - run.RunStartTimer + run.DaySeconds;
    if (segment > 0) elapsed += segment;  // a clock set back never takes time away
  }
  run.ElapsedSeconds = static_cast<float>(elapsed);
  run.ElapsedTime = static_cast<float>(elapsed / kSecondsPerDay);
  return run.ElapsedSeconds;
}

double GraceSeconds(const SineContext& ctx) { return NowAbsolute(ctx) - ctx.state.run.GraceStartTime; }

std::string ElapsedTimeCaption(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const long long whole = std::llround(seconds) % 86400;
  char text[32];
  std::snprintf(text, sizeof text, " E.T. = %02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

void ServoOn(SineContext& ctx) {
  SineEngineState& s = ctx.state;
  BoardContext board = ctx.Board();
  // Cards not set up refuse the servo; current sources not known are written whole first.
  if (ReadyToDrive(board) == DriveReadiness::kRefused) return;
  // A servo on already asks nothing: its names were asked when it came on, and a Servo On from
  // outside runs inside a pass, whose box would leave the drive standing with nothing measuring it.
  if (s.run.ServoRunning != 1.0f) {
    // The names first: passes go on while a box is open, and a servo switched on before the
    // questions would run behind them. A stop that came meanwhile stands, and a declined
    // question declines the Servo On: the servo stays off.
    StartQuestions questions(s.remote.Outside, kServoOnBit);
    const EndFileNames names{s.run.ReportFileName, s.run.ReportFileChoice, s.run.ExportFileName,
                             s.run.ExportFileChoice};
    const bool report = ctx.forms.Checked("mnuTestAutoSave"), exportData = ctx.forms.Checked("mnuTestAutoExport");
    if (!questions.AskNames(ctx.dialogs, 'S', report, exportData, names)) return;
  }
  if (RemoteAbortRefusesStart(ctx)) return;
  SendCommandCode(ctx, 1);
  s.run.ServoRunning = 1;
  s.run.AbortCode = 0;
  s.servo.DriveLevel = kServoOnDrive;
  s.history.StoredPointCount = 1;
  RunBoardStep(board, [&] {
    SelectChannelGains(board);
    ComputeChannelScales(board);
  });
  RearmCard(ctx);
  // A card that failed to re-arm stopped the servo before its box: it would run blind, and no
  // test begins (a Sweep Run after it sweeps undriven and ends as an abort).
  if (s.run.ServoRunning != 1.0f) return;
  // The drive starts from its start value, so the checks judge it alone: readings of a level
  // driven before (held in Manual, or a moment ago before a stop) would trip over-test or a
  // system limit on a level the shaker no longer has.
  RestartReadings(ctx);
  if (s.run.TestInProgress != 1.0f) {
    MeetMovedSweepLimits(ctx);  // a test begun on limits changed since the last pass is a new one
    ctx.display().RefreshPlot();
    const float f = s.run.Frequency;
    if (f == ctx.Params(kSineLowerLimit) || f == ctx.Params(kSineUpperLimit)) ClearHistory(ctx);
  }
  s.run.TestInProgress = 1;
  s.run.ReportPictureShown = 0;
  ctx.forms.SetCaption("lblElapsedTime", ElapsedTimeCaption(s.run.AccumulatedSeconds));
  MarkPair(ctx, "mnuRunServoOn", "mnuRunServoOff", "cmdServoOn", "cmdServoOff");
  ctx.forms.SetVisible("imgSine", true);
}

namespace {

// Servo off, the drive at its minimum (amplitude word 0) on the card at once.
void StopServo(SineContext& ctx) {
  SineEngineState& s = ctx.state;
  s.remote.Outside.Stopped();
  s.run.ServoRunning = 0;
  s.servo.DriveLevel = kMinimumDriveLevel;
  s.servo.ReferenceLevel = ctx.Params(kSineControlMode) == 1.0f ? 1.0f : 0.01f;
  // Shown off before the send: a box of a failing send comes with the run lamp out, so an abort
  // typed in it does not stop the servo again inside this stop.
  MarkPair(ctx, "mnuRunServoOff", "mnuRunServoOn", "cmdServoOff", "cmdServoOn");
  ctx.forms.SetVisible("imgSine", false);
  // The shaker comes down now, not at the next pass: a box may hold the loop before it. The
  // word is 0, the drive-0 step: a zero the card refuses is said and sent again.
  SendDriveLevel(ctx);
}

}  // namespace

void ServoOff(SineContext& ctx) { StopServo(ctx); }

void RestartServoDrive(SineContext& ctx) {
  ctx.state.servo.DriveLevel = kMinimumDriveLevel;
  ctx.state.servo.DisplayedLevel = SineServo{}.DisplayedLevel;
  RestartReadings(ctx);
}

void StopForFailedMeasurements(SineContext& ctx) {
  BoardContext board = ctx.Board();
  // The driver's failure is named when it left its number; the box takes the drive off first.
  if (board.Board.DaqErrno > 0) {
    ReportBoardError(board, RunTimeError(kErrBoard));
    return;
  }
  ShowBoxWithDriveOff(board, kNothingMeasuredText, "Error!", Icon::Warning);
}

// A box shown by a pass holds the loop; behind one shown by a command the loop goes on with a
// card that just failed. Either way the sweep is held and the servo stopped with the minimum
// drive sent first. The test stays in progress:
// Servo On and Sweep Run take it up again where it stood.
void SineDriveGuard::BeforeBoardErrorBox() {
  SineContext& ctx = ctx_;
  if (holding_ || (ctx.state.run.ServoRunning != 1.0f && ctx.board.DacWordB == 0)) return;
  holding_ = true;
  if (ctx.state.run.SweepRunning == 1.0f) SweepHold(ctx);
  StopServo(ctx);
  holding_ = false;
}

namespace {

// A test driven, swept, or standing with its servo off that Servo On takes up where it stood.
bool TestUnderWay(const SineRun& run) {
  return run.TestInProgress == 1.0f || run.ServoRunning == 1.0f || run.SweepRunning == 1.0f;
}

}  // namespace

// A test on an input that measures nothing is over, whether it runs or stands with its servo
// off: the servo and sweep stop with the minimum drive sent, and the next test starts afresh.
void SineDriveGuard::BeforeCurrentSourceSwitch() {
  if (!TestUnderWay(ctx_.state.run)) return;
  AbortTest(ctx_);
  ctx_.state.run.SourceSwitchEndedTest = true;
}

// A test ended already (by the command's own abort) is not ended again; the cards let go of
// get their drive 0 either way.
void SineDriveGuard::EndTestForCardChange() {
  if (TestUnderWay(ctx_.state.run)) AbortTest(ctx_);
}

void SweepRun(SineContext& ctx) {
  SineRun& run = ctx.state.run;
  // No sweep starts while the card that drives refuses its writes (its oscillator word too).
  BoardContext board = ctx.Board();
  if (run.SweepRunning != 1.0f && ZeroOwedRefusesStart(board)) return;
  // The sweep-hold input held wins, as its poll would: not one step is taken meanwhile.
  if (RemoteAbortRefusesStart(ctx, true)) return;
  SendCommandCode(ctx, 3);
  // A run command while the sweep runs keeps its segment: a held input or the mailbox echo
  // would otherwise restart the clock on every pass.
  if (run.SweepRunning != 1.0f) {
    run.RunStartTimer = ctx.clock.SecondsSinceMidnight();
    run.RunStartDate = ctx.clock.Today();
    run.DaySeconds = 0;
    run.MilStepStart = run.RunStartTimer;
    run.GraceStartTime = NowAbsolute(ctx);
    run.SweepRunning = 1;
  }
  SweepElapsedSeconds(ctx);
  MarkPair(ctx, "mnuRunRun", "mnuRunHold", "cmdRun", "cmdHold");
}

void SweepHold(SineContext& ctx) {
  SineRun& run = ctx.state.run;
  // The sweep stops, nothing else: a Sweep Run waiting is dropped, a Servo On goes on.
  ctx.state.remote.Outside.Withdraw(kSweepRunBit);
  SendCommandCode(ctx, 4);
  MarkPair(ctx, "mnuRunHold", "mnuRunRun", "cmdHold", "cmdRun");
  if (run.SweepRunning == 1.0f) {
    SweepElapsedSeconds(ctx);
    // The double sum, not the single-precision copy, so long tests lose no seconds.
    const double segment = ctx.clock.SecondsSinceMidnight() - run.RunStartTimer + run.DaySeconds;
    if (segment > 0) run.AccumulatedSeconds += segment;
  }
  run.SweepRunning = 0;
}

void ToggleSweepDirection(SineContext& ctx) {
  float& d = ctx.state.run.SweepDirection;
  d += 1;
  if (d > 2) d = 1;
}

void AbortTest(SineContext& ctx) {
  SineEngineState& s = ctx.state;
  ctx.display().MovePensToFrequency();
  SweepHold(ctx);
  ServoOff(ctx);
  s.run.TestInProgress = 0;
  s.servo.LevelFactor = 1;
  s.run.DwellActive = 0;
  s.run.AccumulatedSeconds = 0;
  s.run.DaySeconds = 0;
  s.run.ElapsedSeconds = 0;
  s.run.ElapsedTime = 0;
  s.run.SweepPassCount = 1;
  s.run.MilStepStart = ctx.clock.SecondsSinceMidnight();
  s.run.LoopsPerSecond = ctx.Params(kSineUpdateRate);
  SendCommandCode(ctx, 2);
}

void GoToLowerLimit(SineContext& ctx) {
  SineEngineState& s = ctx.state;
  s.run.Frequency = ctx.Params(kSineLowerLimit);
  s.history.LastStoredFrequency = ctx.Params(kSineLowerLimit);
  StartSweepCountAfresh(s.run);
  AbortTest(ctx);
}

// A new test from the upper limit, as the lower limit's jump starts one from there.
void GoToUpperLimit(SineContext& ctx) {
  ctx.state.run.Frequency = ctx.Params(kSineUpperLimit);
  StartSweepCountAfresh(ctx.state.run);
  AbortTest(ctx);
}

void FinishTest(SineContext& ctx) {
  SineEngineState& s = ctx.state;
  AbortTest(ctx);
  if (ctx.forms.Checked("mnuTestAutoPrint")) FinishStep(ctx, [&] { ctx.display().PrintReport(); });
  s.run.Frequency = ctx.Params(kSineLowerLimit);
  s.history.LastStoredFrequency = ctx.Params(kSineLowerLimit);
  StartSweepCountAfresh(s.run);
  WriteTickedEndFiles(ctx.forms, ctx.dialogs, 'S',
                      {s.run.ReportFileName, s.run.ReportFileChoice, s.run.ExportFileName, s.run.ExportFileChoice},
                      [&] { ctx.display().SavePlotPicture(s.run.ReportFileName); }, [&] { ExportTestData(ctx); });
}

void EndUndrivenTest(SineContext& ctx) {
  GoToLowerLimit(ctx);
  ctx.dialogs.MessageBox(kUndrivenEndText, {}, Buttons::Ok, Icon::Warning);
}

void HandleKeyCommand(SineContext& ctx, std::int16_t keyCode) {
  if (keyCode < 0 || keyCode > 255) return;
  const char key = static_cast<char>(keyCode);
  switch (key) {
    case 'X': ctx.display().ZoomXaxis(true); return;
    case 'x': ctx.display().ZoomXaxis(false); return;
    case 'Y': ctx.display().ZoomYaxis(true); return;
    case 'y': ctx.display().ZoomYaxis(false); return;
    default: break;
  }
  switch (key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key) {
    case 'A': AbortTest(ctx); break;
    case 'D': ToggleSweepDirection(ctx); break;
    case 'H': SweepHold(ctx); break;
    case 'J': ctx.display().RefreshPlot(); break;
    case 'L': GoToLowerLimit(ctx); break;
    case 'O':
      ServoOff(ctx);
      if (ctx.state.run.SweepRunning == 1.0f) SweepHold(ctx);
      break;
    case 'R': SweepRun(ctx); break;
    case 'S': ServoOn(ctx); break;
    case 'T': ctx.display().StepDisplayChannel(); break;
    case 'U': GoToUpperLimit(ctx); break;
    default: break;
  }
}

}  // namespace qor8
