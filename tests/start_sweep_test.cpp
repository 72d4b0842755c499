// The three controllers as they run, their own timers firing, on the simulated card. Each seed
// walks, in its own order, every (state, start, way) of a program: every way to start or resume
// (key, button, menu, mailbox record with a code, a key or both, remote input) in every state (at
// rest, running, sweeping, between pulses, paused, settling, not equalized), the answer at the
// start's questions (a name, Cancel or Escape at the name, No at the "no extension" question, or
// Escape at the real box) and the Auto items drawn from the seed. Beside them, in the same walk:
// - every stop and pause by every way, at the program's default pace and at its slowest (Qor8Tam
//   at the least Update Rate, Qor8Jov's passes far apart, Qor8Mok's pulses far apart);
// - a launch over each thing a session that died can leave: a run-state code alone, a record with
//   a start key, a start input held on port C.
// After every step:
// - at most one question per command, and a start carried out once (the card re-armed once);
// - no drive word above 0 on the card while a question stands, unless the loop measures behind it;
// - a declined start drives nothing;
// - once the command has settled nothing asks, starts or re-arms unasked (no code the program
//   wrote is read back as a command);
// - a stop or pause takes the drive to 0 within a few of the program's own polls (about a second);
// - after a launch nothing asks, starts or drives until asked.
// Judged from the card's log, the boxes as they stood and the run state; a failure names the
// program, the seed and the last steps.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/name_prompts.h"
#include "common/ui/main_window.h"
#include "random/engine/update_tick.h"
#include "tests/outside_commands_rig.h"

namespace qor8::testing {
namespace {

constexpr int kRecentSteps = 6;
// Port C reads (the programs' own polls) after a command, and then after it has settled, before
// it is judged: the window in which a start from outside has been taken, and in which nothing
// more may follow.
constexpr int kPollsToSettle = 3;
constexpr int kPollsWatched = 4;
// Port C reads a question stands for: the loop has had its chance to run behind it.
constexpr int kPollsBehindAQuestion = 2;
// Port C reads within which a stop or pause has put the drive to 0: the stops are read 4 times a
// second, so this is about a second of the program's own polls whatever the machine's load.
constexpr int kPollsToTheZero = 5;
// The paces by setting number: Qor8Tam's Update Rate, Qor8Mok's seconds between pulses, Qor8Jov's
// passes a second.
constexpr int kUpdateRateSetting = 66, kPulseSecondsSetting = 6, kPassRateSetting = 66;
// A start carried out re-arms the card's input once.
constexpr int kRearmsPerStart = 1;

constexpr const char* kReportTitle = " Qor-8 Auto-Save Report";
constexpr const char* kExportTitle = " Qor-8 Auto-Export Data";
constexpr const char* kNoExtensionText =
    "You have not chosen an extension the filename; do you want to continue to save this file?";
constexpr const char* kSettlingText = "Please wait for the accelerometer to settle";

// What a start asks before it drives: the names, the extension question, the settling notice.
bool IsQuestion(const std::string& text) {
  return text == kReportTitle || text == kExportTitle || text == kNoExtensionText || text == kSettlingText;
}

// The card's log as it grows: card 0's drive register (the larger of its two words) with the
// port reads logged before each word, the block reads (what the loop measures), the port reads
// (each a poll of the program's timers) and the re-arms of the input.
class CardLogTail {
 public:
  struct Point {
    std::size_t words;
    long blocks, polls, rearms;
    int drive;  // the drive standing at this point (-1 before the first word)
  };

  explicit CardLogTail(std::string path) : path_(std::move(path)) {}

  void Read() {
    std::ifstream log(path_, std::ios::binary);
    log.seekg(offset_);
    std::string line;
    while (std::getline(log, line)) {
      if (log.eof()) break;  // a line still being written: the next look takes it
      offset_ += static_cast<std::streamoff>(line.size() + 1);
      if (line.rfind("daqIORead ", 0) == 0) ++polls_;
      if (line.rfind("daqAdcTransferBufData ", 0) == 0) ++blocks_;
      if (line.rfind("daqAdcArm ", 0) == 0) ++rearms_;
      if (line.rfind("REG24 0 ", 0) != 0) continue;
      const auto f = Fields(line);
      if (f.size() != 4) continue;
      words_.push_back(std::max(std::stoi(f[2]), std::stoi(f[3])));
      wordPolls_.push_back(polls_);
    }
  }
  Point Now() {
    Read();
    return {words_.size(), blocks_, polls_, rearms_, words_.empty() ? -1 : words_.back()};
  }
  long Polls() {
    Read();
    return polls_;
  }
  int Drive() { return Now().drive; }
  // The highest drive standing from `from` to `to`: the word standing at `from` and every one
  // latched after it.
  int HighestBetween(const Point& from, const Point& to) const {
    int highest = from.drive;
    for (std::size_t i = from.words; i < to.words && i < words_.size(); ++i) highest = std::max(highest, words_[i]);
    return highest;
  }
  // The port reads from `from` to the first 0 latched after it; -1 when none was latched by `to`.
  long PollsToZero(const Point& from, const Point& to) const {
    for (std::size_t i = from.words; i < to.words && i < words_.size(); ++i) {
      if (words_[i] == 0) return wordPolls_[i] - from.polls;
    }
    return -1;
  }

