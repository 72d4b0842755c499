// The random controller's run commands in seeded random order on the simulated card: ticks on a
// fixed clock moved on by the tick's interval, mixed with the operator's commands, keys and
// mailbox records. After every step the run state, the test clock, the drive on the card and
// the run buttons must agree with the state table; a failure names the seed, the step and the
// last steps before it. The same sequences run again with a driver routine failing at random
// calls: no drive word above 0 may stand on the card while a box is open or the input is not
// armed.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <tuple>
#include <deque>
#include <iterator>
#include <map>
#include <vector>
#include <fstream>
#include <random>
#include <sstream>
#include <algorithm>
#include <string>

#include "random/display/status_panel.h"
#include "random/engine/key_commands.h"
#include "random/engine/level_servo.h"
#include "random/engine/random_settings.h"
#include "random/engine/remote_control.h"
#include "random/engine/run_control.h"
#include "random/engine/startup.h"
#include "random/engine/testing/random_test_support.h"
#include "random/engine/update_tick.h"
#include "random/ui/system_menu.h"
#include "random/ui/test_setup_menu.h"
#include "random/ui/window_commands.h"
#include "tests/driver_failures.h"

namespace qor8 {
namespace {

constexpr int kSteps = 400;
constexpr float kTestSeconds = 2.5f;  // a short test (a few ticks), so sequences reach its end
constexpr double kTolerance = 0.05;     // seconds: float times of day near 86400
constexpr int kFullDriveWord = 4 * 1000;  // the attenuator word at the highest drive level
constexpr double kSecondsPerDay = 86400;

// The recording display with the real status panel, which computes the test time reached.
class PanelView : public testing::RecordingDisplayAndReport {
 public:
  explicit PanelView(RandomContext& ctx) : ctx_(ctx) {}
  void UpdateStatusPanel() override { qor8::UpdateStatusPanel(ctx_); }

 private:
  RandomContext& ctx_;
};

// One step of a sequence: a tick, or a run command by its key letter (Q for Pretest, which has
// no key), a key typed, a mailbox record (command and key text) read by the remote poll, or
// remote inputs (port C, active low) read by theirs.
struct Step {
  enum Kind { kTick, kCommand, kKey, kMailbox, kRemote } kind = kTick;
  char letter = 0;   // command or key
  int code = 0;      // mailbox command, or port C
  std::string text;  // mailbox key text

  std::string Describe() const {
    switch (kind) {
      case kTick: return "tick";
      case kCommand: return std::string("command ") + letter;
      case kKey: return std::string("key '") + letter + "'";
      case kMailbox: return "mailbox " + std::to_string(code) + " \"" + text + "\"";
      case kRemote: return "port C " + std::to_string(code);
    }
    return {};
  }
};

Step RandomStep(std::mt19937& rng) {
  static const std::string kCommands = "SOAPRQFEHC";
  static const std::string kKeys = "AaCcEeFfHhJjOoPpRrSsTtXxYyZz?1";
  static const int kCodes[] = {0, 1, 2, 3, 4, 5, 9, 17};
  const int draw = std::uniform_int_distribution<int>(0, 99)(rng);
  auto pick = [&](const std::string& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  Step step;
  if (draw < 65) return step;
  if (draw < 88) {
    step.kind = Step::kCommand;
    step.letter = pick(kCommands);
  } else if (draw < 93) {
    step.kind = Step::kKey;
    step.letter = pick(kKeys);
  } else if (draw < 97) {
    // Mostly one input active, sometimes several.
    step.kind = Step::kRemote;
    const int bit = std::uniform_int_distribution<int>(0, 4)(rng);
    step.code = bit < 4 ? 0xFF & ~(1 << bit) : 0xF0 | std::uniform_int_distribution<int>(0, 15)(rng);
  } else {
    step.kind = Step::kMailbox;
    step.code = kCodes[std::uniform_int_distribution<int>(0, 7)(rng)];
    if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) step.text = std::string(1, pick(kKeys));
  }
  return step;
}

// The run actions a step takes, in order, by command letter.
std::string ActionsOf(const Step& step) {
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  switch (step.kind) {
    case Step::kTick: return {};
    case Step::kCommand: return std::string(1, step.letter);
    case Step::kKey: return std::string(1, upper(step.letter));
    case Step::kMailbox: {
      static const char kByCode[] = {0, 'S', 'A', 'R', 'P', 0, 0, 0};
      std::string actions;
      if (const char action = kByCode[step.code & 7]) actions += action;
      if (!step.text.empty()) actions += upper(step.text[0]);
      return actions;
    }
    case Step::kRemote: {
      std::string actions;
      for (int bit = 0; bit < 4; ++bit) {
        if ((step.code & (1 << bit)) == 0) actions += "SARP"[bit];
      }
      return actions;
    }
  }
  return {};
}

// What the state table says of the test clock and the level after one run action.
struct Expected {
  double paused = 0;   // PausedSeconds
  double reached = 0;  // PausedSeconds plus the running period
  bool running = false;
  bool full = false;
  bool averagesLow = true;  // fewer than two averages: Fulltest switches again

