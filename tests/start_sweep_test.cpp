// The three controllers as they run, their own timers firing, on the simulated card. Each seed
// walks, in its own order, every (state, start, way) of a program: every way to start or resume
// (key, the key held down over the keyboard's repeats, button, the button double-clicked, menu,
// mailbox record with a code, a key or both, remote input) in every state (at
// rest, running, sweeping, between pulses, paused, settling, not equalized), the answer at the
// start's questions (a name, Cancel or Escape at the name, No at the "no extension" question, or
// Escape at the real box) and the Auto items drawn from the seed. A remote input is pressed over
// several of the program's polls and let go before its start's questions are answered. Beside
// them, in the same walk:
// - every stop and pause by every way, at the program's default pace and at its slowest (Qor8Tam
//   at the least Update Rate, Qor8Jov's passes far apart, Qor8Mok's pulses far apart);
// - every start input held for many polls, its questions answered while it is held, in every
//   state, and every stop input so in every driven state;
// - a launch over each thing a session that died can leave: a run-state code alone, a record with
//   a start key, a start input held on port C;
// - a launch with each record of a start written once the program has started, before its
//   start-up sequence or at the start-up's first box (so before its first poll): a command;
// - the launches over the records and the launches with a record written before the start-up
//   again, the mailbox named (QOR8_MAILBOX) through a link to its file.
// After every step:
// - the starts carried out counted: a start exactly once (Qor8Tam's test started, Qor8Jov's Servo
//   On or sweep begun, Qor8Mok's equalization, pretest or full-level sequence or pulse of its
//   own), however long its input or key is held, for a double click on its button, and so a
//   record written once the program has started;
//   none when declined at its questions or when it finds its run under way (a Restart of a running
//   test, a Sweep Run of a running sweep), none for a stop or a launch over a leftover;
// - at most one question per command;
// - no drive word above 0 on the card while a question stands, unless the loop measures behind it;
// - a declined start drives nothing;
// - once the command has settled nothing asks or starts unasked (no code the program wrote is read
//   back as a command);
// - a stop or pause takes the drive to 0 within a few of the program's own polls (about a second),
//   and keeps it there while its input is held and after;
// - after a launch over a leftover nothing asks, starts or drives until asked;
// - a mailbox named through a link is named so still: the launch's clear and the program's writes
//   went to the file the link names, the link left a link.
// Judged from the card's log, the boxes as they stood and the run state looked at between any
// two of the program's handlers; a failure names the program, the seed, the step and the last
// steps.
// Beside the walk, as two programs cannot be one step of it, a table of two controllers on one
// mailbox: the sweep's program launched, and another of its kind launched beside it in the same
// process with a runtime folder of its own, after the mailbox's folder was removed and made
// again, or naming the mailbox through a link to its file. A start's record written then is
// carried out once, by the controller that holds the mailbox, never by the other, given its
// chance first; the other, when refused at its launch, shows one box and opens no card.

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
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/control_mailbox.h"
#include "common/name_prompts.h"
#include "common/ui/main_window.h"
#include "common/ui/testing/held_input.h"
#include "random/engine/update_tick.h"
#include "shock/engine/shock_ports.h"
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
// Port C reads an input is held for from the command on: a press, over several of the program's
// polls (the stop poll between two of them reads it too, for the stops alone), and an input held
// for many.
constexpr int kReadsPressed = 5;
constexpr int kReadsHeld = 16;
// The repeats of a key held down, a port read apart: about two seconds of a finger on the key.
constexpr int kKeyRepeats = 8;

constexpr const char* kReportTitle = " Qor-8 Auto-Save Report";
constexpr const char* kExportTitle = " Qor-8 Auto-Export Data";
// The question about a pattern taken as a name opens so, whatever the program's pattern.
constexpr std::string_view kNoExtensionText = "You have not chosen an extension for the filename; ";
bool IsNoExtension(const std::string& text) { return text.starts_with(kNoExtensionText); }
constexpr const char* kSettlingText = "Please wait for the accelerometer to settle";