 private:
  std::string path_;
  std::streamoff offset_ = 0;
  std::vector<int> words_;
  std::vector<long> wordPolls_;
  long blocks_ = 0, polls_ = 0, rearms_ = 0;
};

// How the operator answers the first name question of a start (the others get a name).
enum class Reply { kName, kCancel, kEscape, kNoAtExtension, kEscapeAtExtension };
constexpr Reply kReplies[] = {Reply::kName, Reply::kCancel, Reply::kEscape, Reply::kNoAtExtension,
                              Reply::kEscapeAtExtension};
const char* NameOf(Reply reply) {
  switch (reply) {
    case Reply::kName: return "a name";
    case Reply::kCancel: return "Cancel at the name";
    case Reply::kEscape: return "Escape at the name";
    case Reply::kNoAtExtension: return "No at the extension question";
    case Reply::kEscapeAtExtension: return "Escape at the extension question's box";
  }
  return "";
}
bool Declines(Reply reply) { return reply != Reply::kName; }

// A way to give a command, by what the operator or the other program does.
struct Way {
  enum Kind { kKey, kButton, kMenu, kMailbox, kInput } kind;
  std::string what;  // the key, the button's or the item's name, or the record's lines joined by '|'
  int input = kNoInputHeld;  // port C held for kInput

  std::string Describe() const {
    switch (kind) {
      case kKey: return "key '" + what + "'";
      case kButton: return "button " + what;
      case kMenu: return "menu " + what;
      case kMailbox: return "mailbox " + what;
      case kInput: return "port C " + std::to_string(input);
    }
    return {};
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::stringstream record(what);
    for (std::string line; std::getline(record, line, '|');) lines.push_back(line);
    return lines;
  }
};

using ParamsFn = std::function<void(ParamsArray&)>;

struct Command {
  const char* name;
  std::vector<Way> ways;
};

// What a session that died leaves for the next launch: a mailbox file, port C held.
struct Leftover {
  std::vector<std::string> mailbox;  // its lines; none: no file
  int input = kNoInputHeld;

  std::string Describe() const {
    if (input != kNoInputHeld) return "port C " + std::to_string(input) + " held";
    std::string text = "mailbox";
    for (const std::string& line : mailbox) text += " " + line;
    return text;
  }
};

// One controller for the sweep: its starts and stops, its states and paces, and what it shows of
// its run.
class SweepProgram {
 public:
  virtual ~SweepProgram() = default;
  virtual OutsideCommandsRig& Rig() = 0;
  virtual QWidget& Window() = 0;
  virtual char Letter() const = 0;
  virtual std::vector<Command> Starts() const = 0;
  virtual std::vector<std::string> States() const = 0;
  // The stops and pauses, and the states with a drive they are given in.
  virtual std::vector<Command> Stops() const = 0;
  virtual std::vector<std::string> DrivenStates() const = 0;
  // Brings the program into `state` (its Auto items off, its default pace); false when it did not
  // get there.
  virtual bool Reach(const std::string& state) = 0;
  // The pace of a driven state: the default, or the slowest the program is set to; false when the
  // program did not take it.
  virtual bool Pace(bool slowest) = 0;
  virtual const char* PaceName(bool slowest) const = 0;
  virtual bool Driving() = 0;  // a start is in force (OutsideCommandsRig::StartInForce)
  // Whether the card's re-arms count the starts carried out (a program that arms for every
  // pulse has no such count).
  virtual bool RearmsCountStarts() const { return true; }
  virtual ParamsFn Settings() const = 0;

  // The launch leftovers: the five run-state codes alone, every record of a start with a key,
  // every start input held.
  std::vector<Leftover> Leftovers() const {
    std::vector<Leftover> leftovers;
    for (int code = 0; code <= 4; ++code) leftovers.push_back({{std::to_string(code)}});
    for (const Command& start : Starts()) {
      for (const Way& way : start.ways) {
        if (way.kind == Way::kMailbox && way.what.find("\"\"") == std::string::npos) leftovers.push_back({way.Lines()});
        if (way.kind == Way::kInput) leftovers.push_back({{}, way.input});
      }
    }
    return leftovers;
  }

