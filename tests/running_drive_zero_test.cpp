// The three controllers as they run, their own timers firing, when the card that drives refuses
// its port writes: a box says the drive may still be on, the zero is sent again behind it (and
// after it), the lamp says it as long as the zero is owed, and once the port answers the card
// holds 0 with nobody doing anything. One such box stands at a time. A stop signal's abort takes
// the drive to 0 and the screen says why.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/card_use.h"
#include "board/drive_safety.h"
#include "common/process_signals.h"
#include "common/ui/main_window.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "shock/engine/shock_context.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/shock_program.h"
#include "sine/engine/sine_context.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/sine_program.h"
#include "tests/running_program.h"

namespace qor8::testing {
namespace {

// Every port write of card 0, the card that drives, refused from now on.
constexpr const char* kDrivingCardPortFails = "daqIOWrite@0:5";

// The first port write of a drive-register write (a refused one stops there): port A of card 0
// set to 0.
constexpr const char* kDriveWriteBegins = "daqIOWrite 0 1 0 0 1 0";

// One controller driving the simulated card, as the operator runs it.
class DrivenProgram {
 public:
  virtual ~DrivenProgram() = default;
  // Launched on one simulated card and driving it: a word above 0 latched on card 0.
  virtual void Drive() = 0;
  // Test Run > Abort.
  void Abort() { Trigger("mnuRunAbort"); }
  // A menu item of the program's window.
  virtual void Trigger(const char* item) = 0;
  // A one-key command typed at the window.
  virtual void Key(char key) = 0;
  virtual StandingDialogs& Boxes() = 0;
  virtual std::vector<std::string> Log() const = 0;
  // The drive on card 0 (see LastDriveRegister).
  virtual int DriveNow() const = 0;
  // The lamp that says a zero is owed stands.
  virtual bool LampShown() = 0;
  // The window's timer that sends a refused zero again.
  virtual QTimer& DriveZeroTimer() = 0;
  // Launched on one simulated card failing as `fail` (DAQX_SIM_FAIL) says; its start-up run.
  virtual void LaunchFailing(const char* fail) = 0;
  // The message boxes shown so far.
  virtual const std::vector<ShownMessageBox>& Messages() = 0;
  // The test aborted as the launch aborts it for a stop signal (Ctrl+Z), `reason` its word.
  virtual void AbortFromOutside(std::string_view reason) = 0;
  // What a label of the window shows.
  virtual std::string Caption(const char* control) = 0;
};

template <class Program>
class Running : public DrivenProgram, public RunningProgram<Program> {
 public:
  void Trigger(const char* item) override { Menu(item); }
  void Key(char key) override {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar::fromLatin1(key)));
    QApplication::sendEvent(KeyReceiver(this->Get().Window()), &press);
  }
  StandingDialogs& Boxes() override { return this->dialogs; }
  std::vector<std::string> Log() const override { return this->SimLog(); }
  int DriveNow() const override { return LastDriveRegister(this->SimLog()); }
  bool LampShown() override { return this->Get().Window().Visible(kLblDriveZero); }
  QTimer& DriveZeroTimer() override {
    return *this->Get().Window().template findChild<QTimer*>(QString::fromLatin1(kTmrDriveZero.data()));
  }
  void LaunchFailing(const char* fail) override {
    this->UseSim({.cards = 1, .fail = fail});
    this->Launch();
  }
  const std::vector<ShownMessageBox>& Messages() override { return this->dialogs.messages; }
  void AbortFromOutside(std::string_view reason) override { this->Get().AbortTest(reason); }
  std::string Caption(const char* control) override { return this->Get().Window().Caption(control); }

 protected:
  void Menu(const char* item) { this->Get().Window().template findChild<QAction*>(item)->trigger(); }
  void LaunchOnTheCard() {
    this->UseSim({.cards = 1});
    this->Launch();
  }
  void RunUntilDriven() { ASSERT_TRUE(RunUntil([&] { return DriveNow() > 0; })); }
};

