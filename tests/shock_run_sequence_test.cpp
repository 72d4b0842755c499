// Qor8Mok's run commands in seeded random order on the simulated card: timer ticks on a fixed
// clock mixed with the run buttons and the abort picture, keys, mailbox records and remote
// inputs. After every step the marks and buttons show at most one phase, the pulse count stays
// below the sequence's while one fires, and the drive on the card is 0 whenever nothing runs (and at every box),
// never above full drive. The same sequences run again with a driver routine failing at some
// calls or from one on: the drive is 0 at every box, no pulse fires while one is open (the
// timers fire behind it), none at a word above full drive, and after a driver failure's box (or
// any box that leaves nothing running) none until the next start command. A failure names the
// seed, the step and the steps before it. Then no false abort after an operator's command
// (below).

#include <gtest/gtest.h>

#include <QPushButton>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include "shock/engine/remote_commands.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/run_sequence.h"
#include "shock/engine/shock_ports.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "shock/engine/testing/shock_test_support.h"
#include "shock/ui/settings_menus.h"
#include "shock/ui/setup_menu.h"
#include "tests/driver_failures.h"
#include "tests/shock_program_fixture.h"

namespace qor8 {
namespace {

constexpr int kSteps = 250;
constexpr int kPulses = 3;  // a short sequence, so runs reach their end

// One step: a tick of every running timer, a click, a key, a mailbox record or port C.
struct Step {
  enum Kind { kTick, kClick, kKey, kMailbox, kRemote } kind = kTick;
  char letter = 0;   // click (E, P, S, A for the abort picture) or key
  int code = 0;      // mailbox command, or port C
  std::string text;  // mailbox key text