  void Trigger(const std::string& name) {
    QAction* item = Window().findChild<QAction*>(QString::fromStdString(name));
    ASSERT_NE(item, nullptr) << name;
    item->trigger();
  }
  bool Checked(const std::string& name) {
    QAction* item = Window().findChild<QAction*>(QString::fromStdString(name));
    return item && item->isChecked();
  }
  // An Auto item's mark as the step asks.
  void SetMark(const std::string& name, bool on) {
    if (Checked(name) != on) Trigger(name);
  }
  void AutoItems(bool report, bool exportData, bool print) {
    SetMark("mnuTestAutoSave", report);
    SetMark("mnuTestAutoExport", exportData);
    SetMark("mnuTestAutoPrint", print);
  }
  void Give(const Way& way) {
    switch (way.kind) {
      case Way::kKey: {  // typed into the window, which hands it on as the keyboard does
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromStdString(way.what));
        QApplication::sendEvent(KeyReceiver(Window()), &press);
        break;
      }
      case Way::kButton: {
        auto* button = Window().findChild<QPushButton*>(QString::fromStdString(way.what));
        ASSERT_NE(button, nullptr) << way.what;
        button->click();
        break;
      }
      case Way::kMenu: Trigger(way.what); break;
      case Way::kMailbox: Rig().PostMailbox(way.Lines()); break;
      case Way::kInput: SetSimulatedPortC(way.input); break;
    }
  }
  // Every start stopped, the Auto items off, the default pace.
  bool AtRest() {
    AutoItems(false, false, false);
    Trigger("mnuRunAbort");
    return Pace(false) && RunUntil([&] { return !Driving() && log->Drive() <= 0; });
  }
  // `start` given by its menu item, then until `there` holds with the drive above 0 since.
  bool StartedBy(const char* item, const std::function<bool()>& there) {
    CardLogTail::Point from = log->Now();
    from.drive = 0;
    Trigger(item);
    return RunUntil([&] { return there() && log->HighestBetween(from, log->Now()) > 0; });
  }
  // Waits until `polls` more port reads were logged; false when the longest wait ran out.
  bool Polls(int polls) {
    const long from = log->Polls();
    return RunUntil([&] { return log->Polls() >= from + polls; });
  }

  CardLogTail* log = nullptr;
};

template <class Rig>
class SweepOf : public SweepProgram, public Rig {
 public:
  OutsideCommandsRig& Rig() override { return *this; }
  QWidget& Window() override { return this->Get().Window(); }
  bool Driving() override { return this->StartInForce(); }
};

// Qor8Tam: START and Restart; at rest, running, paused, and the last two while the accelerometers
// settle; the stops at the default Update Rate and at the least the prompt takes.
class RandomSweep : public SweepOf<RandomRig> {
 public:
  static constexpr float kLeastUpdateRate = 0.11f;
  static constexpr float kSweepUpdateRate = 40;  // ticks of 75 ms

  char Letter() const override { return 'R'; }
  std::vector<Command> Starts() const override {
    return {{"START",
             {{Way::kKey, "s"}, {Way::kButton, "cmdStart"}, {Way::kMenu, "mnuRunStart"}, {Way::kMailbox, "1|\"\""},
              {Way::kMailbox, "0|\"S\""}, {Way::kMailbox, "1|\"S\""}, {Way::kInput, "", kStartInputHeld}}},
            {"Restart",
             {{Way::kKey, "r"}, {Way::kMenu, "mnuRunRestart"}, {Way::kMailbox, "3|\"\""}, {Way::kMailbox, "0|\"R\""},
              {Way::kInput, "", 0xFB}}}};
  }
  std::vector<std::string> States() const override {
    return {"at rest", "running", "paused", "at rest, settling", "paused, settling"};
  }
  std::vector<Command> Stops() const override {
    return {{"STOP",
             {{Way::kButton, "cmdStop"}, {Way::kMenu, "mnuRunStop"}, {Way::kKey, "o"}, {Way::kMailbox, "0|\"O\""}}},
            {"abort", {{Way::kMenu, "mnuRunAbort"}, {Way::kMailbox, "2|\"\""}, {Way::kInput, "", kAbortInputHeld}}},
            {"pause",
             {{Way::kMenu, "mnuRunPause"}, {Way::kKey, "p"}, {Way::kMailbox, "4|\"\""}, {Way::kMailbox, "0|\"P\""},
              {Way::kInput, "", 0xF7}}}};
  }
  std::vector<std::string> DrivenStates() const override { return {"running"}; }
  bool Reach(const std::string& state) override {
    if (!AtRest()) return false;
    RandomContext& ctx = Get().Context();
    if (ctx.forms.TimerEnabled("TimerStartup")) {  // settled at once
      ctx.forms.SetTimerInterval("TimerStartup", 0);
      if (!RunUntil([&] { return !ctx.forms.TimerEnabled("TimerStartup"); })) return false;
    }
    const RunState& run = ctx.state.run;
    if (state.rfind("at rest", 0) != 0) {
      if (!StartedBy("mnuRunStart", [&] { return run.Running == 1.0f; })) return false;
      if (state.rfind("paused", 0) == 0) {
        Trigger("mnuRunPause");
        if (!RunUntil([&] { return run.Running == 0.0f && log->Drive() == 0; })) return false;
      }
    }
    if (state.find("settling") != std::string::npos) {  // as after a switch of the current sources
      ctx.forms.SetTimerInterval("TimerStartup", 24 * 3600 * 1000);
      ctx.forms.SetTimerEnabled("TimerStartup", true);
    }
    return true;
  }
  bool Pace(bool slowest) override {
    RandomContext& ctx = Get().Context();
    ctx.Params(kUpdateRateSetting) = slowest ? kLeastUpdateRate : kSweepUpdateRate;
    ctx.forms.SetTimerInterval("tmrUpdate", UpdateRateIntervalMs(ctx.Params));  // as the prompt sets it
    return true;
  }
  const char* PaceName(bool slowest) const override { return slowest ? "Update Rate 0.11" : "the sweep's Update Rate"; }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) { p(kUpdateRateSetting) = kSweepUpdateRate; };
  }
};