class RunningRandom : public Running<RandomProgram> {
 public:
  void Drive() override {
    LaunchOnTheCard();
    Get().Context().Params(kParamTestDuration) = 600;
    Menu("mnuRunStart");
    RunUntilDriven();
  }
};

class RunningSine : public Running<SineProgram> {
 public:
  void Drive() override {
    LaunchOnTheCard();
    Menu("mnuRunServoOn");
    RunUntilDriven();
  }
};

class RunningShock : public Running<ShockProgram> {
 public:
  // Equalized, then the full level's repetitive pulses: the last pulse's word stands between them.
  void Drive() override {
    LaunchOnTheCard();
    ParamsArray& p = Get().Context().Params;
    p(5) = 2;  // Repetitive
    p(6) = 0.5f;  // seconds a pulse
    p(7) = 1000;  // pulses a sequence
    Menu("mnuRunEqual");
    ASSERT_TRUE(RunUntil([&] { return Get().Context().state.run.EqualizedFlag == 1.0f; }));
    Menu("mnuRunStart");
    RunUntilDriven();
  }
};

template <class Program>
std::function<std::unique_ptr<DrivenProgram>()> Make() {
  return [] { return std::make_unique<Program>(); };
}

enum class PortAnswers { kBehindTheBox, kAfterTheBox };

struct DriveZeroCase {
  const char* name;
  std::function<std::unique_ptr<DrivenProgram>()> make;
  const char* stop;  // the menu item that stops the drive; none: the refused write itself
  PortAnswers answers;
};

class RunningDriveZeroTest : public ::testing::TestWithParam<DriveZeroCase> {
 protected:
  static int DriveWritesBegun(const std::vector<std::string>& log) {
    return static_cast<int>(std::count(log.begin(), log.end(), std::string(kDriveWriteBegins)));
  }
};

bool SaysDriveMayBeOn(const std::string& text) { return text.find(kDriveMayBeOnText) != std::string::npos; }

TEST_P(RunningDriveZeroTest, ARefusedZeroIsSaidAndSentAgainUntilTheCardTakesIt) {
  const DriveZeroCase& c = GetParam();
  const std::unique_ptr<DrivenProgram> program = c.make();
  program->Drive();
  ASSERT_FALSE(HasFatalFailure());
  const bool behind = c.answers == PortAnswers::kBehindTheBox;
  int boxesSaying = 0;
  bool portAnswers = false, zeroBehindTheBox = false, lampWithTheBox = false;
  // The box stands until the zero has been sent again twice behind it; then, as the row says,
  // the port answers while it stands (and the card must hold 0 before it closes) or after it.
  program->Boxes().onShown = [&](const std::string& text) -> std::function<bool()> {
    if (!SaysDriveMayBeOn(text)) return nullptr;
    ++boxesSaying;
    lampWithTheBox = program->LampShown();
    const int begunBefore = DriveWritesBegun(program->Log());
    return [&, begunBefore] {
      if (!portAnswers && DriveWritesBegun(program->Log()) >= begunBefore + 2) {
        if (!behind) return true;
        SetSimulatedFailures("");
        portAnswers = true;
      }
      zeroBehindTheBox = portAnswers && program->DriveNow() == 0;
      return zeroBehindTheBox;
    };
  };
  SetSimulatedFailures(kDrivingCardPortFails);
  if (c.stop != nullptr) program->Trigger(c.stop);
  ASSERT_TRUE(RunUntil([&] { return boxesSaying > 0 && !program->Boxes().BoxOpen(); }))
      << "no box said the drive may still be on";
  EXPECT_TRUE(program->Boxes().stoodTheirTime.empty()) << "the zero was not sent again behind the box";
  EXPECT_TRUE(lampWithTheBox);
  if (behind) {
    EXPECT_TRUE(zeroBehindTheBox);
    EXPECT_FALSE(program->LampShown()) << "the card took the zero";
  } else {
    EXPECT_NE(program->DriveNow(), 0) << "the port still refuses";
    EXPECT_TRUE(program->LampShown()) << "nothing shows the zero owed once its box has closed";
    SetSimulatedFailures("");
    EXPECT_TRUE(RunUntil([&] { return program->DriveNow() == 0; })) << "the zero was not sent again after the box";
    EXPECT_TRUE(RunUntil([&] { return !program->LampShown(); })) << "the lamp stands with the drive at 0";
  }
}

