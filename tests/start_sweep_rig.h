#pragma once
// The start sweep's fixture: a controller as it runs, its own timers firing, on the simulated card;
// the card's log as it grows, the boxes as they stood, and the rules every step of the walk (and
// the two controllers on one mailbox) is judged by.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/control_mailbox.h"
#include "common/name_prompts.h"
#include "common/ui/main_window.h"
#include "common/ui/testing/held_input.h"
#include "tests/outside_commands_rig.h"

namespace qor8::testing::start_sweep {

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
// Port C reads an input is held for from the command on: a press, over several of the program's
// polls (the stop poll between two of them reads it too, for the stops alone), and an input held
// for many.
constexpr int kReadsPressed = 5;
constexpr int kReadsHeld = 16;
// The repeats of a key held down, a port read apart: about two seconds of a finger on the key.
constexpr int kKeyRepeats = 8;

constexpr const char* kReportTitle = " Qor-8 Auto-Save Report";
constexpr const char* kExportTitle = " Qor-8 Auto-Export Data";
// The question about a pattern taken as a name says so, whatever the program's pattern.
constexpr std::string_view kPatternText = " is a pattern, not a name. ";
inline bool IsPatternQuestion(const std::string& text) { return text.find(kPatternText) != std::string::npos; }
constexpr const char* kSettlingText = "Please wait for the accelerometer to settle";

// What a start asks before it drives: the names, the pattern question, the settling notice.
inline bool IsQuestion(const std::string& text) {
  return text == kReportTitle || text == kExportTitle || IsPatternQuestion(text) || text == kSettlingText;
}

// The card's log as it grows: card 0's drive register (the larger of its two words) with the
// port reads logged before each word, the block reads (what the loop measures), the port reads
// (each a poll of the program's timers) and the arms of the input.
class CardLogTail {
 public:
  struct Point {
    std::size_t words;
    long blocks, polls, arms;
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
      if (line.rfind("daqAdcArm ", 0) == 0) ++arms_;
      if (line.rfind("REG24 0 ", 0) != 0) continue;
      const auto f = Fields(line);
      if (f.size() != 4) continue;
      words_.push_back(std::max(std::stoi(f[2]), std::stoi(f[3])));
      wordPolls_.push_back(polls_);
    }
  }
  Point Now() {
    Read();
    return {words_.size(), blocks_, polls_, arms_, words_.empty() ? -1 : words_.back()};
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
    const std::size_t zero = FirstZero(from, to);
    return zero < to.words ? wordPolls_[zero] - from.polls : -1;
  }
  // The highest word latched after the first 0 from `from` to `to` (with no drive standing at
  // `from`, every word latched after it); -1 when there was none.
  int HighestAfterTheZero(const Point& from, const Point& to) const {
    int highest = -1;
    for (std::size_t i = from.drive > 0 ? FirstZero(from, to) + 1 : from.words; i < to.words && i < words_.size(); ++i) {
      highest = std::max(highest, words_[i]);
    }
    return highest;
  }

 private:
  std::string path_;
  std::streamoff offset_ = 0;
  std::vector<int> words_;
  std::vector<long> wordPolls_;
  long blocks_ = 0, polls_ = 0, arms_ = 0;

  // The first 0 latched from `from` to `to`; `to.words` when none was.
  std::size_t FirstZero(const Point& from, const Point& to) const {
    for (std::size_t i = from.words; i < to.words && i < words_.size(); ++i) {
      if (words_[i] == 0) return i;
    }
    return to.words;
  }
};

// How the operator answers the first name question of a start (the others get a name), or what
// comes while it stands: an abort from the mailbox, taken behind it, then a name.
enum class Reply { kName, kCancel, kEscape, kNoAtPattern, kEscapeAtPattern, kAbortBehindName };
constexpr Reply kReplies[] = {Reply::kName,           Reply::kCancel,           Reply::kEscape,
                              Reply::kNoAtPattern, Reply::kEscapeAtPattern, Reply::kAbortBehindName};
inline const char* NameOf(Reply reply) {
  switch (reply) {
    case Reply::kName: return "a name";
    case Reply::kCancel: return "Cancel at the name";
    case Reply::kEscape: return "Escape at the name";
    case Reply::kNoAtPattern: return "No at the pattern question";
    case Reply::kEscapeAtPattern: return "Escape at the pattern question's box";
    case Reply::kAbortBehindName: return "an abort from the mailbox behind the name, then a name";
  }
  return "";
}
// The start does not go on: declined at its questions, or withdrawn by a stop behind them.
inline bool Declines(Reply reply) { return reply != Reply::kName; }

