// The three controllers as they run, their own timers polling port C on the simulated card: a
// start input held over many polls (a maintained contact, an output the equipment left on) starts
// once, however long it is held; an abort input held stops what runs at every poll, so it keeps
// the program stopped, and a start given at the window while it is held drives nothing. And the
// same once a press at the window: a start key held down over the keyboard's repeats, a start
// button held down, double- or triple-clicked, Space held on a start button clicked first, each
// starts once. And the abort key typed in a help window just opened stops what runs.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "common/ui/main_window.h"
#include "common/ui/testing/held_input.h"
#include "tests/outside_commands_rig.h"

namespace qor8::testing {
namespace {

using qor8::testing::PrintTo;

// How long an input is held: reads of port C (the polls, and in Qor8Tam and Qor8Jov the stop
// polls between them), at least 20 of the program's polls.
constexpr long kReadsHeld = 60;

// The reads of port C logged so far.
long PortReads(const OutsideCommandsRig& rig) {
  const std::vector<std::string> log = dynamic_cast<const WorkFolder&>(rig).SimLog();
  return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("daqIORead ", 0) == 0; });
}

// Runs the programs' timers until `reads` more reads of port C have been logged.
bool RunForReads(const OutsideCommandsRig& rig, long reads) {
  const long from = PortReads(rig);
  return RunUntil([&] { return PortReads(rig) >= from + reads; });
}

// Qor8Tam's START and Qor8Jov's Servo On arm the card's input afresh: the disarms logged so far.
std::size_t Disarms(OutsideCommandsRig& rig) {
  const std::vector<std::string> log = dynamic_cast<WorkFolder&>(rig).SimLog();
  return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("daqAdcDisarm ", 0) == 0; });
}

// Qor8Mok's equalization asks the export file's name at each start: the name questions so far.
std::size_t ExportNamesAsked(OutsideCommandsRig& rig) {
  const auto& seen = rig.Dialogs().seen;
  return std::count_if(seen.begin(), seen.end(),
                       [](const StandingDialogs::Seen& box) { return box.text == " Qor-8 Auto-Export Data"; });
}

template <class Rig>
QAction& Item(OutsideCommandsRig& rig, const char* name) {
  QAction* item = static_cast<Rig&>(rig).Get().Window().template findChild<QAction*>(name);
  EXPECT_NE(item, nullptr) << name;
  return *item;
}

template <class Rig>
QWidget& Window(OutsideCommandsRig& rig) {
  return static_cast<Rig&>(rig).Get().Window();
}

// Qor8Mok's pulses: the card's input is armed for every pulse, an equalization's 20 passes too.
std::size_t PulsesFired(OutsideCommandsRig& rig) {
  const std::vector<std::string> log = dynamic_cast<WorkFolder&>(rig).SimLog();
  return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.rfind("daqAdcArm ", 0) == 0; });
}

struct HeldProgram {
  ControllerUnderTest controller;
  bool askExportName;  // Auto Export Data: Qor8Mok's starts ask the name, which counts them
  std::function<QAction&(OutsideCommandsRig&)> startItem;  // the operator's start: what runs
  std::function<std::size_t(OutsideCommandsRig&)> starts;  // the starts carried out so far
  QWidget& (*window)(OutsideCommandsRig&);
};

const HeldProgram kRandom{kRandomController, false, [](auto& rig) -> QAction& { return Item<RandomRig>(rig, "mnuRunStart"); },
                          Disarms, Window<RandomRig>};
const HeldProgram kSine{kSineController, false, [](auto& rig) -> QAction& { return Item<SineRig>(rig, "mnuRunServoOn"); },
                        Disarms, Window<SineRig>};
const HeldProgram kShock{kShockController, true, [](auto& rig) -> QAction& { return Item<ShockRig>(rig, "mnuRunEqual"); },
                         ExportNamesAsked, Window<ShockRig>};

struct HeldCase {
  const char* name;
  const HeldProgram* program;
};

const HeldCase kCases[] = {{"Random", &kRandom}, {"Sine", &kSine}, {"Shock", &kShock}};