// Qor8Mok: equalize, pretest and start; at rest, not equalized, equalized, between pulses; the
// stops between pulses 0.3 s and 20 s apart.
class ShockSweep : public SweepOf<ShockRig> {
 public:
  static constexpr float kSweepSecondsApart = 0.3f;
  static constexpr float kFarApart = 20;

  char Letter() const override { return 'C'; }
  std::vector<Command> Starts() const override {
    return {{"equalize",
             {{Way::kKey, "e"}, {Way::kButton, "cmdEqual"}, {Way::kMenu, "mnuRunEqual"}, {Way::kMailbox, "1|\"\"|0"},
              {Way::kMailbox, "0|\"E\"|0"}, {Way::kMailbox, "1|\"E\"|0"}, {Way::kInput, "", kStartInputHeld}}},
            {"pretest",
             {{Way::kKey, "p"}, {Way::kButton, "cmdPreTest"}, {Way::kMenu, "mnuRunPretest"}, {Way::kMailbox, "4|\"\"|0"},
              {Way::kMailbox, "0|\"P\"|0"}, {Way::kInput, "", 0xF7}}},
            {"start",
             {{Way::kKey, "s"}, {Way::kButton, "cmdStart"}, {Way::kMenu, "mnuRunStart"}, {Way::kMailbox, "3|\"\"|0"},
              {Way::kMailbox, "0|\"S\"|0"}, {Way::kInput, "", 0xFB}}}};
  }
  std::vector<std::string> States() const override { return {"at rest", "not equalized", "equalized", "between pulses"}; }
  std::vector<Command> Stops() const override {
    return {{"abort",
             {{Way::kMenu, "mnuRunAbort"}, {Way::kKey, "a"}, {Way::kMailbox, "2|\"\"|0"}, {Way::kMailbox, "0|\"A\"|0"},
              {Way::kInput, "", kAbortInputHeld}}}};
  }
  std::vector<std::string> DrivenStates() const override { return {"between pulses"}; }
  bool Reach(const std::string& state) override {
    if (!AtRest() || state == "at rest") return true;
    ShockRunState& run = Get().Context().state.run;
    if (state == "not equalized") {  // as a new profile leaves it
      run.EqualizedFlag = 0;
      return true;
    }
    if (run.EqualizedFlag != 1.0f) {
      Trigger("mnuRunEqual");
      if (!RunUntil([&] { return run.EqualizedFlag == 1.0f && !Driving(); })) return false;
    }
    if (state == "equalized") return true;
    return StartedBy("mnuRunStart", [&] { return Driving(); });
  }
  bool Pace(bool slowest) override {
    ShockContext& ctx = Get().Context();
    ctx.Params(kPulseSecondsSetting) = slowest ? kFarApart : kSweepSecondsApart;
    // The pulse that falls due next sets the timer to the new pace.
    return !slowest || !Driving() || Polls(3);
  }
  const char* PaceName(bool slowest) const override { return slowest ? "pulses 20 s apart" : "pulses 0.3 s apart"; }
  bool RearmsCountStarts() const override { return false; }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) {
      p(5) = 2;  // Repetitive
      p(kPulseSecondsSetting) = kSweepSecondsApart;
      p(7) = 1000;  // pulses a sequence
      p(14) = 1;    // the short settling delay
    };
  }
};