INSTANTIATE_TEST_SUITE_P(
    ThreePrograms, RunningDriveZeroTest,
    ::testing::Values(
        DriveZeroCase{"RandomAbort", Make<RunningRandom>(), "mnuRunAbort", PortAnswers::kBehindTheBox},
        DriveZeroCase{"RandomStop", Make<RunningRandom>(), "mnuRunStop", PortAnswers::kAfterTheBox},
        DriveZeroCase{"RandomPause", Make<RunningRandom>(), "mnuRunPause", PortAnswers::kBehindTheBox},
        DriveZeroCase{"RandomTick", Make<RunningRandom>(), nullptr, PortAnswers::kAfterTheBox},
        DriveZeroCase{"SineAbort", Make<RunningSine>(), "mnuRunAbort", PortAnswers::kAfterTheBox},
        DriveZeroCase{"SineServoOff", Make<RunningSine>(), "mnuRunServoOff", PortAnswers::kBehindTheBox},
        DriveZeroCase{"SinePass", Make<RunningSine>(), nullptr, PortAnswers::kBehindTheBox},
        DriveZeroCase{"ShockAbort", Make<RunningShock>(), "mnuRunAbort", PortAnswers::kBehindTheBox},
        DriveZeroCase{"ShockPulse", Make<RunningShock>(), nullptr, PortAnswers::kAfterTheBox}),
    [](const ::testing::TestParamInfo<DriveZeroCase>& info) { return std::string(info.param.name); });

// The three controllers launched on a card that refuses every port write: past the boxes of the
// start-up's files (a fresh folder has none), one box says it, with the driver's text: the drive
// may still be on. No box says nothing more than an error number, and none comes again while the
// zero is sent again behind the lamp.
class LaunchRefusingPortsTest : public ::testing::TestWithParam<DriveZeroCase> {
 protected:
  static bool FileBox(const ShownMessageBox& box) { return box.text.find("File not found") != std::string::npos; }
};

TEST_P(LaunchRefusingPortsTest, OneBoxSaysTheDriveMayStillBeOn) {
  const std::unique_ptr<DrivenProgram> program = GetParam().make();
  // The card that drives refuses every port write, as the README shows it (the other cards are
  // sound): its set-up fails too, and no read of its unarmed input adds a box of its own.
  program->LaunchFailing("daqIOWrite@0:99");
  int firings = 0;
  QObject::connect(&program->DriveZeroTimer(), &QTimer::timeout, [&] { ++firings; });
  ASSERT_TRUE(RunUntil([&] { return firings >= 3; })) << "the zero was not sent again";
  std::vector<ShownMessageBox> boxes = program->Messages();
  boxes.erase(std::remove_if(boxes.begin(), boxes.end(), FileBox), boxes.end());
  std::string shown;
  for (const ShownMessageBox& box : boxes) shown += "[" + box.title + "] " + box.text + "\n";
  ASSERT_EQ(boxes.size(), 1u) << shown;
  EXPECT_TRUE(SaysDriveMayBeOn(boxes[0].text)) << shown;
  EXPECT_NE(boxes[0].text.find("DaqX Error : 99"), std::string::npos) << shown;
  EXPECT_TRUE(program->LampShown());
}