class RunningInputsTest : public ::testing::TestWithParam<HeldCase> {
 protected:
  // Launched on the card, the remote inputs polled, and started by the operator: Qor8Tam's test
  // runs and drives, Qor8Jov's servo runs and drives, Qor8Mok's equalization is under way.
  void SetUp() override {
    const HeldProgram& program = *GetParam().program;
    rig = program.controller.make();
    rig->UseCard();
    rig->WriteDefaultProfile({.askExportName = program.askExportName, .settings = {}});
    rig->Launch();
    for (int i = 0; i < 4; ++i) rig->Dialogs().QueueFileName("QorDataX.00" + std::to_string(i));
    program.startItem(*rig).trigger();
    ASSERT_TRUE(RunUntil([&] { return rig->StartInForce(); })) << "the operator's start did not run";
    if (&program != &kShock) {
      ASSERT_TRUE(RunUntil([&] { return rig->Drive().back() > 0; })) << "no drive";
    }
  }
  void TearDown() override { SetSimulatedPortC(kNoInputHeld); }

  std::unique_ptr<OutsideCommandsRig> rig;
};

// The start input held over many polls while the program runs: one start (Qor8Tam one START,
// Qor8Jov one Servo On, Qor8Mok one equalization).
TEST_P(RunningInputsTest, AStartInputHeldStartsOnce) {
  const HeldProgram& program = *GetParam().program;
  const std::size_t before = program.starts(*rig);
  SetSimulatedPortC(kStartInputHeld);
  ASSERT_TRUE(RunUntil([&] { return program.starts(*rig) > before; })) << "the press started nothing";
  ASSERT_TRUE(RunForReads(*rig, kReadsHeld));
  SetSimulatedPortC(kNoInputHeld);
  ASSERT_TRUE(RunForReads(*rig, 4));
  EXPECT_EQ(program.starts(*rig), before + 1) << "the held input started again";
}

// The abort input held: the program stops, and a start the operator gives while it is held is
// stopped again at the next poll; let go, it has started nothing.
TEST_P(RunningInputsTest, AnAbortInputHeldKeepsItStopped) {
  const HeldProgram& program = *GetParam().program;
  SetSimulatedPortC(kAbortInputHeld);
  ASSERT_TRUE(RunUntil([&] { return !rig->StartInForce(); })) << "the abort input did not stop the program";
  ASSERT_TRUE(RunForReads(*rig, kReadsHeld / 2));
  EXPECT_FALSE(rig->StartInForce());
  program.startItem(*rig).trigger();
  EXPECT_TRUE(RunUntil([&] { return !rig->StartInForce(); })) << "the held abort let the start run";
  ASSERT_TRUE(RunForReads(*rig, kReadsHeld / 2));
  EXPECT_FALSE(rig->StartInForce());
  const std::vector<int> drive = rig->Drive();
  EXPECT_TRUE(drive.empty() || drive.back() == 0) << "the drive stood at " << drive.back();
  SetSimulatedPortC(kNoInputHeld);
  ASSERT_TRUE(RunForReads(*rig, 4));
  EXPECT_FALSE(rig->StartInForce());
}

// Help > Help File while the program runs, then the abort key typed into the help window with no
// click: the window shows with nothing in it focused, as the window system shows a window, and
// takes its keys itself. What runs stops: Qor8Tam's and Qor8Jov's drive at 0, no pulse of
// Qor8Mok's equalization after it. In either case of the letter, each from a new start.
TEST_P(RunningInputsTest, TheAbortKeyInAHelpWindowJustOpenedStops) {
  const HeldProgram& program = *GetParam().program;
  for (const char key : {'a', 'A'}) {
    SCOPED_TRACE(std::string("the key ") + key);
    if (!rig->StartInForce()) {
      program.startItem(*rig).trigger();
      ASSERT_TRUE(RunUntil([&] { return rig->StartInForce(); })) << "the operator's start did not run";
    }
    QAction* helpFile = program.window(*rig).findChild<QAction*>("mnuHelpHelp");
    ASSERT_NE(helpFile, nullptr);
    helpFile->trigger();
    QWidget* help = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == QLatin1String("HelpWindow") && window->isVisible()) help = window;
    }
    ASSERT_NE(help, nullptr) << "no help window";
    if (QWidget* given = help->focusWidget()) given->clearFocus();
    ASSERT_EQ(KeyReceiver(*help), help);
    ASSERT_TRUE(rig->StartInForce()) << "stopped before the key";
    QTest::keyClick(help->windowHandle(), key, key == 'A' ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_TRUE(RunUntil([&] { return !rig->StartInForce(); })) << "the abort key in the help window stopped nothing";
    const std::size_t pulses = PulsesFired(*rig);
    ASSERT_TRUE(RunForReads(*rig, 12));
    EXPECT_EQ(PulsesFired(*rig), pulses) << "pulses fired after the abort";
    const std::vector<int> drive = rig->Drive();
    EXPECT_TRUE(drive.empty() || drive.back() == 0) << "the drive stood at " << drive.back();
    EXPECT_TRUE(help->isVisible()) << "the help window closed";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, RunningInputsTest, ::testing::ValuesIn(kCases), CaseName());

