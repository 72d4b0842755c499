// The three controllers as they run, their own timers firing, on the simulated card: every way to
// start or resume (key, button, menu, mailbox record with and without a key, remote input) in
// every state (at rest, running, sweeping, between pulses, paused), with every answer at the
// start's questions (a name, Cancel or Escape at the name, No or Escape at the "no extension"
// question) and the Auto items on and off, in seeded random order. After every step:
// - at most one question per command;
// - no drive word above 0 on the card while a question stands, unless the loop measures behind it;
// - a declined start drives nothing;
// - once the command has settled nothing asks or starts unasked (no code the program wrote is
//   read back as a command).
// Judged from the card's log, the boxes as they stood and the run state; a failure names the
// program, the seed and the last steps.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/name_prompts.h"
#include "tests/outside_commands_rig.h"

namespace qor8::testing {
namespace {

constexpr int kStepsPerSeed = 12;
constexpr int kRecentSteps = 6;
// Port C reads (the programs' own polls) after a command, and then after it has settled, before
// it is judged: the window in which a start from outside has been taken, and in which nothing
// more may follow.
constexpr int kPollsToSettle = 3;
constexpr int kPollsWatched = 4;
// Port C reads a question stands for: the loop has had its chance to run behind it.
constexpr int kPollsBehindAQuestion = 2;

constexpr const char* kReportTitle = " Qor-8 Auto-Save Report";
constexpr const char* kExportTitle = " Qor-8 Auto-Export Data";
constexpr const char* kNoExtensionText =
    "You have not chosen an extension the filename; do you want to continue to save this file?";

bool IsQuestion(const std::string& text) {
  return text == kReportTitle || text == kExportTitle || text == kNoExtensionText;
}

// The card's log as it grows: card 0's drive register (the larger of its two words), the block
// reads (what the loop measures) and the port reads (each a poll of the program's timers).
class CardLogTail {
 public:
  struct Point {
    std::size_t words;
    long blocks, polls;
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
      if (line.rfind("REG24 0 ", 0) != 0) continue;
      const auto f = Fields(line);
      if (f.size() == 4) words_.push_back(std::max(std::stoi(f[2]), std::stoi(f[3])));
    }
  }
  Point Now() {
    Read();
    return {words_.size(), blocks_, polls_, words_.empty() ? -1 : words_.back()};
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

 private:
  std::string path_;
  std::streamoff offset_ = 0;
  std::vector<int> words_;
  long blocks_ = 0, polls_ = 0;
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
    case Reply::kEscapeAtExtension: return "Escape at the extension question";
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
};

using ParamsFn = std::function<void(ParamsArray&)>;

struct StartCommand {
  const char* name;
  std::vector<Way> ways;
};

// One controller for the sweep: its starts, its states and what it shows of its run.
class SweepProgram {
 public:
  virtual ~SweepProgram() = default;
  virtual OutsideCommandsRig& Rig() = 0;
  virtual QWidget& Window() = 0;
  virtual char Letter() const = 0;
  virtual std::vector<StartCommand> Starts() const = 0;
  virtual std::vector<std::string> States() const = 0;
  // Brings the program into `state` (its Auto items off); false when it did not get there.
  virtual bool Reach(const std::string& state) = 0;
  virtual bool Driving() = 0;  // a start is in force (OutsideCommandsRig::StartInForce)
  virtual ParamsFn Settings() const = 0;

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
      case Way::kKey: {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromStdString(way.what));
        QApplication::sendEvent(&Window(), &press);
        break;
      }
      case Way::kButton: {
        auto* button = Window().findChild<QPushButton*>(QString::fromStdString(way.what));
        ASSERT_NE(button, nullptr) << way.what;
        button->click();
        break;
      }
      case Way::kMenu: Trigger(way.what); break;
      case Way::kMailbox: {
        std::vector<std::string> lines;
        std::stringstream record(way.what);
        for (std::string line; std::getline(record, line, '|');) lines.push_back(line);
        Rig().PostMailbox(lines);
        break;
      }
      case Way::kInput: SetSimulatedPortC(way.input); break;
    }
  }
  // Every start stopped, the Auto items off.
  bool AtRest() {
    AutoItems(false, false, false);
    Trigger("mnuRunAbort");
    return RunUntil([&] { return !Driving() && log->Drive() <= 0; });
  }
  // `start` given by its menu item, then until `there` holds with the drive above 0 since.
  bool StartedBy(const char* item, const std::function<bool()>& there) {
    CardLogTail::Point from = log->Now();
    from.drive = 0;
    Trigger(item);
    return RunUntil([&] { return there() && log->HighestBetween(from, log->Now()) > 0; });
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

// Qor8Tam: START and Restart; at rest, running, paused.
class RandomSweep : public SweepOf<RandomRig> {
 public:
  char Letter() const override { return 'R'; }
  std::vector<StartCommand> Starts() const override {
    return {{"START",
             {{Way::kKey, "s"}, {Way::kButton, "cmdStart"}, {Way::kMenu, "mnuRunStart"}, {Way::kMailbox, "1|\"\""},
              {Way::kMailbox, "0|\"S\""}, {Way::kMailbox, "1|\"S\""}, {Way::kInput, "", kStartInputHeld}}},
            {"Restart",
             {{Way::kKey, "r"}, {Way::kMenu, "mnuRunRestart"}, {Way::kMailbox, "3|\"\""}, {Way::kMailbox, "0|\"R\""},
              {Way::kInput, "", 0xFB}}}};
  }
  std::vector<std::string> States() const override { return {"at rest", "running", "paused"}; }
  bool Reach(const std::string& state) override {
    if (!AtRest() || state == "at rest") return true;
    const RunState& run = Get().Context().state.run;
    if (!StartedBy("mnuRunStart", [&] { return run.Running == 1.0f; })) return false;
    if (state == "paused") {
      Trigger("mnuRunPause");
      return RunUntil([&] { return run.Running == 0.0f && log->Drive() == 0; });
    }
    return true;
  }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) { p(66) = 40; };  // ticks of 75 ms
  }
};