// Every start that takes up drive, given while the zero is owed: one box each says why, and no
// drive word but 0 goes to the card (a start taken would write its first word, and fail).
TEST_P(LaunchRefusingPortsTest, EveryStartSaysItCannotRunWhileTheZeroIsOwed) {
  const std::unique_ptr<DrivenProgram> program = GetParam().make();
  program->LaunchFailing("daqIOWrite@0:99");
  ASSERT_TRUE(RunUntil([&] { return program->LampShown(); }));
  const std::string name = GetParam().name;
  const std::vector<const char*> starts = name == "Random"  ? std::vector{"mnuRunStart", "mnuRunRestart"}
                                          : name == "Sine" ? std::vector{"mnuRunServoOn", "mnuRunRun"}
                                                           : std::vector{"mnuRunEqual", "mnuRunPretest", "mnuRunStart"};
  // Qor8Mok's E key fires the equalization passes with no start questions.
  if (name == "Shock") {
    const std::size_t shown = program->Messages().size();
    program->Key('E');
    ASSERT_TRUE(RunUntil([&] { return program->Messages().size() > shown; })) << "E";
    EXPECT_EQ(program->Messages()[shown].text, kZeroOwedStartText) << "E";
  }
  for (const char* start : starts) {
    const std::size_t shown = program->Messages().size();
    program->Trigger(start);
    ASSERT_TRUE(RunUntil([&] { return program->Messages().size() > shown; })) << start;
    EXPECT_EQ(program->Messages()[shown].text, kZeroOwedStartText) << start;
    EXPECT_EQ(program->Messages().size(), shown + 1) << start;
  }
  for (const std::string& line : program->Log()) {
    EXPECT_FALSE(line.rfind("REG24 0 ", 0) == 0 && line != "REG24 0 0 0") << line;
  }
  EXPECT_TRUE(program->LampShown());
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, LaunchRefusingPortsTest,
                         ::testing::Values(DriveZeroCase{"Random", Make<RunningRandom>(), nullptr, {}},
                                           DriveZeroCase{"Sine", Make<RunningSine>(), nullptr, {}},
                                           DriveZeroCase{"Shock", Make<RunningShock>(), nullptr, {}}),
                         [](const ::testing::TestParamInfo<DriveZeroCase>& info) { return std::string(info.param.name); });

// A signal that would stop the process (Ctrl+Z) aborts the driving test instead: the drive at 0,
// and the abort's word where each program shows its aborts' (Qor8Tam and Qor8Mok: ABORTED and the
// reason; Qor8Jov: ABORTED), standing through the ticks and passes after it.
struct StopWordCase {
  const char* name;
  std::function<std::unique_ptr<DrivenProgram>()> make;
  std::vector<std::pair<const char*, std::string>> captions;  // a label and what it shows
};

class StopSignalWordTest : public ::testing::TestWithParam<StopWordCase> {};