void TypeKey(QWidget& window, char key) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar::fromLatin1(key)));
  QApplication::sendEvent(KeyReceiver(window), &press);
}

// Qor8Mok equalized (E, its 20 passes) before the abort input is held: its P and S then fire
// their pulses at once, where unequalized they start an equalization, which refuses on its own.
void Equalized(OutsideCommandsRig& rig) {
  ShockProgram& program = static_cast<ShockRig&>(rig).Get();
  TypeKey(program.Window(), 'E');
  ASSERT_TRUE(RunUntil([&] { return program.Context().state.run.EqualizedFlag == 1.0f; })) << "not equalized";
}

// A start key typed at rest while the abort input is held, after `ready` (nothing when null).
struct StartBehindAbort {
  const char* name;
  ControllerUnderTest controller;
  QWidget& (*window)(OutsideCommandsRig&);
  char key;
  void (*ready)(OutsideCommandsRig&) = nullptr;
};

const StartBehindAbort kStartsBehindAbort[] = {
    {"RandomStart", kRandomController, Window<RandomRig>, 'S'},
    {"RandomRestart", kRandomController, Window<RandomRig>, 'R'},
    {"SineServoOn", kSineController, Window<SineRig>, 'S'},
    {"ShockEqualize", kShockController, Window<ShockRig>, 'E'},
    {"ShockPretest", kShockController, Window<ShockRig>, 'P', Equalized},
    {"ShockStart", kShockController, Window<ShockRig>, 'S', Equalized},
};

class StartBehindAbortTest : public ::testing::TestWithParam<StartBehindAbort> {
 protected:
  void TearDown() override { SetSimulatedPortC(kNoInputHeld); }
};

// Not one drive word above 0, not one pulse: started now, the program would drive until its next
// poll read the abort. Let go, the key starts as ever.
TEST_P(StartBehindAbortTest, AStartGivenWhileTheAbortInputIsHeldDrivesNothing) {
  const StartBehindAbort& c = GetParam();
  const std::unique_ptr<OutsideCommandsRig> rig = c.controller.make();
  rig->UseCard();
  rig->WriteDefaultProfile({});
  rig->Launch();
  for (int i = 0; i < 4; ++i) rig->Dialogs().QueueFileName("QorDataX.00" + std::to_string(i));
  if (c.ready) {
    ASSERT_NO_FATAL_FAILURE(c.ready(*rig));
  }
  SetSimulatedPortC(kAbortInputHeld);
  ASSERT_TRUE(RunForReads(*rig, 4));
  const std::size_t words = rig->Drive().size();
  TypeKey(c.window(*rig), c.key);
  ASSERT_TRUE(RunForReads(*rig, 8));
  const std::vector<int> drive = rig->Drive();
  for (std::size_t i = words; i < drive.size(); ++i) EXPECT_EQ(drive[i], 0) << "drive word " << i;
  EXPECT_FALSE(rig->StartInForce());

  // Let go, the same key starts.
  SetSimulatedPortC(kNoInputHeld);
  ASSERT_TRUE(RunForReads(*rig, 4));
  const std::size_t released = rig->Drive().size();
  TypeKey(c.window(*rig), c.key);
  const auto drove = [&] {
    const std::vector<int> now = rig->Drive();
    return std::any_of(now.begin() + static_cast<std::ptrdiff_t>(std::min(released, now.size())), now.end(),
                       [](int word) { return word > 0; });
  };
  EXPECT_TRUE(RunUntil([&] { return rig->StartInForce() || drove(); })) << "the key started nothing";
}