// A way to give a command, by what the operator or the other program does.
struct Way {
  enum Kind { kKey, kButton, kMenu, kMailbox, kInput, kHeldKey, kDoubleClick } kind;
  std::string what;  // the key, the button's or the item's name, or the record's lines joined by '|'
  int input = kNoInputHeld;  // port C held for kInput

  std::string Describe() const {
    switch (kind) {
      case kKey: return "key '" + what + "'";
      case kButton: return "button " + what;
      case kMenu: return "menu " + what;
      case kMailbox: return "mailbox " + what;
      case kInput: return "port C " + std::to_string(input);
      case kHeldKey: return "key '" + what + "' held over " + std::to_string(kKeyRepeats) + " repeats";
      case kDoubleClick: return "double click on button " + what;
    }
    return {};
  }
  // The same command given once a press the operator may not mean as one: its key held down (the
  // keyboard repeats it), its button double-clicked.
  std::optional<Way> HeldOrDoubled() const {
    if (kind == kKey) return Way{kHeldKey, what};
    if (kind == kButton) return Way{kDoubleClick, what};
    return std::nullopt;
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

// What a launch finds in the mailbox and on port C, and when it was put there: left by a session
// that died, before the launch; or a record another program writes once the program has started
// (before its start-up sequence, or at the start-up's first box), which is a command of this
// session's. The mailbox named by its path, or through a link to the file.
struct AtLaunch {
  enum When { kLeft, kBeforeStartUp, kAtStartUpBox } when = kLeft;
  std::vector<std::string> mailbox;  // its lines; none: no file
  int input = kNoInputHeld;
  bool throughLink = false;

  bool Acts() const { return when != kLeft; }
  std::string Describe() const {
    std::string text = "port C " + std::to_string(input) + " held";
    if (input == kNoInputHeld) {
      text = "mailbox";
      for (const std::string& line : mailbox) text += " " + line;
    }
    const char* whenText[] = {"", " written before the start-up", " written at the start-up's first box"};
    return (Acts() ? "with " : "over ") + text + whenText[when] + (throughLink ? ", named through a link" : "");
  }
};

// Another controller of the sweep's program's kind, built in the same process as main() builds
// it, with boxes of its own (answered at once), its start-up run. `acted`: it has carried out or
// asked for a start since it was built (as its looks between the sweep's program's handlers saw).
class AnotherController {
 public:
  virtual ~AnotherController() = default;
  virtual bool StartInForce() = 0;
  // Its start-up ran (its window is shown): it was not refused at its launch.
  virtual bool StartedUp() = 0;
  // Software Remote Control on or off: its mailbox polled or not.
  virtual void PollMailbox(bool on) = 0;
  void Look() {
    const std::size_t shown = dialogs.messages.size() + dialogs.fileDialogs.size();
    acted = acted || StartInForce() || shown > startUpBoxes;
  }

  ScriptedDialogs dialogs;
  std::size_t startUpBoxes = 0;
  bool acted = false;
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
  // The run state between two of the program's handlers, and the arms of the card's input so
  // far: what a start carried out since the last look is added to `started` (unless `count` is
  // false: a look that only takes the state as it stands). `lastTimer`: the name of the timer
  // whose firing was handled last; empty after any other event and for the test's own commands.
  virtual void Look(long arms, const std::string& lastTimer, bool count) = 0;
  // True when `start`, given now, finds what it starts under way and so carries out nothing.
  virtual bool RunsOn(const std::string& /*start*/) { return false; }
  virtual ParamsFn Settings() const = 0;
  // The program's mailbox.
  virtual ControlMailbox& ProgramMailbox() = 0;
  // Another controller of the same kind, launched now (AnotherController).
  virtual std::unique_ptr<AnotherController> LaunchAnother() = 0;

  // The launches: over every leftover (the five run-state codes alone, every record of a start
  // with a key, every start input held); with every record of a start written once the program
  // has started, before its start-up and at its first box; and, the mailbox named through a link,
  // over every leftover record of a start and with every record of a start written before the
  // start-up.
  std::vector<AtLaunch> Launches() const {
    std::vector<AtLaunch> launches;
    for (int code = 0; code <= 4; ++code) launches.push_back({AtLaunch::kLeft, {std::to_string(code)}});
    for (const Command& start : Starts()) {
      for (const Way& way : start.ways) {
        if (way.kind == Way::kInput) launches.push_back({AtLaunch::kLeft, {}, way.input});
        if (way.kind != Way::kMailbox) continue;
        for (const bool link : {false, true}) {
          if (way.what.find("\"\"") == std::string::npos) {
            launches.push_back({AtLaunch::kLeft, way.Lines(), kNoInputHeld, link});
          }
          launches.push_back({AtLaunch::kBeforeStartUp, way.Lines(), kNoInputHeld, link});
        }
        launches.push_back({AtLaunch::kAtStartUpBox, way.Lines()});
      }
    }
    return launches;
  }

  // The record of the first start by the mailbox.
  Way StartRecord() const {
    const std::vector<Command> starts = Starts();
    for (const Way& way : starts.front().ways) {
      if (way.kind == Way::kMailbox) return way;
    }
    return {};
  }

  // The abort's mailbox record.
  Way AbortRecord() const {
    for (const Command& stop : Stops()) {
      for (const Way& way : stop.ways) {
        if (std::string(stop.name) == "abort" && way.kind == Way::kMailbox) return way;
      }
    }
    return {};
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
      // Through the window's own input handling, as the window system gives them, none of the
      // repeats marked (a busy machine); the program's timers run between them.
      case Way::kHeldKey: HoldKey(Window(), way.what.at(0), kKeyRepeats, [&] { Polls(1); }, Repeats::kPairsUnmarked); break;
      case Way::kDoubleClick: {
        auto* button = Window().findChild<QPushButton*>(QString::fromStdString(way.what));
        ASSERT_NE(button, nullptr) << way.what;
        DoubleClick(*button);
        break;
      }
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
  long started = 0;  // the starts carried out, as Look has counted them
};

// Looks at the program between any two of its handlers: before every timer firing and queued
// call the event loop hands out (nested ones, behind a box, too), and whenever the test asks. So a
// start carried out and undone within one of the test's waits is counted all the same, and no
// look falls in the middle of a handler (as one at each event a handler sends would).
class BetweenHandlers : public QObject {
 public:
  explicit BetweenHandlers(std::function<void(const std::string&)> look) : look_(std::move(look)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~BetweenHandlers() override { QCoreApplication::instance()->removeEventFilter(this); }
  // A look now, before a command of the test's own.
  void Now() {
    look_(lastTimer_);
    lastTimer_.clear();
  }
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::Timer && event->type() != QEvent::MetaCall) return false;
    look_(lastTimer_);
    const bool timer = event->type() == QEvent::Timer && qobject_cast<QTimer*>(receiver) != nullptr;
    lastTimer_ = timer ? receiver->objectName().toStdString() : std::string();
    return false;
  }

 private:
  std::function<void(const std::string&)> look_;
  std::string lastTimer_;  // the timer whose firing the next look follows
};

// A box as it stood: its text, the log when it appeared and when it was answered.
struct StoodBox {
  std::string text;
  CardLogTail::Point shown, answered;
  bool closed = false;
};

// One step of the walk: a start in a state, a stop in a driven state at a pace, or a launch. A step by
// port C holds its input for `reads` of the program's port reads.
struct WalkStep {
  enum Kind { kStart, kStop, kLaunch } kind;
  std::string state, command;
  Way way{Way::kKey, ""};
  bool slowest = false;
  AtLaunch launch;
  int reads = kReadsPressed;

  std::string By() const {
    const bool held = way.kind == Way::kInput && reads != kReadsPressed;
    return way.Describe() + (held ? " held for " + std::to_string(reads) + " reads" : "");
  }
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

inline void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name << " seed " << c.seed << " part " << c.part; }

inline std::string Times(long n) { return n == 1 ? "once" : std::to_string(n) + " times"; }

// The three programs, walking part `part` of the seed's walk (sweep_programs.cpp).
std::vector<SweepCase> Programs(int part);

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
    program->Look(log->Now().arms, {}, false);
    looks = std::make_unique<BetweenHandlers>([this](const std::string& lastTimer) {
      if (!launching) program->Look(log->Now().arms, lastTimer, true);
      if (other) other->Look();
    });
    rig.Dialogs().driveWordNow = [this] { return log->Drive(); };
    rig.Dialogs().onShown = [this](const std::string& text) { return Shown(text); };
    rig.Dialogs().escapeRealBox = [this](const std::string& text) {
      return IsPatternQuestion(text) && namesAsked == 1 && stepReply == Reply::kEscapeAtPattern;
    };
  }
  void TearDown() override {
    looks.reset();
    SetSimulatedPortC(kNoInputHeld);
  }