// What a start asks before it drives: the names, the extension question, the settling notice.
bool IsQuestion(const std::string& text) {
  return text == kReportTitle || text == kExportTitle || IsNoExtension(text) || text == kSettlingText;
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
enum class Reply { kName, kCancel, kEscape, kNoAtExtension, kEscapeAtExtension, kAbortBehindName };
constexpr Reply kReplies[] = {Reply::kName,           Reply::kCancel,           Reply::kEscape,
                              Reply::kNoAtExtension, Reply::kEscapeAtExtension, Reply::kAbortBehindName};
const char* NameOf(Reply reply) {
  switch (reply) {
    case Reply::kName: return "a name";
    case Reply::kCancel: return "Cancel at the name";
    case Reply::kEscape: return "Escape at the name";
    case Reply::kNoAtExtension: return "No at the extension question";
    case Reply::kEscapeAtExtension: return "Escape at the extension question's box";
    case Reply::kAbortBehindName: return "an abort from the mailbox behind the name, then a name";
  }
  return "";
}
// The start does not go on: declined at its questions, or withdrawn by a stop behind them.
bool Declines(Reply reply) { return reply != Reply::kName; }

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

template <class Program>
class AnotherOf : public AnotherController {
 public:
  AnotherOf() : program_(dialogs, clock_) {
    program_.RunStartUp();
    startUpBoxes = dialogs.messages.size() + dialogs.fileDialogs.size();
  }
  bool StartInForce() override { return testing::StartInForce(program_); }
  bool StartedUp() override { return program_.Window().isVisible(); }
  void PollMailbox(bool on) override { program_.Context().Params(kMailboxSetting) = on ? 1.0f : 0.0f; }

 private:
  QtClock clock_;
  Program program_;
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
      // Through the window's own input handling, as the window system gives them; the program's
      // timers run between the repeats.
      case Way::kHeldKey: HoldKey(Window(), way.what.at(0), kKeyRepeats, [&] { Polls(1); }); break;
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

template <class Rig>
class SweepOf : public SweepProgram, public Rig {
 public:
  OutsideCommandsRig& Rig() override { return *this; }
  QWidget& Window() override { return this->Get().Window(); }
  bool Driving() override { return this->StartInForce(); }
  std::unique_ptr<AnotherController> LaunchAnother() override {
    return std::make_unique<AnotherOf<std::remove_reference_t<decltype(this->Get())>>>();
  }
};

// Qor8Tam: START and Restart; at rest, running, paused, and the last two while the accelerometers
// settle; the stops at the default Update Rate and at 0.11, the least a profile may hold (its ticks
// the longest pass apart).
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
  // A START arms the card's input (and sets the test running); a Restart sets it running with no
  // arm.
  void Look(long arms, const std::string&, bool count) override {
    const bool running = Get().Context().state.run.Running == 1.0f;
    if (count) started += arms > arms_ ? arms - arms_ : (running && !running_ ? 1 : 0);
    arms_ = arms;
    running_ = running;
  }
  // A Restart while the test runs drives on.
  bool RunsOn(const std::string& start) override { return start == "Restart" && Driving(); }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) { p(kUpdateRateSetting) = kSweepUpdateRate; };
  }
  ControlMailbox& ProgramMailbox() override { return Get().Context().state.remote.Mailbox; }

 private:
  long arms_ = 0;
  bool running_ = false;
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
    if (run.EqualizedFlag != 1.0f) {  // by its key: the passes at once, with no settling delay
      Give({Way::kKey, "e"});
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
  // The card's input is armed for every pulse, and a handler fires the pulses of one
  // sequence's step (all an equalization's passes, or one pulse); the events between the passes
  // are looked at too, so a look that finds the passes under way, or follows one that did, counts
  // no start of its own. A sequence is begun: an
  // equalization when its settling delay starts, or when its passes fire with no delay pending; a
  // pretest or full-level sequence when its phase is marked, or marked anew (its count back to 0),
  // on an equalized system (on one not equalized its first pulse begins the equalization
  // instead); a pulse of its own (a key's) when one fires outside the sequence's timer.
  void Look(long arms, const std::string& lastTimer, bool count) override {
    ShockContext& ctx = Get().Context();
    const ShockEngineState& s = ctx.state;
    int phase = -1;
    for (int k = 0; k < 3; ++k) {
      if (ctx.forms.Checked(kRunItems[k])) phase = k;
    }
    const bool delay = ctx.forms.TimerEnabled("tmrTimer1");
    const long pulses = arms - arms_;
    const bool passes = s.busy.Equalizing;
    const bool equalization = !delay_ && !passes_ && (delay || pulses >= 2 || passes);
    const bool ownPulse = pulses == 1 && !passes && !passes_ && lastTimer != "tmrTimer2" && !repetitionTick_;
    const bool sequence =
        phase >= 1 && s.run.EqualizedFlag == 1.0f && (phase != phase_ || s.run.ShockCount < shockCount_);
    if (count) started += (equalization ? 1 : 0) + (ownPulse ? 1 : 0) + (sequence ? 1 : 0);
    arms_ = arms;
    phase_ = phase;
    shockCount_ = s.run.ShockCount;
    delay_ = delay;
    passes_ = passes;
    repetitionTick_ = s.busy.RepetitionTick;
  }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) {
      p(5) = 2;  // Repetitive
      p(kPulseSecondsSetting) = kSweepSecondsApart;
      p(7) = 1000;  // pulses a sequence
      p(14) = 1;    // the short settling delay
    };
  }
  ControlMailbox& ProgramMailbox() override { return Get().Context().state.remote.Mailbox; }

 private:
  long arms_ = 0;
  int phase_ = -1;
  float shockCount_ = 0;
  bool delay_ = false;
  bool passes_ = false;  // the equalization's passes were under way at the last look
  bool repetitionTick_ = false;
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
  // A Servo On arms the card's input; a Sweep Run begins a segment of the sweep clock.
  void Look(long arms, const std::string&, bool count) override {
    const SineRun& run = Get().Context().state.run;
    const bool sweeping = run.SweepRunning == 1.0f;
    const bool segment = sweeping && (!sweeping_ || run.RunStartTimer != segmentStart_);
    if (count) started += arms - arms_ + (segment ? 1 : 0);
    arms_ = arms;
    sweeping_ = sweeping;
    segmentStart_ = run.RunStartTimer;
  }
  // A Sweep Run while the sweep runs keeps its segment.
  bool RunsOn(const std::string& start) override {
    return start == "Sweep Run" && Get().Context().state.run.SweepRunning == 1.0f;
  }
  ParamsFn Settings() const override {
    return [](ParamsArray& p) {
      p(5) = 1000;  // a long sweep: no end in the middle
      p(kPassRateSetting) = kSweepPassRate;
    };
  }
  ControlMailbox& ProgramMailbox() override { return Get().Context().Mailbox; }

 private:
  long arms_ = 0;
  bool sweeping_ = false;
  double segmentStart_ = 0;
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

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name << " seed " << c.seed << " part " << c.part; }