INSTANTIATE_TEST_SUITE_P(Keys, StartBehindAbortTest, ::testing::ValuesIn(kStartsBehindAbort), CaseName());

// A command that starts driving, given once a press at the window in a way that may look like
// more presses: its key held down (the keyboard repeats it), its button held down, its button
// double- or triple-clicked, Space held down on its button clicked first (the focus stays on it).
// `starts` counts what one start does (`once` of it).
struct PressedStart {
  const char* name;
  ControllerUnderTest controller;
  QWidget& (*window)(OutsideCommandsRig&);
  enum How { kKeyHeld, kSpaceHeld, kButtonHeld, kDoubleClick, kTripleClick } how;
  const char* what;  // the key, or the button's name
  std::size_t (*starts)(OutsideCommandsRig&);
  std::size_t once;
  bool equalizedFirst;  // Qor8Mok equalized first (by its key): its P fires one pulse then
};

// Qor8Tam's START and Qor8Jov's Servo On arm the card's input afresh; Qor8Mok's E runs one
// equalization (20 pulses) at once, its P and its PRE-TEST one pretest pulse, its START one
// full-level pulse, and its EQUALIZE button asks the export file's name once for each
// equalization it starts.
const PressedStart kPressedStarts[] = {
    {"RandomStartKeyHeld", kRandomController, Window<RandomRig>, PressedStart::kKeyHeld, "s", Disarms, 1, false},
    {"RandomStartSpaceHeld", kRandomController, Window<RandomRig>, PressedStart::kSpaceHeld, "cmdStart", Disarms, 1, false},
    {"RandomStartButtonHeld", kRandomController, Window<RandomRig>, PressedStart::kButtonHeld, "cmdStart", Disarms, 1, false},
    {"RandomStartDoubleClicked", kRandomController, Window<RandomRig>, PressedStart::kDoubleClick, "cmdStart", Disarms, 1, false},
    {"RandomStartTripleClicked", kRandomController, Window<RandomRig>, PressedStart::kTripleClick, "cmdStart", Disarms, 1, false},
    {"SineServoOnKeyHeld", kSineController, Window<SineRig>, PressedStart::kKeyHeld, "s", Disarms, 1, false},
    {"SineServoOnSpaceHeld", kSineController, Window<SineRig>, PressedStart::kSpaceHeld, "cmdServoOn", Disarms, 1, false},
    {"SineServoOnButtonHeld", kSineController, Window<SineRig>, PressedStart::kButtonHeld, "cmdServoOn", Disarms, 1, false},
    {"SineServoOnDoubleClicked", kSineController, Window<SineRig>, PressedStart::kDoubleClick, "cmdServoOn", Disarms, 1, false},
    {"SineServoOnTripleClicked", kSineController, Window<SineRig>, PressedStart::kTripleClick, "cmdServoOn", Disarms, 1, false},
    {"ShockEqualizeKeyHeld", kShockController, Window<ShockRig>, PressedStart::kKeyHeld, "e", PulsesFired, 20, false},
    {"ShockPretestKeyHeld", kShockController, Window<ShockRig>, PressedStart::kKeyHeld, "p", PulsesFired, 1, true},
    {"ShockPretestSpaceHeld", kShockController, Window<ShockRig>, PressedStart::kSpaceHeld, "cmdPreTest", PulsesFired, 1, true},
    {"ShockStartSpaceHeld", kShockController, Window<ShockRig>, PressedStart::kSpaceHeld, "cmdStart", PulsesFired, 1, true},
    {"ShockEqualizeButtonHeld", kShockController, Window<ShockRig>, PressedStart::kButtonHeld, "cmdEqual", ExportNamesAsked, 1, false},
    {"ShockEqualizeDoubleClicked", kShockController, Window<ShockRig>, PressedStart::kDoubleClick, "cmdEqual", ExportNamesAsked, 1, false},
    {"ShockEqualizeTripleClicked", kShockController, Window<ShockRig>, PressedStart::kTripleClick, "cmdEqual", ExportNamesAsked, 1, false},
};