  std::string Describe() const {
    switch (kind) {
      case kTick: return "tick";
      case kClick: return std::string("click ") + letter;
      case kKey: return std::string("key '") + letter + "'";
      case kMailbox: return "mailbox " + std::to_string(code) + " \"" + text + "\"";
      case kRemote: return "port C " + std::to_string(code);
    }
    return {};
  }
};

Step RandomStep(std::mt19937& rng) {
  static const std::string kClicks = "EPSA";
  static const std::string kKeys = "AaEeJjPpSsTtXxYy?";
  static const int kCodes[] = {0, 1, 2, 3, 4, 5, 17, 19};
  auto pick = [&](const std::string& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  const int draw = std::uniform_int_distribution<int>(0, 99)(rng);
  Step step;
  if (draw < 55) return step;
  if (draw < 75) {
    step.kind = Step::kClick;
    step.letter = pick(kClicks);
  } else if (draw < 85) {
    step.kind = Step::kKey;
    step.letter = pick(kKeys);
  } else if (draw < 93) {
    step.kind = Step::kMailbox;
    step.code = kCodes[std::uniform_int_distribution<int>(0, 7)(rng)];
    if (std::uniform_int_distribution<int>(0, 2)(rng) == 0) step.text = std::string(1, pick(kKeys));
  } else {
    // Mostly one input active (or none), sometimes several.
    step.kind = Step::kRemote;
    const int bit = std::uniform_int_distribution<int>(0, 5)(rng);
    step.code = bit < 4 ? 0xFF & ~(1 << bit) : bit == 4 ? 0xFF : 0xF0 | std::uniform_int_distribution<int>(0, 15)(rng);
  }
  return step;
}

// Whether the step may start a phase or fire a pulse: a run button, a key E, P or S, a mailbox
// record with such an action or key, or port C with such an input low.
bool StartsSomething(const Step& step) {
  const auto startKey = [](char key) { return key == 'E' || key == 'P' || key == 'S' || key == 'e' || key == 'p' || key == 's'; };
  switch (step.kind) {
    case Step::kTick: return false;
    case Step::kClick: return step.letter != 'A';
    case Step::kKey: return startKey(step.letter);
    case Step::kMailbox: {
      const int action = step.code & 7;
      return action == 1 || action == 3 || action == 4 || (!step.text.empty() && startKey(step.text[0]));
    }
    case Step::kRemote: return (step.code & 0x0D) != 0x0D;
  }
  return false;
}

class ShockRunSequenceTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  // Reads the lines the card logged since the last look: the last drive word on card 0, the
  // highest, and the pulses fired (output triggers on card 0).
  void ReadLog() {
    std::ifstream log(Folder() + "/daqx.log", std::ios::binary);
    log.seekg(logOffset_);
    std::string line;
    while (std::getline(log, line)) {
      if (log.eof()) break;  // keep a line still being written for the next look
      logOffset_ = log.tellg();
      if (line.rfind("daqDacWaveSoftTrig 0 ", 0) == 0) {
        ++triggers_;
        if (lastWord_ > testing::kFullDriveWord) firedAbove_ = lastWord_;
        continue;
      }
      if (line.rfind("REG24 0 ", 0) != 0) continue;
      const auto f = testing::Fields(line);
      if (f.size() == 4) lastWord_ = std::stoi(f[2]);
      highest_ = std::max(highest_, lastWord_);
    }
  }
  int DriveWordNow() {
    ReadLog();
    return lastWord_;
  }
  int TriggersNow() {
    ReadLog();
    return triggers_;
  }
  // Each running timer fires once, in the order of their intervals' ends.
  void FireRunningTimers() {
    FrmMok& frm = Window();
    if (frm.Timer3().isActive()) Poll();
    if (frm.Timer2().isActive()) Repeat();
    if (frm.Timer1().isActive()) {
      clock.Advance(static_cast<std::uint32_t>(frm.Timer1().interval()));
      frm.SettlingTick();
    }
  }

  void Take(const Step& step) {
    FrmMok& frm = Window();
    switch (step.kind) {
      case Step::kTick: FireRunningTimers(); break;
      case Step::kClick:
        if (step.letter == 'A') {
          QMetaObject::invokeMethod(frm.findChild<QObject*>("Image3"), "Clicked", Qt::DirectConnection);
        } else {
          const char* button = step.letter == 'E' ? "cmdEqual" : step.letter == 'P' ? "cmdPreTest" : "cmdStart";
          frm.findChild<QPushButton*>(button)->click();
        }
        break;
      case Step::kKey:
        frm.Guard([&] { HandleKeyCommand(Ctx(), static_cast<std::int16_t>(step.letter)); });
        break;
      case Step::kMailbox:
        Post(step.code, step.text);
        Poll();
        break;
      case Step::kRemote:
        testing::SetSimulatedPortC(step.code);
        Poll();
        break;
    }
  }

  // What must hold after every step; the broken rule, or empty. With driver calls failing, a
  // port write that failed part way may latch a word above full drive: then no pulse may fire
  // at it.
  std::string Broken(bool failing = false) {
    FrmMok& frm = Window();
    int marked = 0;
    for (int k = 0; k < 3; ++k) {
      const bool checked = frm.Checked(kRunItems[k]);
      marked += checked ? 1 : 0;
      const Rgb color = frm.ForeColor(kRunButtons[k]);
      if ((color.r == 255) != checked) return std::string(kRunButtons[k]) + " red unlike its mark";
    }
    if (marked > 1) return "more than one phase marked";
    if (frm.Visible("imgSine") != (marked == 1)) return "the run lamp unlike the marks";
    // A sequence at its count ends; pulses fired by keys outside one go on counting.
    const float count = Ctx().state.run.ShockCount;
    const bool firing = frm.Checked("mnuRunPretest") || frm.Checked("mnuRunStart");
    if (count < 0 || (firing && count >= kPulses) || count != static_cast<float>(static_cast<int>(count))) {
      return "pulse count " + std::to_string(count);
    }
    const int word = DriveWordNow();
    if (!failing && highest_ > testing::kFullDriveWord) return "drive word above full drive: " + std::to_string(highest_);
    if (firedAbove_ > 0) return "fired at drive word " + std::to_string(firedAbove_);
    if (marked == 0 && word > 0) return "driven while nothing runs: " + std::to_string(word);
    for (; boxesChecked_ < shown.size(); ++boxesChecked_) {
      if (shown[boxesChecked_].driveWord > 0) return "driven behind the box " + shown[boxesChecked_].text;
    }
    return {};
  }

  // The program on the simulated card (one card, `fail` failing), its profile's sequences short;
  // from here on every drive word it latches counts, and each box notes the word on the card.
  void LaunchOnCard(const std::string& fail = {}) {
    UseSimCard({.cards = 1, .fail = fail});
    WriteDefaultProfile({.pulses = kPulses, .remoteInputs = true});
    Launch();
    // The start-up's card set-up latches its attenuator word for a pulse it plays with an empty
    // output buffer.
    DriveWordNow();
    lastWord_ = highest_ = 0;
    dialogs.onMessage = [this](const std::string& text, const std::string&) { shown.push_back({text, DriveWordNow()}); };
  }

  // Runs `kSteps` seeded steps through `take`, which says what is wrong after each (empty:
  // nothing); the first wrong step fails the test with `what` and the steps before it.
  void RunSteps(std::mt19937& rng, const std::string& what, const std::function<std::string(const Step&)>& take) {
    std::deque<std::string> recent;
    for (int n = 0; n < kSteps; ++n) {
      const Step next = RandomStep(rng);
      recent.push_back(next.Describe());
      if (recent.size() > 8) recent.pop_front();
      const std::string broken = take(next);
      if (!broken.empty()) {
        std::ostringstream steps;
        for (const auto& s : recent) steps << "\n  " << s;
        FAIL() << what << ", step " << n << ": " << broken << "; the last steps:" << steps.str();
      }
    }
  }
  int Highest() const { return highest_; }

 private:
  std::streamoff logOffset_ = 0;
  int lastWord_ = 0;
  int highest_ = 0;
  int triggers_ = 0;
  int firedAbove_ = 0;
  std::size_t boxesChecked_ = 0;
};

// A seed whose walk holds the abort input at every start that could have equalized: it never
// drives, and shows that nothing fires while the abort is held.
constexpr unsigned kAbortHeldAtEveryStart = 4;

TEST_P(ShockRunSequenceTest, MarksCountAndDriveHoldAtEveryStep) {
  LaunchOnCard();
  std::mt19937 rng(GetParam());
  bool abortHeld = false;
  RunSteps(rng, "seed " + std::to_string(GetParam()), [&](const Step& step) {
    const int triggers = TriggersNow();
    Take(step);
    // Port C set by a step is polled within it: from then on, while the abort input is held,
    // nothing fires (not an equalization's passes, not a pulse a key or the mailbox asks for).
    if (abortHeld && TriggersNow() > triggers) return std::string("fired while the abort input was held");
    if (step.kind == Step::kRemote) abortHeld = (step.code & 2) == 0;
    return Broken();
  });
  if (GetParam() != kAbortHeldAtEveryStart) {
    EXPECT_GT(Highest(), 0) << "the sequence never drove the card";
  }
}

// The walks of seeds 1, 2, 3 and 6 drive the card; seed 4's holds the abort at every start.
INSTANTIATE_TEST_SUITE_P(Seeds, ShockRunSequenceTest, ::testing::Values(1u, 2u, 3u, 6u, kAbortHeldAtEveryStart));

// Driver routines a shock sequence may see fail: each of a pulse's set-up, triggers, status,
// read and disarms about once a pulse, port C once a poll, the port writes of the drive word and
// the set-up about 150 a pulse (so a second failure comes in another pulse).
constexpr testing::FailingRoutine kFailingRoutines[] = {
    {"daqAdcTransferBufData", 300, 1}, {"daqAdcTransferGetStat", 300, 1}, {"daqAdcSoftTrig", 300, 1},
    {"daqDacWaveSoftTrig", 300, 1},    {"daqAdcArm", 300, 1},             {"daqAdcSetScan", 300, 1},
    {"daqDacWaveArm", 300, 1},         {"daqAdcDisarm", 300, 1},          {"daqIORead", 150, 1},
    {"daqIOWrite", 15000, 300}};

class FailingDriverShockSequenceTest : public ShockRunSequenceTest {};

TEST_P(FailingDriverShockSequenceTest, NothingFiresBehindABoxOrAfterAFailureUntilTheNextStart) {
  const unsigned seed = GetParam();
  std::mt19937 rng(seed);
  testing::Injection injection = testing::RandomInjection(rng, kFailingRoutines);
  // Every third sequence: the routine fails for good from that call on (port writes excepted,
  // or the drive word could never be taken off).
  if (seed % 3 == 0 && injection.routine != "daqIOWrite") {
    const int first = injection.calls.front();
    injection.calls.clear();
    for (int call = first; call < first + 400; ++call) injection.calls.push_back(call);
  }
  const std::string what = "seed " + std::to_string(seed) + ", failing " + injection.routine + " from call " +
                           std::to_string(injection.calls.front());
  LaunchOnCard(injection.FailSetting());
  // Behind every box: the timers fire, and nothing may fire with them. A driver failure's box
  // (or any box that leaves nothing running) stops the pulses until the next start command.
  std::string behindBoxes;
  int triggersAtStop = TriggersNow();  // nothing fires before a start
  static_cast<ScriptedDialogs&>(dialogs).onMessage = [&](const ShownMessageBox& box) {
    const int triggers = TriggersNow();
    FireRunningTimers();
    if (TriggersNow() > triggers) behindBoxes += "fired behind the box " + box.text + "; ";
    const bool failure = box.title == "Error!";
    if (failure && Running()) behindBoxes += "a phase runs on behind the failure box " + box.text + "; ";
    if (failure || !Running()) triggersAtStop = TriggersNow();
  };
  RunSteps(rng, what, [&](const Step& step) {
    if (StartsSomething(step)) triggersAtStop = -1;
    Take(step);
    std::string broken = Broken(true) + behindBoxes;
    behindBoxes.clear();
    if (triggersAtStop >= 0 && TriggersNow() > triggersAtStop) broken += "fired after a stop without a start";
    // A start that leaves something running (after a box of the same step, say) lets it fire.
    if (StartsSomething(step) && Running()) triggersAtStop = -1;
    if (triggersAtStop < 0 && !Running()) triggersAtStop = TriggersNow();
    return broken;
  });
  RecordProperty("failing", injection.FailSetting());
}

INSTANTIATE_TEST_SUITE_P(Seeds, FailingDriverShockSequenceTest, ::testing::Range(1u, 25u));

// No false abort after an operator's command: every command that changes the level in force or
// the control between the pulses of a repetitive sequence (the test and pretest levels, the
// phase, the control mode, the units, the keys), given in the pretest and in the full-level
// sequence, on the simulated card and in demo mode, with the built-in 15 g pulse and a quiet
// 0.5 g one (the least amplitude the set-up takes). The shock controller has no abort delay: for
// the three pulses of the phase that follow the command no abort comes, and the last one's
// response peak stands within 2 dB of the level in force. A command that ends the sequence (a
// set-up change, the E key's equalization) is followed by the operator's start of the phase
// again, and an equalization where the system is no longer equalized. Timers run on the virtual
// clock.

constexpr float kBuiltInPulseG = 15;
constexpr float kQuietPulseG = 0.5f;
constexpr float kPretestDb = 6;
constexpr int kJudgedPulses = 3;
constexpr double kPulseLevelDb = 2;  // the response peak this near the level in force

struct ShockRig {
  const char* name;
  bool demo;
  float pulseG;
};

void PrintTo(const ShockRig& rig, std::ostream* os) { *os << rig.name; }

class ShockNoFalseAbortTest : public testing::ShockEngineTest,
                              public ::testing::WithParamInterface<std::tuple<ShockRig, bool>> {
 protected:
  void SetUp() override {
    const ShockRig& rig = std::get<0>(GetParam());
    if (!rig.demo) UseSim({.cards = 1});
    StartProgram(ctx);
    ASSERT_EQ(ctx.state.run.DemoMode, rig.demo ? 1.0f : 0.0f);
    ctx.Params(kParamRepetitionMode) = 2;
    forms.SetChecked("mnuShockRepRep", true);
    ctx.Params(kParamPulseCount) = 9999;
    dialogs.messages.clear();
  }

  bool AtFull() const { return std::get<1>(GetParam()); }
  // The pulse level the settings now ask for, g.
  double LevelInForce() const {
    return static_cast<double>(ctx.state.run.PulseLevelFactor) * ctx.state.pulse.TestLevel;
  }
  double OffDb() const {
    return 20 * std::log10(std::max(static_cast<double>(ctx.state.peaks.Response.Accel), 1e-6) / LevelInForce());
  }
  void Note(const std::string& step) {
    recent_.push_back(step);
    if (recent_.size() > 6) recent_.pop_front();
  }
  std::string Where() const {
    std::string text = dialogs.messages.empty() ? std::string(" no box") : " box \"" + dialogs.messages.front().text + "\"";
    text += "; the last steps:";
    for (const std::string& step : recent_) text += "\n  " + step;
    return text;
  }

  // Runs the timers until a sequence fires `count` pulses, starting the `full` or the pretest
  // sequence as the operator would whenever nothing runs (after a set-up change, after the
  // equalization a start turned into). False at the first box.
  bool Pulses(int count, bool full) {
    for (int fired = 0, ticks = 0; fired < count && ticks < 4 * count + 4; ++ticks) {
      if (!RunInProgress(ctx)) {
        full ? StartFullLevelTest(ctx) : StartPretest(ctx);
        Note(full ? "Start" : "Pretest");
      }
      const bool firing = (forms.Checked("mnuRunStart") || forms.Checked("mnuRunPretest")) &&
                          ctx.state.run.EqualizedFlag == 1.0f;
      const std::size_t before = timers.fired.size();
      while (timers.fired.size() == before && RunInProgress(ctx) && dialogs.messages.empty()) timers.Advance(100);
      if (!dialogs.messages.empty()) return false;
      if (firing && timers.fired.size() > before) {
        ++fired;
        std::ostringstream pulse;
        pulse.precision(4);
        pulse << (ctx.state.run.PulseLevelFactor == 1.0f ? "full-level" : "pretest") << " pulse: peak "
              << ctx.state.peaks.Response.Accel << " g of " << LevelInForce() << " g, drive "
              << ctx.state.pulse.DriveLevel << ", gain " << ctx.Params(kParamSystemGain);
        Note(pulse.str());
      } else if (!RunInProgress(ctx)) {
        Note("equalized");
      }
    }
    return true;
  }

  // The test level, the pretest level, the units and the control mode as each row starts; an
  // equalization when the system is no longer equalized.
  void Reset(float pulseG) {
    AbortTest(ctx);
    SystemUnitsClick(ctx, 0);
    TestControlModeClick(ctx, 0);
    dialogs.QueueInput(std::to_string(pulseG));
    ShockAmplitudeClick(ctx);
    dialogs.QueueInput(std::to_string(kPretestDb));
    TestPretestClick(ctx);
    if (ctx.state.run.EqualizedFlag != 1.0f) {
      StartEqualization(ctx);
      timers.Advance(3000);
    }
  }

  testing::ShockTimers timers{ctx, forms};
  std::deque<std::string> recent_;
};

struct ShockCommand {
  const char* name;
  void (*give)(ShockContext&, ScriptedDialogs&, float pulseG);
  // A command with a way back: the sequence fires this many pulses after `give`, then `back`.
  int heldPulses = 0;
  void (*back)(ShockContext&) = nullptr;
};

// Manual chosen: the one box that says the level it fires at, taken before the sequence goes on.
void ChooseManual(ShockContext& c, ScriptedDialogs& d) {
  TestControlModeClick(c, 1);
  ASSERT_EQ(d.messages.size(), 1u);
  EXPECT_EQ(d.messages[0].title, " Manual");
  d.messages.clear();
}

const ShockCommand kShockCommands[] = {
    {"TestLevel",
     [](ShockContext& c, ScriptedDialogs& d, float pulseG) {
       d.QueueInput(std::to_string(2 * pulseG));  // the test level doubled
       ShockAmplitudeClick(c);
     }},
    {"PretestLevel",
     [](ShockContext& c, ScriptedDialogs& d, float) {
       d.QueueInput("3");
       TestPretestClick(c);
     }},
    {"PRE-", [](ShockContext& c, ScriptedDialogs&, float) { StartPretest(c); }},
    {"FULL", [](ShockContext& c, ScriptedDialogs&, float) { StartFullLevelTest(c); }},
    {"ManualAndBack",
     [](ShockContext& c, ScriptedDialogs& d, float) {
       ChooseManual(c, d);
       TestControlModeClick(c, 0);
     }},
    // Manual for three pulses of the sequence, then back.
    {"ManualHeldAndBack", [](ShockContext& c, ScriptedDialogs& d, float) { ChooseManual(c, d); }, 3,
     [](ShockContext& c) { TestControlModeClick(c, 0); }},
    {"Metric", [](ShockContext& c, ScriptedDialogs&, float) { SystemUnitsClick(c, 1); }},
    {"KeyE", [](ShockContext& c, ScriptedDialogs&, float) { HandleKeyCommand(c, 'E'); }},
    {"KeyP", [](ShockContext& c, ScriptedDialogs&, float) { HandleKeyCommand(c, 'P'); }},
    {"KeyS", [](ShockContext& c, ScriptedDialogs&, float) { HandleKeyCommand(c, 'S'); }},
    {"KeyJ", [](ShockContext& c, ScriptedDialogs&, float) { HandleKeyCommand(c, 'J'); }},
};

TEST_P(ShockNoFalseAbortTest, NoAbortForThreePulsesAndTheLevelInForceReached) {
  const float pulseG = std::get<0>(GetParam()).pulseG;
  for (const ShockCommand& command : kShockCommands) {
    SCOPED_TRACE(std::string(command.name) + (AtFull() ? " in the full-level sequence" : " in the pretest sequence"));
    recent_.clear();
    Reset(pulseG);
    ASSERT_EQ(ctx.state.run.EqualizedFlag, 1.0f) << forms.Caption("lblStatus") << Where();
    dialogs.messages.clear();
    ASSERT_TRUE(Pulses(2, AtFull())) << "a box before the command:" << Where();
    Note(command.name);
    command.give(ctx, dialogs, pulseG);
    if (command.back) {
      if (!Pulses(command.heldPulses, AtFull())) {
        ADD_FAILURE() << "a box before the way back:" << Where();
        continue;
      }
      Note("back");
      command.back(ctx);
    }
    // The sequence the command leaves in force: PRE- and FULL (or the S key) choose it.
    const std::string name = command.name;
    const bool full = name == "PRE-" ? false : (name == "FULL" || name == "KeyS" ? true : AtFull());
    EXPECT_TRUE(Pulses(kJudgedPulses, full)) << "a box after the command:" << Where();
    if (!dialogs.messages.empty()) continue;
    EXPECT_EQ(ctx.state.run.PulseLevelFactor == 1.0f, full) << "not a pulse of the sequence in force:" << Where();
    EXPECT_LT(std::fabs(OffDb()), kPulseLevelDb) << "the level in force not reached:" << Where();
  }
}

const ShockRig kShockRigs[] = {{"Card", false, kBuiltInPulseG},
                               {"CardQuietPulse", false, kQuietPulseG},
                               {"Demo", true, kBuiltInPulseG},
                               {"DemoQuietPulse", true, kQuietPulseG}};

INSTANTIATE_TEST_SUITE_P(Rows, ShockNoFalseAbortTest, ::testing::Combine(::testing::ValuesIn(kShockRigs), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ShockRig, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Full" : "Pretest");
                         });

}  // namespace
}  // namespace qor8