std::string Times(long n) { return n == 1 ? "once" : std::to_string(n) + " times"; }

// Two controllers on one mailbox: the sweep's program runs, and another of its kind is launched
// with a runtime folder of its own.
struct TwoOnOneMailbox {
  const char* name;
  bool folderMadeAgain;  // the mailbox in a folder of its own, removed and made again before the other's launch
  bool otherByLink;      // the other names the mailbox through a link to its file
  bool otherHolds;       // the other holds the mailbox; else it is refused at its launch
};
const TwoOnOneMailbox kTwoOnOneMailbox[] = {
    {"the mailbox's folder removed and made again", true, false, true},
    {"the other naming the mailbox through a link", false, true, false},
};

// Counts a program's uses of its mailbox (each asks the mailbox's guard first), handing each on to
// the guard it had, which it gets back as this goes.
class CountedUses : public MailboxGuard {
 public:
  explicit CountedUses(ControlMailbox& mailbox) : mailbox_(mailbox), guard_(mailbox.Guard()) {
    mailbox.SetGuard(this);
  }
  ~CountedUses() override { mailbox_.SetGuard(guard_); }
  CountedUses(const CountedUses&) = delete;
  CountedUses& operator=(const CountedUses&) = delete;
  Use MayUse(const std::string& path) override {
    ++uses;
    return guard_ != nullptr ? guard_->MayUse(path) : Use::kHeld;
  }
  long uses = 0;

 private:
  ControlMailbox& mailbox_;
  MailboxGuard* guard_;
};
// The sweep's program's uses of its mailbox after a record is written, before the record is
// judged: more than a poll's (a poll reads and clears it, and the stops look at it between polls).
constexpr long kUsesWatched = 8;