class PressedStartTest : public ::testing::TestWithParam<PressedStart> {};

// The commands that start driving act once a press: however long the key is held, none of its
// repeats marked by the toolkit (as on a busy machine), the program's polls running meanwhile; however long the button is held down; for
// the presses of a double or a triple click.
TEST_P(PressedStartTest, AStartKeyHeldOrAStartButtonHeldOrClickedAgainStartsOnce) {
  const PressedStart& c = GetParam();
  const std::unique_ptr<OutsideCommandsRig> rig = c.controller.make();
  rig->UseCard();
  rig->WriteDefaultProfile({.askExportName = c.starts == ExportNamesAsked, .settings = {}});
  rig->Launch();
  for (int i = 0; i < 4; ++i) rig->Dialogs().QueueFileName("QorDataX.00" + std::to_string(i));
  QWidget& window = c.window(*rig);
  ASSERT_NE(window.windowHandle(), nullptr) << "the window is not shown";
  if (c.equalizedFirst) {
    const std::size_t pulses = PulsesFired(*rig);
    HoldKey(window, 'e', 0);
    ASSERT_TRUE(RunUntil([&] { return PulsesFired(*rig) >= pulses + 20 && !rig->StartInForce(); })) << "not equalized";
  }
  auto* button = c.how == PressedStart::kKeyHeld ? nullptr : window.findChild<QPushButton*>(c.what);
  ASSERT_TRUE(c.how == PressedStart::kKeyHeld || button) << c.what;
  // One start's worth from `before` on, and no more; then Qor8Mok's run over (a start given while
  // one runs is not taken).
  const auto startedOnce = [&](std::size_t before, const std::string& how) {
    ASSERT_TRUE(RunUntil([&] { return c.starts(*rig) >= before + c.once; })) << how << ": started nothing";
    ASSERT_TRUE(RunForReads(*rig, 12));
    EXPECT_EQ(c.starts(*rig), before + c.once) << how << ": started again";
    if (c.starts != Disarms) {
      ASSERT_TRUE(RunUntil([&] { return !rig->StartInForce(); })) << how << ": never ended";
    }
  };
  const auto polls = [&] { ASSERT_TRUE(RunForReads(*rig, 1)); };
  switch (c.how) {
    case PressedStart::kKeyHeld:
    case PressedStart::kSpaceHeld: {
      if (button) {  // clicked: it starts, and keeps the focus
        const std::size_t before = c.starts(*rig);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, MiddleOf(*button));
        ASSERT_EQ(KeyReceiver(window), button) << "the button did not keep the focus";
        ASSERT_NO_FATAL_FAILURE(startedOnce(before, "the click"));
      }
      const HeldKeyPress key = button ? HeldKeyPress{Qt::Key_Space, QStringLiteral(" ")} : Letter(c.what[0]);
      const std::size_t before = c.starts(*rig);
      HoldKey(window, key, 12, polls, Repeats::kPairsUnmarked);
      ASSERT_NO_FATAL_FAILURE(startedOnce(before, "held"));
      break;
    }
    case PressedStart::kButtonHeld:
    case PressedStart::kDoubleClick:
    case PressedStart::kTripleClick: {
      const std::size_t before = c.starts(*rig);
      if (c.how == PressedStart::kDoubleClick) {
        DoubleClick(*button);
      } else if (c.how == PressedStart::kTripleClick) {
        TripleClick(*button, QApplication::doubleClickInterval() / 2);
      } else {
        HoldButton(*button, [&] { ASSERT_TRUE(RunForReads(*rig, 12)); });
      }
      ASSERT_NO_FATAL_FAILURE(startedOnce(before, c.name));
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Presses, PressedStartTest, ::testing::ValuesIn(kPressedStarts), CaseName());

}  // namespace
}  // namespace qor8::testing