  std::string folder() { return dynamic_cast<WorkFolder&>(program->Rig()).Folder(); }

  // The walk in the seed's order, and its steps, each kept with what it walks: the starts
  // (start_sweep_test.cpp), the stops (sweep_stops.cpp) and the launches over what a session left
  // in the mailbox and on port C (sweep_launches.cpp).
  std::vector<WalkStep> Walk(std::mt19937& rng) const;
  std::string StartStep(const WalkStep& step, std::mt19937 rng, std::string& described);
  std::string StopStep(const WalkStep& step, std::string& described);
  std::string LaunchStep(const WalkStep& step, std::string& described);

  // The starts carried out so far, the program looked at now.
  long Started() {
    looks->Now();
    return program->started;
  }

  // Answers each box as the step's reply asks, and lets it stand until the loop has had its
  // chance to run behind it and a press of port C has been let go.
  std::function<bool()> Shown(const std::string& text) {
    const std::size_t index = boxes.size();
    boxes.push_back({text, log->Now(), {}, false});
    if (launching && atStartUpBox) std::exchange(atStartUpBox, nullptr)();
    if (launching) return nullptr;  // the start-up's own boxes (no calibration file) answered at once
    StandingDialogs& dialogs = program->Rig().Dialogs();
    if (text == kReportTitle || text == kExportTitle) {
      const Reply reply = namesAsked++ == 0 ? stepReply : Reply::kName;
      const NamePrompt prompt = text == kReportTitle ? AutoSaveReportPrompt(program->Letter())
                                                     : AutoExportDataPrompt(program->Letter());
      switch (reply) {
        case Reply::kAbortBehindName:
          stopsAtAbort = program->Rig().Outside().StopCount();
          abortGiven = true;
          program->Give(program->AbortRecord());
          [[fallthrough]];
        case Reply::kName:
          dialogs.QueueFileName(folder() + "/sweep" + std::to_string(++names) + (text == kReportTitle ? ".bmp" : ".dat"));
          break;
        case Reply::kCancel:
        case Reply::kEscape: dialogs.QueueFileCancel(); break;  // Escape closes the dialog as Cancel does
        case Reply::kNoAtPattern:
          dialogs.QueueFileName(folder() + "/" + prompt.pattern);
          dialogs.QueueAnswer(Answer::No);
          break;
        case Reply::kEscapeAtPattern:
          // The real box answers, closed by the Escape key (escapeRealBox).
          dialogs.QueueFileName(folder() + "/" + prompt.pattern);
          break;
      }
    }
    const long pollsAtShown = boxes[index].shown.polls;
    return [this, index, pollsAtShown] {
      if (boxes[index].closed) return true;
      LetGoOfInput();
      if (input.held && input.letGoBeforeAnswer) return false;
      if (log->Polls() < pollsAtShown + kPollsBehindAQuestion) return false;
      if (abortGiven && program->Rig().Outside().StopCount() == stopsAtAbort) return false;  // not yet taken
      boxes[index].answered = log->Now();
      boxes[index].closed = true;
      return true;
    };
  }