  void Apply(char action) {
    switch (action) {
      case 'S': reached = paused; running = true; full = false; averagesLow = true; break;
      case 'O': reached = paused; running = false; break;
      case 'A': reached = paused = 0; running = false; full = false; averagesLow = true; break;
      case 'P': paused = reached; running = false; break;
      case 'R': running = true; break;  // from a pause the clock goes on from PausedSeconds
      case 'Q': full = false; break;
      case 'C': averagesLow = true; break;
      case 'F':
        if (averagesLow || !full) {  // averages cleared; only the switch restarts the clock
          if (!full) reached = paused;
          full = true;
          averagesLow = true;
        }
        break;
      default: break;
    }
  }
};

// The card's drive words latched since the last look at its log.
struct DriveWords {
  int lastLow = -1;
  int lastHigh = -1;
  int highest = 0;
  int count = 0;
};

class RunSequenceTest : public testing::RandomEngineTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  RunSequenceTest() { ctx.Attach(static_cast<RandomDisplay&>(panel_)); }

  void SetUp() override {
    mailbox_ = Folder() + "/QorControl.dat";
    setenv("QOR8_MAILBOX", mailbox_.c_str(), 1);
  }
  void TearDown() override { unsetenv("QOR8_MAILBOX"); }

  double Now() const { return clock.SecondsSinceMidnight(); }

  // PausedSeconds plus the running period, as the status panel counts them.
  double Reached() const {
    const TestClock& c = ctx.state.testClock;
    double reached = c.PausedSeconds;
    if (ctx.state.run.TimingFlag == 1.0f) {
      reached += Now() - c.StartTimer + (clock.Today() - c.StartDate) * kSecondsPerDay;
    }
    return reached;
  }

  Expected Snapshot() const {
    const RunState& run = ctx.state.run;
    return Expected{ctx.state.testClock.PausedSeconds, Reached(), run.Running == 1.0f,
                    run.FullTestFlag == 1.0f, ctx.state.spectra.AverageCounts(1) < 2};
  }

  // The REG24 lines the card logged since the last call.
  DriveWords NewDriveWords() {
    std::ifstream log(Folder() + "/daqx.log", std::ios::binary);
    log.seekg(logOffset_);
    DriveWords words;
    std::string line;
    while (std::getline(log, line)) {
      if (log.eof()) break;  // keep a line still being written for the next look
      logOffset_ += static_cast<std::streamoff>(line.size() + 1);
      if (line.rfind("REG24 ", 0) != 0) continue;
      std::istringstream fields(line.substr(6));
      int card = 0;
      fields >> card >> words.lastLow >> words.lastHigh;
      words.highest = std::max(words.highest, words.lastLow);
      ++words.count;
    }
    return words;
  }

  void Run(const Step& step) {
    switch (step.kind) {
      case Step::kTick:
        clock.Advance(static_cast<std::uint32_t>(TickIntervalMs(ctx.Params)));
        OnUpdateTimer(ctx);
        break;
      case Step::kCommand: RunCommand(step.letter); break;
      case Step::kKey: HandleKeyCommand(ctx, static_cast<std::int16_t>(step.letter)); break;
      case Step::kMailbox: {
        std::ofstream(mailbox_, std::ios::binary) << step.code << "\r\n\"" << step.text << "\"\r\n";
        PollRemoteControlFile(ctx);
        break;
      }
      case Step::kRemote:  // one press: held for a poll, then released and read so
        SetPortC(step.code);
        PollRemoteInputs(ctx);
        SetPortC(0xFF);
        PollRemoteInputs(ctx);
        break;
    }
  }