// A record written to the file at `path`, as another program writes it.
void WriteRecord(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
}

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
      return IsNoExtension(text) && namesAsked == 1 && stepReply == Reply::kEscapeAtExtension;
    };
  }
  void TearDown() override {
    looks.reset();
    SetSimulatedPortC(kNoInputHeld);
  }

  std::string folder() { return dynamic_cast<WorkFolder&>(program->Rig()).Folder(); }

  // Every (state, start, way); every stop by every way in every driven state at both paces; every
  // start input held for many polls in every state, and every stop input so in every driven
  // state; and every launch leftover, in the seed's order. The inputs held, the longest steps, are
  // dealt to the parts in turn, from the first of those with the fewest steps on.
  std::vector<WalkStep> Walk(std::mt19937& rng) const {
    std::vector<WalkStep> walk;
    for (const std::string& state : program->States()) {
      for (const Command& start : program->Starts()) {
        for (const Way& way : start.ways) {
          walk.push_back({WalkStep::kStart, state, start.name, way, false, {}});
          if (const std::optional<Way> held = way.HeldOrDoubled()) walk.push_back({WalkStep::kStart, state, start.name, *held, false, {}});
          if (way.kind == Way::kInput) walk.push_back({WalkStep::kStart, state, start.name, way, false, {}, kReadsHeld});
        }
      }
    }
    for (const std::string& state : program->DrivenStates()) {
      for (const Command& stop : program->Stops()) {
        for (const Way& way : stop.ways) {
          for (const bool slowest : {false, true}) walk.push_back({WalkStep::kStop, state, stop.name, way, slowest, {}});
          if (way.kind == Way::kInput) walk.push_back({WalkStep::kStop, state, stop.name, way, false, {}, kReadsHeld});
        }
      }
    }
    for (const AtLaunch& launch : program->Launches()) {
      walk.push_back({WalkStep::kLaunch, "", "launch", {Way::kKey, ""}, false, launch});
    }
    std::shuffle(walk.begin(), walk.end(), rng);
    std::stable_partition(walk.begin(), walk.end(), [](const WalkStep& step) { return step.reads == kReadsHeld; });
    const std::size_t fuller = walk.size() % kParts;  // the parts before this one take a step more
    std::rotate(walk.begin(), walk.end() - static_cast<std::ptrdiff_t>(fuller), walk.end());
    return walk;
  }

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

  // A start: the state reached, the Auto items and the reply drawn, the start given and answered.
  // It is due once, unless it finds its run under way or its first name question is declined.
  std::string StartStep(const WalkStep& step, std::mt19937 rng, std::string& described) {
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    const bool report = pick(2) == 0, exportData = pick(2) == 0, print = pick(2) == 0;
    stepReply = kReplies[pick(std::size(kReplies))];
    described = step.command + " by " + step.By() + " " + step.state + ", Auto" + (report ? " Save" : "") +
                (exportData ? " Export" : "") + (print ? " Print" : "") + (report || exportData || print ? "" : " none") +
                ", " + NameOf(stepReply);
    if (!program->Reach(step.state)) return "the program did not reach the state " + step.state;
    program->AutoItems(report, exportData, print);

    const bool runsOn = program->RunsOn(step.command);
    const Watched w{boxes.size(), log->Now(), program->Driving(), Started()};
    namesAsked = 0;
    abortGiven = false;
    program->Give(step.way);
    if (step.way.kind == Way::kInput) {
      if (std::string failed = HoldInput(step.reads); !failed.empty()) return failed;
    }
    return Settle(w, true, [&] { return runsOn || (namesAsked > 0 && Declines(stepReply)) ? 0 : 1; });
  }

  // A stop or pause at the step's pace: the drive to 0 within a few polls, kept there while its
  // input is held and after, and no start carried out.
  std::string StopStep(const WalkStep& step, std::string& described) {
    described = step.command + " by " + step.By() + " " + step.state + ", " + program->PaceName(step.slowest);
    if (!program->Reach(step.state)) return "the program did not reach the state " + step.state;
    if (!program->Pace(step.slowest)) return std::string("the program did not take the pace: ") + program->PaceName(step.slowest);
    stepReply = Reply::kName;
    namesAsked = 0;
    abortGiven = false;
    const Watched w{boxes.size(), log->Now(), program->Driving(), Started()};
    program->Give(step.way);
    if (step.way.kind == Way::kInput) {
      if (std::string failed = HoldInput(step.reads); !failed.empty()) return failed;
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
    wrong += Settle(w, false, [] { return 0; });
    if (const int highest = log->HighestAfterTheZero(w.given, log->Now()); highest > 0) {
      wrong += "drove word " + std::to_string(highest) + " after the stop; ";
    }
    return wrong;
  }

  // A launch over what a session that died left: nothing asks, starts or drives until asked,
  // while a start input stays held and after it is let go. A record written once the program has
  // started is a command, carried out once as a start is.
  std::string LaunchStep(const WalkStep& step, std::string& described) {
    const AtLaunch& at = step.launch;
    described = "launch " + at.Describe();
    if (!program->AtRest()) return "the program did not come to rest";
    OutsideCommandsRig& rig = program->Rig();
    stepReply = Reply::kName;
    namesAsked = 0;
    abortGiven = false;
    Close();
    NameMailbox(at.throughLink ? LinkTo(rig.MailboxPath()) : rig.MailboxPath());
    std::remove(rig.MailboxPath().c_str());
    if (at.when == AtLaunch::kLeft && !at.mailbox.empty()) rig.PostMailbox(at.mailbox);
    SetSimulatedPortC(at.input);
    CardLogTail::Point launched = log->Now();
    launched.drive = 0;
    if (at.when == AtLaunch::kAtStartUpBox) atStartUpBox = [&] { rig.PostMailbox(at.mailbox); };
    const Watched w = LaunchAgain([&] {
      if (at.when == AtLaunch::kBeforeStartUp) PostDatedNow(at.mailbox);
    });
    if (std::exchange(atStartUpBox, nullptr)) return "the start-up showed no box";
    if (at.Acts()) return Settle(w, true, [] { return 1; });
    const bool polled = Polls(kPollsToSettle + kPollsWatched);
    SetSimulatedPortC(kNoInputHeld);
    if (!polled || !Polls(kPollsWatched)) return "no poll after the launch";
    const CardLogTail::Point end = log->Now();
    std::string wrong;
    for (std::size_t i = w.boxesFrom; i < boxes.size(); ++i) {
      if (IsQuestion(boxes[i].text)) wrong += "asked \"" + boxes[i].text + "\"; ";
    }
    if (program->Driving()) wrong += "a start is in force; ";
    if (const int highest = log->HighestBetween(launched, end); highest > 0) wrong += "drove word " + std::to_string(highest) + "; ";
    if (const long carried = Started() - w.started; carried > 0) wrong += "started " + Times(carried) + "; ";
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

  // Two controllers on one mailbox (TwoOnOneMailbox), a start's record written: carried out once
  // by the one that holds the mailbox, never by the other.
  std::string TwoControllers(const TwoOnOneMailbox& row) {
    namespace fs = std::filesystem;
    const std::string file = row.folderMadeAgain ? folder() + "/exchange/QorControl.dat" : program->Rig().MailboxPath();
    if (!program->AtRest()) return "the program did not come to rest";
    stepReply = Reply::kName;
    namesAsked = 0;
    abortGiven = false;
    // The mailbox as the outside software makes it, with a code a session left.
    const auto make = [&] {
      fs::create_directories(fs::path(file).parent_path());
      WriteRecord(file, {"0"});
    };
    Close();
    make();
    NameMailbox(file);
    LaunchAgain({});
    if (row.folderMadeAgain) {  // as test-station software may do as it starts
      fs::remove_all(fs::path(file).parent_path());
      make();
    }
    const long opened = CardsOpened();
    other = LaunchOther(row.otherByLink ? LinkTo(file) : file);
    std::string wrong;
    if (!row.otherHolds) {
      if (other->StartedUp()) wrong += "the other was not refused: it started up; ";
      if (const std::size_t shown = other->dialogs.messages.size(); shown != 1) {
        wrong += "the other's refusal was not one box (" + std::to_string(shown) + "); ";
      }
      if (CardsOpened() != opened) wrong += "the other opened a card; ";
    }
    wrong += OneActs(row, file);
    // The other, which shares the simulated card, goes after the sweep's program, which is then
    // launched again as it was.
    Close();
    other.reset();
    NameMailbox(program->Rig().MailboxPath());
    LaunchAgain({});
    return wrong;
  }
  // A start's record written to `file`. The one that does not hold the mailbox gets its chance
  // first: the record is written while the other polls it not (Software Remote Control off), and
  // the sweep's program is judged once it has used, or asked for, its mailbox kUsesWatched times.
  // The other then polls it again, and the sweep's program is looked at once more after as many
  // uses.
  std::string OneActs(const TwoOnOneMailbox& row, const std::string& file) {
    std::string wrong;
    other->PollMailbox(false);
    {
      CountedUses counted(program->ProgramMailbox());
      const Watched w{boxes.size(), log->Now(), false, Started()};
      WriteRecord(file, program->StartRecord().Lines());
      RunUntil([&] { return counted.uses >= kUsesWatched; });
      if (const std::string first = Settle(w, true, [&] { return row.otherHolds ? 0 : 1; }); !first.empty()) {
        const char* which = row.otherHolds ? "the sweep's program, which holds the mailbox no more: " : "the sweep's program: ";
        wrong += which + first;
      }
    }
    other->PollMailbox(true);
    const std::size_t boxesFrom = boxes.size();
    if (row.otherHolds) RunUntil([&] { return other->acted; });
    {
      CountedUses counted(program->ProgramMailbox());
      RunUntil([&] { return counted.uses >= kUsesWatched; });
    }
    if (other->acted != row.otherHolds) wrong += row.otherHolds ? "the other did not act; " : "the other acted; ";
    const bool asked = std::any_of(boxes.begin() + static_cast<std::ptrdiff_t>(boxesFrom), boxes.end(),
                                   [](const StoodBox& box) { return IsQuestion(box.text); });
    if (row.otherHolds && (program->Driving() || asked)) wrong += "the sweep's program acted too; ";
    return wrong;
  }
  // Another controller launched on the mailbox `mailbox` names, with a runtime folder of its own;
  // the sweep's program's environment is then as it was.
  std::unique_ptr<AnotherController> LaunchOther(const std::string& mailbox) {
    namespace fs = std::filesystem;
    const std::string runtime = folder() + "/other-runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    const char* runtimeWas = std::getenv("XDG_RUNTIME_DIR");
    const std::string ownRuntime = runtimeWas != nullptr ? runtimeWas : "", ownMailbox = std::getenv("QOR8_MAILBOX");
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QOR8_MAILBOX", mailbox.c_str(), 1);
    std::unique_ptr<AnotherController> launched = program->LaunchAnother();
    setenv("QOR8_MAILBOX", ownMailbox.c_str(), 1);
    if (runtimeWas != nullptr) {
      setenv("XDG_RUNTIME_DIR", ownRuntime.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    return launched;
  }
  // The cards opened so far, by any program.
  long CardsOpened() const {
    const std::vector<std::string> lines = dynamic_cast<WorkFolder&>(program->Rig()).SimLog();
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.rfind("daqOpen ", 0) == 0; });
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
    std::string wrong = step.kind == WalkStep::kStart  ? StartStep(step, std::mt19937(draws), described)
                        : step.kind == WalkStep::kStop ? StopStep(step, described)
                                                       : LaunchStep(step, described);
    if (const std::string kept = LinkKept(); !kept.empty()) wrong += (wrong.empty() || wrong.ends_with(' ') ? "" : "; ") + kept;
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

// The three programs, walking part `part` of the seed's walk.
std::vector<SweepCase> Programs(int part) {
  const unsigned seed = SweepSeed();
  return {{"Random", [] { return std::make_unique<RandomSweep>(); }, seed, part},
          {"Shock", [] { return std::make_unique<ShockSweep>(); }, seed, part},
          {"Sine", [] { return std::make_unique<SineSweep>(); }, seed, part}};
}

std::vector<SweepCase> SweepCases() {
  std::vector<SweepCase> cases;
  for (int part = 0; part < kParts; ++part) {
    for (const SweepCase& c : Programs(part)) cases.push_back(c);
  }
  return cases;
}

// Named without the seed, so that CTest finds the same tests whatever seed is walked.
INSTANTIATE_TEST_SUITE_P(Walk, StartSweepTest, ::testing::ValuesIn(SweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                           return std::string(info.param.name) + "Part" + std::to_string(info.param.part + 1);
                         });

// One mailbox serves one controller, whatever becomes of its folder and whatever name the other
// gives it: each row of kTwoOnOneMailbox in turn, the sweep's program launched anew for it.
class OneMailboxOneControllerTest : public StartSweepTest {};

TEST_P(OneMailboxOneControllerTest, ARecordIsCarriedOutByTheControllerThatHoldsTheMailboxAlone) {
  for (const TwoOnOneMailbox& row : kTwoOnOneMailbox) {
    if (const std::string wrong = TwoControllers(row); !wrong.empty()) {
      ADD_FAILURE() << GetParam().name << ", " << row.name << ": " << wrong;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TwoControllers, OneMailboxOneControllerTest, ::testing::ValuesIn(Programs(0)),
                         [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor8::testing
