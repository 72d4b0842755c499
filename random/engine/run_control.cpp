#include "random/engine/run_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "board/acquisition.h"
#include "board/board_error.h"
#include "board/card_use.h"
#include "board/channel_gains.h"
#include "board/daq_calls.h"
#include "board/drive_safety.h"
#include "board/outboard_ports.h"
#include "common/checked.h"
#include "common/end_files.h"
#include "common/step_runner.h"
#include "random/engine/abort_supervision.h"
#include "random/engine/equalization.h"
#include "random/engine/level_servo.h"
#include "random/engine/profile_validation.h"
#include "random/engine/random_settings.h"
#include "random/engine/reference_spectrum.h"
#include "random/engine/remote_control.h"
#include "random/engine/tone_overlays.h"

namespace qor8 {
namespace {

constexpr Rgb kActive{255, 0, 0};
constexpr Rgb kInactive{0, 0, 0};
constexpr double kSecondsPerDay = 86400.0;
constexpr char kProgramLetter = 'R';  // in the names of the program's files

// Checks `on` and clears `off`; colours their buttons the same way.
void MarkPair(RandomContext& ctx, const char* menuOn, const char* menuOff, const char* buttonOn,
              const char* buttonOff) {
  ctx.forms.SetChecked(menuOn, true);
  ctx.forms.SetChecked(menuOff, false);
  ctx.forms.SetForeColor(buttonOn, kActive);
  ctx.forms.SetForeColor(buttonOff, kInactive);
}

double TimeOfDay(const RandomContext& ctx) { return ctx.clock.SecondsSinceMidnight(); }

// The test clock restarts now; the date goes with it so a later midnight counts only once.
// The time reached is the time carried over pauses at once: the status panel went on counting
// while the clock stood, and a check before its next tick would read that time. The under-test's
// levels keep their age in the new test time.
void RestartTestClock(RandomContext& ctx) {
  TestClock& clock = ctx.state.testClock;
  const float shift = clock.PausedSeconds - TestSecondsNow(ctx);
  clock.StartTimer = TimeOfDay(ctx);
  clock.StartDate = ctx.clock.Today();
  clock.ElapsedSeconds = clock.PausedSeconds;
  for (UnderTestLine& line : clock.UnderTestLines) line.since += shift;
}

// True when the program drives a card: not in demo mode, on the PCI card interface.
bool DrivesCard(const RandomContext& ctx) {
  return ctx.state.run.DemoMode == 0.0f && ctx.Params(kParamInterface) == 1.0f;
}

// The drive off on the card that drives, now, through the drive-0 step (a zero the card refuses
// is said and sent again there). Nothing else takes it off until the next tick, which at a slow
// Update Rate comes a minute later. Demo mode and the other interfaces drive no card.
void TakeDriveOff(RandomContext& ctx) {
  if (!DrivesCard(ctx)) return;
  ctx.state.levels.DriveLevel = 0;
  if (ctx.board.BoardHandle < 0) return;
  BoardContext board = ctx.Board();
  ZeroDrive(board);
}

// Stops and disarms the input of `card` and arms it again. A failure of the stop or the disarm
// is shown in the board's error box; the re-arm reports its own and gives false.
bool RearmCard(RandomContext& ctx, std::int32_t card) {
  BoardContext board = ctx.Board();
  BoardState& b = ctx.board;
  RunBoardStep(board, [&] { DaqAdcTransferStopChecked(b, card); });
  RunBoardStep(board, [&] { DaqAdcDisarmChecked(b, card); });
  return RearmAcquisition(board, card);
}

// Only START arms an input again (after a failed arm, a failed set-up or a recording): a test
// taken up on an unarmed input would drive the shaker with nothing measured.
bool InputsArmedForTest(const RandomContext& ctx) { return !DrivesCard(ctx) || ctx.board.InputsArmed; }

// False when an input could not be armed again (its box was shown); the cards after it are
// left alone.
bool RearmCards(RandomContext& ctx) {
  // Only a card that the start-up opened is touched.
  if (!DrivesCard(ctx)) return true;
  BoardState& b = ctx.board;
  b.InputsArmed = false;
  bool armed = true;
  ForEachCardInUse(b, [&](std::int32_t card) { armed = armed && RearmCard(ctx, card); });
  b.InputsArmed = armed;
  return armed;
}

// A test running, or standing paused or stopped with test time reached: one a Restart takes up.
bool TestUnderWay(const RandomContext& ctx) {
  return ctx.state.run.Running == 1.0f || ctx.state.testClock.PausedSeconds > 0.0f;
}

// While the accelerometers settle (after the start-up or a current-source switch) an input
// measures nothing it can trust: the notice comes before a test takes up drive, which goes on
// once it is closed.
bool Settling(const RandomContext& ctx) { return ctx.forms.TimerEnabled("TimerStartup"); }
void ShowSettlingNotice(RandomContext& ctx) {
  ctx.dialogs.MessageBox("Please wait for the accelerometer to settle", "Accelerometer Settling", Buttons::Ok);
}

// Every question of the start, asked before anything is armed or driven: the timers fire while
// a box is open, and a test started first would run behind it unsupervised. A running test is
// paused with its drive off before the first box. False when the operator declined a name
// (cancelled its dialog or answered No to one of its questions) or a stop came meanwhile: the
// start then leaves the program at rest, and once a stop has come nothing more is asked. A
// declined name leaves the names as they were before the start.
bool AskStartQuestions(RandomContext& ctx) {
  ProfileAndFiles& files = ctx.state.profile;
  const bool settling = Settling(ctx);
  const bool report = ctx.forms.Checked("mnuTestAutoSave");
  const bool exportData = ctx.forms.Checked("mnuTestAutoExport");
  if (!settling && !report && !exportData) return true;
  HoldDriveForBox(ctx);
  StartQuestions questions(ctx.state.remote.Outside, kStartTestBit);
  if (settling) ShowSettlingNotice(ctx);
  const EndFileNames names{files.ReportFileName, files.ReportFileChoice, files.ExportFileName, files.ExportFileChoice};
  return questions.AskNames(ctx.dialogs, kProgramLetter, report, exportData, names);
}

// The question of a Restart that takes a test up again: the settling notice, with the drive
// off, as a start asks it. False when a stop came while it stood.
bool AskRestartQuestions(RandomContext& ctx) {
  if (!Settling(ctx)) return true;
  HoldDriveForBox(ctx);
  const StartQuestions questions(ctx.state.remote.Outside, kRestartTestBit);
  ShowSettlingNotice(ctx);
  return !questions.Withdrawn();
}

// A profile that makes no sense (settings or breakpoints from a damaged file) is refused with
// one box naming the item, before anything is asked or driven. A START from outside is refused
// inside the tick, which stands behind the box: a running test is paused with its drive off
// first, as before the start's other boxes.
bool ProfileFitForTest(RandomContext& ctx) {
  const std::string item = ProfileItemUnfitForTest(ctx);
  if (item.empty()) return true;
  BoardContext board = ctx.Board();
  ShowBoxWithDriveOff(board, kProfileUnfitText + item + ".", " Out Of Bounds", Icon::Warning);
  return false;
}

// A test drives the cards only after their set-up succeeded and with their current sources
// known to be as the menu shows (see ReadyToDrive); sources written again settle first, behind
// the start's settling notice.
bool CardsReadyForTest(RandomContext& ctx) {
  BoardContext board = ctx.Board();
  const DriveReadiness ready = ReadyToDrive(board);
  if (ready == DriveReadiness::kSourcesRewritten) ctx.forms.SetTimerEnabled("TimerStartup", true);
  return ready != DriveReadiness::kRefused;
}

// The drive level stepped by `db` dB: 32-bit arithmetic, and on the card while a test runs
// within the attenuator's range, so the word never passes full drive.
std::int16_t SteppedDriveLevel(const RandomContext& ctx, double db) {
  const double level = std::nearbyint(std::pow(10.0, db / 20.0) * ctx.state.levels.DriveLevel);
  if (!std::isfinite(level)) return ctx.state.levels.DriveLevel;  // no number: no step
  if (ctx.Params(kParamInterface) == 1.0f && ctx.state.run.Running == 1.0f) {
    return static_cast<std::int16_t>(std::clamp<double>(level, kLeastDriveLevel, kFullDriveLevel));
  }
  return static_cast<std::int16_t>(std::clamp(level, -32768.0, 32767.0));
}

// The step up at the switch to the full level: a quarter of the pretest step in dB.
double FullLevelRaiseDb(const RandomContext& ctx) { return ctx.state.levels.PretestDb / 4.0; }

// True when the control measured since the averages were last cleared stands so far below the
// full level that the raise cannot lift it above the level the servo demands there. With
// nothing measured (just after a start or a PRE-) the drive may still stand anywhere.
bool RaiseStaysBelowFullLevel(const RandomContext& ctx, float measured, double demandedFull) {
  return measured > 0.0f && measured * std::pow(10.0, FullLevelRaiseDb(ctx) / 20.0) <= demandedFull;
}

// Runs one end-of-test step; a failure gets the standard Retry/Cancel box, and the test's end
// goes on with its next step.
void FinishStep(RandomContext& ctx, const std::function<void()>& action) {
  RunStep(ctx.dialogs, [&](Step& step) { step(action); });
}

}  // namespace

void StartTest(RandomContext& ctx) {
  RandomEngineState& s = ctx.state;
  // A second start while the first still asks: that one goes on.
  if (s.remote.Outside.Asking(kStartTestBit)) return;
  if (!ProfileFitForTest(ctx) || !CardsReadyForTest(ctx) || !AskStartQuestions(ctx)) return;
  if (RemoteAbortRefusesStart(ctx)) return;
  ClearAverages(ctx);
  SelectPretest(ctx);
  BoardContext board = ctx.Board();
  SelectChannelGains(board);
  ComputeChannelScales(board);
  s.run.BlockReadFailures = 0;
  // Armed before the run flag is set: a box of the re-arm then finds no test to pause, and a
  // failed arm leaves none running.
  if (!RearmCards(ctx)) {
    AbortTest(ctx);  // an input that is not armed measures nothing: no test runs on it
    return;
  }
  s.run.Running = 1;
  s.run.AbortCode = 0;
  s.run.LevelReached = s.run.EndedBelowLevel = false;
  s.run.ReportPictureShown = 0;
  for (int k = 1; k <= 8; ++k) s.levels.ChannelGrms(k) = 0;
  s.levels.ControlRms = 0;
  s.run.TimingFlag = 1;
  ReturnTimeHeldForBox(ctx);
  RestartTestClock(ctx);
  s.testClock.ElapsedSeconds = 0;
  RestartUnderTest(ctx);
  MarkPair(ctx, "mnuRunStart", "mnuRunStop", "cmdStart", "cmdStop");
  ctx.forms.SetVisible("imgSine", true);
}

void StopTest(RandomContext& ctx) {
  RunState& run = ctx.state.run;
  ctx.state.remote.Outside.Stopped();  // abort, pause and the end of a test stop here too
  run.Running = 0;
  run.TimingFlag = 0;
  run.DriveStarted = 0;
  run.BlockUnjudged = false;  // a start after it waits for two averages
  MarkPair(ctx, "mnuRunStop", "mnuRunStart", "cmdStop", "cmdStart");
  ctx.forms.SetVisible("imgSine", false);
  // Every stop and pause (and so the abort, the end of a test, the hold for a box) takes the drive
  // off when it is taken, whatever the pace of the ticks.
  TakeDriveOff(ctx);
}

void AbortTest(RandomContext& ctx) {
  RandomEngineState& s = ctx.state;
  SelectPretest(ctx);
  StopTest(ctx);
  ClearAverages(ctx);
  BuildReferenceSpectrum(ctx);
  s.levels.DriveLevel = 0;  // the card's drive went off in the stop; the demo's goes off here
  s.run.DriveStarted = 0;
  s.levels.MeasuredGrms = 0;
  s.levels.LevelFactor = 1;
  s.levels.ManualLevel = 1;
  s.testClock.PausedSeconds = 0;
  s.testClock.PausedBeforeHold.reset();
  s.testClock.DayCorrection = 0;
  ResetSweepPositions(s.tones);
}

void HoldDriveForBox(RandomContext& ctx) {
  RunState& run = ctx.state.run;
  if (run.HoldingDrive) return;
  run.HoldingDrive = true;
  if (run.Running == 1.0f) {
    TestClock& clock = ctx.state.testClock;
    const float before = clock.PausedSeconds;
    PauseTest(ctx);  // its stop takes the drive off
    clock.PausedBeforeHold = before;
  } else {
    // Sent even when the last words were 0: a send that failed part way leaves the card holding
    // the word before it.
    TakeDriveOff(ctx);
  }
  ctx.state.levels.DriveLevel = 0;
  run.HoldingDrive = false;
}

void PauseTest(RandomContext& ctx) {
  TestClock& clock = ctx.state.testClock;
  // Only a running test clock has time to carry: a second Pause (a key pressed twice, a remote
  // pause input held over several ticks) must not add the time spent paused.
  const bool clockRunning = ctx.state.run.TimingFlag == 1.0f;
  StopTest(ctx);
  ctx.state.run.DriveStarted = 0;
  if (!clockRunning) return;
  const double midnights = (ctx.clock.Today() - clock.StartDate) * kSecondsPerDay;
  clock.PausedSeconds = static_cast<float>(clock.PausedSeconds + (TimeOfDay(ctx) - clock.StartTimer) + midnights);
}

void RestartTest(RandomContext& ctx) {
  RunState& run = ctx.state.run;
  // A second restart while the first still asks: that one goes on.
  if (ctx.state.remote.Outside.Asking(kRestartTestBit)) return;
  if (!CardsReadyForTest(ctx) || !InputsArmedForTest(ctx)) return;
  // A test taken up again waits for the inputs to settle as a start does (the ticks run behind
  // its notice, so the input is looked at again afterwards); one running already drives on.
  if (run.Running != 1.0f && (!AskRestartQuestions(ctx) || !InputsArmedForTest(ctx))) return;
  // The pause input held wins, as its poll would: the test stays paused.
  if (run.Running != 1.0f && RemoteAbortRefusesStart(ctx, true)) return;
  // A running test clock keeps counting: a Restart while the test runs (a key pressed by
  // mistake, a remote restart input pressed again) must not drop the time reached since the last
  // start, which would lengthen the test.
  const bool clockRunning = run.TimingFlag == 1.0f;
  // With no test under way (after an abort) the restart begins one: on the pretest level the
  // panel shows, not the one the aborted test was set up with.
  if (!TestUnderWay(ctx)) {
    ctx.state.levels.PretestDb = ctx.Params(kParamPretestDb);
    SetLevelTarget(ctx);
  }
  MarkPair(ctx, "mnuRunStart", "mnuRunStop", "cmdStart", "cmdStop");
  ctx.forms.SetVisible("imgSine", true);
  run.Running = 1;
  run.TimingFlag = 1;
  run.AbortCode = 0;  // the supervision runs again while the shaker is driven
  ctx.state.testClock.PausedBeforeHold.reset();  // the test goes on: the time held is its own
  if (!clockRunning) {
    RestartTestClock(ctx);
    RestartUnderTest(ctx);
  }
}

void ReturnTimeHeldForBox(RandomContext& ctx) {
  TestClock& clock = ctx.state.testClock;
  if (clock.PausedBeforeHold) clock.PausedSeconds = *clock.PausedBeforeHold;
  clock.PausedBeforeHold.reset();
}

void SelectPretest(RandomContext& ctx) {
  LevelsAndServo& levels = ctx.state.levels;
  MarkPair(ctx, "mnuRunPretest", "mnuRunFulltest", "cmdPreTest", "cmdFullTest");
  const bool leavingFull = ctx.state.run.FullTestFlag == 1.0f;
  ctx.state.run.FullTestFlag = 0;
  levels.PretestDb = ctx.Params(kParamPretestDb);
  SetLevelTarget(ctx);
  if (!leavingFull) return;
  // The drive comes down by the pretest step at once, and the averages of the full level go:
  // the automatic switch back reads only what the pretest measured, which would otherwise find
  // the full level's averages above the pretest target at the next pass.
  levels.DriveLevel = SteppedDriveLevel(ctx, -levels.PretestDb);
  ClearAverages(ctx);
}

void SetLevelTarget(RandomContext& ctx) {
  LevelsAndServo& levels = ctx.state.levels;
  const double below = ctx.state.run.FullTestFlag == 1.0f ? 1.0 : std::pow(10.0, -0.05 * levels.PretestDb);
  levels.TargetRms = CSng(below * levels.ReferenceGrms * levels.LevelFactor);
  TakeLevelInForce(ctx);
}

float PretestDbInForce(const RandomContext& ctx) {
  return TestUnderWay(ctx) ? ctx.state.levels.PretestDb : ctx.Params(kParamPretestDb);
}

void SelectFulltest(RandomContext& ctx) {
  RandomEngineState& s = ctx.state;
  MarkPair(ctx, "mnuRunFulltest", "mnuRunPretest", "cmdFullTest", "cmdPreTest");
  if (s.run.EqualizeFlag == 1.0f) {
    ComputeControlSpectrum(ctx);
    if (s.run.EqualizeFlag == 1.0f) EqualizeDriveSpectrum(ctx);
  }
  bool switching = false;
  const float measured = s.levels.ControlRms;  // before the averages are cleared
  if ((s.spectra.AverageCounts(1) < 2 || s.run.FullTestFlag == 0.0f) &&
      !ctx.forms.Checked(kMnuTestControlFDR)) {
    // The test time counts from the switch to the full level. Already at the full level (few
    // averages, as in manual mode or after a sweep step) the clock runs on: restarting it would
    // drop the time reached and lengthen the test.
    switching = s.run.FullTestFlag == 0.0f;
    s.run.FullTestFlag = 1;
    SetLevelTarget(ctx);
    ClearAverages(ctx);
    if (switching) RestartTestClock(ctx);
  }
  s.testClock.RorSweepStart = TimeOfDay(ctx);
  s.testClock.SorSweepStart = TimeOfDay(ctx);
  // The drive steps up only with the target it leads to: once per switch from the pretest.
  // A Fulltest that leaves the target where it was (at the full level already, or under Field
  // Data Replication, whose target stays at the pretest) would otherwise raise the drive at
  // each press, or at each servo pass of the automatic switch, above the level demanded. And
  // only a drive measured at the pretest is raised: one still on its way down from the full
  // level, or left high by Manual, would be lifted above the full level.
  const double demandedFull = static_cast<double>(s.levels.LevelFactor) * s.levels.TargetRms;
  if (switching && RaiseStaysBelowFullLevel(ctx, measured, demandedFull)) {
    s.levels.DriveLevel = SteppedDriveLevel(ctx, FullLevelRaiseDb(ctx));
  }
}

void StartEqualizing(RandomContext& ctx) {
  MarkPair(ctx, "mnuRunEqual", "mnuRunHold", "cmdEqual", "cmdHold");
  ctx.state.run.EqualizeFlag = 1;
}

void HoldEqualization(RandomContext& ctx) {
  MarkPair(ctx, "mnuRunHold", "mnuRunEqual", "cmdHold", "cmdEqual");
  ctx.state.run.EqualizeFlag = 0;
}

void ClearAverages(RandomContext& ctx) {
  SpectraAndAverages& sp = ctx.state.spectra;
  for (int k = 1; k <= 16; ++k) {
    VarArray<float>& sums = sp.ChannelSpectrumSums(k);
    if (sums.Empty()) continue;
    for (int i = 0; i < sp.SpectrumLength; ++i) sums(i) = 0;
  }
  if (!sp.ErrorSpectrum.Empty()) {
    for (int i = 0; i < sp.LineCount; ++i) sp.ErrorSpectrum(i) = 0;
  }
  for (int k = 1; k <= 16; ++k) {
    sp.AverageCounts(k) = 0;
    sp.BlockLevelSums(k) = 0;
    ctx.state.levels.ControlChannelRms(k) = 0;
    ctx.state.levels.BlockChannelGrms(k) = 0;
  }
  sp.MeanLineSum(1) = 1;
  sp.LineSumTotal(1) = 1;
  ctx.state.levels.ControlRms = 0;
}

double TestSecondsAt(const TestClock& clock, double now, std::int32_t today) {
  return now - clock.StartTimer + clock.PausedSeconds + (today - clock.StartDate) * kSecondsPerDay;
}

float TestSecondsNow(const RandomContext& ctx) {
  const TestClock& clock = ctx.state.testClock;
  if (ctx.state.run.TimingFlag != 1.0f) return clock.ElapsedSeconds;
  return static_cast<float>(TestSecondsAt(clock, TimeOfDay(ctx), ctx.clock.Today()));
}

void FinishTest(RandomContext& ctx) {
  ProfileAndFiles& files = ctx.state.profile;
  PauseTest(ctx);  // the shaker stops now, before the report steps' boxes and the printing
  ctx.state.levels.DriveLevel = 0;
  // A test whose control never reached its full level (an automatic one whose time ran out in its
  // pretest or its climb) ends saying so, on the panel and so on the saved screen, and on the page.
  RunState& run = ctx.state.run;
  run.EndedBelowLevel = ctx.Params(kParamControlMode) != 1.0f && !run.LevelReached;
  if (run.EndedBelowLevel) ctx.display().UpdateStatusPanel();
  if (ctx.forms.Checked("mnuTestAutoPrint")) FinishStep(ctx, [&] { ctx.report().PrintReport(); });
  WriteTickedEndFiles(
      ctx.forms, ctx.dialogs, kProgramLetter,
      {files.ReportFileName, files.ReportFileChoice, files.ExportFileName, files.ExportFileChoice},
      [&] { ctx.forms.SavePlotPicture(files.ReportFileName); }, [&] { ctx.report().ExportTestData(); });
  ctx.state.testClock.PausedSeconds = 0;
  ctx.state.testClock.PausedBeforeHold.reset();
}

void RandomDriveGuard::BeforeBoardErrorBox() { HoldDriveForBox(ctx_); }

// A test running or paused ends as an abort, not a pause: a Restart would take it up at the
// level it had on an input that measures nothing until it has settled. Whatever takes up drive
// next waits for the settling time.
void RandomDriveGuard::BeforeCurrentSourceSwitch() {
  if (!TestUnderWay(ctx_)) return;
  AbortTest(ctx_);
  ctx_.state.run.SourceSwitchEndedTest = true;
}

void RandomDriveGuard::EndTestForCardChange() {
  // A test running or paused ends as an abort ends it; with none, the drive goes to 0 alone.
  if (TestUnderWay(ctx_)) {
    AbortTest(ctx_);
  } else {
    HoldDriveForBox(ctx_);
  }
}

}  // namespace qor8