// Qor8Mok: equalize, pretest and start; at rest, equalized, between pulses.
class ShockSweep : public SweepOf<ShockRig> {
 public:
  char Letter() const override { return 'C'; }
  std::vector<StartCommand> Starts() const override {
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
  std::vector<std::string> States() const override { return {"at rest", "equalized", "between pulses"}; }
  bool Reach(const std::string& state) override {
    if (!AtRest() || state == "at rest") return true;
    const ShockRunState& run = Get().Context().state.run;
    if (run.EqualizedFlag != 1.0f) {
      Trigger("mnuRunEqual");
      if (!RunUntil([&] { return run.EqualizedFlag == 1.0f && !Driving(); })) return false;
    }
    if (state == "equalized") return true;
    return StartedBy("mnuRunStart", [&] { return Driving(); });
  }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) {
      p(5) = 2;     // Repetitive
      p(6) = 0.3f;  // s between pulses
      p(7) = 1000;  // pulses a sequence
      p(14) = 1;    // the short settling delay
    };
  }
};

// Qor8Jov: Servo On and Sweep Run; at rest, servo on, sweeping, the servo off in a test.
class SineSweep : public SweepOf<SineRig> {
 public:
  char Letter() const override { return 'S'; }
  std::vector<StartCommand> Starts() const override {
    return {{"Servo On",
             {{Way::kKey, "s"}, {Way::kButton, "cmdServoOn"}, {Way::kMenu, "mnuRunServoOn"}, {Way::kMailbox, "1|\"\""},
              {Way::kMailbox, "0|\"S\""}, {Way::kMailbox, "1|\"S\""}, {Way::kInput, "", kStartInputHeld}}},
            {"Sweep Run",
             {{Way::kKey, "r"}, {Way::kButton, "cmdRun"}, {Way::kMenu, "mnuRunRun"}, {Way::kMailbox, "3|\"\""},
              {Way::kMailbox, "0|\"R\""}, {Way::kInput, "", kSweepRunInputHeld}}}};
  }
  std::vector<std::string> States() const override { return {"at rest", "servo on", "sweeping", "paused"}; }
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
  ParamsFn Settings() const override {
    return [](ParamsArray& p) { p(5) = 1000; };  // a long sweep: no end in the middle
  }
};

// A box as it stood: its text, the log when it appeared and when it was answered.
struct StoodBox {
  std::string text;
  CardLogTail::Point shown, answered;
  bool closed = false;
};