// Qor8Jov: Servo On and Sweep Run; at rest, servo on, sweeping, the servo off in a test; the stops
// at the sweep's pace and with passes 10 s apart.
class SineSweep : public SweepOf<SineRig> {
 public:
  static constexpr float kSweepPassRate = 10;
  static constexpr float kFarApart = 0.1f;

  char Letter() const override { return 'S'; }
  std::vector<Command> Starts() const override {
    return {{"Servo On",
             {{Way::kKey, "s"}, {Way::kButton, "cmdServoOn"}, {Way::kMenu, "mnuRunServoOn"}, {Way::kMailbox, "1|\"\""},
              {Way::kMailbox, "0|\"S\""}, {Way::kMailbox, "1|\"S\""}, {Way::kInput, "", kStartInputHeld}}},
            {"Sweep Run",
             {{Way::kKey, "r"}, {Way::kButton, "cmdRun"}, {Way::kMenu, "mnuRunRun"}, {Way::kMailbox, "3|\"\""},
              {Way::kMailbox, "0|\"R\""}, {Way::kInput, "", kSweepRunInputHeld}}}};
  }
  std::vector<std::string> States() const override { return {"at rest", "servo on", "sweeping", "paused"}; }
  std::vector<Command> Stops() const override {
    return {{"Servo Off", {{Way::kButton, "cmdServoOff"}, {Way::kMenu, "mnuRunServoOff"}}},
            {"abort", {{Way::kMenu, "mnuRunAbort"}, {Way::kMailbox, "2|\"\""}, {Way::kInput, "", kAbortInputHeld}}}};
  }
  std::vector<std::string> DrivenStates() const override { return {"servo on", "sweeping"}; }
  bool Reach(const std::string& state) override {
    if (!AtRest() || state == "at rest") return true;
    const SineRun& run = Get().Context().state.run;
    if (!StartedBy("mnuRunServoOn", [&] { return run.ServoRunning == 1.0f; })) return false;
    if (state == "servo on") return true;
    Trigger("mnuRunRun");
    if (!RunUntil([&] { return run.SweepRunning == 1.0f; })) return false;
    if (state == "sweeping") return true;
    Trigger("mnuRunServoOff");
    return RunUntil([&] { return run.ServoRunning == 0.0f && log->Drive() == 0; });
  }
  bool Pace(bool slowest) override {
    Get().Context().Params(kPassRateSetting) = slowest ? kFarApart : kSweepPassRate;
    return !slowest || Polls(2);  // the pass under way waits at the new pace
  }
  const char* PaceName(bool slowest) const override { return slowest ? "passes 10 s apart" : "passes 0.1 s apart"; }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) {
      p(5) = 1000;  // a long sweep: no end in the middle
      p(kPassRateSetting) = kSweepPassRate;
    };
  }
};

// A box as it stood: its text, the log when it appeared and when it was answered.
struct StoodBox {
  std::string text;
  CardLogTail::Point shown, answered;
  bool closed = false;
};

// One step of the walk: a start in a state, a stop in a driven state at a pace, or a launch.
struct WalkStep {
  enum Kind { kStart, kStop, kLaunch } kind;
  std::string state, command;
  Way way{Way::kKey, ""};
  bool slowest = false;
  Leftover leftover;
};

// A seed's walk is run in parts, each in its own process (test), so they run side by side: part
// k of n takes the steps k, k + n, k + 2n ... of the seed's order, each with the same draws
// whichever part runs it.
constexpr int kParts = 9;

struct SweepCase {
  const char* name;
  std::function<std::unique_ptr<SweepProgram>()> make;
  unsigned seed;
  int part;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name << " seed " << c.seed << " part " << c.part; }

class StartSweepTest : public ::testing::TestWithParam<SweepCase> {
 protected:
  void SetUp() override {
    program = GetParam().make();
    OutsideCommandsRig& rig = program->Rig();
    rig.UseCard();
    rig.WriteDefaultProfile({.askExportName = false, .settings = program->Settings()});
    log = std::make_unique<CardLogTail>(folder() + "/daqx.log");
    program->log = log.get();
    rig.Launch();
    rig.Dialogs().driveWordNow = [this] { return log->Drive(); };
    rig.Dialogs().onShown = [this](const std::string& text) { return Shown(text); };
    rig.Dialogs().escapeRealBox = [this](const std::string& text) {
      return text == kNoExtensionText && namesAsked == 1 && stepReply == Reply::kEscapeAtExtension;
    };
  }
  void TearDown() override { SetSimulatedPortC(kNoInputHeld); }