TEST_P(StopSignalWordTest, TheDriveGoesToZeroAndTheScreenSaysWhy) {
  const std::unique_ptr<DrivenProgram> program = GetParam().make();
  program->Drive();
  if (HasFatalFailure()) return;
  program->AbortFromOutside(StopSignalReason(SIGTSTP));
  EXPECT_EQ(program->DriveNow(), 0);
  RunFor(1500);
  EXPECT_EQ(program->DriveNow(), 0) << "the test drove again";
  for (const auto& [control, word] : GetParam().captions) {
    EXPECT_NE(program->Caption(control).find(word), std::string::npos) << control << ": " << program->Caption(control);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ThreePrograms, StopSignalWordTest,
    ::testing::Values(
        StopWordCase{"Random", Make<RunningRandom>(), {{"lblMode", "ABORTED"}, {"lblControlMode", "Ctrl+Z (SIGTSTP)"}}},
        StopWordCase{"Shock", Make<RunningShock>(), {{"lblMode", "ABORTED"}, {"lblControlMode", "Ctrl+Z (SIGTSTP)"}}},
        StopWordCase{"Sine", Make<RunningSine>(), {{"lblControl", "ABORTED"}, {"lblControlMode", "Ctrl+Z (SIGTSTP)"}}}),
    [](const ::testing::TestParamInfo<StopWordCase>& info) { return std::string(info.param.name); });

// Qor8Tam, aborted, while the port refuses and answers in turns (each cure followed by a refusal
// of the zero its next tick writes, behind the box too): the box that says the drive may still be
// on stands alone through three turns and is closed while the port refuses; the lamp then says
// it, and no box says the steady refusal again; a refusal once the card took the zero is said
// again. (Qor8Jov's passes and Qor8Mok's pulses stand behind the box of a stop: nothing of theirs
// meets the port then but the drive-0 step's own timer.)
class RunningRefusalsInTurnsTest : public ::testing::Test {
 protected:
  static int ZerosTaken(const std::vector<std::string>& log) {
    return static_cast<int>(std::count(log.begin(), log.end(), std::string("REG24 0 0 0")));
  }
  static bool SaysARefusal(const std::string& text) {
    return SaysDriveMayBeOn(text) || text.find(kDriveZeroTakenLateText) != std::string::npos;
  }
};

TEST_F(RunningRefusalsInTurnsTest, OneBoxStandsAtATimeAndARefusalAfterItIsSaidAgain) {
  const auto program = std::make_unique<RunningRandom>();
  program->Drive();
  ASSERT_FALSE(HasFatalFailure());
  int firings = 0;
  QObject::connect(&program->DriveZeroTimer(), &QTimer::timeout, [&] { ++firings; });
  constexpr int kTurns = 3;
  std::vector<std::string> boxes;  // the boxes that said a refusal, in order
  int turns = 0;
  bool refusing = true, firstStanding = false, secondClosing = false;
  int zerosBefore = 0, firingsBefore = 0;
  std::size_t boxesBehindTheFirst = 0;
  program->Boxes().onShown = [&](const std::string& text) -> std::function<bool()> {
    if (!SaysARefusal(text)) return nullptr;
    boxes.push_back(text);
    if (firstStanding) return nullptr;  // behind the first: answered at once, and counted
    if (boxes.size() > 1) {             // said again after the first: closed once the port answers
      secondClosing = true;
      SetSimulatedFailures("");
      return [&] { return program->DriveNow() == 0; };
    }
    firstStanding = true;
    return [&] {
      if (refusing) {
        // A turn's refusal stands until the timer has fired twice on it: it would be said then.
        if (firings < firingsBefore + 2) return false;
        if (++turns > kTurns) {
          boxesBehindTheFirst = boxes.size() - 1;
          firstStanding = false;
          return true;  // closed while the port refuses
        }
        refusing = false;
        zerosBefore = ZerosTaken(program->Log());
        SetSimulatedFailures("");
      } else if (ZerosTaken(program->Log()) > zerosBefore) {
        refusing = true;
        firingsBefore = firings;
        SetSimulatedFailures(kDrivingCardPortFails);
      }
      return false;
    };
  };
  SetSimulatedFailures(kDrivingCardPortFails);
  program->Abort();
  ASSERT_TRUE(RunUntil([&] { return turns > kTurns && !program->Boxes().BoxOpen(); }));
  EXPECT_EQ(boxesBehindTheFirst, 0u) << "a box said a refusal behind the box that says it";
  EXPECT_TRUE(program->LampShown());

  const int firingsAfter = firings;
  ASSERT_TRUE(RunUntil([&] { return firings >= firingsAfter + 3; }));
  EXPECT_EQ(boxes.size(), 1u) << "a steady refusal was said again";
  SetSimulatedFailures("");
  const int zerosAfter = ZerosTaken(program->Log());
  ASSERT_TRUE(RunUntil([&] { return ZerosTaken(program->Log()) > zerosAfter && !program->LampShown(); }));
  SetSimulatedFailures(kDrivingCardPortFails);
  ASSERT_TRUE(RunUntil([&] { return secondClosing && !program->Boxes().BoxOpen(); }))
      << "a refusal after the box was not said again";
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(SaysDriveMayBeOn(boxes.back())) << boxes.back();
  EXPECT_TRUE(RunUntil([&] { return program->DriveNow() == 0 && !program->LampShown(); }));
}

}  // namespace
}  // namespace qor8::testing