struct SweepCase {
  const char* name;
  std::function<std::unique_ptr<SweepProgram>()> make;
  unsigned seed;
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name << " seed " << c.seed; }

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
  }

  std::string folder() { return dynamic_cast<WorkFolder&>(program->Rig()).Folder(); }

  // Answers each box as the step's reply asks, and lets it stand until the loop has had its
  // chance to run behind it.
  std::function<bool()> Shown(const std::string& text) {
    const std::size_t index = boxes.size();
    boxes.push_back({text, log->Now(), {}, false});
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
          // Escape at a Yes/No box answers No: the unscripted answer.
          dialogs.QueueFileName(folder() + "/" + prompt.pattern);
          break;
      }
    }
    const long pollsAtShown = boxes[index].shown.polls;
    return [this, index, pollsAtShown] {
      if (log->Polls() < pollsAtShown + kPollsBehindAQuestion) return false;
      boxes[index].answered = log->Now();
      boxes[index].closed = true;
      return true;
    };
  }

  // Waits until `polls` more port reads were logged; false when the longest wait ran out.
  bool Polls(int polls) {
    const long from = log->Polls();
    return RunUntil([&] { return log->Polls() >= from + polls; });
  }

  // One step: the state reached, the Auto items set, the start given and answered, then judged.
  std::string Step(std::mt19937& rng, std::string& described) {
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const std::vector<std::string> states = program->States();
    const std::string state = states[pick(states.size())];
    const std::vector<StartCommand> starts = program->Starts();
    const StartCommand& start = starts[pick(starts.size())];
    const Way way = start.ways[pick(start.ways.size())];
    const bool report = pick(2) == 0, exportData = pick(2) == 0, print = pick(2) == 0;
    stepReply = kReplies[pick(std::size(kReplies))];
    described = start.name + std::string(" by ") + way.Describe() + " " + state + ", Auto" + (report ? " Save" : "") +
                (exportData ? " Export" : "") + (print ? " Print" : "") + (report || exportData || print ? "" : " none") +
                ", " + NameOf(stepReply);
    if (!program->Reach(state)) return "the program did not reach the state " + state;
    program->AutoItems(report, exportData, print);

    OutsideCommandsRig& rig = program->Rig();
    const std::size_t boxesFrom = boxes.size();
    namesAsked = 0;
    const bool wasDriving = program->Driving();
    program->Give(way);
    if (way.kind == Way::kInput) {  // held for one poll, or until its start asks
      inputHeld = true;
      const long from = log->Polls();
      if (!RunUntil([&] { return !inputHeld || log->Polls() > from; })) return "port C was not read";
      if (inputHeld) SetSimulatedPortC(kNoInputHeld);
      inputHeld = false;
    }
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
    for (const char* title : {kReportTitle, kExportTitle}) {
      const auto asked = std::count_if(boxes.begin() + boxesFrom, boxes.end(),
                                       [&](const StoodBox& box) { return box.text == title; });
      if (asked > 1) wrong += "asked\"" + std::string(title) + "\" " + std::to_string(asked) + " times; ";
    }
    // No drive above 0 behind a question unless the loop measured behind it.
    const StoodBox* firstQuestion = nullptr;
    for (std::size_t i = boxesFrom; i < boxes.size(); ++i) {
      const StoodBox& box = boxes[i];
      if (!IsQuestion(box.text)) continue;
      if (!firstQuestion) firstQuestion = &box;
      const CardLogTail::Point to = box.closed ? box.answered : end;
      const int highest = log->HighestBetween(box.shown, to);
      if (highest > 0 && to.blocks == box.shown.blocks) {
        wrong += "drive word " + std::to_string(highest) + " stood unmeasured behind \"" + box.text + "\"; ";
      }
    }
    // A declined start drives nothing: from its first question on, no drive above 0, unless a run
    // the start found went on behind its questions, measured (checked above).
    if (Declines(stepReply) && namesAsked > 0 && firstQuestion && firstQuestion->shown.drive <= 0) {
      const int highest = log->HighestBetween(firstQuestion->shown, end);
      if (highest > 0) wrong += "declined (" + std::string(NameOf(stepReply)) + ") but drove word " + std::to_string(highest) + "; ";
      if (program->Driving() && !wasDriving) wrong += "declined but the start is in force; ";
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

  std::unique_ptr<SweepProgram> program;
  std::unique_ptr<CardLogTail> log;
  std::vector<StoodBox> boxes;
  Reply stepReply = Reply::kName;
  int namesAsked = 0;
  int names = 0;
  bool inputHeld = false;
};

// Every step starts from rest, so a step that breaks a rule is named and the walk goes on: a
// failure lists every broken step of the seed.
TEST_P(StartSweepTest, EveryStartInEveryStateKeepsTheRules) {
  std::mt19937 rng(GetParam().seed);
  std::deque<std::string> recent;
  for (int n = 0; n < kStepsPerSeed; ++n) {
    std::string described;
    const std::string wrong = Step(rng, described);
    recent.push_back(described);
    if (recent.size() > kRecentSteps) recent.pop_front();
    if (!wrong.empty()) {
      std::string steps;
      for (const std::string& s : recent) steps += "\n  " + s;
      ADD_FAILURE() << GetParam().name << ", seed " << GetParam().seed << ", step " << n << " (" << described
                    << "): " << wrong << "\nthe last steps:" << steps;
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
}

std::vector<SweepCase> SweepCases() {
  std::vector<SweepCase> cases;
  for (const unsigned seed : {1u, 2u, 3u}) {
    cases.push_back({"Random", [] { return std::make_unique<RandomSweep>(); }, seed});
    cases.push_back({"Shock", [] { return std::make_unique<ShockSweep>(); }, seed});
    cases.push_back({"Sine", [] { return std::make_unique<SineSweep>(); }, seed});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Seeds, StartSweepTest, ::testing::ValuesIn(SweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           return std::string(info.param.name) + "Seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace qor8::testing