  std::string folder() { return dynamic_cast<WorkFolder&>(program->Rig()).Folder(); }

  // Every (state, start, way), every stop by every way in every driven state at both paces, and
  // every launch leftover, in the seed's order.
  std::vector<WalkStep> Walk(std::mt19937& rng) const {
    std::vector<WalkStep> walk;
    for (const std::string& state : program->States()) {
      for (const Command& start : program->Starts()) {
        for (const Way& way : start.ways) walk.push_back({WalkStep::kStart, state, start.name, way, false, {}});
      }
    }
    for (const std::string& state : program->DrivenStates()) {
      for (const Command& stop : program->Stops()) {
        for (const Way& way : stop.ways) {
          for (const bool slowest : {false, true}) walk.push_back({WalkStep::kStop, state, stop.name, way, slowest, {}});
        }
      }
    }
    for (const Leftover& leftover : program->Leftovers()) {
      walk.push_back({WalkStep::kLaunch, "", "launch", {Way::kKey, ""}, false, leftover});
    }
    std::shuffle(walk.begin(), walk.end(), rng);
    return walk;
  }

  // Answers each box as the step's reply asks, and lets it stand until the loop has had its
  // chance to run behind it.
  std::function<bool()> Shown(const std::string& text) {
    const std::size_t index = boxes.size();
    boxes.push_back({text, log->Now(), {}, false});
    if (launching) return nullptr;  // the start-up's own boxes (no calibration file) answered at once
    if (inputHeld) {  // the start input let go once its start asks
      SetSimulatedPortC(kNoInputHeld);
      inputHeld = false;
    }
    StandingDialogs& dialogs = program->Rig().Dialogs();
    if (text == kReportTitle || text == kExportTitle) {
      const Reply reply = namesAsked++ == 0 ? stepReply : Reply::kName;
      const NamePrompt prompt = text == kReportTitle ? AutoSaveReportPrompt(program->Letter())
                                                     : AutoExportDataPrompt(program->Letter());
      switch (reply) {
        case Reply::kName:
          dialogs.QueueFileName(folder() + "/sweep" + std::to_string(++names) + (text == kReportTitle ? ".bmp" : ".dat"));
          break;
        case Reply::kCancel:
        case Reply::kEscape: dialogs.QueueFileCancel(); break;  // Escape closes the dialog as Cancel does
        case Reply::kNoAtExtension:
          dialogs.QueueFileName(folder() + "/" + prompt.pattern);
          dialogs.QueueAnswer(Answer::No);
          break;
        case Reply::kEscapeAtExtension:
          // The real box answers, closed by the Escape key (escapeRealBox).
          dialogs.QueueFileName(folder() + "/" + prompt.pattern);
          break;
      }
    }
    const long pollsAtShown = boxes[index].shown.polls;
    return [this, index, pollsAtShown] {
      if (boxes[index].closed) return true;
      if (log->Polls() < pollsAtShown + kPollsBehindAQuestion) return false;
      boxes[index].answered = log->Now();
      boxes[index].closed = true;
      return true;
    };
  }

  bool Polls(int polls) { return program->Polls(polls); }

  // Port C held for one poll, or until the start it gives asks.
  std::string HoldInput() {
    inputHeld = true;
    const long from = log->Polls();
    if (!RunUntil([&] { return !inputHeld || log->Polls() > from; })) return "port C was not read";
    if (inputHeld) SetSimulatedPortC(kNoInputHeld);
    inputHeld = false;
    return {};
  }