  // The level of the remote inputs on the simulated card.
  static void SetPortC(int value) {
    void* library = dlopen(std::getenv("QOR8_DAQX_LIBRARY"), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the simulated card is not loaded";
    auto* set = reinterpret_cast<void (*)(int)>(dlsym(library, "daqxSimSetPortC"));
    ASSERT_NE(set, nullptr);
    set(value);
    dlclose(library);
  }

  void RunCommand(char letter) {
    switch (letter) {
      case 'S': StartTest(ctx); break;
      case 'O': StopTest(ctx); break;
      case 'A': AbortTest(ctx); break;
      case 'P': PauseTest(ctx); break;
      case 'R': RestartTest(ctx); break;
      case 'Q': SelectPretest(ctx); break;
      case 'F': SelectFulltest(ctx); break;
      case 'E': StartEqualizing(ctx); break;
      case 'H': HoldEqualization(ctx); break;
      case 'C': ClearAverages(ctx); break;
      default: break;
    }
  }

  // --- invariants: each returns what is wrong, empty when all holds ---

  // Running and the test clock go together; the menus and buttons show the active pair members.
  std::string CheckMarks() const {
    const RunState& run = ctx.state.run;
    std::string wrong;
    auto pair = [&](bool on, const char* menuOn, const char* menuOff, const char* buttonOn, const char* buttonOff,
                    const char* what) {
      const bool shown = forms.Checked(menuOn) && !forms.Checked(menuOff) &&
                         forms.ForeColor(buttonOn) == Rgb{255, 0, 0} && forms.ForeColor(buttonOff) == Rgb{0, 0, 0};
      const bool other = forms.Checked(menuOff) && !forms.Checked(menuOn) &&
                         forms.ForeColor(buttonOff) == Rgb{255, 0, 0} && forms.ForeColor(buttonOn) == Rgb{0, 0, 0};
      if (on ? !shown : !other) wrong += std::string(what) + " marks disagree with the state; ";
    };
    if (run.Running != run.TimingFlag) wrong += "Running and TimingFlag differ; ";
    pair(run.Running == 1.0f, "mnuRunStart", "mnuRunStop", "cmdStart", "cmdStop", "start/stop");
    if (forms.Visible("imgSine") != (run.Running == 1.0f)) wrong += "imgSine disagrees with Running; ";
    pair(run.FullTestFlag == 1.0f, "mnuRunFulltest", "mnuRunPretest", "cmdFullTest", "cmdPreTest", "level");
    pair(run.EqualizeFlag == 1.0f, "mnuRunEqual", "mnuRunHold", "cmdEqual", "cmdHold", "equalization");
    return wrong;
  }

  // The test clock, the run state and the level after a command, as the state table says.
  std::string CheckCommandOutcome(const Expected& want) const {
    std::ostringstream wrong;
    const Expected got = Snapshot();
    if (std::fabs(got.paused - want.paused) > kTolerance) {
      wrong << "PausedSeconds " << got.paused << ", expected " << want.paused << "; ";
    }
    if (std::fabs(got.reached - want.reached) > kTolerance) {
      wrong << "test time reached " << got.reached << ", expected " << want.reached << "; ";
    }
    if (got.running != want.running) wrong << "Running " << got.running << ", expected " << want.running << "; ";
    if (got.full != want.full) wrong << "FullTestFlag " << got.full << ", expected " << want.full << "; ";
    return wrong.str();
  }

  // A tick: a running test's clock moves on by the time since the step before (from
  // PausedSeconds after the automatic switch to full level), and it ends only by a supervision
  // abort, or past the set test time by no more than the test ran since a tick last found it
  // within that time; an idle tick changes no clock and starts nothing.
  std::string CheckTickOutcome(const Expected& before, double advance, double runSinceChecked) const {
    std::ostringstream wrong;
    const Expected got = Snapshot();
    const RunState& run = ctx.state.run;
    const double elapsed = ctx.state.testClock.ElapsedSeconds;
    const double limit = ctx.Params(kParamTestDuration);
    if (!before.running) {
      if (got.running) wrong << "an idle tick started the test; ";
      if (std::fabs(got.reached - before.reached) > kTolerance || std::fabs(got.paused - before.paused) > kTolerance) {
        wrong << "an idle tick changed the test time: " << before.reached << " -> " << got.reached << "; ";
      }
      // The servo may still switch to full level on the averages of the last test; nothing
      // takes the level back to pretest.
      if (before.full && !got.full) wrong << "an idle tick changed the level to pretest; ";
      return wrong.str();
    }
    const bool switched = !before.full && got.full;
    const double expected = switched ? before.paused : before.reached + advance;
    if (got.running) {
      if (std::fabs(got.reached - expected) > kTolerance) {
        wrong << "test time reached " << got.reached << ", expected " << expected << "; ";
      }
      if (elapsed > limit) wrong << "still running at " << elapsed << " s of a " << limit << " s test; ";
    } else if (run.AbortCode > 0) {
      if (got.reached != 0 || got.paused != 0) wrong << "an abort left test time " << got.reached << "; ";
    } else {
      if (std::fabs(elapsed - expected) > kTolerance) wrong << "finished at " << elapsed << " s, expected " << expected << "; ";
      if (elapsed <= limit) wrong << "finished at " << elapsed << " s of a " << limit << " s test; ";
      if (elapsed > limit + runSinceChecked + kTolerance) wrong << "ran " << elapsed << " s of a " << limit << " s test; ";
      if (got.paused != 0) wrong << "finished with PausedSeconds " << got.paused << "; ";
    }
    return wrong.str();
  }

  // The drive on the card: never above the highest attenuator setting, 0 at once after an abort
  // and after every tick that leaves no test running.
  std::string CheckDrive(const Step& step, const DriveWords& words, bool aborted) const {
    std::ostringstream wrong;
    if (words.highest > kFullDriveWord) wrong << "drive word " << words.highest << " above full drive; ";
    if (aborted && (words.count == 0 || words.lastLow != 0 || words.lastHigh != 0)) {
      wrong << "the abort did not send drive 0 at once; ";
    }
    if (step.kind == Step::kTick) {
      if (words.count == 0) wrong << "the tick sent no drive level; ";
      if (ctx.state.run.Running != 1.0f && (words.lastLow != 0 || words.lastHigh != 0)) {
        wrong << "no test runs but the card holds drive word " << words.lastLow << "; ";
      }
    }
    return wrong.str();
  }

  // Boxes other than the settling advice and the supervision's abort text mean a failure that a
  // command or a tick caught and showed.
  std::string CheckBoxes(std::size_t from) const {
    std::string wrong;
    for (std::size_t i = from; i < dialogs.messages.size(); ++i) {
      const ShownMessageBox& box = dialogs.messages[i];
      if (box.title == "Accelerometer Settling" || (box.title.empty() && box.text == ctx.state.run.AbortText)) continue;
      wrong += "box \"" + box.title + "\": " + box.text + "; ";
    }
    return wrong;
  }

  PanelView panel_{ctx};
  std::string mailbox_;
  std::streamoff logOffset_ = 0;
};

TEST_P(RunSequenceTest, EveryStepKeepsTheStateTable) {
  const unsigned seed = GetParam();
  std::mt19937 rng(seed);
  // Some sequences run with a second card, some across midnight.
  UseSim({.cards = seed % 4 == 1 ? 2 : 1, .portC = 255, .fail = {}, .icp = false});
  clock.SetSecondsSinceMidnight(seed % 2 == 0 ? kSecondsPerDay - 40 : 36000.5);
  StartProgram(ctx);
  ASSERT_EQ(ctx.state.run.DemoMode, 0.0f) << "the simulated card did not open";
  forms.SetTimerEnabled("TimerStartup", false);  // the accelerometers have settled
  ctx.Params(kParamTestDuration) = kTestSeconds;
  if (seed % 3 == 0) {  // Manual mode: the servo runs on every tick, also while no test runs
    ctx.Params(kParamControlMode) = 1;
    forms.SetChecked("mnuTestControlManual", true);
  }
  dialogs.messages.clear();  // a fresh folder has no profile and no calibration file
  NewDriveWords();

  std::deque<std::string> recent;
  int finished = 0, supervisionAborts = 0, started = 0;
  double runSinceChecked = 0;  // seconds the test clock ran since a tick found it in time
  for (int index = 0; index < kSteps; ++index) {
    const Step step = RandomStep(rng);
    recent.push_back(step.Describe());
    if (recent.size() > 8) recent.pop_front();
    auto where = [&] {
      std::string text = "seed " + std::to_string(seed) + ", step " + std::to_string(index) + ", last steps:";
      for (const std::string& s : recent) text += " [" + s + "]";
      return text + "\n";
    };

    // A command comes some time after the last tick.
    if (step.kind != Step::kTick) {
      const std::uint32_t ms = std::uniform_int_distribution<std::uint32_t>(0, 99)(rng);
      clock.Advance(ms);
      if (ctx.state.run.TimingFlag == 1.0f) runSinceChecked += ms / 1000.0;
    }
    const Expected before = Snapshot();
    const std::size_t boxes = dialogs.messages.size();
    const std::uint32_t startMs = clock.Milliseconds();
    try {
      Run(step);
    } catch (const std::exception& error) {
      FAIL() << where() << "escaped: " << error.what();
    }
    const std::string actions = ActionsOf(step);
    Expected want = before;
    for (const char action : actions) want.Apply(action);
    const bool aborted = actions.find('A') != std::string::npos;

    std::string wrong = CheckMarks() + CheckBoxes(boxes) + CheckDrive(step, NewDriveWords(), aborted);
    if (step.kind == Step::kTick) {
      const double advance = (clock.Milliseconds() - startMs) / 1000.0;
      if (before.running) runSinceChecked += advance;
      wrong += CheckTickOutcome(before, advance, runSinceChecked);
      if (before.running) runSinceChecked = 0;  // found in time, or ended (the time reached is 0)
    } else {
      wrong += CheckCommandOutcome(want);
    }
    ASSERT_EQ(wrong, "") << where();
    if (before.running && ctx.state.run.Running != 1.0f && step.kind == Step::kTick) {
      ++(ctx.state.run.AbortCode > 0 ? supervisionAborts : finished);
    }
    if (!before.running && ctx.state.run.Running) ++started;
  }
  // The sequence did what it is for: tests started and some ran to their end.
  EXPECT_GT(started, 0);
  EXPECT_GT(finished, 0);
  RecordProperty("tests_finished", finished);
  RecordProperty("supervision_aborts", supervisionAborts);
}


// Driver routines a random test sees, with the highest call number worth failing and the
// least distance between two failures.
constexpr testing::FailingRoutine kFailingRoutines[] = {
    {"daqAdcTransferBufData", 150, 1}, {"daqAdcTransferGetStat", 150, 1}, {"daqIOWrite", 15000, 300},
    {"daqIORead", 40, 1},              {"daqAdcArm", 20, 1},              {"daqAdcSetAcq", 20, 1},
    {"daqAdcSetScan", 20, 1},          {"daqAdcSetFreq", 20, 1},          {"daqAdcTransferStart", 20, 1},
    {"daqSetTriggerEvent", 40, 1},     {"daqAdcTransferStop", 20, 1},     {"daqAdcDisarm", 20, 1},
    {"daqDacWaveArm", 2, 1}};

class FailingDriverSequenceTest : public RunSequenceTest {};

TEST_P(FailingDriverSequenceTest, InjectedDriverFailuresNeverLeaveTheShakerDriven) {
  const unsigned seed = GetParam();
  std::mt19937 rng(seed);
  const testing::Injection injection = testing::RandomInjection(rng, kFailingRoutines);
  UseSim({.cards = 1, .portC = 255, .fail = injection.FailSetting(), .icp = false});
  clock.SetSecondsSinceMidnight(36000.5);
  testing::CardWatch card{injection, {}, false, 0, {}};
  auto readLog = [&] {
    std::ifstream log(Folder() + "/daqx.log", std::ios::binary);
    log.seekg(logOffset_);
    std::string line;
    while (std::getline(log, line) && !log.eof()) {
      logOffset_ += static_cast<std::streamoff>(line.size() + 1);
      card.Line(line);
    }
  };
  std::vector<std::string> drivenBehindBox;
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    readLog();
    if (card.lastDrive > 0) drivenBehindBox.push_back(box.title + ": " + box.text);
  };
  StartProgram(ctx);
  forms.SetTimerEnabled("TimerStartup", false);
  ctx.Params(kParamTestDuration) = kTestSeconds;
  const std::string what = "seed " + std::to_string(seed) + ", failing " + injection.FailSetting();