  bool Polls(int polls) { return program->Polls(polls); }

  // Port C held from the command on for `reads` of the program's port reads. A press is let go
  // before its start's questions are answered, as an operator lets go of a button once asked; an
  // input held stays held behind them.
  std::string HoldInput(int reads) {
    input = {true, log->Polls() + reads, reads == kReadsPressed};
    if (RunUntil([&] {
          LetGoOfInput();
          return !input.held;
        })) {
      return {};
    }
    SetSimulatedPortC(kNoInputHeld);
    input.held = false;
    return "port C was not read " + std::to_string(reads) + " times";
  }
  void LetGoOfInput() {
    if (!input.held || log->Polls() < input.until) return;
    SetSimulatedPortC(kNoInputHeld);
    input.held = false;
  }

  // The rules after a command: what stood behind its questions, the starts it carried out (`due`:
  // how many it is to carry out, as its questions went), what came once it had settled.
  struct Watched {
    std::size_t boxesFrom;
    CardLogTail::Point given;
    bool wasDriving;
    long started;
  };
  std::string Settle(const Watched& w, bool start, const std::function<int()>& due) {
    OutsideCommandsRig& rig = program->Rig();
    // The window in which a start from outside is taken runs from the command on: an input held
    // may have run through it already.
    if (!RunUntil([&] { return log->Polls() >= w.given.polls + kPollsToSettle; }) ||
        !RunUntil([&] { return !rig.Outside().AnyAsking(); })) {
      return "the command did not settle";
    }
    // A start due comes however late (an equalization after its settling delay); one that never
    // comes is named below once the longest wait has run out.
    RunUntil([&] { return Started() - w.started >= due(); });
    if (!Polls(1)) return "no poll after the command";
    const CardLogTail::Point settled = log->Now();
    const long startedSettled = Started();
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
    // A start carried out exactly once when due, and none when not: declined, finding its run
    // under way, or no start at all; none once the command has settled.
    const long carried = Started() - w.started;
    if (carried != due()) {
      wrong += carried == 0 ? std::string("the start was not carried out; ")
                            : "started " + Times(carried) + (due() == 0 ? " with none due; " : " with one due; ");
    }
    if (Started() > startedSettled) wrong += "started after the command had settled; ";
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

  // The program gone, as a session that dies leaves it; no look at it until it has started up again.
  void Close() {
    launching = true;
    program->Rig().Close();
  }
  // Launches the program, `beforeStartUp` run once it has started: what follows its start-up is
  // the command's, looked at from there on (the start-up's own arms are no start).
  Watched LaunchAgain(const std::function<void()>& beforeStartUp) {
    Watched w{};
    program->Rig().LaunchAfter(beforeStartUp, [&] {
      launching = false;
      program->Look(log->Now().arms, {}, false);
      w = {boxes.size(), log->Now(), false, program->started};
    });
    return w;
  }
  // A record another program writes now, dated now: the file system's coarser clock could date
  // it a moment before the program's start, which it follows.
  void PostDatedNow(const std::vector<std::string>& lines) const {
    program->Rig().PostMailbox(lines);
    std::filesystem::last_write_time(program->Rig().MailboxPath(), std::filesystem::file_time_type::clock::now());
  }

  // A link to `file` beside it, made unless there.
  static std::string LinkTo(const std::string& file) {
    const std::string link = file + ".link";
    if (!std::filesystem::is_symlink(link)) {
      std::filesystem::remove(link);
      std::filesystem::create_symlink(file, link);
    }
    return link;
  }
  // The mailbox the launches from now on name (QOR8_MAILBOX): its file, or a link to it.
  void NameMailbox(const std::string& path) {
    link = std::filesystem::is_symlink(path) ? path : std::string();
    setenv("QOR8_MAILBOX", path.c_str(), 1);
  }
  // After every step: a mailbox named through a link is named so still, whatever the program
  // wrote to it (a link replaced by a file would leave the other program writing where no
  // controller reads). A link found replaced is made again for the steps after.
  std::string LinkKept() {
    if (link.empty() || std::filesystem::is_symlink(link)) return {};
    std::filesystem::remove(link);
    std::filesystem::create_symlink(program->Rig().MailboxPath(), link);
    return "the mailbox's link was replaced by a file; ";
  }

  std::unique_ptr<SweepProgram> program;
  std::unique_ptr<CardLogTail> log;
  std::unique_ptr<BetweenHandlers> looks;
  std::vector<StoodBox> boxes;
  Reply stepReply = Reply::kName;
  bool abortGiven = false;  // the step's abort behind the name, and the stops that had acted before it
  std::uint32_t stopsAtAbort = 0;
  int namesAsked = 0;
  int names = 0;
  // Port C as the step holds it: until the program has read it `until` times in all, and let go
  // before the start's questions are answered (a press) or not (an input held).
  struct HeldInput {
    bool held = false;
    long until = 0;
    bool letGoBeforeAnswer = false;
  } input;
  bool launching = false;
  std::function<void()> atStartUpBox;  // run at the first box of the start-up under way, when set
  std::string link;  // the link the mailbox is named through, when it is
  std::unique_ptr<AnotherController> other;
};

}  // namespace qor8::testing::start_sweep