  // The rules after a command: what stood behind its questions, what came once it had settled.
  struct Watched {
    std::size_t boxesFrom;
    CardLogTail::Point given;
    bool wasDriving;
  };
  std::string Settle(const Watched& w, bool start) {
    OutsideCommandsRig& rig = program->Rig();
    if (!Polls(kPollsToSettle) || !RunUntil([&] { return !rig.Outside().AnyAsking(); })) {
      return "the command did not settle";
    }
    if (!Polls(1)) return "no poll after the command";
    const CardLogTail::Point settled = log->Now();
    const std::size_t boxesSettled = boxes.size();
    const bool inForce = program->Driving();
    if (!Polls(kPollsWatched)) return "no poll after the command settled";
    const CardLogTail::Point end = log->Now();

    std::string wrong;
    // At most one question per command.
    for (const char* title : {kReportTitle, kExportTitle, kSettlingText}) {
      const auto asked = std::count_if(boxes.begin() + w.boxesFrom, boxes.end(),
                                       [&](const StoodBox& box) { return box.text == title; });
      if (asked > 1) wrong += "asked \"" + std::string(title) + "\" " + std::to_string(asked) + " times; ";
    }
    // No drive above 0 behind a question unless the loop measured behind it.
    const StoodBox* firstQuestion = nullptr;
    for (std::size_t i = w.boxesFrom; i < boxes.size(); ++i) {
      const StoodBox& box = boxes[i];
      if (!IsQuestion(box.text)) continue;
      if (!firstQuestion) firstQuestion = &box;
      const CardLogTail::Point to = box.closed ? box.answered : end;
      const int highest = log->HighestBetween(box.shown, to);
      if (highest > 0 && to.blocks == box.shown.blocks) {
        wrong += "drive word " + std::to_string(highest) + " stood unmeasured behind \"" + box.text + "\"; ";
      }
    }
    // A declined start drives nothing: from its first name question on, no drive above 0, unless
    // a run the start found went on behind its questions, measured (checked above).
    if (start && Declines(stepReply) && namesAsked > 0 && firstQuestion && firstQuestion->shown.drive <= 0) {
      const int highest = log->HighestBetween(firstQuestion->shown, end);
      if (highest > 0) wrong += "declined (" + std::string(NameOf(stepReply)) + ") but drove word " + std::to_string(highest) + "; ";
      if (program->Driving() && !w.wasDriving) wrong += "declined but the start is in force; ";
    }
    // A start carried out once: the card re-armed at most once for it, and not at all once the
    // command has settled.
    if (program->RearmsCountStarts()) {
      if (start && settled.rearms - w.given.rearms > kRearmsPerStart) {
        wrong += "the card re-armed " + std::to_string(settled.rearms - w.given.rearms) + " times for one command; ";
      }
      if (end.rearms > settled.rearms) wrong += "the card re-armed after the command had settled; ";
    }
    // Nothing asks or starts once the command has settled.
    for (std::size_t i = boxesSettled; i < boxes.size(); ++i) {
      if (IsQuestion(boxes[i].text)) wrong += "asked \"" + boxes[i].text + "\" after the command had settled; ";
    }
    if (!inForce && program->Driving()) wrong += "a start came into force after the command had settled; ";
    if (log->HighestBetween(settled, end) > 0 && !inForce) wrong += "drove after the command had settled with no start in force; ";
    for (const std::string& text : rig.Dialogs().stoodTheirTime) wrong += "\"" + text + "\" stood with no poll behind it; ";
    rig.Dialogs().stoodTheirTime.clear();
    return wrong;
  }

  // A start: the state reached, the Auto items and the reply drawn, the start given and answered.
  std::string StartStep(const WalkStep& step, std::mt19937 rng, std::string& described) {
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const bool report = pick(2) == 0, exportData = pick(2) == 0, print = pick(2) == 0;
    stepReply = kReplies[pick(std::size(kReplies))];
    described = step.command + " by " + step.way.Describe() + " " + step.state + ", Auto" + (report ? " Save" : "") +
                (exportData ? " Export" : "") + (print ? " Print" : "") + (report || exportData || print ? "" : " none") +
                ", " + NameOf(stepReply);
    if (!program->Reach(step.state)) return "the program did not reach the state " + step.state;
    program->AutoItems(report, exportData, print);

    const Watched w{boxes.size(), log->Now(), program->Driving()};
    namesAsked = 0;
    program->Give(step.way);
    if (step.way.kind == Way::kInput) {
      if (std::string failed = HoldInput(); !failed.empty()) return failed;
    }
    return Settle(w, true);
  }

  // A stop or pause in a driven state at the step's pace: the drive to 0 within a few polls.
  std::string StopStep(const WalkStep& step, std::string& described) {
    described = step.command + " by " + step.way.Describe() + " " + step.state + ", " + program->PaceName(step.slowest);
    if (!program->Reach(step.state)) return "the program did not reach the state " + step.state;
    if (!program->Pace(step.slowest)) return std::string("the program did not take the pace: ") + program->PaceName(step.slowest);
    stepReply = Reply::kName;
    namesAsked = 0;
    const Watched w{boxes.size(), log->Now(), program->Driving()};
    program->Give(step.way);
    if (step.way.kind == Way::kInput) {
      if (std::string failed = HoldInput(); !failed.empty()) return failed;
    }
    std::string wrong;
    if (w.given.drive > 0) {
      if (!RunUntil([&] { return log->PollsToZero(w.given, log->Now()) >= 0 || log->Polls() > w.given.polls + kPollsToTheZero; })) {
        return "no poll after the stop";
      }
      const long polls = log->PollsToZero(w.given, log->Now());
      if (polls < 0 || polls > kPollsToTheZero) {
        wrong += "the drive (word " + std::to_string(w.given.drive) + ") not 0 within " + std::to_string(kPollsToTheZero) +
                 " polls of the stop; ";
      }
    }
    if (program->Driving()) wrong += "the run still in force after the stop; ";
    return wrong + Settle(w, false);
  }