  int started = 0;
  for (int index = 0; index < kSteps; ++index) {
    const Step step = RandomStep(rng);
    if (step.kind != Step::kTick) clock.Advance(std::uniform_int_distribution<std::uint32_t>(0, 99)(rng));
    const bool wasRunning = ctx.state.run.Running == 1.0f;
    try {
      Run(step);
    } catch (const std::exception& error) {
      FAIL() << what << ", step " << index << " (" << step.Describe() << ") escaped: " << error.what();
    }
    readLog();
    if (!wasRunning && ctx.state.run.Running == 1.0f) ++started;
    std::string wrong = CheckMarks() + card.wrong;
    card.wrong.clear();
    if (ctx.state.run.Running == 1.0f && !card.armed) wrong += "a test runs on an unarmed input; ";
    if (step.kind == Step::kTick && ctx.state.run.Running != 1.0f && card.lastDrive != 0) {
      wrong += "no test runs but the card holds drive word " + std::to_string(card.lastDrive) + "; ";
    }
    for (const std::string& box : drivenBehindBox) wrong += "driven behind the box " + box + "; ";
    drivenBehindBox.clear();
    ASSERT_EQ(wrong, "") << what << ", step " << index << " (" << step.Describe() << ")";
  }
  // Tests started, unless the card set-up failed: then every start is refused.
  if (ctx.board.CardsSetUp) {
    EXPECT_GT(started, 0) << what;
  } else {
    EXPECT_EQ(started, 0) << what;
  }
  RecordProperty("failing", injection.FailSetting());
}

INSTANTIATE_TEST_SUITE_P(Seeds, RunSequenceTest, ::testing::Values(1u, 2u, 3u, 7u, 9u, 42u, 100u, 2024u));
INSTANTIATE_TEST_SUITE_P(Seeds, FailingDriverSequenceTest, ::testing::Range(1u, 49u));

// No false abort after an operator's command: every run-time command, given at the pretest and
// at the full level, before and after the Abort Time Delay, on the simulated card and in demo
// mode, with the built-in profile and a 0.2 g rms one. For twice the delay after it no abort
// comes, and at its end the control stands at the level in force. Ticks on a fixed clock moved
// on by the tick's interval, so the delay's seconds pass at the machine's pace.
//
// The servo moves once a tick, the under-test check counts seconds: what a row judges is the
// ticks the delay holds. The built-in profile reaches its full level in about 12 ticks and runs
// at the program's own update interval (300 ms: 17 ticks in the delay); the 0.2 g rms profile
// needs up to about 50 and runs at 75 ms (67 in the delay). Each card tick simulates a whole
// block, so the built-in rows cost a quarter of the ticks they would at 75 ms.

constexpr float kAbortDelaySeconds = 5;  // the least the Abort Time Delay takes
constexpr double kLevelReachedDb = 2;      // the control this near the level in force

struct OperatorCommand {
  const char* name;
  std::function<void(RandomContext&, ScriptedDialogs&)> give;
  // A command with a way back: the test runs this long after `give`, then `back`.
  double heldSeconds = 0;
  std::function<void(RandomContext&)> back{};
};

const OperatorCommand kOperatorCommands[] = {
    {"PRE-", [](RandomContext& c, ScriptedDialogs&) { SelectPretest(c); }},
    {"FULL", [](RandomContext& c, ScriptedDialogs&) { SelectFulltest(c); }},
    {"ManualAndBack",
     [](RandomContext& c, ScriptedDialogs&) {
       TestControlModeClick(c, ControlModeItem::kManual);
       TestControlModeClick(c, ControlModeItem::kAverage);
     }},
    // Manual for as long as the Abort Time Delay, the servo standing, then back.
    {"ManualHeldAndBack", [](RandomContext& c, ScriptedDialogs&) { TestControlModeClick(c, ControlModeItem::kManual); },
     kAbortDelaySeconds, [](RandomContext& c) { TestControlModeClick(c, ControlModeItem::kAverage); }},
    // The test level's spin button: the level in force a step up or down.
    {"TestLevelUp", [](RandomContext& c, ScriptedDialogs&) { StepLevel(c, true); }},
    {"TestLevelDown", [](RandomContext& c, ScriptedDialogs&) { StepLevel(c, false); }},
    {"ClearAverages", [](RandomContext& c, ScriptedDialogs&) { ClearAverages(c); }},
    {"Metric", [](RandomContext& c, ScriptedDialogs&) { SystemUnitsClick(c, 1); }},
    {"PretestLevel",
     [](RandomContext& c, ScriptedDialogs& d) {
       d.QueueInput("9");
       TestPretestClick(c);
     }},
    {"ServoRateFast", [](RandomContext& c, ScriptedDialogs&) { TestRateClick(c, 3); }},
    {"Hold", [](RandomContext& c, ScriptedDialogs&) { HoldEqualization(c); }},
    {"HoldAndRun",
     [](RandomContext& c, ScriptedDialogs&) {
       HoldEqualization(c);
       StartEqualizing(c);
     }},
};

struct QuietRig {
  const char* name;
  bool demo;
  float profileGrms;  // 0: the built-in profile (8 g rms)
  int updateDivisor;  // the tick's interval: 24000 / (8 x divisor) ms at the default frequency range
};

void PrintTo(const QuietRig& rig, std::ostream* os) { *os << rig.name; }

class NoFalseAbortTest : public testing::RandomEngineTest,
                         public ::testing::WithParamInterface<std::tuple<QuietRig, int>> {
 protected:
  // The status panel counts the test time the under-test check reads.
  NoFalseAbortTest() { ctx.Attach(static_cast<RandomDisplay&>(panel_)); }

  void SetUp() override {
    const QuietRig& rig = std::get<0>(GetParam());
    if (!rig.demo) UseSim({.cards = 1, .portC = 255, .fail = {}, .icp = false});
    random.SetValues(testing::WhiteNoise((1 << 18) + 7));
    clock.SetSecondsSinceMidnight(36000.5);
    StartProgram(ctx);
    ASSERT_EQ(ctx.state.run.DemoMode, rig.demo ? 1.0f : 0.0f);
    units_ = static_cast<int>(ctx.Params(kParamUnits));
    forms.SetTimerEnabled("TimerStartup", false);
    forms.SetChecked("mnuTestAutoSave", false);
    forms.SetChecked("mnuTestAutoExport", false);
    ctx.Params(kParamTestDuration) = 3600;
    ctx.Params(kParamAbortDelay) = kAbortDelaySeconds;
    ctx.Params(kParamUpdateDivisor) = static_cast<float>(rig.updateDivisor);
    if (rig.profileGrms > 0) {
      // The built-in profile's shape, its levels scaled to the rms asked (levels go as its square).
      const double scale = std::pow(rig.profileGrms / 8.0, 2);
      for (int k = 1; k <= 4; ++k) ctx.state.profile.BreakpointLevel(k) *= static_cast<float>(scale);
      ReinitializeControl(ctx);
    }
  }

  // One tick; false once the test stopped.
  bool Tick() {
    clock.Advance(static_cast<std::uint32_t>(TickIntervalMs(ctx.Params)));
    OnUpdateTimer(ctx);
    return ctx.state.run.Running == 1.0f;
  }
  // Ticks while `more` holds, for at most `seconds` of the test clock; false once the test stopped.
  bool TicksWhile(const std::function<bool()>& more, double seconds) {
    const std::uint32_t until = clock.Milliseconds() + static_cast<std::uint32_t>(seconds * 1000);
    while (more() && clock.Milliseconds() < until) {
      if (!Tick()) return false;
    }
    return true;
  }
  // The test time since the newest level the under-test holds the control to began.
  double SinceUnderTestFrom() const {
    const TestClock& c = ctx.state.testClock;
    return c.UnderTestLines.empty() ? 0.0 : c.ElapsedSeconds - c.UnderTestLines.back().since;
  }
  std::string Stopped() const { return "the test stopped: " + ctx.state.run.AbortText; }

  int units_ = 0;  // the units the profile was made in
  PanelView panel_{ctx};
};

// `when`: bit 0 the full level (else the pretest), bit 1 after the Abort Time Delay (else before
// it). The pretest before the delay is the test's first ticks, before its automatic switch; the
// pretest after the delay is the one PRE- takes a test down to once the delay has passed.
TEST_P(NoFalseAbortTest, NoAbortForTwiceTheDelayAndTheLevelInForceReached) {
  const int when = std::get<1>(GetParam());
  const bool atFull = (when & 1) != 0, afterDelay = (when & 2) != 0;
  const RunState& run = ctx.state.run;
  for (const OperatorCommand& command : kOperatorCommands) {
    SCOPED_TRACE(std::string(command.name) + (atFull ? " at the full level" : " at the pretest") +
                 (afterDelay ? ", after the delay" : ", before the delay"));
    AbortTest(ctx);
    SystemUnitsClick(ctx, units_);
    TestControlModeClick(ctx, ControlModeItem::kAverage);
    TestRateClick(ctx, 2);
    dialogs.QueueInput("6");
    TestPretestClick(ctx);
    dialogs.messages.clear();
    StartTest(ctx);
    ASSERT_EQ(run.Running, 1.0f);
    ASSERT_TRUE(Tick()) << Stopped();
    if (atFull || afterDelay) {
      ASSERT_TRUE(TicksWhile([&] { return run.FullTestFlag != 1.0f; }, kAbortDelaySeconds)) << Stopped();
      ASSERT_EQ(run.FullTestFlag, 1.0f) << "the full level was not reached";
    }
    if (afterDelay) {
      ASSERT_TRUE(TicksWhile([&] { return SinceUnderTestFrom() <= kAbortDelaySeconds + 0.5; }, 4 * kAbortDelaySeconds))
          << Stopped();
      if (!atFull) SelectPretest(ctx);
    }
    ASSERT_EQ(run.FullTestFlag == 1.0f, atFull) << "the level to give the command at was not reached";
    ASSERT_EQ(SinceUnderTestFrom() > kAbortDelaySeconds, afterDelay);
    command.give(ctx, dialogs);
    if (command.back) {
      EXPECT_TRUE(TicksWhile([] { return true; }, command.heldSeconds)) << Stopped() << " (before the way back)";
      if (run.Running != 1.0f) continue;
      command.back(ctx);
    }
    EXPECT_TRUE(TicksWhile([] { return true; }, 2 * kAbortDelaySeconds)) << Stopped();
    if (run.Running != 1.0f) continue;
    EXPECT_EQ(dialogs.messages.size(), 0u) << dialogs.messages.front().text;
    const LevelsAndServo& levels = ctx.state.levels;
    const double offDb = 20 * std::log10(std::max(levels.ControlRms, 1e-9f) / DemandedRms(levels));
    EXPECT_LT(std::fabs(offDb), kLevelReachedDb)
        << "control " << levels.ControlRms << " of " << levels.TargetRms << (run.FullTestFlag == 1.0f ? " (full)" : " (pretest)");
  }
}

constexpr int kDefaultDivisor = 10;  // 300 ms ticks
constexpr int kQuietDivisor = 40;    // 75 ms ticks

const QuietRig kQuietRigs[] = {{"Card", false, 0, kDefaultDivisor},
                               {"CardQuietProfile", false, 0.2f, kQuietDivisor},
                               {"Demo", true, 0, kDefaultDivisor},
                               {"DemoQuietProfile", true, 0.2f, kQuietDivisor}};

INSTANTIATE_TEST_SUITE_P(Rows, NoFalseAbortTest, ::testing::Combine(::testing::ValuesIn(kQuietRigs), ::testing::Range(0, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<QuietRig, int>>& info) {
                           const int when = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + ((when & 1) ? "Full" : "Pretest") +
                                  ((when & 2) ? "AfterDelay" : "BeforeDelay");
                         });

}  // namespace
}  // namespace qor8