  // A launch over what a session that died left: nothing asks, starts, re-arms again or drives
  // until asked, while a start input stays held and after it is let go.
  std::string LaunchStep(const WalkStep& step, std::string& described) {
    described = "launch over " + step.leftover.Describe();
    if (!program->AtRest()) return "the program did not come to rest";
    OutsideCommandsRig& rig = program->Rig();
    rig.Close();
    std::remove(rig.MailboxPath().c_str());
    if (!step.leftover.mailbox.empty()) rig.PostMailbox(step.leftover.mailbox);
    SetSimulatedPortC(step.leftover.input);
    CardLogTail::Point launched = log->Now();
    launched.drive = 0;
    const std::size_t boxesFrom = boxes.size();
    launching = true;
    rig.Launch();
    launching = false;
    const long rearmsAtLaunch = log->Now().rearms;
    const bool polled = Polls(kPollsToSettle + kPollsWatched);
    SetSimulatedPortC(kNoInputHeld);
    if (!polled || !Polls(kPollsWatched)) return "no poll after the launch";
    const CardLogTail::Point end = log->Now();
    std::string wrong;
    for (std::size_t i = boxesFrom; i < boxes.size(); ++i) {
      if (IsQuestion(boxes[i].text)) wrong += "asked \"" + boxes[i].text + "\"; ";
    }
    if (program->Driving()) wrong += "a start is in force; ";
    if (const int highest = log->HighestBetween(launched, end); highest > 0) wrong += "drove word " + std::to_string(highest) + "; ";
    if (program->RearmsCountStarts() && end.rearms > rearmsAtLaunch) wrong += "the card re-armed after the start-up; ";
    return wrong;
  }

  std::unique_ptr<SweepProgram> program;
  std::unique_ptr<CardLogTail> log;
  std::vector<StoodBox> boxes;
  Reply stepReply = Reply::kName;
  int namesAsked = 0;
  int names = 0;
  bool inputHeld = false;
  bool launching = false;
};

// Every step starts from rest, so a step that breaks a rule is named and the walk goes on: a
// failure lists every broken step of the seed.
TEST_P(StartSweepTest, EveryStartStopAndLaunchInEveryStateKeepsTheRules) {
  const SweepCase& c = GetParam();
  std::mt19937 order(c.seed);
  const std::vector<WalkStep> walk = Walk(order);
  std::deque<std::string> recent;
  for (std::size_t n = static_cast<std::size_t>(c.part); n < walk.size(); n += kParts) {
    const WalkStep& step = walk[n];
    std::string described;
    std::seed_seq draws{c.seed, static_cast<unsigned>(n)};
    const std::string wrong = step.kind == WalkStep::kStart  ? StartStep(step, std::mt19937(draws), described)
                              : step.kind == WalkStep::kStop ? StopStep(step, described)
                                                             : LaunchStep(step, described);
    recent.push_back(std::to_string(n) + ": " + described);
    if (recent.size() > kRecentSteps) recent.pop_front();
    if (!wrong.empty()) {
      std::string steps;
      for (const std::string& s : recent) steps += "\n  " + s;
      ADD_FAILURE() << c.name << ", seed " << c.seed << ", step " << n << " of " << walk.size() << " (" << described
                    << "): " << wrong << "\nthe last steps of this part:" << steps;
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The seed: 1, or QOR8_SWEEP_SEED to walk another order with other draws.
unsigned SweepSeed() {
  const char* seed = std::getenv("QOR8_SWEEP_SEED");
  return seed != nullptr && *seed != '\0' ? static_cast<unsigned>(std::strtoul(seed, nullptr, 10)) : 1u;
}

std::vector<SweepCase> SweepCases() {
  std::vector<SweepCase> cases;
  const unsigned seed = SweepSeed();
  for (int part = 0; part < kParts; ++part) {
    cases.push_back({"Random", [] { return std::make_unique<RandomSweep>(); }, seed, part});
    cases.push_back({"Shock", [] { return std::make_unique<ShockSweep>(); }, seed, part});
    cases.push_back({"Sine", [] { return std::make_unique<SineSweep>(); }, seed, part});
  }
  return cases;
}

// Named without the seed, so that CTest finds the same tests whatever seed is walked.
INSTANTIATE_TEST_SUITE_P(Walk, StartSweepTest, ::testing::ValuesIn(SweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           return std::string(info.param.name) + "Part" + std::to_string(info.param.part + 1);
                         });

}  // namespace
}  // namespace qor8::testing
